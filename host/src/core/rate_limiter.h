// A sliding-window rate limit: at most `limit` events in any `window`.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace av {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(std::size_t limit, Clock::duration window) : limit_(limit), window_(window) {}

  // True, and counts the event, when fewer than `limit` events were allowed
  // in the `window` before `now`; false (not counted) otherwise. `now` must
  // not go backwards between calls. One thread only.
  bool Allow(Clock::time_point now);

 private:
  std::size_t limit_;
  Clock::duration window_;
  std::deque<Clock::time_point> allowed_;  // at most `limit_` entries
};

}  // namespace av
