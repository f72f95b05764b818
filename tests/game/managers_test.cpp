// The game-scene managers: pause toggle and interstitial request, objective hold, start message
// typing in game time, the notification timer, home, the coin reward and the free-reward offer.
#include <gtest/gtest.h>

#include "ads/controller/ads_manager_brikora.h"
#include "ads/controller/free_mode_ad_brikora.h"
#include "game_fixture.h"
#include "meta/loading/loading.h"
#include "meta/save/gdata.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/settings.h"
#include "player/managers/game_manager.h"
#include "player/managers/sorvelle_dialogue_manager.h"
#include "player/managers/ui_manager.h"
#include "tests/storage/temp_dir.h"

namespace {
using namespace game_test;

// The managers of a game scene with a small HUD, as the "Game" scene wires them.
struct SceneRig {
  // These pointers own nothing and belong to the scene that BuildGame last made; once another
  // scene replaces it they must not be used until the next build.
  UIManager* ui = nullptr;
  GameManager* gm = nullptr;
  Sorvelle_DialogueManager* dialogue = nullptr;
  FreeModeAd_Brikora* offer = nullptr;
  CountingAdController* ads = nullptr;
  Loading* loading = nullptr;
  eng::Text* dialogueText = nullptr;
  eng::Text* notificationText = nullptr;
  // The same labels that are registered in the UI manager's coinText, kept here so tests can read
  // what they show.
  std::vector<eng::Text*> coins;
  eng::GameObject* world = nullptr;
  eng::GameObject* offerPanel = nullptr;
  eng::GameObject* dialoguePanel = nullptr;
};

// Loading "Game" runs BuildGame, which makes the managers and records them in the rig. Tests set
// withObjective and loadingScene before StartGame, since they are read during that build; changes
// to the rig's components come after it.
class ManagersTest : public GameTest {
 protected:
  SceneRig rig;
  bool withObjective = false;
  // The scene name preset on the loading panel, which the home and restart buttons have to cope
  // with whatever it holds.
  std::string loadingScene = "Game";

  void SetUp() override {
    GameTest::SetUp();
    eng::SceneManager::Register("MainMenu", [] { eng::CreateGameObject("menu root"); });
    eng::SceneManager::Register("Game", [this] { BuildGame(); });
  }

  void BuildGame() {
    // The scene is built more than once in some tests. Without this reset the coins list would
    // keep the labels of the previous scene and grow by two with each build.
    rig = {};
    eng::GameObject* adsObj = Obj("Ads");
    rig.ads = adsObj->AddComponent<CountingAdController>();
    adsObj->AddComponent<AdsManager_Brikora>();

    rig.world = Obj("World", nullptr, false);
    eng::GameObject* hud = Obj("HUD");
    rig.ui = hud->AddComponent<UIManager>();
    rig.ui->objectiveString = "Find the animals.";
    rig.ui->pausePanel = Obj("Pause Panel", hud, false);
    rig.ui->objectivePanel = Obj("Objective Panel", hud, false);
    // Without this text the objective panel is not opened and time is not held, which is what the
    // other tests rely on.
    if (withObjective) rig.ui->objectiveText = Obj("Objective Text", rig.ui->objectivePanel)->AddComponent<eng::Text>();
    rig.ui->notificationBar = TextPanel("Notification", &rig.notificationText);
    for (int i = 0; i < 2; ++i) {
      rig.coins.push_back(Obj("Coins " + std::to_string(i), hud)->AddComponent<eng::Text>());
      rig.ui->coinText.push_back(rig.coins.back());
    }
    // Inactive at first, as showing the panel starts its run. A run here takes 1 s of pause plus
    // the 0.5 s fill, well inside the 5 s limits used below.
    eng::GameObject* loadingPanel = Obj("Loading Panel", hud, false);
    rig.loading = loadingPanel->AddComponent<Loading>();
    rig.loading->fillTime = 0.5f;
    rig.loading->sceneName = loadingScene;
    rig.ui->loadingPanel = loadingPanel;

    eng::GameObject* dlgObj = Obj("Dialogue");
    rig.dialogue = dlgObj->AddComponent<Sorvelle_DialogueManager>();
    rig.dialoguePanel = TextPanel("Dialogue Panel", &rig.dialogueText);
    rig.dialogue->DialoguePanel = rig.dialoguePanel;
    rig.dialogue->Dialogue = rig.dialogueText;

    eng::GameObject* offerObj = Obj("Free Offer");
    rig.offer = offerObj->AddComponent<FreeModeAd_Brikora>();
    rig.offerPanel = Obj("Offer Panel", offerObj, false);
    rig.offer->showAdPanel = rig.offerPanel;
    // Looks the manager up at the time of the call, so after a reload it reaches the current one,
    // and it does nothing when there is none.
    rig.offer->refreshCoinTexts = [] { if (UIManager::Instance) UIManager::Instance->UpdateCoinsText(); };

    rig.gm = Obj("Game Manager")->AddComponent<GameManager>();
    rig.gm->world = rig.world;
  }

