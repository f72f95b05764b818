// JSON reading and writing of plain records (nlohmann-json), with clear errors for bad text.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::json;

// How deep arrays and objects may nest in text we read. Every file the game reads is a few levels
// deep; far deeper text is hostile, and writing or freeing such a tree recurses once per level.
constexpr int kMaxJsonDepth = 64;

// Parses text; on malformed input, or nesting deeper than maxDepth, returns nullopt and a message
// (naming the byte offset where there is one).
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxJsonDepth);
// The byte offset where text first nests deeper than maxDepth, or nullopt when it never does.
// Brackets inside strings do not count; the text need not be valid JSON.
std::optional<std::size_t> JsonTooDeepAt(std::string_view text, int maxDepth = kMaxJsonDepth);
// Files of JSON: LoadJsonFile in platform/storage/json_file.h.
std::string ToJsonText(const Json& j, bool pretty = false);

}  // namespace eng
