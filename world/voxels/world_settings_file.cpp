// World settings file: JSON through the shared helper, one range per value, logged fallbacks.
#include "world/voxels/world_settings_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/core/json.h"
#include "platform/storage/json_file.h"
#include "platform/core/log.h"
#include "world/voxels/block_catalogue.h"

namespace {

// Ranges of the settings (inclusive), wide enough for any world a player would want, narrow
// enough that nothing overflows, loops without end or fills memory.
struct IntRange {
  // Bounds are 64-bit so a number from the file is compared before it is narrowed. Cut to 32 bits
  // first, 4294967300 would become 4 and pass as a chunk width.
  int64_t lo, hi;
};
struct FloatRange {
  double lo, hi;
};
constexpr IntRange kChunkWidth{4, 64};     // cells along x and z
constexpr IntRange kChunkHeight{4, 256};   // cells along y
constexpr IntRange kPlayerFOV{8, 160};     // world units, each axis
constexpr IntRange kFOVMultiplier{1, 4};
constexpr IntRange kCloudsHeight{0, 1024};
constexpr IntRange kFractalLevel{1, 12};   // noise octaves
constexpr IntRange kGrassProb{1, 1000000};
constexpr FloatRange kCoverage{0.0, 1.0};
constexpr FloatRange kWaterLevel{-1024.0, 1024.0};
constexpr FloatRange kHeightMultiplier{0.0, 16.0};
constexpr FloatRange kNoiseScale{0.01, 10000.0};
constexpr FloatRange kNoiseOffset{-1e6, 1e6};
constexpr FloatRange kUpdateTime{0.01, 3600.0};  // seconds
// Start-up generates the view square widened by initialFOVMultiplier; beyond this many cells
// (about 30 times the shipped world's) it would take minutes and gigabytes.
constexpr double kMaxStartupCells = 8.0 * 1024 * 1024;

// Each reading method takes the field's current value as its fallback: a missing key returns
// silently, a bad value is logged through Bad, and the field is written only once the whole value
// has passed. Both members are references, so the document and the path must outlive the reader.
class Reader {
 public:
  Reader(const eng::Json& j, const std::string& path) : j_(j), path_(path) {}

  void Int(const char* key, int32_t& v, IntRange r) {
    if (!j_.contains(key)) return;
    const eng::Json& n = j_[key];
    // The type test comes first, so get runs only on an integer. The unsigned comparison covers
    // values above the int64 maximum, which turn negative when converted and could slip into a
    // range reaching below zero.
    if (!n.is_number_integer() || n.get<int64_t>() < r.lo || n.get<int64_t>() > r.hi ||
        (n.is_number_unsigned() && n.get<uint64_t>() > uint64_t(r.hi)))
      return Bad(key, n, "an integer in " + std::to_string(r.lo) + ".." + std::to_string(r.hi), std::to_string(v));
    v = static_cast<int32_t>(n.get<int64_t>());
  }
  void Float(const char* key, float& v, FloatRange r) {
    if (!j_.contains(key)) return;
    const eng::Json& n = j_[key];
    if (!InRange(n, r)) return Bad(key, n, "a number in " + Text(r.lo) + ".." + Text(r.hi), Text(v));
    v = static_cast<float>(n.get<double>());
  }
  void Bool(const char* key, bool& v) {
    if (!j_.contains(key)) return;
    if (!j_[key].is_boolean()) return Bad(key, j_[key], "true or false", v ? "true" : "false");
    v = j_[key].get<bool>();
  }
  // All or nothing: one bad component rejects the triple. For chunkSize, [16, 300, 16] fails on
  // 300 > 256, and the field keeps all three old numbers.
  void Vec3i(const char* key, eng::Vec3i& v, IntRange xz, IntRange y) {
    if (!j_.contains(key)) return;
    const eng::Json& a = j_[key];
    const IntRange r[3] = {xz, y, xz};
    bool ok = a.is_array() && a.size() == 3;
    // Testing ok before each step keeps the loop from indexing a value that is not an array of
    // exactly three.
    for (int i = 0; ok && i < 3; ++i)
      ok = a[i].is_number_integer() && !(a[i].is_number_unsigned() && a[i].get<uint64_t>() > uint64_t(r[i].hi)) &&
           a[i].get<int64_t>() >= r[i].lo && a[i].get<int64_t>() <= r[i].hi;
    if (!ok)
      return Bad(key, a, "[x, y, z] integers, x and z in " + std::to_string(xz.lo) + ".." + std::to_string(xz.hi) +
                             ", y in " + std::to_string(y.lo) + ".." + std::to_string(y.hi),
                 Text(v));
    v = {a[0].get<int32_t>(), a[1].get<int32_t>(), a[2].get<int32_t>()};
  }
  void Vec3(const char* key, eng::Vec3& v, FloatRange r) {
    if (!j_.contains(key)) return;
    const eng::Json& a = j_[key];
    bool ok = a.is_array() && a.size() == 3;
    for (int i = 0; ok && i < 3; ++i) ok = InRange(a[i], r);
    if (!ok) return Bad(key, a, "[x, y, z] numbers in " + Text(r.lo) + ".." + Text(r.hi), Text(v));
    v = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
  }

