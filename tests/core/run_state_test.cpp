// What belongs to one run: two engines in one process never hear or see each other's log
// listeners, log level, run fields or managers' instances, and a run inside a run hands everything
// back when it ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/run_field.h"
#include "platform/core/static_instance.h"

namespace {

struct FieldValues {
  int count = 3;
  std::vector<std::string> names;
};
struct FieldOwner {
  static inline eng::RunField<&FieldValues::count> count;
  static inline eng::RunField<&FieldValues::names> names;
};
struct Manager {
  static inline eng::RunInstance<Manager> Instance;
  eng::StaticInstance<&Manager::Instance> slot{this};
  int id = 0;
};

TEST(RunState, TwoEnginesDoNotHearEachOthersLogListenersNorShareTheirLevel) {
  eng::Engine first;
  std::vector<std::string> heardFirst, heardSecond;
  const int a = eng::Log::AddListener([&](eng::LogLevel, std::string_view l) { heardFirst.emplace_back(l); });
  eng::Log::SetQuiet(true);
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  {
    eng::Engine second;
    EXPECT_EQ(eng::Log::MinimumLevel(), eng::LogLevel::Log);
    eng::Log::SetQuiet(true);
    eng::Log::AddListener([&](eng::LogLevel, std::string_view l) { heardSecond.emplace_back(l); });
    eng::Log::Info("second run");
    EXPECT_EQ(eng::Log::Counts()[0], 1);
  }
  eng::Log::Info("dropped below the first run's level");
  eng::Log::Warning("first run");
  EXPECT_EQ(heardFirst, std::vector<std::string>{"first run"});
  EXPECT_EQ(heardSecond, std::vector<std::string>{"second run"});
  EXPECT_EQ(eng::Log::Counts()[0], 0);

  eng::Log::RemoveListener(a);
  eng::Log::Warning("after removal");
  EXPECT_EQ(heardFirst.size(), 1u);
}

TEST(RunState, RunFieldsStartFromTheirDefaultsInEachEngine) {
  {
    eng::Engine first;
    FieldOwner::count = 7;
    FieldOwner::count += 1;
    FieldOwner::names = {"a"};
    EXPECT_EQ(FieldOwner::count, 8);
    {
      eng::Engine nested;
      EXPECT_EQ(FieldOwner::count, 3);
      EXPECT_TRUE(FieldOwner::names.empty());
    }
    EXPECT_EQ(FieldOwner::names, std::vector<std::string>{"a"});
  }
  eng::Engine next;
  EXPECT_EQ(FieldOwner::count, 3);
}

// A manager's instance belongs to the engine it was claimed in: a run inside a run starts without
// one, and one left claimed when its engine ends is not seen by the next engine.
TEST(RunState, ManagersInstancesBelongToTheirEngine) {
  Manager kept{.id = 1};
  {
    eng::Engine first;
    kept.slot.Claim();
    EXPECT_EQ(Manager::Instance->id, 1);
    {
      eng::Engine nested;
      EXPECT_EQ(Manager::Instance, nullptr);
      Manager inner{.id = 2};
      EXPECT_TRUE(inner.slot.ClaimIfFirst());
      EXPECT_EQ(Manager::Instance->id, 2);
    }
    EXPECT_EQ(Manager::Instance, &kept);
  }
  eng::Engine next;
  EXPECT_EQ(Manager::Instance, nullptr) << "nothing carried over from the ended engine";
  Manager::Instance = &kept;
  EXPECT_EQ((*Manager::Instance).id, 1);
}

// Engines that end out of turn leave no later engine naming them as its outer run.
TEST(RunState, AnEngineEndingOutOfTurnLeavesTheChain) {
  auto a = std::make_unique<eng::Engine>();
  auto b = std::make_unique<eng::Engine>();
  auto c = std::make_unique<eng::Engine>();
  EXPECT_EQ(c->outer(), b.get());
  b.reset();
  EXPECT_EQ(c->outer(), a.get());
  EXPECT_EQ(eng::Engine::Current(), c.get());
  a.reset();
  EXPECT_EQ(c->outer(), nullptr);
  c.reset();
  EXPECT_EQ(eng::Engine::Current(), nullptr);
}

}  // namespace
