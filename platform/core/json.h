// JSON reading and writing of plain records (nlohmann-json), with clear errors for bad text.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::json;

// Parses text; on malformed input returns nullopt and a message naming the byte offset.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);
// Reads and parses a regular file of at most maxBytes; a missing, special or oversized file or
// bad JSON is nullopt with a message.
std::optional<Json> LoadJsonFile(const std::string& path, std::string* error = nullptr,
                                 std::size_t maxBytes = std::size_t(16) << 20);
std::string ToJsonText(const Json& j, bool pretty = false);

}  // namespace eng
