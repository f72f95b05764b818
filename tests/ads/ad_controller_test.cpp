// The ad controller on the local network: rewarded videos paid on close, the cappings, the
// "ADS_KEY" switch, banner retries, app-open on resume, the custom medium-rectangle point, and the
// facade's medium rectangle and free-reward offer on the real controller.
#include <vector>

#include "ads/test_screens/ad_test_screens.h"
#include "ads/controller/free_mode_ad_brikora.h"
#include "ads/controller/show_mrec_brikora.h"
#include "meta/save/gdata.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/selectable.h"
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

using eng::AdFormat;

// Cuts the latency of all formats to 0.5 s, so that ads are loaded within the few seconds the
// tests wait; everything else keeps the network's defaults.
eng::LocalAdBehaviour Quick() {
  eng::LocalAdBehaviour b = eng::LocalAdBehaviour::Defaults();
  for (auto& f : b.formats) f.latency = 0.5;
  return b;
}

// Two videos share one counter: the first is closed by its button after about 1 s, the second is
// left to run to its end.
TEST_F(AdsTest, ARewardedVideoClosedEarlyPaysNothingAndOneWatchedToTheEndPaysOnce) {
  Start(Quick(), {}, /*overlay=*/true);
  ASSERT_TRUE(RunUntil([&] { return facade->IsRewardedAvailable(); }, 5.f));
  int paid = 0;
  facade->ShowRewarded([&paid] { ++paid; });
  RunFor(1.f);
  eng::GameObject* close = eng::Find("AdCloseButton");
  ASSERT_TRUE(close);
  close->GetComponent<eng::Button>()->Press();
  Frame();
  EXPECT_TRUE(Logged("-------- Reward Skipped --------"));
  EXPECT_EQ(paid, 0);
  // A leftover action here could be paid out by a later video.
  EXPECT_FALSE(AdController::gaveRewardAction) << "a skipped reward is forgotten";

  // Not available again for 2 s after the close, then the next video runs to its end.
  RunFor(1.f);
  EXPECT_FALSE(facade->IsRewardedAvailable());
  ASSERT_TRUE(RunUntil([&] { return facade->IsRewardedAvailable(); }, 3.f));
  facade->ShowRewarded([&paid, this] {
    ++paid;
    EXPECT_FALSE(net->fullScreen()) << "paid after the close";
  });
  EXPECT_TRUE(engine.applicationPaused()) << "the video in front pauses the game at once";
  // Together with the 1.1 s below this brackets the payment: nothing after 4.9 s, paid by 6.0 s.
  RunFor(4.9f);
  EXPECT_EQ(paid, 0);
  RunFor(1.1f);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(CountLogged("-------- Gave Reward --------"), 1);
  // counts.rewarded goes up for both videos shown, counts.rewards only for the one that paid.
  EXPECT_EQ(ads->counts.rewarded, 2);
  EXPECT_EQ(ads->counts.rewards, 1);
  // Each video paused the game and its close resumed it; those returns showed no app-open ad.
  EXPECT_FALSE(engine.applicationPaused());
  EXPECT_EQ(engine.applicationPauses(), 2);
  EXPECT_FALSE(AdConstants::IsAdWasShowing) << "the return from the video consumed the mark";
  // Zero shows that neither return to the game was taken for an ordinary resume.
  EXPECT_EQ(ads->counts.app_open, 0);
}

TEST_F(AdsTest, ARewardedRequestWithoutAnActionWarnsStillShowsAndPaysNothing) {
  Start(Quick());
  ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAdAvailable(); }, 5.f));
  ads->ShowAd(AdController::REWARDED, "GB_G1", nullptr);
  EXPECT_TRUE(log.Has(eng::LogLevel::Warning, "Your Reward Action is null User will not Get any Reward"));
  RunFor(6.f);
  EXPECT_EQ(ads->counts.rewarded, 1);
  // This line is logged even though there was no action to run, so the counter below is what
  // proves that nothing was paid.
  EXPECT_TRUE(Logged("-------- Gave Reward --------"));
  EXPECT_EQ(ads->counts.rewards, 0);
}

