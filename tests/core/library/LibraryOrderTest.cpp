// The library's categories, their order per lane, the suggestion tiers and how many rows a card
// reveals.

#include "KestramondCore/library/LibraryCategory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "KestramondCore/library/PillShelf.h"
#include "KestramondCore/library/RelativeTime.h"
#include "KestramondCore/library/SuggestionRank.h"

namespace kestramond {
namespace {

using C = LibraryCategory;
using Lane = GrammarEngine::PickerLane;
using Tier = SuggestionTier;

// Turns an order into its raw names, so that a mismatch prints readable words instead of enum
// values.
std::vector<std::string> orderNames(const std::vector<LibraryCategory>& order) {
    std::vector<std::string> names;
    for (C c : order) names.emplace_back(LibraryCategories::rawValue(c));
    return names;
}

// These strings are the key in both directions, so a renamed value or a moved enumerator fails
// here.
TEST(LibraryCategory, RawValuesAreCaseSensitiveAndInDeclarationOrder) {
    const std::vector<std::string> expected{"suggestion", "saved",      "history", "layouts",
                                            "mostUsed",   "starters",   "forApp",  "otherMenus",
                                            "shared",     "community",  "window"};
    std::vector<std::string> names;
    for (C c : LibraryCategories::allCases()) names.emplace_back(LibraryCategories::rawValue(c));
    EXPECT_EQ(names, expected);
    // Takes each name to its category and back again.
    for (const std::string& name : expected)
        EXPECT_EQ(LibraryCategories::rawValue(*LibraryCategories::fromRawValue(name)), name);
    // The lookup is exact: "mostused" differs from a real name by one capital, and the empty
    // string does not fall back to some default.
    EXPECT_FALSE(LibraryCategories::fromRawValue("mostused"));
    EXPECT_FALSE(LibraryCategories::fromRawValue("Saved"));
    EXPECT_FALSE(LibraryCategories::fromRawValue(""));
}

// The window lane decides first, then the app menu flag; what remains gets the default order. That
// is why the window lane with an app menu still expects windowOrder.
TEST(LibraryOrder, ThreeOrdersByLaneThenAppMenu) {
    const std::vector<std::string> windowOrder{"window",  "layouts",    "mostUsed",  "suggestion",
                                               "saved",   "starters",   "forApp",    "otherMenus",
                                               "community", "history",  "shared"};
    // Compared with the default order, forApp moves from sixth to second place and history from
    // tenth to fourth. All three orders end with "shared".
    const std::vector<std::string> appOrder{"layouts",  "forApp",     "suggestion", "history",
                                            "mostUsed", "saved",      "otherMenus", "starters",
                                            "window",   "community",  "shared"};
    const std::vector<std::string> defaultOrder{"layouts",   "suggestion", "saved",    "mostUsed",
                                                "starters",  "forApp",     "otherMenus", "window",
                                                "community", "history",    "shared"};
    struct Case {
        const char* name;
        // nullopt means that no lane is given, and the choice then rests on appMenu alone.
        std::optional<Lane> lane;
        bool appMenu;
        // A reference to one of the three vectors above, which must therefore be declared before
        // the table.
        const std::vector<std::string>& order;
    } cases[] = {
        {"window lane", Lane::window, false, windowOrder},
        {"window lane wins over an app menu", Lane::window, true, windowOrder},
        {"app menu on the context lane", Lane::context, true, appOrder},
        {"app menu without a lane", std::nullopt, true, appOrder},
        {"main lane", Lane::main, false, defaultOrder},
        {"context lane without app", Lane::context, false, defaultOrder},
        {"switcher lane", Lane::switcher, false, defaultOrder},
        {"no lane", std::nullopt, false, defaultOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<C> order = LibraryOrder::categories(c.lane, c.appMenu);
        EXPECT_EQ(orderNames(order), c.order);
        // A set drops repeats, so its size reaches kCount just when no category is missing. A new
        // category has to be placed in all three orders.
        EXPECT_EQ(std::set<C>(order.begin(), order.end()).size(), LibraryCategories::kCount);
    }
}

// The flag on a source can change its tier: a live clipboard with false lands in the same tier as
// a recent one, and an open page with false drops to openRightNow.
TEST(SuggestionRank, TiersOfSourcesAndTheirTags) {
    struct Case {
        SuggestionSource source;
        Tier tier;
    } cases[] = {
        {SuggestionSource::clipboardLive(true), Tier::justCopied},
        {SuggestionSource::clipboardLive(false), Tier::copiedEarlier},
        {SuggestionSource::openNow(true), Tier::pageYouAreOn},
        {SuggestionSource::openNow(false), Tier::openRightNow},
        {SuggestionSource::clipboardRecent(), Tier::copiedEarlier},
        {SuggestionSource::usedInApp(), Tier::usedInThisApp},
    };
    for (const Case& c : cases) EXPECT_EQ(SuggestionRank::tier(c.source), c.tier);

    // Raw values run from 1 to 5, so the numbers on either side of that range must be refused.
    EXPECT_FALSE(SuggestionTiers::fromRawValue(0));
    EXPECT_FALSE(SuggestionTiers::fromRawValue(6));
    EXPECT_EQ(SuggestionTiers::fromRawValue(1), Tier::justCopied);
    EXPECT_EQ(SuggestionTiers::rawValue(Tier::copiedEarlier), 5);
    // A smaller tier ranks higher, which is the order the sort below relies on.
    EXPECT_LT(Tier::justCopied, Tier::pageYouAreOn);
    EXPECT_LT(Tier::usedInThisApp, Tier::copiedEarlier);
    EXPECT_EQ(SuggestionTiers::tag(Tier::justCopied), "just copied");
    EXPECT_EQ(SuggestionTiers::tag(Tier::pageYouAreOn), "the page you're on");
    // A tier without a tag is also not "present"; the two answers have to change together.
    for (Tier t : {Tier::openRightNow, Tier::usedInThisApp, Tier::copiedEarlier}) {
        EXPECT_FALSE(SuggestionTiers::tag(t));
        EXPECT_FALSE(SuggestionTiers::isPresent(t));
    }
    EXPECT_TRUE(SuggestionTiers::isPresent(Tier::justCopied));
    EXPECT_TRUE(SuggestionTiers::isPresent(Tier::pageYouAreOn));

    EXPECT_EQ(SuggestionSource::clipboardRecent(), SuggestionSource::clipboardRecent());
    // Equality takes in the flag as well as the kind of source.
    EXPECT_NE(SuggestionSource::openNow(true), SuggestionSource::openNow(false));
}

// Rows of one tier must keep their incoming order, so an unstable sort would not do.
TEST(SuggestionRank, SortIsAStableBucketSort) {
    struct Row {
        std::string name;
        Tier tier;
    };
    const auto names = [](const std::vector<Row>& rows) {
        std::string out;
        for (const Row& r : rows) out += r.name;
        return out;
    };
    const auto tierOf = [](const Row& r) { return r.tier; };
    // b is the first tier and d the third, while a and c share the last one and stay in that
    // order: "bdac".
    EXPECT_EQ(names(SuggestionRank::sorted(std::vector<Row>{{"a", Tier::copiedEarlier},
                                                            {"b", Tier::justCopied},
                                                            {"c", Tier::copiedEarlier},
                                                            {"d", Tier::openRightNow}},
                                           tierOf)),
              "bdac");
    // Two tiers with two rows each: y stays before w and x before z.
    EXPECT_EQ(names(SuggestionRank::sorted(std::vector<Row>{{"x", Tier::usedInThisApp},
                                                            {"y", Tier::pageYouAreOn},
                                                            {"z", Tier::usedInThisApp},
                                                            {"w", Tier::pageYouAreOn}},
                                           tierOf)),
              "ywxz");
    EXPECT_TRUE(SuggestionRank::sorted(std::vector<Row>{}, tierOf).empty());
}

// The count reaches to the last present row but does not go below base. With base 4 and the last
// true at index 4 the result is 5, so the absent rows before it are shown and the two after it are
// not. The result may exceed the number of rows: base 4 with two rows still gives 4.
TEST(LibraryReveal, ShowsEveryPresentRow) {
    struct Case {
        std::size_t base;
        std::vector<bool> present;
        std::size_t shown;
    } cases[] = {
        {4, {}, 4},
        {4, {false, false, false, false, false, true}, 6},
        {4, {true, false}, 4},
        {4, {false, false, false, false, true, false, false}, 5},
        {2, {false, false, false}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(LibraryReveal::shown(c.base, c.present), c.shown);
}

TEST(RelativeTime, UnderAMinuteIsJustNow) {
    const platform::Date now{1'000'000};
    std::vector<double> asked;
    const auto formatter = [&](platform::Date date, platform::Date reference) {
        // Records the age in seconds that the formatter is handed, which also shows whether it was
        // called at all.
        asked.push_back(reference.since(date));
        return std::string("formatted");
    };
    EXPECT_EQ(RelativeTime::string(now.adding(-59), now, formatter), "just now");
    // 59.9 seconds must not be rounded up to a minute.
    EXPECT_EQ(RelativeTime::string(now.adding(-59.9), now, formatter), "just now");
    // A date 300 seconds ahead of now, as a changed clock can produce, also reads as "just now".
    EXPECT_EQ(RelativeTime::string(now.adding(300), now, formatter), "just now");
    // Below one minute the formatter is not called.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(RelativeTime::string(now.adding(-60), now, formatter), "formatted");
    // Exactly 60 seconds belongs to the formatter. The positive 60 also proves the argument order,
    // since swapped dates would record -60.
    EXPECT_EQ(asked, std::vector<double>{60});
}

TEST(PillShelf, KeepsWhatNothingReplacesInOrder) {
    const std::vector<int> shelf{1, 2, 3, 4, 5, 6};
    // Tells whether the new item p replaces the shelf item e: both must have the same parity,
    // taken from the text length for p, and e must be above 2. The sparing of 1 and 2 leaves
    // something to keep in each case. The two types differ on purpose of the call, as the shelf
    // and the new items need not share one.
    const auto sameParity = [](int e, const std::string& p) {
        return static_cast<int>(p.size()) % 2 == e % 2 && e > 2;
    };
    // "ab" has length 2, so it replaces 4 and 6 but not 2.
    EXPECT_EQ(PillShelf::keeping(shelf, std::vector<std::string>{"ab"}, sameParity),
              (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(PillShelf::keeping(shelf, std::vector<std::string>{}, sameParity), shelf);
    // One match among the new items is enough to drop a shelf item: "a" removes 3 and 5, "ab"
    // removes 4 and 6.
    EXPECT_EQ(PillShelf::keeping(shelf, std::vector<std::string>{"a", "ab"}, sameParity),
              (std::vector<int>{1, 2}));
    EXPECT_TRUE(PillShelf::keeping(std::vector<int>{}, std::vector<std::string>{"a"}, sameParity)
                    .empty());
}

}  // namespace
}  // namespace kestramond
