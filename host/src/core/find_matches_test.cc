/*
 * Runs AfterFind() and MatchesText() together, comparing the displayed text for new searches,
 * steps, wrapping and capped counts. A separate test looks at the raw fields when nothing is
 * found.
 */
#include "core/find_matches.h"

#include <gtest/gtest.h>

namespace av {
namespace {

TEST(FindMatchesTest, StepsWrapAroundAndNewSearchesStartAtTheFirstMatch) {
  struct Case {
    FindMatches before;
    FindStep step;
    // What the engine reports for this step, passed as `found`; it is not always the total shown.
    // Stepping on from 4 of 12 with a report of 1 still shows "5 of 12".
    unsigned total;
    unsigned limit;
    const char* shown;
  };
  const Case cases[] = {
      {{0, 0, false}, FindStep::kNew, 12, 1000, "1 of 12"},
      {{5, 12, false}, FindStep::kNew, 3, 1000, "1 of 3"},
      {{1, 12, false}, FindStep::kNext, 12, 1000, "2 of 12"},
      {{12, 12, false}, FindStep::kNext, 12, 1000, "1 of 12"},
      {{1, 12, false}, FindStep::kPrevious, 12, 1000, "12 of 12"},
      {{7, 12, false}, FindStep::kPrevious, 12, 1000, "6 of 12"},
      {{1, 1, false}, FindStep::kNext, 1, 1000, "1 of 1"},
      {{1, 1, false}, FindStep::kPrevious, 1, 1000, "1 of 1"},
      // A step's own report counts only the match it reached.
      {{4, 12, false}, FindStep::kNext, 1, 1000, "5 of 12"},
      {{4, 12, false}, FindStep::kPrevious, 1, 1000, "3 of 12"},
      // A step with no search counted before is counted as a new one.
      {{0, 0, false}, FindStep::kNext, 2, 1000, "1 of 2"},
      {{0, 0, false}, FindStep::kPrevious, 2, 1000, "2 of 2"},
      {{999, 1000, true}, FindStep::kNext, 1, 1000, "1000 of 1000+"},
      {{3, 4, false}, FindStep::kNew, 0, 1000, "No matches"},
      {{3, 4, false}, FindStep::kNext, 0, 1000, "No matches"},
      {{0, 0, false}, FindStep::kNew, 1000, 1000, "1 of 1000+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The shown text covers position, total and cap at once: {999, 1000, true} stepped forward
    // gives "1000 of 1000+", so the cap must survive the step although only 1 match was reported.
    EXPECT_EQ(MatchesText(AfterFind(c.before, c.step, c.total, c.limit)), c.shown);
  }
}

TEST(FindMatchesTest, NothingFoundHasNoCurrentMatch) {
  // Starts from a valid position, 2 of 5, to show that an empty result clears the old numbers
  // rather than keeping them.
  const FindMatches none = AfterFind({2, 5, false}, FindStep::kNext, 0, 1000);
  EXPECT_EQ(none.current, 0u);
  EXPECT_EQ(none.total, 0u);
  EXPECT_EQ(MatchesText(FindMatches{}), "No matches");
}

}  // namespace
}  // namespace av