TEST_F(AdsTest, AnInterstitialNineSecondsAfterARewardedCloseIsCappedAndAtTenItShows) {
  Start(Quick());
  ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAdAvailable() && ads->IsInterstitialAdAvailable(); }, 5.f));
  ads->ShowRewardedAd([] {}, "GB_G1");
  ASSERT_TRUE(RunUntil([&] { return Logged("-------- Rewarded ad dismissed --------"); }, 6.f));
  // The stamp is read as soon as the dismissal is logged, so the 9 s and 10 s below are measured
  // from the close and not from the show.
  const double closedAt = ads->interstitialCappingTime;
  RunFor(9.f);
  // An exact match is asserted because the test probes the edge of the capping; a drifting clock
  // would make the checks at 9 and 10 s meaningless.
  ASSERT_DOUBLE_EQ(engine.unscaledTime() - closedAt, 9.0);
  facade->ShowInterstitial();
  EXPECT_TRUE(Logged("--------Not Showing Inter Due To Time Capping.--------"));
  EXPECT_FALSE(ads->isIntersitialOpened);
  // Now exactly 10 s have passed since the close. The ad shows, so the limit itself is already
  // outside the capping.
  RunFor(1.f);
  facade->ShowInterstitial();
  Frame();
  EXPECT_EQ(CountLogged("--------Not Showing Inter Due To Time Capping.--------"), 1);
  EXPECT_EQ(ads->counts.interstitial, 1);
  EXPECT_TRUE(AdConstants::resumeFromAds);

  // Closed, it caps the next interstitial again and restores the sound hook.
  std::vector<bool> sound;
  // Added while the interstitial is open, so the list records only what its close sends: a single
  // true.
  int id = AdController::updateGameSoundMethod.AddListener([&sound](bool on) { sound.push_back(on); });
  RunFor(3.5f);
  AdController::updateGameSoundMethod.RemoveListener(id);
  EXPECT_EQ(sound, std::vector<bool>{true});
  EXPECT_FALSE(ads->isIntersitialOpened);
  // Asked again shortly after the close, which must have restarted the capping; the refusal count
  // goes from 1 to 2.
  facade->ShowInterstitial();
  EXPECT_EQ(CountLogged("--------Not Showing Inter Due To Time Capping.--------"), 2);
}

TEST_F(AdsTest, AdsKeyZeroBlocksEveryFormatButRewardedVideos) {
  // Stored before the controller starts, so that its initialisation already runs with the switch
  // at 0.
  eng::Settings::SetInt("ADS_KEY", 0);
  Start(Quick());
  RunFor(2.f);
  facade->ShowTopBanner();
  facade->ShowMedRectBanner();
  facade->ShowInterstitial();
  // A pause followed by a resume imitates the player leaving and coming back, the moment at which
  // an app-open ad would otherwise be due.
  ads->OnApplicationPause(true);
  ads->OnApplicationPause(false);
  RunFor(2.f);
  EXPECT_FALSE(net->slot(AdFormat::Banner).created) << "the banner never initialises";
  EXPECT_FALSE(net->slot(AdFormat::Interstitial).ready || net->slot(AdFormat::Interstitial).loading);
  EXPECT_FALSE(net->slot(AdFormat::AppOpen).ready || net->slot(AdFormat::AppOpen).loading);
  // The counters only count shows, so a sum of 0 means that none of the four formats was shown.
  EXPECT_EQ(ads->counts.banner + ads->counts.mrec + ads->counts.interstitial + ads->counts.app_open, 0);
  // Rewarded videos are exempt from the switch: they still load, show and pay.
  EXPECT_TRUE(facade->IsRewardedAvailable());
  int paid = 0;
  facade->ShowRewarded([&paid] { ++paid; });
  RunFor(6.f);
  EXPECT_EQ(paid, 1);
}

