// How often a running download reports its progress to the page.
#pragma once

#include <chrono>
#include <optional>

namespace av {

// Lets through the first event and then at most one per interval; the final
// event of a download goes out regardless and is not asked for here.
class ProgressThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{100};  // about ten a second

  // True when an event may go out at `now`; it then counts as sent.
  bool Allow(Clock::time_point now) {
    if (last_ && now - *last_ < kInterval) {
      return false;
    }
    last_ = now;
    return true;
  }

 private:
  std::optional<Clock::time_point> last_;
};

}  // namespace av
