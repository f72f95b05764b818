// House-ad posters drawn in code: a gradient ground, a frame, an icon and two lines of text in a
// 3 x 5 pixel font.
#include "assets/textures/house_ads.h"

#include <cstdint>
#include <string_view>

namespace assets {

namespace {

using eng::Color32;

// Draws each advert into its own 160 x 64 texture. An advert function first has Poster lay down
// the gradient and frame, then paints its icon on the left through a Canvas, and lastly calls
// Lines for the text on the right. Later pixels simply replace earlier ones, so this order decides
// what lies on top. Canvas counts rows from the top and clips at the edges, while the texture
// counts them from the bottom.
constexpr int kW = 160, kH = 64;  // the board's face is 2.5 : 1

// 3 x 5 glyphs, one row of three bits per digit of the octal-like rows, top row first.
struct G {
  char c;
  // Bit 4 is the left column, 2 the middle and 1 the right. 'L' is {4, 4, 4, 4, 7}: four rows with
  // only the left pixel, then a full one.
  uint8_t rows[5];
};
// Holds capitals, the digits 0 to 5, '!' and '+'. Other characters, the space included, draw
// nothing but still take up their width, so lower-case text would come out blank.
constexpr G kFont[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'!', {2, 2, 2, 0, 2}}, {'+', {0, 2, 7, 2, 0}},
};

// Pixels with a top-left origin, as a poster is laid out.
struct Canvas {
  // Only a reference, so the texture must outlive the canvas; in the advert functions `ad.art`
  // keeps it alive.
  eng::Texture& t;
  void Put(int x, int y, Color32 c) {
    // Row 0 at the top is texture row 63. Pixels outside the poster are dropped, so shapes may
    // hang over an edge.
    if (x >= 0 && x < kW && y >= 0 && y < kH) t.SetPixel(x, kH - 1 - y, c);
  }
  void Rect(int x0, int y0, int x1, int y1, Color32 c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Put(x, y, c);
  }
  void Disc(int cx, int cy, int r, Color32 c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) Put(cx + x, cy + y, c);
  }
  // Text at `scale` pixels per font pixel, with a one-pixel shadow.
  void Text(int x, int y, std::string_view s, int scale, Color32 c, Color32 shadow) {
    // The whole shadow is drawn before any ink. Doing both letter by letter would let one letter's
    // shadow fall on the ink of the letter before it.
    for (int pass = 0; pass < 2; ++pass) {
      int pen = x + (pass == 0 ? 1 : 0);
      const int top = y + (pass == 0 ? 1 : 0);
      for (char ch : s) {
        for (const G& g : kFont)
          if (g.c == ch)
            for (int r = 0; r < 5; ++r)
              for (int b = 0; b < 3; ++b)
                if (g.rows[r] & (4 >> b)) Rect(pen + b * scale, top + r * scale, pen + (b + 1) * scale - 1,
                                                top + (r + 1) * scale - 1, pass == 0 ? shadow : c);
        // Three columns plus one empty column, for characters missing from the font too, which
        // keeps this in step with TextWidth.
        pen += 4 * scale;
      }
    }
  }
};

// Leaves out the gap after the last letter: "COINS" at scale 2 is 5 * 8 - 2 = 38 px. An empty
// string gives -scale.
int TextWidth(std::string_view s, int scale) { return int(s.size()) * 4 * scale - scale; }

eng::TexturePtr Poster(const char* name, Color32 top, Color32 bottom, Color32 frame) {
  auto t = std::make_shared<eng::Texture>(kW, kH);
  t->name = name;
  t->filter = eng::TextureFilter::Nearest;
  t->wrapU = t->wrapV = eng::TextureWrap::Clamp;
  Canvas c{*t};
  for (int y = 0; y < kH; ++y) {
    // Dividing by kH - 1 makes the first row exactly `top` and the last exactly `bottom`.
    const float f = float(y) / float(kH - 1);
    // Works in float because the second colour may be the darker one: 40 to 10 at f = 0.5 gives
    // 25.
    auto mix = [f](uint8_t a, uint8_t b) { return uint8_t(float(a) + (float(b) - float(a)) * f); };
    c.Rect(0, y, kW - 1, y, Color32{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255});
  }
  c.Rect(0, 0, kW - 1, 2, frame);
  c.Rect(0, kH - 3, kW - 1, kH - 1, frame);
  c.Rect(0, 0, 2, kH - 1, frame);
  c.Rect(kW - 3, 0, kW - 1, kH - 1, frame);
  return t;
}

// Headline across the right part, the call to action under it.
void Lines(Canvas& c, std::string_view headline, std::string_view action, Color32 ink) {
  const Color32 shadow{20, 20, 30, 255};
  // The text area is 98 px wide from x = 56. "DIAMOND" at scale 2 measures 54, so it starts at 56
  // + 22 = 78. A headline over 12 characters is wider than the area and would spread left into the
  // icon.
  const int left = 56, width = kW - 6 - left;
  c.Text(left + (width - TextWidth(headline, 2)) / 2, 14, headline, 2, ink, shadow);
  c.Text(left + (width - TextWidth(action, 1)) / 2, 40, action, 1, Color32{255, 240, 120, 255}, shadow);
}

