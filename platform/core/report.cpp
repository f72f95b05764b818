// Run report sections.
#include "platform/core/report.h"

#include <map>

namespace eng::Report {
namespace {
struct Section {
  std::string name;
  std::function<Json()> fill;
};
std::map<int, Section>& Sections() {
  static std::map<int, Section> s;
  return s;
}
int& NextId() {
  static int n = 1;
  return n;
}
}  // namespace

int AddSection(const std::string& name, std::function<Json()> fill) {
  auto& s = Sections();
  for (auto it = s.begin(); it != s.end(); ++it)
    if (it->second.name == name) {
      s.erase(it);
      break;
    }
  int id = NextId()++;
  s[id] = {name, std::move(fill)};
  return id;
}

void RemoveSection(int id) { Sections().erase(id); }

Json Collect() {
  Json out = Json::object();
  for (auto& [id, sec] : Sections()) {
    Json v = sec.fill ? sec.fill() : Json();
    if (!v.is_null()) out[sec.name] = std::move(v);
  }
  return out;
}

}  // namespace eng::Report
