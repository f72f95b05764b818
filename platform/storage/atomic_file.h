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
// leaves either the old file or the new one, whole. The bytes go to "<path>.tmp" in the same
// folder, are flushed to disk, renamed over `path`, and the folder entry is flushed too.
// On failure: an error line is logged, the temporary is removed, the old file is untouched and
// the result is false.
bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes);
bool WriteFileAtomic(const std::string& path, std::string_view text);

// The whole file, or nullopt when it is missing, unreadable or larger than `maxBytes` (the
// reasons other than a missing file are logged as errors).
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path,
                                             std::size_t maxBytes = std::size_t(64) << 20);

bool FileExists(const std::string& path);

}  // namespace eng