 private:
  static bool InRange(const eng::Json& n, FloatRange r) {
    return n.is_number() && n.get<double>() >= r.lo && n.get<double>() <= r.hi;
  }
  // to_chars writes the shortest text that reads back as the same number and adds no terminator,
  // so the length comes from res.ptr. 32 characters hold any double in this form.
  static std::string Text(double d) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
  }
  // A separate overload, because a float widened to double would show its rounding: 0.7f would be
  // logged as 0.699999988079071 instead of 0.7.
  static std::string Text(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
  }
  static std::string Text(eng::Vec3i v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
  }
  static std::string Text(eng::Vec3 v) { return "[" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + "]"; }
  void Bad(const char* key, const eng::Json& value, const std::string& want, const std::string& kept) {
    std::string shown = eng::ToJsonText(value);
    // Shortened because the value may be of any JSON type, even a large nested object.
    if (shown.size() > 60) shown = shown.substr(0, 60) + "...";
    eng::Log::Error("World settings " + path_ + ": \"" + key + "\" is " + shown + ", not " + want + "; using " + kept);
  }

  const eng::Json& j_;
  const std::string& path_;
};

// Estimates chunks per axis times cells per chunk. playerFOV.y is paired with chunkSize.z because
// it measures along z. With the component defaults, 2 * 2 * 32 / 16 = 8, plus 1 gives 9 chunks
// each way, so 81 * 4096 = 331776 cells. The division is done in double so that ceil can count a
// partly covered chunk: a half-width of 33 gives 8.25, hence 9 + 1.
double StartupCells(const WorldSettings& s) {
  const double m = s.initialFOVMultiplier;
  const double across = std::ceil(2.0 * m * s.playerFOV.x / s.chunkSize.x) + 1.0;
  const double along = std::ceil(2.0 * m * s.playerFOV.y / s.chunkSize.z) + 1.0;
  return across * along * double(s.chunkSize.x) * s.chunkSize.y * s.chunkSize.z;
}

}  // namespace

std::string WorldSettingsPath() {
  // Next to the catalogue file.
  std::string p = DefaultCatalogueFilePath();
  // With no slash in the path, rfind gives npos, and npos + 1 wraps to 0, leaving a bare file
  // name.
  return p.substr(0, p.rfind('/') + 1) + "world_settings.json";
}

bool LoadWorldSettings(const std::string& path, WorldSettings& s, std::string& error) {
  std::string why;
  std::optional<eng::Json> doc = eng::LoadJsonFile(path, &why, std::size_t(1) << 20);
  if (!doc) {
    error = why;
    return false;
  }
  if (!doc->is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  // Values are read into a copy, so s still holds the caller's settings for the fallback below and
  // changes only in the final assignment.
  WorldSettings out = s;
  Reader r(*doc, path);
  r.Vec3i("chunkSize", out.chunkSize, kChunkWidth, kChunkHeight);
  // The same range is passed twice because the second component is a horizontal half-width here,
  // not a height.
  r.Vec3i("playerFOV", out.playerFOV, kPlayerFOV, kPlayerFOV);
  r.Vec3("noiseOffset", out.noiseOffset, kNoiseOffset);
  r.Int("initialFOVMultiplier", out.initialFOVMultiplier, kFOVMultiplier);
  r.Int("cloudsHeight", out.cloudsHeight, kCloudsHeight);
  r.Float("cloudsCoverage", out.cloudsCoverage, kCoverage);
  r.Float("waterLevel", out.waterLevel, kWaterLevel);
  r.Float("heightMultiplier", out.heightMultiplier, kHeightMultiplier);
  r.Int("fractalLevel", out.fractalLevel, kFractalLevel);
  r.Float("noiseScale", out.noiseScale, kNoiseScale);
  r.Bool("randomNoise", out.randomNoise);
  r.Bool("usePositionAsOffset", out.usePositionAsOffset);
  r.Float("chunckUpdateTime", out.chunckUpdateTime, kUpdateTime);
  r.Int("grassGrowProb", out.grassGrowProb, kGrassProb);
  r.Int("grassDeathProb", out.grassDeathProb, kGrassProb);
  r.Bool("dontHideFarChunks", out.dontHideFarChunks);
  // Must follow the single checks, which guarantee a chunk width of at least 4 for the divisions.
  // Values fine on their own can still be too much together: chunks of 64 x 256 x 64 with
  // half-widths of 160 and multiplier 1 give 6 * 6 * 1048576, about 37.7 million cells.
  if (StartupCells(out) > kMaxStartupCells) {
    eng::Log::Error("World settings " + path + ": chunkSize, playerFOV and initialFOVMultiplier together ask for " +
                    std::to_string(int64_t(StartupCells(out))) + " cells at start, more than " +
                    std::to_string(int64_t(kMaxStartupCells)) + "; using their defaults");
    // All three go back together, since the total depends on their combination; the other settings
    // read from the file stay.
    out.chunkSize = s.chunkSize;
    out.playerFOV = s.playerFOV;
    out.initialFOVMultiplier = s.initialFOVMultiplier;
  }
  s = out;
  // True even when some values were refused; those show only in the log, and error is left
  // untouched.
  return true;
}
