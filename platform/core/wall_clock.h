// The wall clock (UTC) that game code reads for calendar rules (daily rewards, prompts). A run
// may set it (`--clock`); it then advances with the run's real time, which is the simulated
// clock when headless, so scripted runs and tests never wait for the calendar.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng::WallClock {

// Seconds since 1970-01-01T00:00:00Z, with fractions: the running engine's set clock, else the
// machine's clock.
double NowUtc();
// Sets the running engine's clock to `utcSeconds` from this moment on (no engine: ignored).
void Set(double utcSeconds);

// "2027-01-05T10:00:00Z" (seconds and a "Z" required, no fractions, no other offsets) to
// seconds since 1970; nullopt for anything else or an impossible date.
std::optional<int64_t> ParseIsoUtc(std::string_view text);
// Calendar fields of a UTC time to seconds since 1970; nullopt when a field is out of range.
std::optional<int64_t> FromFields(int year, int month, int day, int hour, int minute, int second);
struct Fields {
  int year, month, day, hour, minute, second;
};
Fields ToFields(int64_t utcSeconds);

}  // namespace eng::WallClock
