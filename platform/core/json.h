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
// Files of JSON: LoadJsonFile in platform/storage/json_file.h.
std::string ToJsonText(const Json& j, bool pretty = false);

}  // namespace eng
