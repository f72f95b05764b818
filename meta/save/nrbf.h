// The save file's binary layout: a .NET Remoting Binary Format stream holding one GameData record.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "meta/save/game_data.h"

namespace nrbf {

// The library name written at the head of the library record (the reader ignores it).
inline constexpr std::string_view kLibraryName = "Brikora";
// "Name, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
std::string LibraryDisplayName(std::string_view libraryName);

// The bytes of one stream: header, library, the class record with member types, its values,
// the arrays in id order and the end record. Object ids run from 3 in member order; absent
// texts and arrays are null records and take no id.
std::vector<uint8_t> EncodeGameData(const GameData& record, std::string_view libraryName = kLibraryName);

// Reads untrusted bytes. The root must be a class named "GameData" (a namespace prefix is
// allowed); members are bound by name, members of other names are skipped, missing members
// keep their zero/absent value. Anything malformed gives nullopt and, when `whyNot` is given,
// a one-line reason with the byte offset where reading stopped.
std::optional<GameData> DecodeGameData(std::span<const uint8_t> bytes, std::string* whyNot = nullptr);

// Limits on untrusted input, far above anything the game writes.
inline constexpr int32_t kMaxMembers = 1024;
inline constexpr int32_t kMaxArrayElements = 1 << 20;
inline constexpr int32_t kMaxStringBytes = 1 << 20;
inline constexpr int32_t kMaxRecords = 1 << 16;

}  // namespace nrbf
