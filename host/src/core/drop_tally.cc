/*
 * Limits dropped-message reports to one line per period. Count() either returns a line at once or
 * leaves the drop waiting, and Flush() reports what waits without checking the period, so its
 * caller must hold back until due(). Both go through Line(), which restarts the period and clears
 * the waiting count.
 */
#include "core/drop_tally.h"

namespace av {

std::string DropTally::Line(std::uint64_t count, std::string_view reason, Clock::time_point now) {
  last_written_ = now;
  last_line_ = now;
  waiting_ = 0;
  return "bridge: dropped " + std::to_string(count) + (count == 1 ? " message: " : " messages: ") +
         std::string(reason);
}

std::optional<std::string> DropTally::Count(std::string_view reason, Clock::time_point now) {
  if (!last_written_ || now - *last_written_ >= period_) {
    // The drops still waiting come first in the count, and so does their reason.
    if (waiting_ > 0) {
      // The new drop adds to the count, but its own reason is not shown.
      const std::string first = std::move(first_reason_);
      return Line(waiting_ + 1, first, now);
    }
    return Line(1, reason, now);
  }
  if (waiting_ == 0) {
    first_reason_ = std::string(reason);
  }
  ++waiting_;
  return std::nullopt;
}

std::optional<std::string> DropTally::Flush(Clock::time_point now) {
  if (waiting_ == 0) {
    return std::nullopt;
  }
  const std::string first = std::move(first_reason_);
  return Line(waiting_, first, now);
}

}  // namespace av
