#include "host/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tabrix {
namespace {

// Seeded outputs are a promise to users (the same seed reproduces their data in later versions):
// these values come from the published PCG32 definition, computed apart from this code.
TEST(RandomSource, ASeedGivesThePublishedSequence) {
  RandomSource random(42);
  EXPECT_EQ(random.nextU32(), 0xc2f57bd6u);
  EXPECT_EQ(random.nextU32(), 0x6b07c4a9u);
  EXPECT_EQ(random.nextU32(), 0x72b7b29bu);
  EXPECT_EQ(random.nextU32(), 0x44215383u);

  RandomSource seven(7);
  EXPECT_FLOAT_EQ(seven.nextSingle(), 0.29650163650512695f);
  EXPECT_FLOAT_EQ(seven.nextSingle(), 0.9781919121742249f);
}

TEST(RandomSource, ReseedingStartsTheSameSequenceAndRandomizeLeavesASeededRunAlone) {
  RandomSource a(5);
  std::vector<uint32_t> first{a.nextU32(), a.nextU32()};
  a.randomize();  // seeded: nothing changes
  uint32_t third = a.nextU32();
  a.seed(5);
  EXPECT_EQ((std::vector<uint32_t>{a.nextU32(), a.nextU32()}), first);
  EXPECT_EQ(a.nextU32(), third);
  EXPECT_TRUE(a.seeded());
  EXPECT_FALSE(RandomSource().seeded());
}

TEST(RandomSource, DrawsStayInTheirRangesAndReachBothEnds) {
  RandomSource random(1);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    float single = random.nextSingle();
    ASSERT_GE(single, 0.0f);
    ASSERT_LT(single, 1.0f);
    int64_t n = random.between(-3, 3);
    ASSERT_GE(n, -3);
    ASSERT_LE(n, 3);
    sawLow |= n == -3;
    sawHigh |= n == 3;
    ASSERT_LT(random.below(10), 10u);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // Spans wider than 32 bits, up to the whole 64-bit range, are drawn without overflow.
  for (int i = 0; i < 1000; ++i) {
    int64_t wide = random.between(0, int64_t{1} << 40);
    ASSERT_GE(wide, 0);
    ASSERT_LE(wide, int64_t{1} << 40);
    random.between(INT64_MIN, INT64_MAX);
  }
  EXPECT_EQ(random.between(9, 9), 9);
}

// Picks from a list multiply a single draw by the list's length; the integer form must land on
// the same place as the product in double, or seeded texts would change.
TEST(RandomSource, SingleTimesACountIsTheWholePartOfTheProduct) {
  for (uint32_t count : {1u, 2u, 10u, 63u, 1007u, 1u << 20, (1u << 29) - 1}) {
    SCOPED_TRACE(count);
    RandomSource integers(count), singles(count);
    for (int i = 0; i < 20000; ++i)
      ASSERT_EQ(integers.nextSingleTimes(count),
                static_cast<uint32_t>(static_cast<double>(singles.nextSingle()) * static_cast<double>(count)));
  }
  // The draws that come closest to the ends: 0 gives the first place, the largest the last.
  RandomSource random(3);
  uint32_t lowest = UINT32_MAX, highest = 0;
  for (int i = 0; i < 100000; ++i) {
    const uint32_t place = random.nextSingleTimes(7);
    lowest = std::min(lowest, place);
    highest = std::max(highest, place);
  }
  EXPECT_EQ(lowest, 0u);
  EXPECT_EQ(highest, 6u);
}

}  // namespace
}  // namespace tabrix
