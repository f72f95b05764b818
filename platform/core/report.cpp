// Run report sections.
#include "platform/core/report.h"

#include <map>

#include "platform/core/engine.h"

namespace eng::Report {
namespace {
struct Section {
  std::string name;
  std::function<Json()> fill;
};
// The running engine's sections, by id.
struct Sections {
  std::map<int, Section> byId;
  int nextId = 1;
};
}  // namespace

int AddSection(const std::string& name, std::function<Json()> fill) {
  Sections* all = Engine::CurrentRunState<Sections>();
  if (!all) return -1;  // no run, no report
  auto& s = all->byId;
  for (auto it = s.begin(); it != s.end(); ++it)
    if (it->second.name == name) {
      s.erase(it);
      break;
    }
  int id = all->nextId++;
  s[id] = {name, std::move(fill)};
  return id;
}

void RemoveSection(int id) {
  if (Sections* all = Engine::CurrentRunState<Sections>()) all->byId.erase(id);
}

Json Collect() {
  Json out = Json::object();
  Sections* all = Engine::CurrentRunState<Sections>();
  if (!all) return out;
  // Plain names first, then "parent.key" names into their parent object (made when missing).
  for (int pass = 0; pass < 2; ++pass)
    for (auto& [id, sec] : all->byId) {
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