HouseAd Pickaxe() {
  HouseAd ad{"Diamond Pick", "https://brikora.example.com/shop",
             Poster("HouseAdPickaxe", {40, 150, 160, 255}, {10, 60, 80, 255}, {230, 200, 90, 255})};
  Canvas c{*ad.art};
  const Color32 wood{140, 90, 40, 255}, dark{90, 55, 25, 255}, gem{120, 240, 230, 255}, edge{40, 160, 170, 255};
  // 3 x 3 squares stepping up and to the right, from (12, 52) to (41, 23), changing colour every 3
  // steps.
  for (int i = 0; i < 30; ++i) c.Rect(12 + i, 52 - i, 14 + i, 54 - i, i % 6 < 3 ? wood : dark);  // handle
  for (int i = 0; i < 16; ++i) {  // head, a flat arc across the handle's top
    // A parabola in whole pixels: 0 at i = 8, 10 at i = 0 and 8 at i = 15, so both tips hang down.
    const int dy = (i - 8) * (i - 8) / 6;
    c.Rect(28 + i, 10 + dy, 29 + i, 14 + dy, gem);
    c.Rect(28 + i, 14 + dy, 29 + i, 15 + dy, edge);
  }
  Lines(c, "DIAMOND", "GET IT IN THE SHOP", Color32{255, 255, 255, 255});
  return ad;
}

HouseAd Coins() {
  HouseAd ad{"Daily Coins", "https://brikora.example.com/daily",
             Poster("HouseAdCoins", {120, 60, 170, 255}, {50, 20, 80, 255}, {255, 210, 60, 255})};
  Canvas c{*ad.art};
  const Color32 gold{250, 200, 50, 255}, rim{190, 130, 20, 255}, shine{255, 250, 200, 255};
  // Each pair is the middle x of a stack and its number of coins.
  const int stacks[][2] = {{16, 5}, {30, 7}, {44, 4}};
  for (auto [x, n] : stacks)
    for (int k = 0; k < n; ++k) {
      // Coins are 5 px high and 5 px apart, so they touch without a gap. The top coin of the stack
      // of 7 is centred on y = 22 and starts at y = 20, just below the large coin, which ends at y
      // = 19.
      const int y = 52 - k * 5;
      c.Rect(x - 6, y - 2, x + 6, y + 2, rim);
      // One pixel smaller at the sides and bottom, which leaves the rim colour showing there and
      // separates the coins.
      c.Rect(x - 5, y - 2, x + 5, y + 1, gold);
      c.Rect(x - 3, y - 2, x - 1, y - 2, shine);
    }
  c.Disc(30, 12, 7, rim);
  c.Disc(30, 12, 5, gold);
  c.Text(29, 10, "1", 1, shine, rim);
  Lines(c, "COINS", "FREE EVERY DAY!", Color32{255, 255, 255, 255});
  return ad;
}

HouseAd Games() {
  HouseAd ad{"More Games", "https://brikora.example.com/games",
             Poster("HouseAdGames", {120, 190, 250, 255}, {60, 120, 210, 255}, {255, 255, 255, 255})};
  Canvas c{*ad.art};
  const Color32 grass{90, 190, 60, 255}, grassDark{60, 140, 40, 255}, dirt{140, 95, 60, 255}, dirtDark{105, 70, 45, 255};
  c.Rect(10, 18, 44, 26, grass);  // a grass block, front view with a lit top band
  c.Rect(10, 27, 44, 52, dirt);
  // The remainder varies the length of the blades from 3 to 7 rows without random numbers, so the
  // poster is the same each time.
  for (int x = 10; x <= 44; x += 4) c.Rect(x, 27, x + 1, 29 + (x * 7) % 5, grassDark);
  // The multipliers scatter the 12 specks. The remainders keep them within x 12 to 43 and y 32 to
  // 51, inside the dirt.
  for (int i = 0; i < 12; ++i) c.Rect(12 + (i * 13) % 31, 32 + (i * 7) % 19, 13 + (i * 13) % 31, 33 + (i * 7) % 19, dirtDark);
  Lines(c, "PLAY MORE", "NEW WORLDS TO BUILD", Color32{255, 255, 255, 255});
  return ad;
}

}  // namespace

std::vector<HouseAd> MakeHouseAds() {
  std::vector<HouseAd> ads = {Pickaxe(), Coins(), Games()};
  // Done here once for all posters, after their last pixel has been set.
  for (HouseAd& a : ads) a.art->MarkChanged();
  return ads;
}

}  // namespace assets
