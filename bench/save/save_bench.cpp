// The cost of persistence on this machine's disk: one save (build the record, encode, write,
// flush, rename, flush the folder) and the game data's start-up load with its 27 saves.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "meta/save/gdata.h"
#include "meta/save/nrbf.h"
#include "meta/save/save_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"

namespace {
// A scratch data folder on disk (not in memory), removed at exit.
struct ScratchDataDir {
  std::string path;
  ScratchDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bk-save-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    eng::SetDataDir(path);
    eng::Settings::ResetForTests();
    eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  }
  ~ScratchDataDir() { std::filesystem::remove_all(path); }
};

void BM_EncodeRecord(benchmark::State& state) {
  const GameData record = GameData::Defaults();
  for (auto _ : state) benchmark::DoNotOptimize(nrbf::EncodeGameData(record));
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
  const auto bytes = nrbf::EncodeGameData(GameData::Defaults());
  for (auto _ : state) benchmark::DoNotOptimize(nrbf::DecodeGameData(bytes));
}
BENCHMARK(BM_DecodeRecord);

void BM_SaveOnce(benchmark::State& state) {
  ScratchDataDir dir;
  eng::Engine engine;
  GData* data = eng::CreateGameObject("GameData")->AddComponent<GData>();
  for (auto _ : state) data->SaveGameData();
  engine.Shutdown();
  GData::Instance = nullptr;
}
BENCHMARK(BM_SaveOnce)->Unit(benchmark::kMillisecond);

// What the game does at start: the first GData wakes, finds the key and the file, loads, and
// every one of the 27 restored values rewrites the file.
void BM_StartupLoad(benchmark::State& state) {
  ScratchDataDir dir;
  eng::Engine engine;
  eng::Settings::SetInt("FirstTimeChecking", 1);
  SaveSystem::Save(GameData::Defaults());
  for (auto _ : state) {
    GData* data = eng::CreateGameObject("GameData")->AddComponent<GData>();
    state.PauseTiming();
    eng::Destroy(data->gameObject());
    engine.RunFrame(1.f / 60.f);
    GData::Instance = nullptr;
    state.ResumeTiming();
  }
  engine.Shutdown();
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond);
}  // namespace