// A held banner stays off screen through everything that would show it: its first fill (held
// before it loaded), a show from the menu, an ad's close, a refresh; the release puts it back.
TEST_F(AdsTest, AHeldBannerStaysOffScreenUntilReleased) {
  // With the show on start switched on, the first fill would put the banner on screen by itself,
  // which is what the hold has to prevent.
  Start(Quick(), [](AdController& c) { c.showBannerOnIntialization = true; });
  auto visible = [&] { return net->slot(AdFormat::Banner).visible; };
  facade->HoldTopBanner(true);  // before the first fill
  RunFor(2.f);
  // The controller's own flag says showing while the slot is invisible: the hold affects what is
  // on screen, not what the controller remembers as wanted.
  EXPECT_TRUE(ads->isBannerAdShowing) << "it has filled";
  EXPECT_FALSE(visible()) << "held through its first fill";
  facade->ShowTopBanner();
  // Stands for the close of a full-screen ad, which asks for sound and banners again.
  ads->UpdateGame_Sounds_Banners(true);
  RunFor(1.f);
  EXPECT_FALSE(visible()) << "held through a show";
  facade->HoldTopBanner(false);
  ASSERT_TRUE(RunUntil(visible, 2.f)) << "back when released";

  // This second hold starts with the banner on screen, so it must take it down at once, without
  // waiting for a frame.
  facade->HoldTopBanner(true);
  EXPECT_FALSE(visible());
  RunFor(35.f);  // past a refresh
  EXPECT_FALSE(visible());
  facade->HoldTopBanner(false);
  EXPECT_TRUE(RunUntil(visible, 2.f));

  // Hidden first and then held and released: the release may bring back only a banner that was
  // wanted before the hold.
  facade->HideTopBanner();
  facade->HoldTopBanner(true);
  facade->HoldTopBanner(false);
  RunFor(1.f);
  EXPECT_FALSE(visible()) << "a hidden banner is not brought back by the release";
}

// A service that fails every banner load at once and notes when each was asked for.
class FailingBanners final : public eng::IAdMediation {
 public:
  std::vector<double> bannerLoads;  // game time of each request
  // Answers with success at once, so the controller goes on to its loads and the failures come
  // from Load() alone.
  void Initialize(const std::string&, std::function<void(bool)> done) override { done(true); }
  void SetConsent(bool, bool, bool) override {}
  void Create(AdFormat, const std::string&) override {}
  void Load(AdFormat f, const std::string& unit) override {
    // Loads of the other formats get no answer at all, so their events cannot disturb the banner's
    // timing.
    if (f != AdFormat::Banner) return;
    // Noted before the failure is reported, because the listener runs inside this call and may act
    // on the failure straight away.
    bannerLoads.push_back(eng::Engine::Current()->time());
    // SetListener() must have been called with a real function by now; calling an empty
    // std::function throws std::bad_function_call.
    listener_({eng::AdEvent::LoadFailed, f, unit, "", "", 0, "NO_FILL"});
  }
  bool IsReady(AdFormat, const std::string&) override { return false; }
  void Show(AdFormat, const std::string&, const std::string&) override {}
  void Hide(AdFormat, const std::string&) override {}
  void SetListener(std::function<void(const eng::AdEvent&)> l) override { listener_ = std::move(l); }

 private:
  std::function<void(const eng::AdEvent&)> listener_;
};

