// Our codec against a real .NET BinaryFormatter (Debian's mono), compiled and run at test time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "meta/save/nrbf.h"
#include "platform/storage/atomic_file.h"
#include "reference_records.h"
#include "tests/storage/temp_dir.h"

namespace {
bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}
int Shell(const std::string& command) { return std::system((command + " 2>&1").c_str()); }

TEST(MonoFormatter, WritesOurBytesAndReadsOurFiles) {
  if (!OnPath("mcs") || !OnPath("mono")) GTEST_SKIP() << "mono (mono-mcs, mono-runtime) is not installed";
  TempDir dir;
  const std::string exe = dir / "Brikora.exe";  // the assembly name is the library name
  ASSERT_EQ(Shell("mcs -nologo -out:" + exe + " " BK_SOURCE_DIR "/tests/save/mono/GameDataReference.cs"), 0);
  for (const char* which : {"default", "varied", "long"}) {
    SCOPED_TRACE(which);
    const GameData record = ReferenceRecord(which);
    const auto ours = nrbf::EncodeGameData(record);

    const std::string theirsPath = dir / (std::string(which) + ".net");
    ASSERT_EQ(Shell("mono " + exe + " write " + which + " " + theirsPath), 0);
    auto theirs = eng::ReadFile(theirsPath);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(*theirs, ours);
    auto read = nrbf::DecodeGameData(*theirs);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);

    // Mono reads our file and writes what it read: the same bytes back means nothing was lost.
    const std::string oursPath = dir / (std::string(which) + ".ours"), echoPath = oursPath + ".echo";
    ASSERT_TRUE(eng::WriteFileAtomic(oursPath, ours));
    ASSERT_EQ(Shell("mono " + exe + " echo " + oursPath + " " + echoPath), 0);
    EXPECT_EQ(eng::ReadFile(echoPath), ours);
  }
}
}  // namespace
