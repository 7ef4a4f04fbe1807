/*
 * Two limiters share one clock reading: the first decides on the hand-off, the second only thins
 * out the message.
 */
#include "shell/gtk/hand_off_limit.h"

#include <glib.h>

#include <chrono>

#include "core/rate_limiter.h"

namespace av::gtk {

bool AllowHandOff(const char* what) {
  static RateLimiter hand_offs(3, std::chrono::seconds(1));
  static RateLimiter lines(1, std::chrono::seconds(1));
  const RateLimiter::Clock::time_point now = RateLimiter::Clock::now();
  if (hand_offs.Allow(now)) {
    return true;
  }
  // Asked only after a refusal; its answer never changes the result.
  if (lines.Allow(now)) {
    g_printerr("%s: too many hand-offs to other programs in a second; not opening another\n", what);
  }
  return false;
}

}  // namespace av::gtk
