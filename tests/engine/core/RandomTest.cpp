// The game's seeded random source: integer ranges leave out their top, float ranges hold
// both ends, and a seed gives the same draws on every machine.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace fw {
namespace {

TEST(Random, AnIntegerRangeGivesEveryValueFromItsBottomButNeverItsTop) {
  struct Row {
    int min, max;
  };
  for (Row row : {Row{0, 2}, Row{3, 6}, Row{-2, 1}, Row{0, 15}}) {
    SCOPED_TRACE(std::to_string(row.min) + ".." + std::to_string(row.max));
    Random random;
    random.Seed(11);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
      int v = random.Range(row.min, row.max);
      ASSERT_GE(v, row.min);
      ASSERT_LT(v, row.max);
      seen.insert(v);
    }
    EXPECT_EQ(int(seen.size()), row.max - row.min) << "every value below the top";
  }
  EXPECT_EQ(Random().Range(5, 5), 5) << "an empty range gives its bottom";
}

TEST(Random, AFloatRangeStaysWithinBothEndsAndTheSameSeedDrawsTheSame) {
  Random random;
  random.Seed(3);
  std::vector<float> first;
  for (int i = 0; i < 2000; ++i) {
    float v = random.Range(0.8f, 1.21f);
    ASSERT_GE(v, 0.8f);
    ASSERT_LE(v, 1.21f);
    first.push_back(v);
  }
  Random again;
  again.Seed(3);
  for (float v : first) ASSERT_EQ(again.Range(0.8f, 1.21f), v);
}

}  // namespace
}  // namespace fw
