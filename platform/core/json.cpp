// JSON helpers.
#include "platform/core/json.h"

namespace eng {

std::optional<std::size_t> JsonTooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > maxDepth) return i;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return std::nullopt;
}

std::optional<Json> ParseJson(std::string_view text, std::string* error, int maxDepth) {
  // Checked before parsing: the parser itself copes, but the tree it builds would not.
  if (auto at = JsonTooDeepAt(text, maxDepth)) {
    if (error) *error = "JSON nested deeper than " + std::to_string(maxDepth) + " levels at byte " + std::to_string(*at);
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    if (error) *error = std::string("malformed JSON at byte ") + std::to_string(e.byte) + ": " + e.what();
    return std::nullopt;
  } catch (const Json::exception& e) {  // a number out of range, such as 1e400
    if (error) *error = std::string("unusable JSON: ") + e.what();
    return std::nullopt;
  }
}

std::string ToJsonText(const Json& j, bool pretty) {
  // Replace rather than throw on invalid UTF-8 coming from outside.
  return j.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace eng
