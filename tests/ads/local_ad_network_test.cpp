// The local ad network on its own: the behaviour file, fill and failure codes, and the
// full-screen ads' close control and self-close, heard through the service's listener.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/input.h"
#include "platform/local_ads/local_ad_network.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

using eng::AdEvent;
using eng::AdFormat;

// Parsing overlays the document on what the caller passes in, so the test starts from the
// defaults. The document sets fields of the rewarded format and leaves out the interstitial, whose
// length must therefore still be the default 3.
TEST(LocalAdBehaviourFile, ReadsEveryFieldAndRefusesMalformedDocumentsWhole) {
  eng::LocalAdBehaviour b = eng::LocalAdBehaviour::Defaults();
  std::string error;
  ASSERT_TRUE(eng::ParseLocalAdBehaviour(
      R"({"initSeconds": 0, "rewarded": {"fill": 0.5, "latency": 2, "failures": ["NO_FILL", "TIMEOUT"],
          "displayFailures": 1, "revenue": 0.01, "length": 8}})",
      b, &error))
      << error;
  const auto& r = b[AdFormat::Rewarded];
  EXPECT_EQ(r.fill, 0.5);
  EXPECT_EQ(r.latency, 2);
  EXPECT_EQ(r.failures, (std::vector<std::string>{"NO_FILL", "TIMEOUT"}));
  EXPECT_EQ(r.displayFailures, 1);
  EXPECT_EQ(r.length, 8);
  EXPECT_EQ(b[AdFormat::Interstitial].length, 3) << "formats left out keep their defaults";

  // Each entry breaks one rule: a top level that is no object, a format that is no object, a fill
  // above 1, a negative latency, failures that is no list, a failure code that is no string, a
  // length that is no number, and text cut off midway.
  for (const char* bad : {"[1]", "{\"rewarded\": 3}", "{\"banner\": {\"fill\": 1.5}}", "{\"banner\": {\"latency\": -1}}",
                          "{\"rewarded\": {\"failures\": \"NO_FILL\"}}", "{\"rewarded\": {\"failures\": [3]}}",
                          "{\"interstitial\": {\"length\": \"long\"}}", "{\"banner\": "}) {
    // A fresh set of defaults for each document, so a value left behind by one could not affect
    // the check on the next.
    eng::LocalAdBehaviour kept = eng::LocalAdBehaviour::Defaults();
    EXPECT_FALSE(eng::ParseLocalAdBehaviour(bad, kept, &error)) << bad;
    EXPECT_EQ(kept[AdFormat::Rewarded].length, 5) << bad << ": a refused file changes nothing";
  }
}

TEST(LocalAdBehaviourFile, AMalformedFileIsLoggedAndTheDefaultsStand) {
  TempDir dir;
  const std::string path = dir.path() + "/ads.json";
  // Well-formed JSON with a value out of range: the range check refuses it, not the parser.
  std::ofstream(path) << "{\"rewarded\": {\"fill\": 2}}";
  LogCapture log;
  eng::LocalAdBehaviour b = eng::LoadLocalAdBehaviour(path);
  EXPECT_EQ(b[AdFormat::Rewarded].fill, 1.0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  // Drops the error from the malformed file, so the next count covers the missing file alone.
  log.lines.clear();
  eng::LoadLocalAdBehaviour(dir.path() + "/missing.json");
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << "no file is the ordinary case";
}

// A FIFO (which blocked start-up for ever), a folder, a file too large to be one, and nesting
// far past any behaviour file: each is one error line and the defaults.
TEST(LocalAdBehaviourFile, HostileFilesAreRefusedWithoutBlocking) {
  TempDir dir;
  // Opening a FIFO for reading normally waits until something opens it for writing. Nothing here
  // ever does, so a loader that simply opened the path would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir.path() + "/fifo.json").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.path() + "/folder.json");
  // Valid JSON padded with 2 << 20 = 2,097,152 spaces, so its size is the only ground for refusing
  // it.
  std::ofstream(dir.path() + "/huge.json") << "{\"initSeconds\": 1" << std::string(2 << 20, ' ') << "}";
  // The brackets balance, 100,000 levels deep in about 200 KB. A parser that recursed once per
  // level could run out of stack here.
  std::ofstream(dir.path() + "/deep.json") << "{\"rewarded\": " << std::string(100000, '[') << std::string(100000, ']')
                                           << "}";
  for (const char* name : {"fifo.json", "folder.json", "huge.json", "deep.json"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    eng::LocalAdBehaviour b = eng::LoadLocalAdBehaviour(dir.path() + "/" + name);
    EXPECT_EQ(b[AdFormat::Rewarded].length, 5);
    EXPECT_EQ(b.initSeconds, eng::LocalAdBehaviour::Defaults().initSeconds);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  }
}

// Drives the service directly, with its own listener in place of a controller. Events pile up in
// arrival order until a test clears them, so tests that index into the list clear it first.
class LocalNetwork : public AdsTest {
 protected:
  std::vector<AdEvent> events;
  void Install(eng::LocalAdBehaviour b, bool overlay = false) {
    auto n = std::make_unique<eng::LocalAdNetwork>(std::move(b), overlay);
    // The raw pointer has to be taken before the move on the next line empties the unique_ptr.
    net = n.get();
    eng::Services::SetAdMediation(std::move(n));
    net->SetListener([this](const AdEvent& e) { events.push_back(e); });
    bool done = false;
    net->Initialize("key", [&done](bool) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }, 2.f));
  }
  int Count(AdEvent::Kind k, AdFormat f) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == k && e.format == f;
    return n;
  }
};