  void StartGame() {
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Game"));
    // One frame lets the managers do their start work, such as activating the world, before a test
    // looks at them.
    Frame();
  }
};

TEST_F(ManagersTest, SceneStartActivatesWorldHidesMrecAndShowsCoinsWithoutGameData) {
  StartGame();
  EXPECT_TRUE(rig.world->activeSelf());
  EXPECT_EQ(rig.ads->mrecHides, 1);
  EXPECT_TRUE(rig.dialoguePanel->activeSelf());
  RunFor(0.2f);
  // This rig has no GData object, so 500 is the figure shown when there is no game data to read.
  for (eng::Text* t : rig.coins) EXPECT_EQ(t->text, "500");
  // No objective text: the panel stays down and time keeps running.
  EXPECT_FALSE(rig.ui->objectivePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

// The same handler pauses and resumes. Only the pausing press asks for an interstitial, so the
// count is 1 after the first press and still 1 after the second, while the free-reward countdown
// stops and starts again with the pause.
TEST_F(ManagersTest, TwoPausePressesRestoreTimeAndRequestOneInterstitial) {
  StartGame();
  rig.ads->rewardedReady = true;  // the first press then stops the free-reward countdown
  ASSERT_TRUE(rig.offer->counting());

  rig.gm->OnPauseButtonClick();
  EXPECT_TRUE(rig.gm->isPause);
  EXPECT_TRUE(rig.ui->pausePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_EQ(rig.ads->interstitials, 1);
  EXPECT_FALSE(rig.offer->counting());
  // Frames go on in real time while paused; the pause has to survive them before the second press.
  RunFor(0.5f);

  rig.gm->OnPauseButtonClick();
  EXPECT_FALSE(rig.gm->isPause);
  EXPECT_FALSE(rig.ui->pausePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_EQ(rig.ads->interstitials, 1);
  EXPECT_TRUE(rig.offer->counting());
}

// Two things can hold time at zero here, the pause and the objective, and it runs again only when
// both have let go. The test releases them in either order: first a resume with the objective
// still up, then OK with the pause still on.
TEST_F(ManagersTest, ObjectivePanelHoldsTimeAtZeroUntilOk) {
  withObjective = true;
  StartGame();
  EXPECT_FALSE(rig.ui->objectivePanel->activeSelf());  // opens 0.1 s of real time after start
  RunFor(0.15f);
  ASSERT_TRUE(rig.ui->objectivePanel->activeSelf());
  EXPECT_EQ(rig.ui->objectiveText->text, "Find the animals.");
  // Game time is compared as well as the scale, to show that it did not advance in the 3 real
  // seconds.
  double gameTime = engine.time();
  RunFor(3.f);
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_DOUBLE_EQ(engine.time(), gameTime);
  EXPECT_TRUE(rig.ui->objectivePanel->activeSelf());

  // Pausing and resuming behind the objective (Escape twice) leaves its hold on time alone.
  rig.gm->OnPauseButtonClick();
  rig.gm->OnPauseButtonClick();
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_TRUE(rig.ui->objectivePanel->activeSelf());
  // OK while paused: the pause still holds time, and its resume lets the game run.
  rig.gm->OnPauseButtonClick();
  rig.ui->OnObjectiveOkBtnClick();
  EXPECT_FALSE(rig.ui->objectivePanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  rig.gm->OnPauseButtonClick();
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(ManagersTest, StartMessageTypesInAboutTwoAndAHalfSecondsOfGameTime) {
  const std::string message = GameManager::kStartMessage;
  // The expected time below is worked out from this length, so a changed message fails here first,
  // with a clear cause.
  ASSERT_EQ(message.size(), 62u);
  StartGame();
  double start = engine.time();
  float took = RunUntil([&] { return rig.dialogueText->text == message; }, 5.f);
  ASSERT_GT(took, 0.f);
  // At 0.04 s a character the message takes 62 * 0.04 = 2.48 s. The tolerance is a little over one
  // character, which leaves room for the first one appearing at once.
  EXPECT_NEAR(engine.time() - start, 62 * 0.04, 0.05);
}

TEST_F(ManagersTest, TypingStopsWhileTimeIsStoppedAndANewLineRestarts) {
  StartGame();
  RunFor(1.f);
  size_t typed = rig.dialogueText->text.size();
  // One second at 0.04 s a character is 25 characters; the margin of 2 allows for frame steps.
  EXPECT_NEAR(double(typed), 25.0, 2.0);
  eng::Time::SetTimeScale(0.f);
  RunFor(2.f);
  EXPECT_EQ(rig.dialogueText->text.size(), typed);
  eng::Time::SetTimeScale(1.f);
  RunFor(0.5f);
  EXPECT_GT(rig.dialogueText->text.size(), typed);

  // The start message is still being typed at this point, about 37 of its 62 characters in. The
  // new line must end that typing, or the two would mix in the same text.
  rig.dialogue->LoadDialogue("Hello");
  EXPECT_EQ(rig.dialogueText->text, "H");  // cleared, then the first character at once
  // The four characters left need about 0.16 s, so half a second is ample.
  RunFor(0.5f);
  EXPECT_EQ(rig.dialogueText->text, "Hello");
}

// Counted from the first notification, the second comes at 2 s and moves the end from 3 s to 5 s:
// the bar is still up at 4.9 s and gone at 5.1 s.
TEST_F(ManagersTest, SecondNotificationRestartsTheThreeSecondTimer) {
  StartGame();
  rig.ui->ShowNotification("first");
  EXPECT_TRUE(rig.ui->notificationBar->activeSelf());
  RunFor(2.f);
  rig.ui->ShowNotification("second");
  EXPECT_EQ(rig.notificationText->text, "second");
  RunFor(2.9f);
  EXPECT_TRUE(rig.ui->notificationBar->activeSelf());  // the first one's 3 s have long passed
  RunFor(0.2f);
  EXPECT_FALSE(rig.ui->notificationBar->activeSelf());
}

TEST_F(ManagersTest, HomeAlwaysLoadsMainMenuWithTimeRunning) {
  struct Case {
    const char* preset;
    bool objectMode;
    bool paused;
  };
  // The cases cover a preset that names another scene, an empty one, and object mode, where a run
  // would swap objects and load nothing. Home has to override each of them.
  for (Case c : {Case{"Game", false, true}, Case{"", false, false}, Case{"Game", true, true}}) {
    SCOPED_TRACE(std::string("preset '") + c.preset + "' objectMode " + std::to_string(c.objectMode));
    loadingScene = c.preset;
    StartGame();
    rig.loading->loadObjectInstead = c.objectMode;
    if (c.paused) rig.gm->OnPauseButtonClick();
    rig.gm->OnHomeButtonClick();
    // Checked right after the click: time must be running again before the loading run ends, even
    // when the game was paused.
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_GT(RunUntil([] { return eng::SceneManager::ActiveSceneName() == "MainMenu"; }, 5.f), 0.f);
  }
}

TEST_F(ManagersTest, HomeDuringARestartRunStillGoesHome) {
  StartGame();
  rig.gm->OnRestartButtonClick();
  // 1.2 s is past the run's 1-second pause and before its end at 1.5 s, so the restart has not yet
  // changed the scene when home is pressed.
  RunFor(1.2f);  // the restart run is loading "Game" in the background by now
  rig.gm->OnHomeButtonClick();
  EXPECT_GT(RunUntil([] { return eng::SceneManager::ActiveSceneName() == "MainMenu"; }, 5.f), 0.f);
}

TEST_F(ManagersTest, RestartReloadsTheGameEvenAfterAStoppedOverlayRun) {
  StartGame();
  int loads = 0;
  // Added after StartGame so the first load is not counted. The active scene is "Game" both before
  // and after a restart, so its name alone could not show the reload.
  eng::SceneManager::AddSceneLoaded([&](const std::string& s) { loads += s == "Game"; });
  rig.loading->loadObjectInstead = true;  // left set by an overlay run that was hidden early
  rig.gm->OnPauseButtonClick();
  rig.gm->OnRestartButtonClick();
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_GT(RunUntil([&] { return loads == 1; }, 5.f), 0.f);
}

TEST_F(ManagersTest, CoinVideoPaysFiftyOnceAndOnlyWhenWatched) {
  // The fresh folder and the settings reset come before GData is created, so that its coins do not
  // come from settings left by another test.
  TempDir dir;
  eng::SetDataDir(dir.path());
  eng::Settings::ResetForTests();
  StartGame();
  Build([] { Obj("Game Data")->AddComponent<GData>(); });
  ASSERT_NE(GData::Instance, nullptr);
  int before = GData::Instance->Coins.Value();

  // Three presses follow: no video, a video closed early, and one watched to the end. Only the
  // last may change the balance, which is compared with its starting value and not with a fixed
  // number.
  rig.gm->WatchAdtoGetCoins();  // no video ready: nothing happens
  EXPECT_EQ(rig.ads->rewardedShown, 0);
  EXPECT_EQ(GData::Instance->Coins.Value(), before);
  EXPECT_TRUE(rig.offer->counting());

  rig.ads->rewardedReady = true;
  rig.ads->payReward = false;  // closed early
  rig.gm->WatchAdtoGetCoins();
  EXPECT_EQ(GData::Instance->Coins.Value(), before);
  EXPECT_FALSE(rig.offer->counting());  // stays stopped until a later action restarts it

  rig.ads->payReward = true;
  rig.gm->WatchAdtoGetCoins();
  EXPECT_EQ(GData::Instance->Coins.Value(), before + 50);
  for (eng::Text* t : rig.coins) EXPECT_EQ(t->text, std::to_string(before + 50));
  // A paid reward also starts the countdown that the unpaid video left stopped.
  EXPECT_TRUE(rig.offer->counting());
  // GData is reached through a static Instance, so it is removed here, with a frame to carry that
  // out, while the temporary folder still exists. Other tests expect to run without game data.
  eng::Destroy(GData::Instance->gameObject());
  Frame();
}

TEST_F(ManagersTest, FreeOfferOpensAfterUnpausedCountdownOnlyWithAVideo) {
  // Set before the scene starts, so the first countdown already uses 4 seconds.
  HalvexRemoteConfig::timerAD = 4;
  StartGame();
  RunFor(4.2f);  // no video: the countdown just starts again
  EXPECT_FALSE(rig.offerPanel->activeSelf());
  EXPECT_TRUE(rig.offer->counting());

  rig.ads->rewardedReady = true;
  // Starts a full new countdown. The restarted one was already about 0.2 s in, and would have
  // opened the panel before the 3.9 s check below.
  rig.offer->ShowAD();
  eng::Time::SetTimeScale(0.f);
  // 5 seconds is longer than the whole countdown, so a timer in real time would have opened the
  // panel here.
  RunFor(5.f);  // paused time does not count
  EXPECT_FALSE(rig.offerPanel->activeSelf());
  eng::Time::SetTimeScale(1.f);
  RunFor(3.9f);
  EXPECT_FALSE(rig.offerPanel->activeSelf());
  // 3.9 + 0.2 = 4.1 s of running time, just past the 4 seconds. The open offer then stops time
  // itself and its countdown ends.
  RunFor(0.2f);
  EXPECT_TRUE(rig.offerPanel->activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_FALSE(rig.offer->counting());
}

}  // namespace
