#include "core/find_matches.h"

namespace av {

FindMatches AfterFind(const FindMatches& before, FindStep step, unsigned total, unsigned limit) {
  FindMatches after{0, total, limit != 0 && total >= limit};
  if (total == 0) {
    return after;
  }
  // A step from a position the page no longer has (the count shrank) starts
  // over, as a new search does.
  const bool was_on_a_match = before.current >= 1 && before.current <= total;
  switch (step) {
    case FindStep::kNew:
      after.current = 1;
      break;
    case FindStep::kNext:
      after.current = was_on_a_match ? before.current % total + 1 : 1;
      break;
    case FindStep::kPrevious:
      after.current = was_on_a_match ? (before.current + total - 2) % total + 1 : total;
      break;
  }
  return after;
}

std::string MatchesText(const FindMatches& matches) {
  if (matches.total == 0 || matches.current == 0) {
    return "No matches";
  }
  return std::to_string(matches.current) + " of " + std::to_string(matches.total) +
         (matches.capped ? "+" : "");
}

}  // namespace av
