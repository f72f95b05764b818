// The expected look of the game scene: offscreen GL screenshots of scripted moments compared
// with the committed images in screens/ within a tolerance.
//
// Tolerance, as the mean absolute difference per channel (0..255). A run on llvmpipe gives the
// same pixels every time, under any machine load (the world budgets its deferred work on the
// simulated clock), so the margin is for another rasteriser's depth and edge rounding, which
// moves silhouette pixels only. Over the 96x96 square at the crosshair it must stay below 0.8:
// the smallest intended feature, the crack at 40% of a dig, moves that square by about 3. Over
// the whole image it must stay below 1: the dig button's fill with that crack moves it by about
// 2.4, a missing panel or HUD, or a view without its terrain, by 20 to 70.
//
// On a mismatch the new image is written to <build>/e2e-screens/NAME.png for a person to look
// at. BK_UPDATE_SCREENS=1 writes it into tests/e2e/screens/ instead, settling a new look.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/brikora_run.h"

namespace fs = std::filesystem;

namespace {

constexpr float kMaxImageDiff = 1.f;
constexpr float kMaxCentreDiff = 0.8f;
constexpr int kCentre = 96;

struct Pixels {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
  explicit operator bool() const { return bool(rgb); }
};

Pixels Load(const fs::path& p) {
  Pixels px;
  int n = 0;
  px.rgb.reset(stbi_load(p.string().c_str(), &px.w, &px.h, &n, 3));
  return px;
}

// Mean absolute difference per channel over the rectangle [x0, x0+w) x [y0, y0+h).
float MeanDiff(const Pixels& a, const Pixels& b, int x0, int y0, int w, int h) {
  double sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      for (int c = 0; c < 3; ++c) {
        size_t i = (size_t(y) * a.w + x) * 3 + c;
        sum += std::abs(int(a.rgb.get()[i]) - int(b.rgb.get()[i]));
      }
  return float(sum / (double(w) * h * 3));
}

struct Shot {
  const char* name;    // screens/NAME.png
  const char* script;  // scripts/SCRIPT.json
  int frame;           // -1: at the end of the run
  bool settles = true; // BK_UPDATE_SCREENS rewrites NAME.png from this run
  const char* options = "";  // more options, e.g. "--touch" for the on-screen buttons
  bool wholeImage = true;    // false: only the square at the crosshair must match
};

void ExpectLooksAsBefore(const Shot& s) {
  SCOPED_TRACE(s.name);
  fs::path shot = e2e::TempDir(std::string("shot-") + s.name) / "shot.png";
  std::string at = s.frame >= 0 ? "@" + std::to_string(s.frame) : "";
  e2e::RunResult r = e2e::Brikora(s.name,
                                  "--offscreen --size 640x360 --seed 1 --scene Game --script '" + e2e::ScriptPath(s.script) +
                                      "' --screenshot '" + shot.string() + at + "' " + s.options,
                                  "SDL_VIDEODRIVER=offscreen");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.report["log"]["warning"], 0) << r.output;
  EXPECT_EQ(r.report["log"]["error"], 0) << r.output;
  Pixels now = Load(shot);
  ASSERT_TRUE(now) << "no screenshot: " << r.output;

  const fs::path expected = fs::path(BK_SOURCE_DIR) / "tests/e2e/screens" / (std::string(s.name) + ".png");
  if (std::getenv("BK_UPDATE_SCREENS") && s.settles) {
    fs::copy_file(shot, expected, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << expected;
  }
  const fs::path keep = fs::path(BK_BINARY_DIR) / "e2e-screens" / (std::string(s.name) + ".png");
  auto keepNew = [&] {
    fs::create_directories(keep.parent_path());
    fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    return keep.string();
  };
  Pixels before = Load(expected);
  ASSERT_TRUE(before) << "no expected image " << expected << "; this run's is " << keepNew();
  ASSERT_TRUE(now.w == before.w && now.h == before.h) << "size changed; new image " << keepNew();

  const float image = MeanDiff(now, before, 0, 0, now.w, now.h);
  const float centre = MeanDiff(now, before, (now.w - kCentre) / 2, (now.h - kCentre) / 2, kCentre, kCentre);
  if (s.wholeImage) { EXPECT_LT(image, kMaxImageDiff) << "new image " << keepNew(); }
  EXPECT_LT(centre, kMaxCentreDiff) << "at the crosshair; new image " << keepNew();
}

}  // namespace

TEST(Screens, FirstViewAfterTheObjectiveCloses) { ExpectLooksAsBefore({"first_view", "enter_game", -1}); }

// One second into the two-second hold on a touch screen: the crack at the crosshair and the dig
// button's fill.
TEST(Screens, ABlockHalfDugShowsItsCrack) { ExpectLooksAsBefore({"dig_half", "dig_half", 300, true, "--touch"}); }

TEST(Screens, APlacedBlockOfTheSelectedMaterial) {
  ExpectLooksAsBefore({"place_brick", "place_tap", -1, true, "--touch"});
}

// Key 2 and a right click give the same picture at the crosshair as tapping the brick's slot and
// Place (the touch view adds its controls around it).
TEST(Screens, KeysAndMousePlaceTheSameBrick) {
  ExpectLooksAsBefore({"place_brick", "place_right_click", -1, false, "", false});
}

// The ad network fills nothing here: pausing would otherwise put an interstitial over the panel.
TEST(Screens, ThePausePanel) {
  const std::string noAds = "--ads '" + std::string(BK_SOURCE_DIR) + "/tests/e2e/ads/no_fill.json'";
  ExpectLooksAsBefore({"pause", "pause", -1, true, noAds.c_str()});
}

// The sky at dusk and at midnight (the seed sets the start's time of day; noon is the first
// view's, seed 1): dusk looking towards the low sun, its glow
// over the hill in front; midnight looking up a little, with the skyline against the lighter
// horizon, the stars and the moon.
TEST(Screens, TheSkyAtDuskAndMidnight) {
  ExpectLooksAsBefore({"sky_dusk", "sky_dusk", -1, true, "--seed 21"});
  ExpectLooksAsBefore({"sky_midnight", "sky_midnight", -1, true, "--seed 2"});
}
