// The world settings file: the shipped one, out-of-range and mistyped values, unreadable files,
// and the block catalogue a game refuses because terrain could not be built from it.
#include "world/voxels/world_settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "world/voxels/block_catalogue.h"

namespace {
namespace fs = std::filesystem;

struct Errors {
  std::vector<std::string> lines;
  int id = eng::Log::AddListener([this](eng::LogLevel l, std::string_view m) {
    if (l == eng::LogLevel::Error) lines.emplace_back(m);
  });
  ~Errors() { eng::Log::RemoveListener(id); }
};

class WorldSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bk-world-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& text) {
    std::ofstream(dir_ / "world_settings.json") << text;
    return (dir_ / "world_settings.json").string();
  }
  fs::path dir_;
};

bool Same(const WorldSettings& a, const WorldSettings& b) {
  return a.chunkSize == b.chunkSize && a.playerFOV == b.playerFOV && a.initialFOVMultiplier == b.initialFOVMultiplier &&
         a.cloudsHeight == b.cloudsHeight && a.cloudsCoverage == b.cloudsCoverage && a.waterLevel == b.waterLevel &&
         a.heightMultiplier == b.heightMultiplier && a.fractalLevel == b.fractalLevel && a.noiseScale == b.noiseScale &&
         a.noiseOffset.x == b.noiseOffset.x && a.noiseOffset.y == b.noiseOffset.y && a.noiseOffset.z == b.noiseOffset.z &&
         a.chunckUpdateTime == b.chunckUpdateTime && a.grassGrowProb == b.grassGrowProb &&
         a.grassDeathProb == b.grassDeathProb && a.randomNoise == b.randomNoise &&
         a.usePositionAsOffset == b.usePositionAsOffset && a.dontHideFarChunks == b.dontHideFarChunks;
}

TEST_F(WorldSettingsFile, ShippedFileLoadsWithoutComplaint) {
  Errors errors;
  WorldSettings s;
  std::string error;
  ASSERT_TRUE(LoadWorldSettings(std::string(BK_SOURCE_DIR) + "/scenes/world/world_settings.json", s, error)) << error;
  EXPECT_TRUE(errors.lines.empty());
  EXPECT_EQ(s.chunkSize, eng::Vec3i(16, 28, 16));
  EXPECT_FLOAT_EQ(s.heightMultiplier, 1.8f);
  EXPECT_FLOAT_EQ(s.waterLevel, 12.f);
}

// Each bad value (the ones that overflowed, hung start-up, filled memory or dropped the player out
// of the world) is logged by name and keeps its default, while the good values beside it apply.
TEST_F(WorldSettingsFile, EachBadValueIsLoggedAndKeepsItsDefault) {
  const std::string bad[] = {
      R"("playerFOV": [2147483647, 32, 32])", R"("playerFOV": [100000, 100000, 100000])",
      R"("playerFOV": [0, 0, 0])",            R"("playerFOV": [32, 32])",
      R"("initialFOVMultiplier": 2147483647)", R"("initialFOVMultiplier": 1000)",
      R"("fractalLevel": 1e30)",              R"("fractalLevel": 100000)",
      R"("chunkSize": [1, 1, 1])",            R"("chunkSize": [16, 28, 18446744073709551615])",
      R"("heightMultiplier": 1e30)",          R"("waterLevel": 1e30)",
      R"("noiseScale": 0)",                   R"("noiseOffset": [0, 1e30, 0])",
      R"("cloudsCoverage": 1.5)",             R"("cloudsHeight": -5)",
      R"("chunckUpdateTime": 0)",             R"("grassGrowProb": 0)",
      R"("grassDeathProb": "ten")",           R"("randomNoise": 1)",
  };
  for (const std::string& entry : bad) {
    SCOPED_TRACE(entry);
    const std::string key = entry.substr(1, entry.find('"', 1) - 1);
    Errors errors;
    WorldSettings s;
    std::string error;
    ASSERT_TRUE(LoadWorldSettings(Write("{" + entry + R"(, "dontHideFarChunks": true})"), s, error)) << error;
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("\"" + key + "\""), std::string::npos) << errors.lines[0];
    WorldSettings expected;
    expected.dontHideFarChunks = true;
    EXPECT_TRUE(Same(s, expected)) << "only the good value applies";
  }
}

TEST_F(WorldSettingsFile, AViewTooWideTogetherFallsBackAsAWhole) {
  Errors errors;
  WorldSettings s;
  std::string error;
  // Each value alone is in range; together they would generate over a billion cells at start.
  ASSERT_TRUE(LoadWorldSettings(
      Write(R"({"chunkSize": [64, 256, 64], "playerFOV": [160, 160, 160], "initialFOVMultiplier": 4, "fractalLevel": 3})"),
      s, error));
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("cells at start"), std::string::npos) << errors.lines[0];
  WorldSettings expected;
  expected.fractalLevel = 3;
  EXPECT_TRUE(Same(s, expected));
}

TEST_F(WorldSettingsFile, UnusableFilesLeaveTheSettingsUntouched) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo.json").c_str(), 0644), 0);  // must not wait for a writer
  const std::string paths[] = {(dir_ / "missing.json").string(), (dir_ / "fifo.json").string(),
                               Write(R"({"chunkSize": [8, 8, 8],)"), Write("[1, 2, 3]"), Write(R"({"waterLevel": 1e400})")};
  for (const std::string& path : paths) {
    WorldSettings s;
    s.fractalLevel = 3;
    std::string error;
    EXPECT_FALSE(LoadWorldSettings(path, s, error)) << path;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(s.fractalLevel, 3);
    EXPECT_EQ(s.chunkSize, eng::Vec3i(16, 16, 16));
  }
}

// A catalogue that parses but lacks the blocks terrain is made of would give an all-air world:
// the game uses its built-in copy instead, and says why.
TEST_F(WorldSettingsFile, CatalogueWithoutTerrainBlocksFallsBackToTheBuiltInOne) {
  fs::create_directories(dir_ / "scenes/world");
  std::ofstream(dir_ / "scenes/world/blocks.json")
      << R"({"materials": [{"name": "M", "atlas": "blocks"}],
             "blocks": [{"name": "Air"}, {"name": "Glass", "tiles": [1, 1, 1, 1, 1, 1]}]})";
  const char* old = std::getenv("BRIKORA_DATA_DIR");
  std::string saved = old ? old : "";
  ::setenv("BRIKORA_DATA_DIR", dir_.c_str(), 1);
  Errors errors;
  BlockCatalogue cat = LoadGameCatalogue();
  if (old) ::setenv("BRIKORA_DATA_DIR", saved.c_str(), 1);
  else ::unsetenv("BRIKORA_DATA_DIR");
  EXPECT_EQ(cat.blockDefs.size(), FallbackCatalogue().blockDefs.size());
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("\"DirtWithGrass\""), std::string::npos) << errors.lines[0];
  std::string why;
  EXPECT_TRUE(HasTerrainBlocks(FallbackCatalogue(), why)) << why;
  // A FIFO in the catalogue's place is refused at once rather than waited on.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.json").c_str(), 0644), 0);
  BlockCatalogue none;
  EXPECT_FALSE(LoadBlockCatalogueFile((dir_ / "fifo.json").string(), none, why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
}
}  // namespace
