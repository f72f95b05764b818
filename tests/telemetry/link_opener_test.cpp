// The desktop's link opener: the URL reaches the opener as one argument whatever it holds, the
// opener is always waited for (no defunct process stays behind) and the caller hears whether
// the link opened, also when the opener is missing or fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/child_processes.h"
#include "platform/services/device.h"
#include "tests/save/log_capture.h"
#include "tests/storage/temp_dir.h"

namespace {

class LinkOpener : public ::testing::Test {
 protected:
  eng::Engine engine;
  TempDir dir;
  LogCapture log;

  // An opener that records how many arguments it got and the first one, then exits with `code`.
  std::string FakeOpener(int code) {
    const std::string path = dir / ("opener" + std::to_string(code));
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << dir.path() << "/args'\nexit " << code
                        << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::vector<std::string> Args() const {
    std::ifstream in(dir / "args");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Opens `url` and runs frames until the outcome comes (at most 5 s of frames, sleeping a
  // little so the child can run); nullopt when it never came.
  std::optional<bool> Open(eng::IDevice& device, const std::string& url) {
    std::optional<bool> outcome;
    device.OpenURL(url, [&outcome](bool opened) { outcome = opened; });
    for (int i = 0; i < 500 && !outcome; ++i) {
      engine.RunFrame(1.f / 60.f);
      if (!outcome) ::usleep(10000);
    }
    return outcome;
  }
  static size_t Watching() {
    auto* s = eng::Engine::Current()->GetSystem<eng::ChildProcesses>();
    return s ? s->watching() : 0;
  }
};

TEST_F(LinkOpener, TheUrlIsOneArgumentAndTheOpenerIsCollectedWhenItEnds) {
  auto device = eng::CreateDesktopDevice(FakeOpener(0));
  // Shell syntax in a link must stay text: no shell ever reads it.
  const std::string url = "https://brikora.example.com/a b;touch '" + dir.path() + "/pwned' $(id) `id`";
  ASSERT_EQ(Open(*device, url), std::optional<bool>(true));
  EXPECT_EQ(Args(), (std::vector<std::string>{"1", url}));
  EXPECT_FALSE(std::ifstream(dir / "pwned").good());
  EXPECT_EQ(Watching(), 0u);
  // Collected: no child at all is left, running or defunct.
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child of the game was left behind";
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(LinkOpener, AFailingMissingOrRefusedOpenerIsReportedAsNotOpened) {
  struct Case {
    const char* what;
    std::string opener, url;
  };
  const std::vector<Case> cases = {
      {"the opener exits with an error", FakeOpener(3), "https://brikora.example.com/games"},
      {"no opener is installed", dir / "no-such-opener", "https://brikora.example.com/games"},
      {"a store page on a desktop", FakeOpener(0), "market://details?id=com.brikora.game"},
      {"not a web link", FakeOpener(0), "file:///etc/passwd"},
  };
  for (const Case& c : cases) {
    auto device = eng::CreateDesktopDevice(c.opener);
    EXPECT_EQ(Open(*device, c.url), std::optional<bool>(false)) << c.what;
    EXPECT_EQ(Watching(), 0u) << c.what;
  }
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child of the game was left behind";
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
