// Rich-text colouring of log lines, the same markup the ad layer's constants write:
// "<color=C>" + ("<b>" when bold) + text + ("</b>" when bold) + "</color>".
#pragma once
#include <string>

namespace telemetry {

inline std::string Colorize(const std::string& text, const std::string& color, bool bold) {
  return "<color=" + color + ">" + (bold ? "<b>" : "") + text + (bold ? "</b>" : "") + "</color>";
}

}  // namespace telemetry
