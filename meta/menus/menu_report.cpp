// Report sections of the menu screens.
#include "meta/menus/menu_report.h"

#include "platform/core/report.h"

namespace menus {

std::vector<std::string> ShowingNames(const std::vector<const eng::Ref<eng::GameObject>*>& panels) {
  std::vector<std::string> out;
  // Null pointers, empty references and inactive objects are skipped, so the result can be shorter
  // than the input.
  for (const eng::Ref<eng::GameObject>* p : panels)
    if (p && *p && (*p)->activeInHierarchy()) out.push_back((*p)->name);
  return out;
}

int AddOpenPanelsSection(std::function<std::vector<std::string>()> list) {
  // The list function is kept and called for each report, so the names are current.
  return eng::Report::AddSection("open_panels", [list = std::move(list)] {
    eng::Json a = eng::Json::array();
    for (const std::string& n : list()) a.push_back(n);
    return a;
  });
}

void RemoveSection(int& id) {
  // An id of -1 means not registered; resetting it makes a second call do nothing.
  if (id >= 0) eng::Report::RemoveSection(id);
  id = -1;
}

}  // namespace menus
