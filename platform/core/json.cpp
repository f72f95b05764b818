// JSON helpers.
#include "platform/core/json.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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

std::optional<Json> LoadJsonFile(const std::string& path, std::string* error, std::size_t maxBytes) {
  // Only regular files: opening a FIFO or a device here could block or read without end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = std::filesystem::exists(path, ec) ? "'" + path + "' is not a regular file" : "cannot open '" + path + "'";
    return std::nullopt;
  }
  if (std::filesystem::file_size(path, ec) > maxBytes) {
    if (error) *error = "'" + path + "' is larger than the " + std::to_string(maxBytes) + " bytes allowed";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open '" + path + "'";
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string err;
  auto j = ParseJson(ss.str(), &err);
  if (!j && error) *error = "'" + path + "': " + err;
  return j;
}

std::string ToJsonText(const Json& j, bool pretty) {
  // Replace rather than throw on invalid UTF-8 coming from outside.
  return j.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace eng
