// The save file's byte layout: equality with a real .NET formatter's files, edge records,
// binding by name and the untrusted-input reader's refusals.
#include "meta/save/nrbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "reference_records.h"

namespace {
using nrbf::DecodeGameData;
using nrbf::EncodeGameData;

// The fixtures were written by mono's BinaryFormatter from an assembly named "Brikora"; their
// null records and shifted ids (an absent Players array and text in "varied") are the reference.
TEST(SaveLayout, SameBytesAsARealFormatterBothWays) {
  for (const char* which : {"default", "varied", "long"}) {
    SCOPED_TRACE(which);
    const GameData record = ReferenceRecord(which);
    const auto fixture = Fixture(std::string("mono_") + which + ".fun");
    ASSERT_FALSE(fixture.empty());
    EXPECT_EQ(EncodeGameData(record), fixture);
    auto read = DecodeGameData(fixture);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
  }
}

TEST(SaveLayout, HeaderLibraryRecordFinalByteAndSize) {
  const std::vector<uint8_t> header = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  struct Case {
    std::string library;
    std::size_t size;
  } cases[] = {
      {"Brikora", 777 + 7},
      {"X", 777 + 1},
      {std::string(72, 'L'), 777 + 72},      // display name of 127 bytes: one-byte prefix
      {std::string(73, 'L'), 777 + 73 + 1},  // 128 bytes: the prefix grows to two bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    auto bytes = EncodeGameData(GameData::Defaults(), c.library);
    EXPECT_EQ(bytes.size(), c.size);
    ASSERT_GT(bytes.size(), 23u);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    const uint8_t lib[] = {0x0C, 0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes.data() + 17, lib, 5), 0);
    const std::string display = nrbf::LibraryDisplayName(c.library);
    std::size_t prefix = display.size() < 128 ? 1 : 2;
    EXPECT_EQ(std::string(bytes.begin() + 22 + prefix, bytes.begin() + 22 + prefix + display.size()), display);
    EXPECT_EQ(bytes.back(), 0x0B);
    // The reader does not care which library defined the record.
    auto read = DecodeGameData(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, GameData::Defaults());
  }
}

TEST(SaveLayout, EdgeRecordsRoundTrip) {
  auto with = [](auto change) {
    GameData g = GameData::Defaults();
    change(g);
    return g;
  };
  const GameData cases[] = {
      with([](GameData& g) { g.LastRewardTime = std::string(); }),
      with([](GameData& g) { g.LastRewardTime.reset(); }),
      with([](GameData& g) { g.LastRewardTime = std::string(128, 'x'); }),
      with([](GameData& g) { g.LastRewardTime = std::string(20000, 'y'); }),  // three-byte prefix
      with([](GameData& g) { g.Players = g.rv = g.Tools = g.LevelsArray = g.ModeArray = std::vector<int32_t>{}; }),
      with([](GameData& g) { g.Players.reset(); g.rv.reset(); g.Tools.reset(); g.LevelsArray.reset(); g.ModeArray.reset(); g.LastRewardTime.reset(); }),
      with([](GameData& g) { g.Tools = std::vector<int32_t>(5000, -1); g.ModeArray.reset(); }),
      with([](GameData& g) { g.Sound = -0.0f; g.Music = std::numeric_limits<float>::denorm_min(); }),
      with([](GameData& g) { g.Sound = std::numeric_limits<float>::quiet_NaN(); g.Music = -INFINITY; }),
  };
  for (const GameData& g : cases) {
    auto bytes = EncodeGameData(g);
    auto read = DecodeGameData(bytes);
    ASSERT_TRUE(read);
    // Compared as bytes so NaN and -0 count as kept bit for bit.
    EXPECT_EQ(EncodeGameData(*read), bytes);
    EXPECT_EQ(read->LastRewardTime.has_value(), g.LastRewardTime.has_value());
    EXPECT_EQ(read->Players.has_value(), g.Players.has_value());
  }
}

TEST(SaveLayout, RecordOfAnotherShapeBindsMembersByName) {
  // Written by mono from library "OldGame": class "Legacy.GameData" with other member order,
  // an extra int64 and string member, and most of our members missing.
  auto read = DecodeGameData(Fixture("mono_legacy.fun"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Coins, 4321);
  EXPECT_EQ(read->Total_Levels, 3);
  EXPECT_EQ(read->Sound, 0.5f);
  EXPECT_TRUE(read->RemoveAds);
  EXPECT_EQ(read->LastRewardTime, "2024-05-01");
  EXPECT_EQ(read->Tools, (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(read->LevelsArray, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_FALSE(read->ModeArray.has_value());
  EXPECT_EQ(read->Gems, 0);
}

TEST(SaveReader, DamagedFilesGiveNoRecordAndSayWhy) {
  struct Case {
    const char* fixture;
    const char* reason;
  } cases[] = {
      {"damaged_empty.fun", "ends inside"},
      {"damaged_truncated.fun", "ends inside"},
      {"damaged_no_end.fun", "ends inside"},
      {"damaged_trailing.fun", "after the end record"},
      {"damaged_unknown_record.fun", "unexpected record type 17"},
      {"damaged_duplicate_id.fun", "duplicate object id 3"},
      {"damaged_missing_array.fun", "missing object 42"},
      {"damaged_wrong_primitive.fun", "member Coins"},
      {"damaged_huge_count.fun", "bad array length"},
      {"damaged_negative_count.fun", "bad array length"},
      {"damaged_string_length.fun", "too large"},
      {"damaged_not_nrbf.fun", "not a binary formatter stream"},
      {"mono_settings.fun", "not a GameData"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string why;
    EXPECT_FALSE(DecodeGameData(Fixture(c.fixture), &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(SaveReader, EveryTruncationIsRefused) {
  const auto good = EncodeGameData(ReferenceRecord("varied"));
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(DecodeGameData(std::span(good.data(), n))) << "accepted a file cut to " << n << " bytes";
}
}  // namespace
