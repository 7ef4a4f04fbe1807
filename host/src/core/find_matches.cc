/*
 * Works out the position among search matches from the previous position and the step taken, and
 * formats it for display. The result of one AfterFind() is meant to be passed as `before` to the
 * next.
 */
#include "core/find_matches.h"

namespace av {

FindMatches AfterFind(const FindMatches& before, FindStep step, unsigned found, unsigned limit) {
  if (found == 0) {
    return {};
  }
  const bool counted = step == FindStep::kNew || before.total == 0;
  FindMatches after = counted ? FindMatches{0, found, limit != 0 && found >= limit} : before;
  const unsigned total = after.total;
  const bool was_on_a_match = !counted && before.current >= 1 && before.current <= total;
  switch (step) {
    case FindStep::kNew:
      after.current = 1;
      break;
    case FindStep::kNext:
      after.current = was_on_a_match ? before.current % total + 1 : 1;
      break;
    case FindStep::kPrevious:
      // Adding `total` before subtracting keeps the unsigned sum from going below zero: from 1 of
      // 12, (1 + 12 - 2) % 12 + 1 = 12.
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
