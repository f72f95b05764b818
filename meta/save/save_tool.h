// `brikora save dump FILE` / `brikora save write FILE`: the save file as JSON, for people and tests.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// `args` start after "save". dump FILE prints the record as one JSON object (the 27 GameData
// member names in file order, arrays as arrays, an absent text or array as null) and returns 0,
// or says on `err` why the file is not a readable record and returns 1. write FILE reads such an
// object from `in` (missing members take the game data's defaults) and saves it atomically,
// holding the lock a game takes on its data folder (the file's folder) meanwhile; 0 on success,
// 1 when the file cannot be written (also while a game runs on that folder), 2 for bad JSON or
// bad arguments.
int RunSaveTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
// The same on standard input, output and error.
int RunSaveTool(const std::vector<std::string>& args);
