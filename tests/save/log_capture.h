// Collects the log lines written while it lives.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

// Hooks a listener into the log on construction and unhooks it on destruction; the queries then
// scan the stored level and text pairs.
class LogCapture {
 public:
  LogCapture() {
    id_ = eng::Log::AddListener([this](eng::LogLevel l, std::string_view m) { lines.emplace_back(l, std::string(m)); });
  }
  // The listener captured this object's address, so it must go before the lines vector does.
  ~LogCapture() { eng::Log::RemoveListener(id_); }
  int Count(eng::LogLevel level) const {
    int n = 0;
    for (const auto& l : lines) n += l.first == level;
    return n;
  }
  // Needs the whole line to be equal; Contains accepts a part of it.
  bool Has(eng::LogLevel level, const std::string& text) const {
    for (const auto& l : lines)
      if (l.first == level && l.second == text) return true;
    return false;
  }
  bool Contains(eng::LogLevel level, const std::string& part) const {
    for (const auto& l : lines)
      if (l.first == level && l.second.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::pair<eng::LogLevel, std::string>> lines;

 private:
  int id_;
};
