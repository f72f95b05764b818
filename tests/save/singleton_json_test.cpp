// GenericSingletonClass registration and JsonHelper's wrapped-array reading.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "meta/save/generic_singleton.h"
#include "meta/save/json_helper.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace {
// Drives a component singleton through creation, adoption, a scene change and destruction, and a
// JSON array reader through good and broken text. The probe counts its Awake calls; the fixture's
// Frame ticks the scene manager before the engine, so a requested scene load and the clean-up
// after a destroy show their effect only once frames have run.
class AnalyticsProbe : public GenericSingletonClass<AnalyticsProbe> {
 public:
  int awakes = 0;
  void Awake() override {
    // The override replaces the base Awake, so the base one has to be called by hand.
    GenericSingletonClass::Awake();
    ++awakes;
  }
};

class SingletonTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine_.Shutdown();
  }
  void Frame() {
    eng::SceneManager::Tick();
    engine_.RunFrame(1.f / 60.f);
  }
  eng::Engine engine_;
};

TEST_F(SingletonTest, InstanceFindsOrCreatesOneThatSurvivesAndDiscardsLaterCopies) {
  eng::SceneManager::Register("A", [] {});
  eng::SceneManager::Register("B", [] { eng::CreateGameObject("copy")->AddComponent<AnalyticsProbe>(); });
  eng::SceneManager::LoadSceneNow("A");
  AnalyticsProbe* made = AnalyticsProbe::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name, "AnalyticsProbe");
  EXPECT_EQ(AnalyticsProbe::Instance(), made);

  // Scene B's setup adds a second probe on "copy". Two frames later the first probe must still be
  // the instance, and the copy's whole object must be gone, not just its component.
  ASSERT_TRUE(eng::SceneManager::LoadScene("B"));
  Frame();
  Frame();
  EXPECT_EQ(AnalyticsProbe::instance, made);
  EXPECT_EQ(eng::FindObjectsOfType<AnalyticsProbe>().size(), 1u);
  EXPECT_EQ(eng::Find("copy"), nullptr);

  eng::Destroy(made->gameObject());
  Frame();
  EXPECT_EQ(AnalyticsProbe::instance, nullptr) << "a destroyed instance must not dangle";
}

TEST_F(SingletonTest, InstanceAdoptsAnExistingObject) {
  auto* existing = eng::CreateGameObject("placed")->AddComponent<AnalyticsProbe>();
  EXPECT_EQ(AnalyticsProbe::Instance(), existing);
  EXPECT_EQ(existing->awakes, 1);
}

struct DeviceRecord {
  std::string model;
  // A key absent from the JSON keeps this value: the second record below has no tier and reads
  // back as 2.
  int tier = 2;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DeviceRecord, model, tier)

TEST(JsonHelperTest, ReadsBareArraysAndRefusesBrokenText) {
  EXPECT_TRUE(JsonHelper::FromJson<std::string>("[]").empty());
  EXPECT_EQ(JsonHelper::FromJson<std::string>(R"(["a", "b"])"), (std::vector<std::string>{"a", "b"}));
  auto records = JsonHelper::FromJson<DeviceRecord>(R"([{"model": "X1", "tier": 0}, {"model": "Y"}])");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].tier, 0);
  EXPECT_EQ(records[1].model, "Y");
  EXPECT_EQ(records[1].tier, 2);

  // Cut-short text, elements of the wrong type and empty text each give an empty vector, and the
  // three calls log three errors together.
  LogCapture log;
  EXPECT_TRUE(JsonHelper::FromJson<std::string>("[\"a\", ").empty());
  EXPECT_TRUE(JsonHelper::FromJson<std::string>("[1, 2]").empty());
  EXPECT_TRUE(JsonHelper::FromJson<std::string>("").empty());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 3);
}
}  // namespace
