/*
 * Drops allowed times at least one window old from the front, then compares the count.
 */
#include "core/rate_limiter.h"

namespace av {

bool RateLimiter::Allow(Clock::time_point now) {
  while (!allowed_.empty() && now - allowed_.front() >= window_) {
    allowed_.pop_front();
  }
  if (allowed_.size() >= limit_) {
    return false;
  }
  allowed_.push_back(now);
  return true;
}

}  // namespace av