TEST_F(AdsTest, BannerFailuresRetryAfterTwoFourEightSixteenThirtyTwoThenSixtyFourSeconds) {
  auto svc = std::make_unique<FailingBanners>();
  // Ownership moves to the services two lines down; this plain pointer stays valid only while that
  // service remains installed.
  FailingBanners* banners = svc.get();
  // Installed before the controller starts, so that its very first banner request already goes to
  // the failing service.
  eng::Services::SetAdMediation(std::move(svc));
  StartController([](AdController& c) { c.showBannerOnIntialization = true; });
  // The first six waits add up to 2 + 4 + 8 + 16 + 32 + 64 = 126 s and a seventh of 64 s ends at
  // 190 s, so 200 s covers them all.
  RunFor(200.f);
  std::vector<double> gaps;
  for (size_t i = 1; i < banners->bannerLoads.size(); ++i)
    gaps.push_back(banners->bannerLoads[i] - banners->bannerLoads[i - 1]);
  ASSERT_GE(gaps.size(), 6u);
  // Cuts or pads the list to seven entries; the loop below compares the first six, whose presence
  // was asserted above.
  gaps.resize(7, 0);
  std::vector<double> expected{2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(gaps[i], expected[i], 0.05) << "retry " << i + 1;
  // As each request fails at once, the number of attempts equals the number of loads.
  EXPECT_EQ(ads->bannerRetryAttempt, int(banners->bannerLoads.size()));
  EXPECT_FALSE(ads->showBannerOnIntialization) << "a failed first load cancels the show on start";
  // The retries wait in game time: nothing is asked for while the game is stopped.
  const size_t before = banners->bannerLoads.size();
  eng::Time::SetTimeScale(0.f);
  // 130 s is more than two of the longest 64 s waits, so a retry timed on the real clock would
  // show up here.
  RunFor(130.f);
  EXPECT_EQ(banners->bannerLoads.size(), before);
  eng::Time::SetTimeScale(1.f);
}

TEST_F(AdsTest, AppOpenAdsComeOnResumeUnlessAFullScreenAdJustClosedOrTheCappingRuns) {
  Start(Quick());
  // Nothing was stored beforehand, so this start is a first launch and leaves the mark that the
  // next launch reads.
  EXPECT_EQ(eng::Settings::GetInt("AppOpenSplash", 0), 1) << "the first start-up marks the install";
  EXPECT_FALSE(ads->showMaxOpenAdOnSplashSecondTime);
  ASSERT_TRUE(RunUntil([&] { return net->slot(AdFormat::AppOpen).ready && ads->IsInterstitialAdAvailable(); }, 5.f));
  EXPECT_EQ(ads->counts.app_open, 0) << "no app-open ad on the first launch";

  // An interstitial pauses the game; the resume at its close only clears the ad's mark.
  facade->ShowInterstitial();
  Frame();
  EXPECT_TRUE(engine.applicationPaused());
  RunFor(3.5f);
  EXPECT_FALSE(engine.applicationPaused());
  // The log shows that the resume did reach the app-open step, while the count below stays at 0.
  EXPECT_TRUE(Logged("=============> Calling App Open Ads <==============="));
  EXPECT_FALSE(AdConstants::IsAdWasShowing);
  EXPECT_EQ(ads->counts.app_open, 0);
  // A second resume, with the mark already cleared: this time it is the capping since the
  // interstitial's close that refuses the ad.
  ads->OnApplicationPause(false);
  EXPECT_TRUE(Logged("----- Not Showing App Open Ad due to Time Capping. ------"));
  // Waits out the capping, so that the same call now shows the ad.
  RunFor(10.f);
  ads->OnApplicationPause(false);
  Frame();
  EXPECT_EQ(ads->counts.app_open, 1);
  EXPECT_EQ(net->fullScreen()->placement, "AppOpenOnResume");
  EXPECT_TRUE(AdConstants::appOpenInFront) << "an app-open ad in front is an ad in front";
  RunFor(4.f);
  EXPECT_FALSE(AdConstants::appOpenInFront) << "until it closes";
}

TEST_F(AdsTest, TheSecondLaunchInitialisesTheAppOpenAdRightAfterTheMediumRectangle) {
  // The stored mark makes this start count as a later launch.
  eng::Settings::SetInt("AppOpenSplash", 1);
  Start(Quick());
  EXPECT_TRUE(ads->showMaxOpenAdOnSplashSecondTime);
  std::vector<std::string> order;
  // rfind with position 0 matches only at the start of a line, so this keeps the initialisation
  // messages in the order they were logged.
  for (const auto& l : log.lines)
    if (l.second.rfind("-------- Initializing ", 0) == 0) order.push_back(l.second);
  EXPECT_EQ(order, (std::vector<std::string>{"-------- Initializing Banner ad --------",
                                             "-------- Initializing MRec Banner Ad  --------",
                                             "-------- Initializing App Open Ad --------",
                                             "-------- Initializing interstitial Ad --------",
                                             "-------- Initializing Rewarded Ad --------"}));
}

TEST_F(AdsTest, FromTheSecondLaunchTheFirstSceneShowsAnAppOpenAdOnceItHasLoaded) {
  eng::SceneManager::Register("First", [] {});
  eng::SceneManager::Register("Second", [] {});
  // A scene has to be current before the controller starts, since the ad under test belongs to the
  // first scene.
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("First"));
  eng::Settings::SetInt("AppOpenSplash", 1);
  Start(Quick());
  // Waits for any full-screen ad, then checks that it is the app-open one and carries the
  // first-time placement, not the one used on resume.
  ASSERT_TRUE(RunUntil([&] { return net->fullScreen() != nullptr; }, 3.f));
  EXPECT_EQ(net->fullScreen()->format, AdFormat::AppOpen);
  EXPECT_EQ(net->fullScreen()->placement, "AppOpenFirstTime");
  EXPECT_FALSE(ads->showMaxOpenAdOnSplashSecondTime) << "once per launch";
  RunFor(6.f);  // it runs its 3 s and closes; the reload that follows shows nothing by itself
  EXPECT_EQ(ads->counts.app_open, 1);
}

