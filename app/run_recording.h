// A run's input recording, both ways: a windowed run with --record writes one, and a headless
// run given one as its --script takes the recorded run's seed, scene, size, clock and starting
// data files from it and steps its frames.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/host/input_recording.h"
#include "platform/services/device.h"

namespace app {

// The data folder's files a run starts from (save, settings, and the ad and remote configuration
// files unless the options name others), read before anything opens them.
std::map<std::string, std::vector<uint8_t>> ReadStartingData(const Options& o);

// Takes a replayed recording's settings into `o` (those the command line leaves unset), and
// writes its starting files into a data folder that holds no game yet. A folder that does keeps
// its files, with a warning: the replay then starts elsewhere than the recorded run did.
void PrepareReplay(const eng::InputRecording& r, Options& o);

// What the game asks of the device (the machine's answers: install id, system, memory, battery),
// kept in a recording so that its replay, on any machine, hears the same.
eng::Json DeviceAnswers(eng::IDevice& device);
// A device that gives a recording's answers and does nothing: links "open" at once, as no
// browser is started for a replay.
std::unique_ptr<eng::IDevice> ReplayDevice(const eng::InputRecording& r);

// The recorder of a --record run, hooked to the window's pump before the first frame; the crash
// report names its file from now on.
std::unique_ptr<eng::InputRecorder> StartRecording(eng::Engine& engine, const Options& o, uint64_t seed, double clockUtc,
                                                   const std::string& scene, bool keptWorld,
                                                   std::map<std::string, std::vector<uint8_t>> data);
// Writes the recording whole (temporary, flush, rename); false with an error logged when it cannot.
bool WriteRecording(const eng::InputRecorder& recorder, const std::string& path);

}  // namespace app
