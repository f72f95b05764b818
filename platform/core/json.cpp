// JSON helpers.
#include "platform/core/json.h"

namespace eng {

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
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