TEST_F(AdsTest, ACustomBottomMediumRectangleAtDensityTwoLandsWhereTheFormulaPutsIt) {
  device->safeArea = {0, 0, 1080, 2160};
  eng::LocalAdBehaviour b = Quick();
  b.density = 2.f;
  Start(b, [](AdController& c) { c.customMrecPosition = true; });
  const auto& mrec = net->slot(AdFormat::MediumRectangle);
  ASSERT_TRUE(mrec.atPoint);
  // At density 2 the 1080 pixel width is 540 units, and a standard 300-unit-wide rectangle centred
  // in it starts at (540 - 300) / 2 = 120.
  EXPECT_FLOAT_EQ(mrec.pointX, 120.f);
  EXPECT_FLOAT_EQ(mrec.pointY, 760.f);
}

// A second engine in the process (a run inside this one) neither fires this run's listeners nor
// sees its pending reward, and this run's are there again once it has ended.
TEST_F(AdsTest, TwoEnginesDoNotHearEachOthersControllerEvents) {
  int heard = 0;
  AdController::noRewardedVideoMethod.AddListener([&heard] { ++heard; });
  AdController::updateGameSoundMethod.AddListener([&heard](bool) { ++heard; });
  // A pending reward is planted in the outer run, so that the inner engine has something it must
  // not see.
  AdController::gaveRewardAction = [] {};
  {
    // While this object lives, the static events and the pending reward resolve to its own run;
    // the end of the block hands them back to the outer engine.
    eng::Engine other;
    EXPECT_EQ(AdController::noRewardedVideoMethod.listenerCount(), 0);
    EXPECT_FALSE(AdController::gaveRewardAction);
    int otherHeard = 0;
    AdController::noRewardedVideoMethod.AddListener([&otherHeard] { ++otherHeard; });
    AdController::noRewardedVideoMethod.Invoke();
    // Only the outer run listens to this event, so a leak between the runs would raise heard.
    AdController::updateGameSoundMethod.Invoke(true);
    EXPECT_EQ(otherHeard, 1);
  }
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(AdController::noRewardedVideoMethod.listenerCount(), 1);
  EXPECT_TRUE(AdController::gaveRewardAction);
  // Invoked once more to prove that the outer listener still works and is not merely still
  // counted.
  AdController::noRewardedVideoMethod.Invoke();
  EXPECT_EQ(heard, 1);
}

