// JSON files on the shared whole-file read.
#include "platform/storage/json_file.h"

#include "platform/storage/atomic_file.h"

namespace eng {

// Reads the whole file, then parses it, giving nullopt if either stage fails. The message names
// the path, and is written only on failure and only when the caller passed a non-null error.
std::optional<Json> LoadJsonFile(const std::string& path, std::string* error, std::size_t maxBytes) {
  const FileRead file = ReadWholeFile(path, maxBytes);
  if (file.outcome != ReadOutcome::Ok) {
    if (error)
      *error = file.outcome == ReadOutcome::Missing ? "cannot open '" + path + "'" : "'" + path + "': " + file.why;
    return std::nullopt;
  }
  std::string err;
  auto j = ParseJson(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()), &err);
  if (!j && error) *error = "'" + path + "': " + err;
  return j;
}

}  // namespace eng
