// Engine log: three levels, a minimum level, listeners, stderr and an optional log file.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Log = 0, Warning = 1, Error = 2 };

// The log file is the process's; the level, the listeners, the counts and the last line belong to
// the running engine (a new engine starts with none of another's), or to the process while no
// engine runs. Everything in it is main-thread only.
namespace Log {
using Listener = std::function<void(LogLevel, std::string_view)>;

void Write(LogLevel level, std::string_view message);
inline void Info(std::string_view m) { Write(LogLevel::Log, m); }
inline void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }

// Lines below the minimum level are dropped (not counted, not heard) unless verbose is on.
void SetMinimumLevel(LogLevel level);
LogLevel MinimumLevel();
void SetVerbose(bool on);
bool Verbose();
// Quiet stops the stderr copy (tools that print JSON on stdout keep stderr for real errors only).
void SetQuiet(bool on);

// Appends every written line to this file (empty path closes it).
void SetLogFile(const std::string& path);

int AddListener(Listener listener);
void RemoveListener(int id);

// Lines written per level since start (or the last ResetCounts), indexed by LogLevel.
std::array<int, 3> Counts();
void ResetCounts();
// The latest written line, for on-screen consoles.
std::string LastLine();
}  // namespace Log

}  // namespace eng
