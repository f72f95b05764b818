// Menu pictures, drawn pixel by pixel.
#include "assets/textures/menu_art.h"

#include <cmath>
#include <string>

namespace assets {
namespace {

using eng::Color32;

// Draws flags, avatars and a star into small textures of their own, sized to the picture. Each
// public function gets a blank texture from here, paints it from back to front with Rect and Put,
// whose rows count from the top, and calls MarkChanged once the last pixel is set. Flags and
// avatars are chosen from tables by index, and an index out of range still gives a usable picture
// instead of null. Nothing is cached, so each call returns a new texture.
eng::TexturePtr NewPixelArt(const std::string& name, int w, int h) {
  auto t = std::make_shared<eng::Texture>(w, h);
  t->name = name;
  t->filter = eng::TextureFilter::Nearest;
  t->wrapU = t->wrapV = eng::TextureWrap::Clamp;
  return t;
}

// Sets a pixel with (x, y) counted from the top-left, as pictures are drawn.
void Put(eng::Texture& t, int x, int y, Color32 c) {
  // Clips to the texture, so Rect and the shape loops need no bounds checks. In a 20-row flag, y =
  // 0 is texture row 19.
  if (x >= 0 && y >= 0 && x < t.width && y < t.height) t.SetPixel(x, t.height - 1 - y, c);
}

void Rect(eng::Texture& t, int x0, int y0, int x1, int y1, Color32 c) {  // inclusive, top-left origin
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Put(t, x, y, c);
}

const Color32 kWhite{245, 245, 240, 255}, kRed{206, 40, 48, 255}, kBlue{30, 70, 160, 255}, kGreen{20, 140, 70, 255};
const Color32 kGold{250, 196, 40, 255}, kBlack{25, 25, 28, 255}, kOrange{240, 128, 30, 255}, kSky{90, 160, 225, 255};
const Color32 kMaroon{128, 28, 48, 255}, kTeal{20, 128, 128, 255};

enum class Kind { VerticalThree, HorizontalThree, NordicCross, CentredCross, Stripes, Disc, Diagonal };
// The meaning of the colours depends on `kind`, and the two-colour kinds never read `c`. A new
// kind needs a branch in MakeFlagTexture as well.
struct FlagSpec {
  Kind kind;
  Color32 a, b, c;  // field and charges, by kind
};
// kind, colours: three bands left-right or top-bottom; cross: field, cross; stripes: a/b
// alternating (c = number of bands in its red channel); disc: field, disc; diagonal: field, band.
const FlagSpec kFlags[kFlagCount] = {
    {Kind::VerticalThree, kBlue, kWhite, kRed},       {Kind::HorizontalThree, kBlack, kRed, kGold},
    {Kind::VerticalThree, kGreen, kWhite, kOrange},   {Kind::HorizontalThree, kWhite, kGreen, kRed},
    {Kind::NordicCross, kRed, kWhite, kWhite},        {Kind::NordicCross, kBlue, kGold, kGold},
    {Kind::NordicCross, kSky, kWhite, kWhite},        {Kind::Stripes, kBlue, kWhite, {5, 0, 0, 0}},
    {Kind::Stripes, kRed, kWhite, {7, 0, 0, 0}},      {Kind::CentredCross, kRed, kWhite, kWhite},
    {Kind::Disc, kWhite, kRed, kRed},                 {Kind::Diagonal, kTeal, kGold, kMaroon},
};

}  // namespace

eng::TexturePtr MakeFlagTexture(int index) {
  constexpr int W = 30, H = 20;
  auto t = NewPixelArt("flag_" + std::to_string(index), W, H);
  eng::Texture& p = *t;
  // A bad index gives a plain grey flag, which is marked as changed here because this path returns
  // early.
  if (index < 0 || index >= kFlagCount) {
    p.Fill({150, 150, 150, 255});
    p.MarkChanged();
    return t;
  }
  const FlagSpec& f = kFlags[index];
  switch (f.kind) {
    case Kind::VerticalThree:
      Rect(p, 0, 0, 9, H - 1, f.a), Rect(p, 10, 0, 19, H - 1, f.b), Rect(p, 20, 0, W - 1, H - 1, f.c);
      break;
    case Kind::HorizontalThree:
      // 20 rows don't divide by three, so the bands are 7, 6 and 7 rows high.
      Rect(p, 0, 0, W - 1, 6, f.a), Rect(p, 0, 7, W - 1, 12, f.b), Rect(p, 0, 13, W - 1, H - 1, f.c);
      break;
    case Kind::NordicCross:
      // The upright bar at x 8 to 11 is left of the middle, while the level bar at y 8 to 11 is
      // centred.
      Rect(p, 0, 0, W - 1, H - 1, f.a), Rect(p, 8, 0, 11, H - 1, f.b), Rect(p, 0, 8, W - 1, 11, f.b);
      break;
    case Kind::CentredCross:
      // Both bars are 14 px long and 4 px thick, so the arms are equal and stop short of the
      // flag's edges.
      Rect(p, 0, 0, W - 1, H - 1, f.a), Rect(p, 13, 3, 16, 16, f.b), Rect(p, 8, 8, 21, 11, f.b);
      break;
    case Kind::Stripes: {
      const int bands = f.c.r;
      // Whole-number division spreads the bands over the rows: 5 bands get 4 rows each, while 7
      // bands get 3 rows each except the last, which gets 2. An odd count begins and ends with
      // colour a.
      for (int y = 0; y < H; ++y) Rect(p, 0, y, W - 1, y, (y * bands / H) % 2 == 0 ? f.a : f.b);
      break;
    }
    case Kind::Disc:
      Rect(p, 0, 0, W - 1, H - 1, f.a);
      // Measures from pixel centres to the flag's centre at (15, 10), which gives an even disc 12
      // px across.
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          if (std::hypot(x + 0.5f - W / 2.f, y + 0.5f - H / 2.f) < 6.f) Put(p, x, y, f.b);
      break;
    case Kind::Diagonal:
      Rect(p, 0, 0, W - 1, H - 1, f.a);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const float d = float(x) * H / W - float(H - 1 - y);  // distance from the lower-left/upper-right diagonal
          // The wide band goes first and its core is painted over it; in the other order the core
          // would vanish.
          if (std::fabs(d) < 3.f) Put(p, x, y, f.b);
          if (std::fabs(d) < 1.f) Put(p, x, y, f.c);
        }
      break;
  }
  p.MarkChanged();
  return t;
}

