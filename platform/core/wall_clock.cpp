// WallClock: the run's UTC clock and plain civil-calendar arithmetic (no time zones, no locale).
#include "platform/core/wall_clock.h"

#include <chrono>

#include "platform/core/engine.h"

namespace eng::WallClock {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's civil algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts years from March, which puts the leap day last: January and February belong to the year
  // before. 1970-01-01 becomes year 1969, so era 4, yoe 369, doy 306 and doe 135080, and the
  // result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Needs a month of 1 to 12, as it indexes the table; FromFields checks the month first.
int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// `count` decimal digits at text[pos]; -1 when any is not a digit.
int Digits(std::string_view text, size_t pos, size_t count) {
  if (pos + count > text.size()) return -1;
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    // Signs and spaces are refused too, so "+5" does not pass as a number.
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

}  // namespace

double NowUtc() {
  if (Engine* e = Engine::Current(); e && e->wallClockSet()) return e->wallClockNow();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Set(double utcSeconds) {
  if (Engine* e = Engine::Current()) e->SetWallClock(utcSeconds);
}

std::optional<int64_t> FromFields(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  // Second 60 is refused, so a leap second cannot be expressed.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

Fields ToFields(int64_t t) {
  // Rounds down, so times before 1970 keep a positive time of day: -1 gives day -1 and 86399
  // seconds, which is 23:59:59.
  int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
  int64_t secs = t - days * 86400;
  // Inverse of DaysFromCivil.
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March as 0, so 10 and 11 are January and February, and the next line
  // gives those the following year. Day 0 has mp 10 and comes out as 1970-01-01.
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  const int y = int(yoe + era * 400 + (m <= 2));
  return {y, m, d, int(secs / 3600), int(secs / 60 % 60), int(secs % 60)};
}

std::optional<int64_t> ParseIsoUtc(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SSZ
  if (s.size() != 20 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' ||
      s[16] != ':' || (s[19] != 'Z' && s[19] != 'z'))
    return std::nullopt;
  int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
  int h = Digits(s, 11, 2), mi = Digits(s, 14, 2), se = Digits(s, 17, 2);
  if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || se < 0) return std::nullopt;
  return FromFields(y, mo, d, h, mi, se);
}

}  // namespace eng::WallClock