// The listed failure codes are used up first, one per load, and only then does the fill rate
// decide. At 0.5 the four remaining loads must alternate, starting with a miss, so the exact
// sequence can be checked.
TEST_F(LocalNetwork, LoadsFailWithTheListedCodesThenFillAtTheConfiguredRate) {
  eng::LocalAdBehaviour b = eng::LocalAdBehaviour::Defaults();
  b[AdFormat::Interstitial].failures = {"NETWORK_ERROR"};
  b[AdFormat::Interstitial].fill = 0.5;
  Install(b);
  std::vector<std::string> outcomes;
  for (int i = 0; i < 5; ++i) {
    events.clear();
    net->Load(AdFormat::Interstitial, "unit");
    // 0.9 s rounds to 58 frames, about 0.906 s. The wait after it adds at most 32 frames, so the
    // outcome must arrive between roughly 0.9 and 1.4 s.
    RunFor(0.9f);
    EXPECT_TRUE(events.empty()) << "a load takes about a second";
    ASSERT_TRUE(RunUntil([&] { return !events.empty(); }, 0.5f));
    outcomes.push_back(events[0].kind == AdEvent::Loaded ? "filled" : events[0].error);
    net->Show(AdFormat::Interstitial, "unit", "p");  // use it up, so the next load is a new one
    // Longer than the default interstitial length of 3 s, so a filled ad is over before the next
    // load. Events from this show are cleared at the top of the loop.
    RunFor(3.5f);
  }
  EXPECT_EQ(outcomes, (std::vector<std::string>{"NETWORK_ERROR", "NO_FILL", "filled", "NO_FILL", "filled"}));
}

TEST_F(LocalNetwork, ARewardedVideoPaysOnlyWhenItRunsToItsEndAndClosesItselfThen) {
  Install(eng::LocalAdBehaviour::Defaults(), /*overlay=*/true);
  net->Load(AdFormat::Rewarded, "unit");
  ASSERT_TRUE(RunUntil([&] { return net->IsReady(AdFormat::Rewarded, "unit"); }, 2.f));
  net->Show(AdFormat::Rewarded, "unit", "p");
  Frame();
  EXPECT_EQ(Count(AdEvent::Shown, AdFormat::Rewarded), 1);
  EXPECT_EQ(Count(AdEvent::Revenue, AdFormat::Rewarded), 1);
  // The player sees the countdown and closes early through the overlay's control.
  eng::GameObject* close = eng::Find("AdCloseButton");
  ASSERT_TRUE(close && close->activeInHierarchy());
  ASSERT_TRUE(eng::Find("AdCountdown"));
  // Well short of the 5 s length, so the press below counts as closing early.
  RunFor(2.f);
  close->GetComponent<eng::Button>()->Press();
  Frame();
  EXPECT_EQ(Count(AdEvent::Closed, AdFormat::Rewarded), 1);
  EXPECT_EQ(Count(AdEvent::Rewarded, AdFormat::Rewarded), 0) << "closed early: no reward";
  EXPECT_FALSE(close->activeInHierarchy()) << "the overlay goes with the ad";

  // The next video, left alone, runs its 5 s, pays, and closes itself (reward before close).
  events.clear();
  net->Load(AdFormat::Rewarded, "unit");
  ASSERT_TRUE(RunUntil([&] { return net->IsReady(AdFormat::Rewarded, "unit"); }, 2.f));
  net->Show(AdFormat::Rewarded, "unit", "p");
  // 4.9 s is 314 frames and the 0.2 s below adds 13. The 5 s mark falls at frame 320, between the
  // two checks.
  RunFor(4.9f);
  EXPECT_EQ(Count(AdEvent::Closed, AdFormat::Rewarded), 0);
  RunFor(0.2f);
  // Must be an ASSERT: the lines below index up to events[4].
  ASSERT_EQ(events.size(), 5u);  // loaded, shown, revenue, then:
  EXPECT_EQ(events[3].kind, AdEvent::Rewarded);
  EXPECT_EQ(events[4].kind, AdEvent::Closed);
}