eng::TexturePtr MakeAvatarTexture(int index) {
  // Falls back to the first look, and the texture is then named "avatar_0" whatever was asked for.
  if (index < 0 || index >= kAvatarCount) index = 0;
  struct Look {
    Color32 ground, skin, hair, shirt, eyes;
    int hairStyle;  // 0 short, 1 long, 2 cap, 3 bald with beard
  };
  static const Look kLooks[kAvatarCount] = {
      {{96, 170, 230, 255}, {236, 190, 150, 255}, {92, 58, 30, 255}, {60, 150, 70, 255}, {40, 60, 120, 255}, 0},
      {{240, 170, 90, 255}, {198, 140, 100, 255}, {30, 22, 18, 255}, {180, 50, 60, 255}, {30, 30, 30, 255}, 1},
      {{150, 110, 200, 255}, {250, 210, 175, 255}, {230, 190, 60, 255}, {40, 90, 190, 255}, {30, 110, 60, 255}, 2},
      {{100, 190, 150, 255}, {140, 95, 65, 255}, {70, 50, 40, 255}, {230, 160, 40, 255}, {25, 25, 25, 255}, 3},
  };
  const Look& l = kLooks[index];
  auto t = NewPixelArt("avatar_" + std::to_string(index), 16, 16);
  eng::Texture& p = *t;
  Rect(p, 0, 0, 15, 15, l.ground);
  Rect(p, 2, 13, 13, 15, l.shirt);     // shoulders
  Rect(p, 6, 11, 9, 12, l.skin);       // neck
  // Hair and face details below are placed against this square, x 4 to 11 and y 3 to 10, and must
  // be painted after it.
  Rect(p, 4, 3, 11, 10, l.skin);       // head
  switch (l.hairStyle) {
    case 0: Rect(p, 4, 2, 11, 3, l.hair), Rect(p, 4, 4, 4, 5, l.hair), Rect(p, 11, 4, 11, 5, l.hair); break;
    // One column wider than the head on each side and down to y = 11, so the hair falls past the
    // face.
    case 1: Rect(p, 3, 2, 12, 3, l.hair), Rect(p, 3, 4, 4, 11, l.hair), Rect(p, 11, 4, 12, 11, l.hair); break;
    // The cap takes the shirt's colour and its brim reaches right to x = 14. The hair shows only
    // as one row beneath it.
    case 2: Rect(p, 3, 1, 12, 3, l.shirt), Rect(p, 10, 3, 14, 3, l.shirt), Rect(p, 4, 4, 11, 4, l.hair); break;
    default: Rect(p, 4, 9, 11, 10, l.hair), Rect(p, 5, 11, 10, 11, l.hair); break;
  }
  Put(p, 6, 6, kWhite), Put(p, 9, 6, kWhite);  // eyes
  Put(p, 6, 7, l.eyes), Put(p, 9, 7, l.eyes);
  const Color32 mouth{150, 60, 60, 255};
  // The beard covers the face from y = 9 down, so that look has its mouth one row higher.
  if (l.hairStyle != 3) Rect(p, 7, 9, 8, 9, mouth);
  else Rect(p, 7, 8, 8, 8, mouth);
  p.MarkChanged();
  return t;
}

eng::TexturePtr MakeStarTexture() {
  constexpr int N = 32;
  auto t = NewPixelArt("star", N, N);
  // Replaces the nearest filtering set by NewPixelArt, so the star's edges are smoothed when it is
  // scaled.
  t->filter = eng::TextureFilter::Linear;
  eng::Texture& p = *t;
  // Transparent white, not transparent black: linear filtering mixes edge pixels with their
  // neighbours, and black would leave a dark fringe.
  p.Fill({255, 255, 255, 0});
  // Ten corners, alternating outer and inner radius, the first pointing up.
  float vx[10], vy[10];
  // Corners are 36 degrees apart. The cosine is subtracted because y runs downwards, which puts
  // corner 0 at (16, 2). The centre is one pixel low, as the lower points reach less far down than
  // the top one reaches up.
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 == 0 ? 15.f : 6.2f, a = float(i) * 3.14159265f / 5.f;
    vx[i] = N / 2.f + r * std::sin(a);
    vy[i] = N / 2.f + 1.f - r * std::cos(a);
  }
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      bool inside = false;
      const float px = x + 0.5f, py = y + 0.5f;
      // Even-odd test: each edge crossed by a ray to the right flips `inside`. j trails i and
      // starts at 9, which closes the outline. The division can't be by zero, since the first
      // condition holds only when the two ends differ in y.
      for (int i = 0, j = 9; i < 10; j = i++)
        if ((vy[i] > py) != (vy[j] > py) && px < (vx[j] - vx[i]) * (py - vy[i]) / (vy[j] - vy[i]) + vx[i]) inside = !inside;
      if (inside) Put(p, x, y, {255, 255, 255, 255});
    }
  p.MarkChanged();
  return t;
}

}  // namespace assets
