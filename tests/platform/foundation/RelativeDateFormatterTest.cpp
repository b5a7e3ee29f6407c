// The platform's abbreviated relative date text.

#include "Platform/foundation/RelativeDateFormatter.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RelativeDateFormatter, LargestWholeUnitInAbbreviatedWords) {
    const Date now{1'800'000'000};
    // Parts of a unit are dropped, not rounded: 3599 seconds stay 59 minutes, and 9000 seconds,
    // two and a half hours, give "2 hr. ago".
    struct Case {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {30, "30 sec. ago"},
        {60, "1 min. ago"},
        {59 * 60 + 59, "59 min. ago"},
        {2 * 3600 + 1800, "2 hr. ago"},
        {86400, "1 day ago"},
        {3 * 86400, "3 days ago"},
        {14 * 86400, "2 wk. ago"},
        {65 * 86400, "2 mo. ago"},
        {800 * 86400, "2 yr. ago"},
        {-300, "in 5 min."},
    };
    const RelativeDateFormatter& formatter = RelativeDateFormatter::abbreviated();
    // The sign is turned, so -300 puts the date five minutes ahead of now.
    for (const Case& c : cases)
        EXPECT_EQ(formatter.localizedString(now.adding(-c.secondsAgo), now), c.text) << c.secondsAgo;
    EXPECT_EQ(&RelativeDateFormatter::abbreviated(), &formatter);
    // A span too large for any integer type must still give some text.
    EXPECT_FALSE(formatter(Date{0}, Date{1e300}).empty());
}

}  // namespace
}  // namespace platform
