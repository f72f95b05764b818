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
  // Plain names first, then "parent.key" names into their parent object (made when missing).
  for (int pass = 0; pass < 2; ++pass)
    for (auto& [id, sec] : Sections()) {
      const size_t dot = sec.name.find('.');
      if ((dot != std::string::npos) != (pass == 1)) continue;
      Json v = sec.fill ? sec.fill() : Json();
      if (v.is_null()) continue;
      if (dot == std::string::npos) {
        out[sec.name] = std::move(v);
        continue;
      }
      Json& parent = out[sec.name.substr(0, dot)];
      if (!parent.is_object()) parent = Json::object();
      parent[sec.name.substr(dot + 1)] = std::move(v);
    }
  return out;
}

}  // namespace eng::Report