TEST_F(AdsTest, AFailedRewardedDisplayAlertsAndPaysNothingAndAStuckLoadFreesItsFlagAfterAMinute) {
  eng::LocalAdBehaviour b = Quick();
  // Only the first display fails; the ad loads normally, so the failure comes at the show and not
  // at the availability check.
  b[AdFormat::Rewarded].displayFailures = 1;
  Start(b);
  int noVideo = 0;
  int id = AdController::noRewardedVideoMethod.AddListener([&noVideo] { ++noVideo; });
  ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAdAvailable(); }, 5.f));
  int paid = 0;
  ads->ShowRewardedAd([&paid] { ++paid; }, "GB_G1");
  RunFor(1.f);
  AdController::noRewardedVideoMethod.RemoveListener(id);
  // The player is told once that there is no video, and the action passed in is not run.
  EXPECT_EQ(noVideo, 1);
  EXPECT_TRUE(Logged("-------- No Rewarded Ad Available --------"));
  EXPECT_EQ(paid, 0);
  // The ad never came to the front, so it must not leave the mark that a return from an ad is
  // expected.
  EXPECT_FALSE(AdConstants::resumeFromAds);

  // A load that never answers (a 5-minute latency) holds its flag for 60 s of game time only.
  ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAdAvailable(); }, 5.f));
  // Clears the flag and the timer left by the earlier loads; an old timer still running could free
  // the flag before the 60 s measured below.
  ads->isRewardedAdisbeingLoaded = false;
  ads->CancelInvoke("resetRewardedAdisbeingLoaded");
  AdsIds::Units().rewarded = "another0000unit1";  // a unit the network has nothing loaded for
  eng::Services::SetAdMediation(std::make_unique<eng::LocalAdNetwork>(
      [] {
        eng::LocalAdBehaviour slow = eng::LocalAdBehaviour::Defaults();
        slow[AdFormat::Rewarded].latency = 300;
        return slow;
      }(),
      false));
  ads->LoadRewardedAd();
  EXPECT_TRUE(ads->isRewardedAdisbeingLoaded);
  // 59 s and then 1.1 s more bracket the limit: the flag is held at 59 s and free at 60.1 s.
  RunFor(59.f);
  EXPECT_TRUE(ads->isRewardedAdisbeingLoaded);
  RunFor(1.1f);
  EXPECT_FALSE(ads->isRewardedAdisbeingLoaded);
}

TEST(AdConstantsTest, ColorizeAndTheFirstAppOpenSessionRule) {
  // The bold tags sit inside the colour tags, and without bold they are left out altogether.
  EXPECT_EQ(AdConstants::Colorize("Hi", "red", true), "<color=red><b>Hi</b></color>");
  EXPECT_EQ(AdConstants::Colorize("Hi", "#00ff00", false), "<color=#00ff00>Hi</color>");
}

TEST_F(AdsTest, CanShowFirstAppOpenFollowsTheSessionCount) {
  struct Case {
    int session, every;
    bool expected;
  };
  // With an interval of 2, session 3 leaves a remainder and is refused, while session 4 is
  // allowed. An interval of 0 cannot be a divisor, so its two cases fix the answer: allowed at
  // session 0, refused at session 1. A negative interval must not break the rule either.
  for (const Case& c : {Case{3, 2, false}, Case{4, 2, true}, Case{0, 0, true}, Case{1, 0, false}, Case{7, -1, true}}) {
    eng::Settings::SetInt("GameSession", c.session);
    AdConstants::firstAppOpenSession = c.every;
    EXPECT_EQ(AdConstants::CanShowFirstAppOpen(), c.expected) << c.session << " / " << c.every;
  }
}


TEST_F(AdsTest, TheMediumRectangleFollowsTheActivationOfAShowMrecObject) {
  Start(Quick());
  RunFor(1.f);
  eng::GameObject* panel = eng::CreateGameObject("MrecPanel");
  panel->AddComponent<ShowMrec_Brikora>();
  // The second round checks that activating the object again shows the rectangle again, not just
  // the first time.
  for (int round = 0; round < 2; ++round) {
    Frame();
    EXPECT_TRUE(net->slot(AdFormat::MediumRectangle).visible) << "round " << round;
    panel->SetActive(false);
    Frame();
    EXPECT_FALSE(net->slot(AdFormat::MediumRectangle).visible) << "round " << round;
    panel->SetActive(true);
  }
  // One show per round. The last SetActive(true) is not followed by a frame, so it adds no third
  // one.
  EXPECT_EQ(ads->counts.mrec, 2);
}


