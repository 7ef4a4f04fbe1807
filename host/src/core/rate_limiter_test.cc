#include "core/rate_limiter.h"

#include <gtest/gtest.h>

namespace av {
namespace {

using std::chrono::milliseconds;

TEST(RateLimiterTest, AllowsAtMostTheLimitInAnyWindow) {
  const RateLimiter::Clock::time_point t0{};
  RateLimiter limiter(3, milliseconds(1000));
  struct Step {
    int at_ms;
    bool allowed;
  };
  const Step kSteps[] = {
      {0, true},     {10, true},   {20, true},   {30, false},  // a burst past the limit is refused
      {999, false},  // still inside the first event's window
      {1000, true},  // the first event has left the window
      {1001, false}, {1010, true}, {1020, true}, {1021, false},
      {5000, true},  {5000, true}, {5000, true}, {5000, false},
  };
  for (const Step& step : kSteps) {
    EXPECT_EQ(limiter.Allow(t0 + milliseconds(step.at_ms)), step.allowed) << step.at_ms << " ms";
  }
}

TEST(RateLimiterTest, RefusedEventsDoNotCount) {
  const RateLimiter::Clock::time_point t0{};
  RateLimiter limiter(1, milliseconds(100));
  EXPECT_TRUE(limiter.Allow(t0));
  for (int ms = 1; ms < 100; ++ms) {
    EXPECT_FALSE(limiter.Allow(t0 + milliseconds(ms)));
  }
  EXPECT_TRUE(limiter.Allow(t0 + milliseconds(100)));
}

}  // namespace
}  // namespace av
