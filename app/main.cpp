// Entry point of `brikora`: the game, or one of its tools (`save ...`, `world ...`).
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "meta/save/save_tool.h"
#include "world/voxels/world_tool.h"

// A tool word counts only as the first argument: `brikora --verbose save` reaches ParseOptions and
// fails there as an unknown option.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "save") return RunSaveTool({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "world") return RunWorldTool({args.begin() + 1, args.end()});
  std::string error;
  auto options = app::ParseOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "brikora: %s\n\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  // Help is looked at only after the whole line has parsed, so `--help --bogus` prints the error
  // and exits with 2.
  if (options->help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  return app::RunGame(*options);
}
