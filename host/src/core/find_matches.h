// Where the user stands among the matches of a search in the page. The engine
// reports how many matches a search found, but not which of them is the
// current one; the host follows the steps it asked the engine to take.
#pragma once

#include <string>

namespace av {

// The matches of one search text.
struct FindMatches {
  unsigned current = 0;  // 1-based; 0 while there is no match
  unsigned total = 0;
  bool capped = false;  // the engine stopped counting at its limit
};

enum class FindStep { kNew, kNext, kPrevious };

// The position after the engine found `found` matches (at most `limit`)
// for `step` from `before`. A new search stands on the first match and counts
// them all. A step to the next or previous match moves one and wraps around
// at either end, as the engine's search wraps; the engine counts only the
// match it stepped to, so a step keeps the count of its search. found == 0
// means nothing matches any more.
FindMatches AfterFind(const FindMatches& before, FindStep step, unsigned found, unsigned limit);

// What the find bar shows: "3 of 12", "3 of 1000+" when capped, or
// "No matches".
std::string MatchesText(const FindMatches& matches);

}  // namespace av
