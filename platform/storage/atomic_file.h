// Whole-file reads and crash-safe whole-file writes (write a temporary, flush, rename over).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Replaces the file at `path` with `bytes` so that a crash, kill or full disk at any moment
// leaves either the old file or the new one, whole. The bytes go to a temporary of a unique name
// ("<path>.tmp.XXXXXX", so two writers never share one) in the same folder, are flushed to disk,
// renamed over `path`, and the folder entry is flushed too.
// On failure: an error line is logged, the temporary is removed, the old file is untouched and
// the result is false.
bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes);
bool WriteFileAtomic(const std::string& path, std::string_view text);

// Removes temporaries that an interrupted WriteFileAtomic left in `folder` (only names of the
// form "<name>.tmp.XXXXXX" and the older "<name>.tmp"). Call it only while no other writer can be
// at work in the folder. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder);

// What a read found. `Missing` is the only quiet outcome; `Unreadable` means a file (or something
// else) is there but cannot be read now: no permission, an I/O error, over the size limit, or
// not a regular file (a FIFO or device is never opened in a way that could block).
enum class ReadOutcome { Ok, Missing, Unreadable };
struct FileRead {
  ReadOutcome outcome = ReadOutcome::Missing;
  std::vector<uint8_t> bytes;  // the whole file when Ok
  std::string why;             // the reason when not Ok
};
FileRead ReadWholeFile(const std::string& path, std::size_t maxBytes = std::size_t(64) << 20);

// The whole file, or nullopt when it is missing, unreadable or larger than `maxBytes` (the
// reasons other than a missing file are logged as errors).
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path,
                                             std::size_t maxBytes = std::size_t(64) << 20);

// A regular file is at `path`.
bool FileExists(const std::string& path);
// Anything at all is at `path` (a file, a folder, a FIFO...), or it cannot be told (no
// permission on the folder): only a plain "no such entry" is false.
bool PathPresent(const std::string& path);

}  // namespace eng
