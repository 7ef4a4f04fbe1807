/*
 * Drives DropTally with made-up time points instead of a real clock, so the period boundaries are
 * exact and no test sleeps. The first test covers a flood ended by Flush(), the second a flood
 * whose waiting drops are reported by a later Count().
 */
#include "core/drop_tally.h"

#include <gtest/gtest.h>

#include <vector>

namespace av {
namespace {

using std::chrono::milliseconds;
using Clock = DropTally::Clock;

TEST(DropTallyTest, TellsTheFirstDropAtOnceAndTheRestInOneLineASecond) {
  DropTally tally;
  const Clock::time_point start{};
  std::vector<std::string> lines;
  auto count = [&](const char* reason, int at_ms) {
    if (auto line = tally.Count(reason, start + milliseconds(at_ms))) {
      lines.push_back(*line);
    }
  };
  count("bridge key did not match", 0);
  // Integer division keeps the whole flood inside the first second: the last drop falls at 99999 /
  // 101 = 990 ms, so each of these drops waits.
  for (int i = 1; i <= 99'999; ++i) {
    count(i == 1 ? "malformed message: not valid JSON" : "bridge key did not match", i / 101);
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "bridge: dropped 1 message: bridge key did not match");
  EXPECT_TRUE(tally.waiting());
  EXPECT_EQ(tally.due(), start + std::chrono::seconds(1));
  // The flood has ended: what waits is told once, with its first reason.
  EXPECT_EQ(tally.Flush(tally.due()),
            "bridge: dropped 99999 messages: malformed message: not valid JSON");
  EXPECT_FALSE(tally.waiting());
  EXPECT_EQ(tally.Flush(start + std::chrono::seconds(5)), std::nullopt);
}

TEST(DropTallyTest, ADropAfterTheQuietPeriodCarriesTheWaitingOnesWithIt) {
  DropTally tally;
  const Clock::time_point start{};
  EXPECT_TRUE(tally.Count("first", start));
  EXPECT_EQ(tally.Count("second", start + milliseconds(10)), std::nullopt);
  EXPECT_EQ(tally.Count("third", start + milliseconds(20)), std::nullopt);
  // No flush came (a busy main loop): the next drop tells all three.
  EXPECT_EQ(tally.Count("fourth", start + milliseconds(1000)),
            "bridge: dropped 3 messages: second");
  EXPECT_EQ(tally.Count("fifth", start + milliseconds(1500)), std::nullopt);
  // The last line was written at 1000 ms: "fifth" comes 500 ms later and waits, "sixth" comes 1600
  // ms later and reports both.
  EXPECT_EQ(tally.Count("sixth", start + milliseconds(2600)), "bridge: dropped 2 messages: fifth");
}

}  // namespace
}  // namespace av
