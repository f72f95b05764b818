// JSON files: read whole through ReadWholeFile (regular files only, size-capped), then parsed.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "platform/core/json.h"

namespace eng {

// Reads and parses a regular file of at most maxBytes; a missing, special or oversized file or
// bad JSON is nullopt with a message.
std::optional<Json> LoadJsonFile(const std::string& path, std::string* error = nullptr,
                                 std::size_t maxBytes = std::size_t(16) << 20);

}  // namespace eng
