/*
 * Covers the three trigger stages, each of which stands for a commit style plus a flag saying
 * whether a release commits. The columns test reads that pair from a stage, and migrated goes the
 * other way, from a pair to a stage. The raw value is both the lookup name and the JSON form, so
 * changing one breaks stored values.
 */
#include "KestramondCore/input/TriggerStage.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace kestramond {
namespace {

TEST(TriggerStage, Columns) {
    struct Case {
        TriggerStage stage;
        std::string_view raw, title, style;
        bool releaseCommits;
    };
    // Each style and flag pair here leads back to the same stage through migrated: crossing with
    // release gives click, crossing without it swipePast, stroke swipeToward.
    const Case cases[] = {
        {TriggerStage::click, "click", "1 · Click", "crossing", true},
        {TriggerStage::swipePast, "swipePast", "2 · Swipe past the pill", "crossing", false},
        {TriggerStage::swipeToward, "swipeToward", "3 · Swipe toward the pill", "stroke", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.stage.rawValue(), c.raw);
        EXPECT_EQ(c.stage.title(), c.title);
        EXPECT_EQ(c.stage.commitStyle(), c.style);
        EXPECT_EQ(c.stage.releaseCommits(), c.releaseCommits);
    }
    EXPECT_EQ(
        TriggerStage(TriggerStage::swipePast).subtitle(),
        "Knows the menu — the pill fires the moment your swipe crosses the line just past it");
    // A default-constructed stage must be the declared default, click.
    EXPECT_EQ(TriggerStage().rawValue(), "click");
    EXPECT_EQ(TriggerStage::default_, TriggerStage::click);
    // The set needs a hash and equality that keep the stages apart; two equal stages would leave
    // fewer than three entries.
    std::unordered_set<TriggerStage> all(TriggerStage::allCases.begin(),
                                         TriggerStage::allCases.end());
    EXPECT_EQ(all.size(), 3u);
}

TEST(TriggerStage, Migrated) {
    struct Case {
        const char* name;
        std::string_view style;
        bool releaseCommits;
        TriggerStage expected;
    };
    // The style is tested first and must be exactly "stroke", which then ignores the flag. For
    // other text, even empty or "Stroke", the flag alone decides: true gives click, false
    // swipePast.
    const Case cases[] = {
        {"stroke wins over release", "stroke", true, TriggerStage::swipeToward},
        {"stroke", "stroke", false, TriggerStage::swipeToward},
        {"crossing releasing", "crossing", true, TriggerStage::click},
        {"crossing", "crossing", false, TriggerStage::swipePast},
        {"empty style", "", true, TriggerStage::click},
        {"unknown style", "Stroke", false, TriggerStage::swipePast},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TriggerStage::migrated(c.style, c.releaseCommits), c.expected) << c.name;
}

TEST(TriggerStage, CodesAsRawValue) {
    // Both ways in are case-sensitive but fail differently: fromRawValue returns nullopt,
    // decodeJson throws.
    EXPECT_EQ(TriggerStage::fromRawValue("swipeToward"), TriggerStage::swipeToward);
    EXPECT_EQ(TriggerStage::fromRawValue("SwipeToward"), std::nullopt);
    EXPECT_EQ(platform::decodeJson<TriggerStage>("\"swipePast\""), TriggerStage::swipePast);
    EXPECT_THROW(platform::decodeJson<TriggerStage>("\"SwipeToward\""), platform::DecodingError);
    // This is valid JSON but a number, so the wrong type must raise the same DecodingError as an
    // unknown name.
    EXPECT_THROW(platform::decodeJson<TriggerStage>("1"), platform::DecodingError);
    EXPECT_EQ(platform::toJson(TriggerStage(TriggerStage::swipeToward)),
              platform::Json("swipeToward"));
}

}  // namespace
}  // namespace kestramond