TEST_F(AdsTest, TheFreeRewardOfferOpensAfterAMinuteOfGameTimeAndItsVideoPaysFiftyCoinsOnce) {
  Start(Quick());
  engine.BeginBuild();
  GData* data = eng::CreateGameObject("GameData")->AddComponent<GData>();
  eng::GameObject* offer = eng::CreateGameObject("FreeRewardPanel");
  eng::GameObject* done = eng::CreateGameObject("FreeRewardDone");
  auto* free = eng::CreateGameObject("FreeModeAd")->AddComponent<FreeModeAd_Brikora>();
  free->showAdPanel = offer;
  free->adCompletePanel = done;
  engine.EndBuild();
  offer->SetActive(false);
  done->SetActive(false);
  // The payment is checked against this starting balance, so the test does not depend on how many
  // coins a new game has.
  const int coins = data->Coins.Value();

  // 59.5 s and then 1 s more bracket the offer's 60 s: still closed before, open at 60.5 s.
  RunFor(59.5f);
  EXPECT_FALSE(offer->activeSelf());
  RunFor(1.f);
  ASSERT_TRUE(offer->activeSelf()) << "a video is loaded: the offer opens at 60 s";
  // The open offer stops game time, so whatever follows until OK is pressed has to run on the real
  // clock.
  EXPECT_EQ(eng::Time::timeScale(), 0.f);

  free->OnWatchADButtonClick();
  RunFor(6.f);  // the video runs on the real clock behind the stopped game
  EXPECT_EQ(data->Coins.Value(), coins + 50);
  EXPECT_TRUE(done->activeSelf()) << "the completion panel opens 3 s of real time after the answer";
  // Pressing OK is what sets the game going again.
  free->OnOkButtonClick();
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  // Leaves time for a second payment to arrive, if the answer were handled twice.
  RunFor(6.f);
  EXPECT_EQ(data->Coins.Value(), coins + 50) << "paid once";
}


TEST_F(AdsTest, ATestControllerOpensTheDebuggerListingEveryFormat) {
  // The test status is set through the setup function, so it is in place when the controller
  // starts and opens the debugger.
  Start(Quick(), [](AdController& c) { c.adStatus = AdController::Test; }, /*overlay=*/true);
  RunFor(1.f);
  ASSERT_TRUE(net->debuggerOpen());
  const std::vector<std::string> lines = net->DebuggerLines();
  // Asserted before the lines are indexed: one heading and one line for each of the five formats.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Local ad network: initialised");
  EXPECT_EQ(lines[4], "rewarded  " + AdsIds::RewardedAdUnitId() + "  ready");
  eng::GameObject* close = eng::Find("AdDebuggerClose");
  ASSERT_TRUE(close);
  close->GetComponent<eng::Button>()->Press();
  Frame();
  EXPECT_FALSE(net->debuggerOpen());
}

TEST_F(AdsTest, PluginCallbacksTestHearsTheControllersNotificationsWhileEnabled) {
  Start(Quick());
  auto* p = eng::CreateGameObject("Callbacks")->AddComponent<PluginCallbacksTest>();
  p->dummyRemoteKey = "ExtraCoins";
  // The component takes the fetched keys that occur inside its own key text \"ExtraCoins\":
  // \"Coins\" and \"Extra\" do, \"Other\" does not. The value 12.7 is cut to 12, where rounding
  // would give 13, and the unreadable \"lots\" logs an error and leaves the 12 in place.
  ads->OnFirebaseCompleteFetching({{"Coins", eng::RemoteValue("12.7")},
                                   {"Extra", eng::RemoteValue("lots")},
                                   {"Other", eng::RemoteValue("3")}});
  EXPECT_EQ(p->dummyDefaultRemoteValue, 12) << "\"Coins\" is in the key text; \"Other\" is not";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << "\"Extra\" is no number";
  EXPECT_TRUE(Logged("==============> Firebase Data Fetched => User Side <=============="));
  ads->DecideForReward();  // no reward seen: skipped
  EXPECT_TRUE(Logged("========== Cancel Reward ================="));
  // Deactivating the object must end its subscription, so the second skipped reward below leaves
  // the count of log lines at 1.
  p->gameObject()->SetActive(false);
  ads->DecideForReward();  // no reward seen: skipped
  EXPECT_EQ(CountLogged("========== Cancel Reward ================="), 1) << "a disabled screen listens no more";
}

}  // namespace
}  // namespace ads_test
