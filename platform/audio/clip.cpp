// Audio clips and the WAV reader/writer used by the sound test and for listening to our synthesis.
#include "platform/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"

namespace eng {

// Holds audio as interleaved floats and moves it to and from WAV files. A clip built from samples
// is readable at once; a deferred one starts with only its format and length, LoadAudioData hands
// its maker to a worker thread, and a later PollLoad moves the result in and publishes it through
// loaded_. The readers of single samples and levels check that flag first and answer 0 until it is
// set. WriteWav builds the whole file in memory before writing it, and ReadWav walks the chunks
// and returns a clip built from samples.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 8)),
      frequency_(std::max(frequency, 1)),
      samples_(std::move(samples)) {
  if (channels != channels_ || frequency != frequency_)
    Log::Warning("AudioClip '" + name_ + "': bad format, using " + std::to_string(channels_) +
                 " channels at " + std::to_string(frequency_) + " Hz");
  // A ragged tail (not a whole frame) is dropped so every frame has all its channels.
  frames_ = static_cast<int64_t>(samples_.size()) / channels_;
  samples_.resize(static_cast<size_t>(frames_ * channels_));
}

// The frame count is taken on trust here, with a negative one becoming 0; PollLoad later compares
// it with what the maker returns. loaded_ must start false, because its default of true would let
// readers index an empty samples_.
AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t frames, Maker make)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 8)),
      frequency_(std::max(frequency, 1)),
      frames_(std::max<int64_t>(frames, 0)),
      loaded_(false),
      state_(AudioDataLoadState::Unloaded),
      make_(std::move(make)) {}

// The atomic flag cannot be moved, so its value is loaded and stored anew. Moving pending_ leaves
// the source without a valid future, so its destructor has nothing to wait for.
AudioClip::AudioClip(AudioClip&& o) noexcept
    : name_(std::move(o.name_)),
      channels_(o.channels_),
      frequency_(o.frequency_),
      frames_(o.frames_),
      samples_(std::move(o.samples_)),
      loaded_(o.loaded_.load()),
      state_(o.state_),
      make_(std::move(o.make_)),
      pending_(std::move(o.pending_)) {}

AudioClip::~AudioClip() {
  // A maker still running captured nothing of ours, but finish it before the process moves on.
  if (pending_.valid()) pending_.wait();
}

AudioDataLoadState AudioClip::loadState() const { return state_; }

void AudioClip::LoadAudioData() const {
  if (state_ != AudioDataLoadState::Unloaded) return;
  // A deferred clip given an empty maker ends as Failed with loaded_ still false, so PollLoad
  // returns false for it from then on.
  if (!make_) {
    state_ = AudioDataLoadState::Failed;
    return;
  }
  state_ = AudioDataLoadState::Loading;
  pending_ = std::async(std::launch::async, std::move(make_));
  // A moved-from std::function holds an unspecified value, so it is cleared explicitly. The state
  // has already left Unloaded, so a second call returns before reaching this.
  make_ = nullptr;
}

bool AudioClip::PollLoad() const {
  if (state_ != AudioDataLoadState::Loading) return state_ == AudioDataLoadState::Loaded;
  // A zero timeout only asks whether the worker is done, so the calling thread does not block on a
  // long maker.
  if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // Counts samples, not frames: 1000 stereo frames need 2000 floats.
  const size_t want = static_cast<size_t>(frames_ * channels_);
  std::vector<float> made;
  std::string failure;
  try {
    // get() rethrows whatever the maker threw and leaves pending_ invalid. It therefore runs once,
    // and the state set below keeps later polls from coming back here.
    made = pending_.get();
    if (made.size() != want)
      failure = "made " + std::to_string(made.size()) + " samples, expected " + std::to_string(want);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  state_ = AudioDataLoadState::Loaded;
  if (!failure.empty()) {
    // Silence of the promised length: players of it still finish on time.
    Log::Error("AudioClip '" + name_ + "': making the samples failed (" + failure + "); it stays silent");
    made.assign(want, 0.f);
    state_ = AudioDataLoadState::Failed;
  }
  samples_ = std::move(made);
  // This must come after samples_ is in place. The release store pairs with the acquire load in
  // loaded(), so a mixing thread that sees true also sees the complete vector. It is set after a
  // failure too, since the silent samples are just as readable.
  loaded_.store(true, std::memory_order_release);
  return state_ == AudioDataLoadState::Loaded;
}

float AudioClip::length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }

float AudioClip::Sample(int64_t frame, int channel) const {
  if (frame < 0 || frame >= frames_ || !loaded()) return 0.f;
  // An out-of-range channel is pulled to the nearest one, so channel 5 of a stereo clip reads
  // channel 1. Frame 10 of channel 1 is then index 10 * 2 + 1 = 21.
  return samples_[static_cast<size_t>(frame * channels_ + std::clamp(channel, 0, channels_ - 1))];
}

float AudioClip::Peak() const {
  float p = 0.f;
  if (!loaded()) return p;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

float AudioClip::Rms() const {
  if (!loaded() || samples_.empty()) return 0.f;
  // Summing in double keeps small squares from being lost once the total over a long clip has
  // grown large.
  double sum = 0;
  for (float s : samples_) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / samples_.size()));
}