// Every creative's name and tagline show whole inside the 320-wide banner strip: a tagline
// that wraps to a third line shrinks the text instead of running off the strip's bottom edge.
TEST_F(LocalNetwork, EveryBannerCreativeFitsItsStripOnSmallAndLargeScreens) {
  eng::UISystem* ui = engine.AddSystem(std::make_unique<eng::UISystem>());
  eng::LocalAdBehaviour b = eng::LocalAdBehaviour::Defaults();
  // A one-second refresh brings the creatives round quickly; the loop below allows 40 steps of 0.5
  // s, or 20 s, for each screen size.
  b[AdFormat::Banner].refresh = 1;
  Install(b, /*overlay=*/true);
  net->SetBannerWidth("unit", 320.f);
  net->Create(AdFormat::Banner, "unit");
  net->Load(AdFormat::Banner, "unit");
  net->Show(AdFormat::Banner, "unit", "p");
  for (eng::Vec2 screen : {eng::Vec2{1280, 720}, eng::Vec2{854, 480}}) {
    eng::Input::SetScreenSize(screen);
    std::vector<bool> seen(eng::LocalAdNetwork::kCreativeCount, false);
    for (int step = 0; step < 40 && std::find(seen.begin(), seen.end(), false) != seen.end(); ++step) {
      RunFor(0.5f);
      eng::GameObject* strip = eng::Find("AdBanner");
      eng::GameObject* textObj = eng::Find("AdBannerText");
      if (!strip || !textObj || !strip->activeInHierarchy()) continue;
      eng::UIDrawList list;
      // The text's last layout is read after this build, so the glyphs measured belong to the
      // current creative and screen size.
      ui->Build(list);
      const int creative = net->slot(AdFormat::Banner).creative;
      seen[size_t(creative)] = true;
      const eng::UIRect r = strip->GetComponent<eng::RectTransform>()->screenRect();
      const eng::TextLayout& laid = textObj->GetComponent<eng::Text>()->lastLayout();
      SCOPED_TRACE(std::string(eng::LocalAdNetwork::CreativeName(creative)) + " at " + std::to_string(int(screen.x)));
      // Without glyphs the loop below would check nothing and pass.
      ASSERT_FALSE(laid.glyphs.empty());
      for (const eng::LaidGlyph& g : laid.glyphs) {
        EXPECT_GE(g.quad.y, r.y - 0.5f);
        EXPECT_LE(g.quad.y + g.quad.h, r.y + r.h + 0.5f) << "a line runs off the strip's bottom edge";
        EXPECT_GE(g.quad.x, r.x - 0.5f);
        EXPECT_LE(g.quad.x + g.quad.w, r.x + r.w + 0.5f);
      }
    }
    EXPECT_EQ(std::find(seen.begin(), seen.end(), false), seen.end()) << "every creative came round";
  }
}

TEST_F(LocalNetwork, AnInterstitialsCloseControlWorksOnlyAfterItsFirstSecondsAndDisplayFailuresUseTheAdUp) {
  eng::LocalAdBehaviour b = eng::LocalAdBehaviour::Defaults();
  b[AdFormat::Interstitial].displayFailures = 1;
  Install(b);
  // The first show fails and still consumes its ad, so the second round has to load again before
  // the show that succeeds.
  for (int attempt = 0; attempt < 2; ++attempt) {
    net->Load(AdFormat::Interstitial, "unit");
    ASSERT_TRUE(RunUntil([&] { return net->IsReady(AdFormat::Interstitial, "unit"); }, 2.f));
    net->Show(AdFormat::Interstitial, "unit", "p");
    Frame();
  }
  EXPECT_EQ(Count(AdEvent::ShowFailed, AdFormat::Interstitial), 1);
  ASSERT_TRUE(net->fullScreen());
  RunFor(1.f);
  net->CloseFullScreen();
  Frame();
  EXPECT_TRUE(net->fullScreen()) << "not closable during its first 2 s";
  // With the frames already run this makes 136, or 2.125 s: past the 2 s lock but short of the
  // default 3 s length, so the close comes from the call below and not from the ad ending by
  // itself.
  RunFor(1.1f);
  net->CloseFullScreen();
  Frame();
  EXPECT_FALSE(net->fullScreen());
  EXPECT_EQ(Count(AdEvent::Closed, AdFormat::Interstitial), 1);
  // Shown again without a load in between, so the refusal must be the latest event.
  net->Show(AdFormat::Interstitial, "unit", "p");
  Frame();
  EXPECT_EQ(events.back().error, "AD_NOT_READY") << "a shown ad is used up";
}

}  // namespace
}  // namespace ads_test
