// Scene switching: persistence across loads, unknown names, held background activation.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

using namespace eng;

namespace {
class SceneTest : public ::testing::Test {
 protected:
  Engine engine;
  void SetUp() override {
    SceneManager::Register("A", [] { CreateGameObject("in-A"); });
    SceneManager::Register("B", [] { CreateGameObject("in-B"); });
    SceneManager::LoadSceneNow("A");
  }
  void Frame() {
    SceneManager::Tick();
    engine.RunFrame(1.f / 60.f);
  }
};
}  // namespace

TEST_F(SceneTest, LoadReplacesObjectsAtEndOfFrameKeepingPersistentOnes) {
  GameObject* keep = CreateGameObject("keeper");
  DontDestroyOnLoad(keep);
  std::vector<std::string> events;
  SceneManager::AddSceneUnloaded([&](const std::string& s) { events.push_back("unloaded " + s); });
  SceneManager::AddSceneLoaded([&](const std::string& s) { events.push_back("loaded " + s); });
  ASSERT_TRUE(SceneManager::LoadScene("B"));
  EXPECT_NE(Find("in-A"), nullptr);
  Frame();
  EXPECT_EQ(Find("in-A"), nullptr);
  EXPECT_NE(Find("in-B"), nullptr);
  EXPECT_NE(Find("keeper"), nullptr);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
  EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded A", "loaded B"}));
}

TEST_F(SceneTest, UnknownSceneLogsAndKeepsCurrent) {
  int errors = Log::Counts()[2];
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  Frame();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  EXPECT_EQ(Log::Counts()[2], errors + 2);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtPointNineUntilAllowed) {
  auto op = SceneManager::LoadSceneAsync("B");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  op->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

namespace {
// Counts its updates; the one named "switcher" loads scene B at once from its Update.
struct Counter : Component {
  int* updates = nullptr;
  bool switcher = false;
  void Update() override {
    ++*updates;
    if (switcher) SceneManager::LoadSceneNow("B");
  }
};
}  // namespace

// A scene replaced at once from inside an Update: the rest of the frame's walk skips the unloaded
// scene's components (already gone) and the new scene's ones start on the next frame.
TEST_F(SceneTest, SceneReplacedFromAnUpdateMidFrame) {
  int before = 0, after = 0, fromB = 0;
  for (int i = 0; i < 30; ++i) {
    auto* c = CreateGameObject("in-A")->AddComponent<Counter>();
    c->updates = i < 10 ? &before : &after;
    c->switcher = i == 9;
  }
  SceneManager::Register("B", [&] {
    for (int i = 0; i < 5; ++i) CreateGameObject("in-B")->AddComponent<Counter>()->updates = &fromB;
  });
  Frame();
  EXPECT_EQ(before, 10);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(Find("in-A"), nullptr);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
  Frame();
  EXPECT_EQ(fromB, 5);
  EXPECT_EQ(after, 0);
}