namespace {

void Put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& b, uint32_t v) {
  // Lowest byte first, as WAV requires, whatever the byte order of the host: 0x01020304 is stored
  // as 04 03 02 01.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool WriteWav(const std::string& path, const float* samples, int64_t frames, int channels,
              int frequency) {
  if (channels < 1 || frequency < 1 || frames < 0) {
    Log::Error("WriteWav: bad format for " + path);
    return false;
  }
  const uint64_t dataBytes = static_cast<uint64_t>(frames) * channels * 2;
  // The limit stays below the 32-bit maximum so that adding the 36 header bytes to the RIFF size
  // cannot wrap.
  if (dataBytes > 0xFFFFFF00ull) {
    Log::Error("WriteWav: too long for a WAV file: " + path);
    return false;
  }
  std::string b;
  b.reserve(44 + dataBytes);
  b += "RIFF";
  // The RIFF size leaves out its own 8-byte chunk header, hence 36 of the 44 header bytes. One
  // second of stereo at 48000 Hz has 192000 data bytes and stores 192036.
  Put32(b, static_cast<uint32_t>(36 + dataBytes));
  b += "WAVEfmt ";
  Put32(b, 16);
  Put16(b, 1);  // integer PCM
  Put16(b, static_cast<uint16_t>(channels));
  Put32(b, static_cast<uint32_t>(frequency));
  Put32(b, static_cast<uint32_t>(frequency * channels * 2));
  Put16(b, static_cast<uint16_t>(channels * 2));
  Put16(b, 16);
  b += "data";
  Put32(b, static_cast<uint32_t>(dataBytes));
  for (int64_t i = 0; i < frames * channels; ++i) {
    float s = std::clamp(samples[i], -1.f, 1.f);
    // std::clamp passes NaN through, because every comparison with it is false, and converting NaN
    // to an integer has no useful result.
    if (std::isnan(s)) s = 0.f;
    // Scaling by 32767 keeps +1 inside int16_t, and -1 becomes -32767. ReadWav divides by 32768,
    // so a full-scale 1 comes back as about 0.99997.
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(s * 32767.f))));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  // Closing flushes the buffered bytes, so the test below catches a failed flush as well as a
  // failed open or write.
  out.close();
  if (!out) {
    Log::Error("WriteWav: cannot write " + path);
    return false;
  }
  return true;
}

bool WriteWav(const std::string& path, const AudioClip& clip) {
  if (!clip.loaded()) {
    Log::Error("WriteWav: clip '" + clip.name() + "' is not made yet");
    return false;
  }
  return WriteWav(path, clip.samples().data(), clip.frames(), clip.channels(), clip.frequency());
}

std::optional<AudioClip> ReadWav(const std::string& path) {
  auto fail = [&](const std::string& why) -> std::optional<AudioClip> {
    Log::Warning("ReadWav: " + path + ": " + why);
    return std::nullopt;
  };
  // Clips are short; anything past 256 MB is not one of ours.
  const FileRead read = ReadWholeFile(path, std::size_t(256) << 20);
  if (read.outcome == ReadOutcome::Missing) return fail("cannot open");
  if (read.outcome != ReadOutcome::Ok) return fail(read.why);
  const std::vector<uint8_t>& f = read.bytes;
  if (f.size() < 12) return fail("not a WAV file of sane size");
  if (std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0)
    return fail("no RIFF/WAVE header");

  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const unsigned char* data = nullptr;
  uint32_t dataLen = 0;
  size_t pos = 12;
  // Requiring 8 readable bytes for the chunk header also keeps the unsigned subtraction in the
  // length check from wrapping.
  while (pos + 8 <= f.size()) {
    const unsigned char* h = f.data() + pos;
    const uint32_t len = Get32(h + 4);
    if (len > f.size() - pos - 8) return fail("chunk runs past the end of the file");
    if (std::memcmp(h, "fmt ", 4) == 0) {
      if (len < 16) return fail("short fmt chunk");
      format = Get16(h + 8);
      channels = Get16(h + 10);
      rate = Get32(h + 12);
      bits = Get16(h + 22);
    } else if (std::memcmp(h, "data", 4) == 0) {
      // Points into read.bytes, which lives until the function returns. Decoding waits until after
      // the loop, so the fmt chunk may come before or after the data.
      data = h + 8;
      dataLen = len;
    }
    // Chunks are padded to an even length and the pad byte is not counted in len: a 5-byte chunk
    // advances pos by 8 + 5 + 1 = 14.
    pos += 8 + static_cast<size_t>(len) + (len & 1);
  }
  if (!data) return fail("no data chunk");
  // These bounds lie within what the AudioClip constructor accepts, so it does not alter the
  // format, and the rate fits an int.
  if (channels < 1 || channels > 8 || rate < 1 || rate > 384000) return fail("bad fmt values");
  std::vector<float> s;
  if (format == 1 && bits == 16) {
    // Integer division drops an incomplete last sample, so the loop stays within the chunk.
    s.resize(dataLen / 2);
    for (size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<int16_t>(Get16(data + 2 * i)) / 32768.f;
  } else if (format == 3 && bits == 32) {
    s.resize(dataLen / 4);
    for (size_t i = 0; i < s.size(); ++i) {
      uint32_t u = Get32(data + 4 * i);
      // Copying the bits reinterprets them as a float without breaking aliasing rules. Infinities
      // and NaN become silence, so they cannot spread into a mix.
      std::memcpy(&s[i], &u, 4);
      if (!std::isfinite(s[i])) s[i] = 0.f;
    }
  } else {
    return fail("unsupported sample format (16-bit PCM or 32-bit float only)");
  }
  // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path becomes
  // the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  return AudioClip(name, channels, static_cast<int>(rate), std::move(s));
}

}  // namespace eng
