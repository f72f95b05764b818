// The save tool: GameData to JSON and back, with strict checks on the JSON it is given.
#include "meta/save/save_tool.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "meta/save/game_data_members.h"
#include "meta/save/nrbf.h"
#include "meta/save/save_system.h"
#include "platform/core/json.h"
#include "platform/storage/data_dir.h"

namespace {
using Json = nlohmann::ordered_json;

const char* const kUsage =
    "usage: brikora save dump FILE    print the save file as JSON\n"
    "       brikora save write FILE   write the save file from JSON on standard input\n";

// The float as its shortest decimal text, so 0.7f prints as 0.7 rather than 0.699999988...
Json FloatJson(float f) {
  if (!std::isfinite(f)) return nullptr;
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

Json ToJson(const GameData& g) {
  Json j = Json::object();
  ForEachMember(g, [&](const char* name, const auto& f) {
    using T = std::decay_t<decltype(f)>;
    if constexpr (std::is_same_v<T, float>) j[name] = FloatJson(f);
    else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, bool>) j[name] = f;
    else if (f) j[name] = *f;
    else j[name] = nullptr;
  });
  return j;
}

bool IsInt32(const Json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
  }
  return false;
}

// Fills `g` from `j`; returns an empty string or what is wrong.
std::string FromJson(const Json& j, GameData& g) {
  if (!j.is_object()) return "the JSON must be an object of GameData members";
  std::string problem;
  for (auto it = j.begin(); it != j.end() && problem.empty(); ++it) {
    bool known = false;
    ForEachMember(g, [&](const char* name, auto& f) {
      if (it.key() != name) return;
      known = true;
      const Json& v = it.value();
      using T = std::decay_t<decltype(f)>;
      if constexpr (std::is_same_v<T, int32_t>) {
        if (!IsInt32(v)) problem = std::string(name) + " must be a 32-bit integer";
        else f = v.get<int32_t>();
      } else if constexpr (std::is_same_v<T, float>) {
        // A double beyond the float range would be stored as infinity, which dump cannot print.
        if (!v.is_number() || !(std::fabs(v.get<double>()) <= double(std::numeric_limits<float>::max())))
          problem = std::string(name) + " must be a number within the 32-bit float range";
        else f = static_cast<float>(v.get<double>());
      } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) problem = std::string(name) + " must be true or false";
        else f = v.get<bool>();
      } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        if (v.is_null()) f.reset();
        else if (!v.is_string()) problem = std::string(name) + " must be a string or null";
        else f = v.get<std::string>();
      } else {
        if (v.is_null()) {
          f.reset();
        } else if (!v.is_array()) {
          problem = std::string(name) + " must be an array of 32-bit integers or null";
        } else {
          std::vector<int32_t> a;
          for (const Json& e : v) {
            if (!IsInt32(e)) {
              problem = std::string(name) + " must be an array of 32-bit integers or null";
              return;
            }
            a.push_back(e.get<int32_t>());
          }
          f = std::move(a);
        }
      }
    });
    if (!known) problem = "unknown member \"" + it.key() + "\"";
  }
  return problem;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string why;
  auto record = SaveSystem::LoadFrom(path, &why);
  if (!record) {
    err << path << " is not a readable save file: " << why << "\n";
    return 1;
  }
  out << ToJson(*record).dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return 0;
}

// Standard input is read up to this many bytes: the JSON of the largest record the reader takes
// is well under it, so anything longer is refused rather than read without end.
constexpr std::size_t kMaxInputBytes = std::size_t(64) << 20;
// How long a write waits for the data folder's lock: far longer than another tool's write holds
// it, far shorter than a game's run.
constexpr double kLockWaitSeconds = 1.0;

int Write(const std::string& path, std::istream& in, std::ostream& err) {
  std::string text;
  char buf[64 * 1024];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxInputBytes) {
      err << "bad JSON on standard input: more than " << kMaxInputBytes << " bytes\n";
      return 2;
    }
  }
  if (auto at = eng::JsonTooDeepAt(text)) {
    err << "bad JSON on standard input: nested deeper than " << eng::kMaxJsonDepth << " levels at byte " << *at << "\n";
    return 2;
  }
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::exception& e) {  // malformed text, or a number out of range (1e400)
    err << "bad JSON on standard input: " << e.what() << "\n";
    return 2;
  }
  GameData record = GameData::Defaults();
  std::string problem = FromJson(j, record);
  if (!problem.empty()) {
    err << "bad JSON on standard input: " << problem << "\n";
    return 2;
  }
  // Only a record the game reads back as it is may be written: the reader's limits (array and
  // text lengths, the file size) hold for every file this tool makes.
  std::vector<uint8_t> bytes = nrbf::EncodeGameData(record);
  if (bytes.size() > SaveSystem::kMaxFileBytes) {
    err << "bad JSON on standard input: the save file would be " << bytes.size() << " bytes, more than the "
        << SaveSystem::kMaxFileBytes << " the game reads\n";
    return 2;
  }
  std::string why;
  auto back = nrbf::DecodeGameData(bytes, &why);
  if (!back || !(*back == record)) {
    err << "bad JSON on standard input: the game could not read this record back (" << (back ? "it differs" : why)
        << ")\n";
    return 2;
  }
  // The game takes its data folder's lock, and clears the temporary files it finds there when it
  // starts: the write holds that lock too, so no game starts on the folder in the middle of it.
  // Taken only now, so a tool waiting on its input does not keep a game from starting; another
  // tool's write is waited for (a second at most), a game is not.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  eng::ScopedFolderLock lock(folder.empty() ? "." : folder.string(), kLockWaitSeconds);
  if (lock.state() == eng::DataDirLock::Busy) {
    err << "cannot write " << path << ": " << lock.why() << "; close that game first (the file is unchanged)\n";
    return 1;
  }
  std::error_code ec;
  if (lock.state() == eng::DataDirLock::Unavailable && std::filesystem::is_directory(folder.empty() ? "." : folder, ec))
    err << "warning: writing without the data folder's lock (" << lock.why() << ")\n";
  if (!SaveSystem::SaveTo(path, record)) {
    err << "cannot write " << path << "; any previous file is kept\n";
    return 1;
  }
  return 0;
}
}  // namespace

int RunSaveTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.size() != 2 || (args[0] != "dump" && args[0] != "write") || args[1].empty()) {
    err << kUsage;
    return 2;
  }
  return args[0] == "dump" ? Dump(args[1], out, err) : Write(args[1], in, err);
}

int RunSaveTool(const std::vector<std::string>& args) { return RunSaveTool(args, std::cin, std::cout, std::cerr); }
