// `world` command-line tool: `world dump` generates one terrain chunk with the World's default
// settings (changed only by options) and prints it as one JSON object.
#pragma once
#include <string>
#include <vector>

// args start after "world". Returns the process exit code: 0 done, 2 bad usage, 1 failure.
int RunWorldTool(const std::vector<std::string>& args);
