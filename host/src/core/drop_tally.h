// Dropped bridge messages, counted and told in summary: a page that posts
// forged messages in a loop must not turn each one into a line of stderr.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace av {

// At most one line per `period`: "bridge: dropped N messages: <first reason>"
// (N of them since the last line, the reason of the first). One thread only;
// `now` must not go backwards between calls.
class DropTally {
 public:
  using Clock = std::chrono::steady_clock;

  explicit DropTally(Clock::duration period = std::chrono::seconds(1)) : period_(period) {}

  // Counts one drop. Returns the line to write now when no line was written
  // in the `period` before `now`; otherwise the drop waits for Flush().
  std::optional<std::string> Count(std::string_view reason, Clock::time_point now);
  // The line for drops counted and not yet told, if any, as of `now`.
  std::optional<std::string> Flush(Clock::time_point now);
  // When Flush() may next write a line: a `period` after the last line.
  // Only meaningful while waiting() is true.
  Clock::time_point due() const { return last_line_ + period_; }
  bool waiting() const { return waiting_ > 0; }

 private:
  std::string Line(std::uint64_t count, std::string_view reason, Clock::time_point now);

  Clock::duration period_;
  std::optional<Clock::time_point> last_written_;
  Clock::time_point last_line_{};
  std::uint64_t waiting_ = 0;
  std::string first_reason_;
};

}  // namespace av
