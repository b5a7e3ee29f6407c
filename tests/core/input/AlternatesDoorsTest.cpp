/*
 * Pins down the JSON form, the equality and the hold rules of a settings value made of six on/off
 * doors and an optional key. Text goes in through decode, which throws platform::DecodingError on
 * a wrong type, and comes back out through toJSON. The hold rules are queried on values built
 * field by field, without JSON.
 */
#include "KestramondCore/input/AlternatesDoors.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

AlternatesDoors decode(const char* text) {
    return platform::decodeJson<AlternatesDoors>(text);
}

// A null counts as a missing key, and a key the struct does not know, such as other, is ignored
// rather than refused.
TEST(AlternatesDoors, DecodesMissingAndNullKeysToDefaults) {
    const AlternatesDoors defaults;
    EXPECT_TRUE(defaults.holdKeyAgain && defaults.doubleTap && defaults.hubDoubleClick &&
                defaults.twist && defaults.stripOption);
    EXPECT_FALSE(defaults.holdLatches);
    EXPECT_EQ(defaults.key, std::nullopt);

    EXPECT_EQ(decode("{}"), defaults);
    EXPECT_EQ(decode(R"({"twist": null, "holdLatches": null, "key": null, "other": 5})"), defaults);

    AlternatesDoors d = decode(R"({"doubleTap": false, "key": "option"})");
    EXPECT_FALSE(d.doubleTap);
    EXPECT_TRUE(d.twist);
    EXPECT_EQ(d.key, "option");
}

// There is no coercion: neither the number 1 nor the string "true" passes for a boolean. A decode
// that returns instead of throwing is reported by ADD_FAILURE.
TEST(AlternatesDoors, WrongTypesFailWithTheirPath) {
    struct Case {
        const char* name;
        const char* text;
        const char* path;
    };
    const Case cases[] = {
        {"number for a door", R"({"twist": 1})", "twist"},
        {"string for a door", R"({"holdLatches": "true"})", "holdLatches"},
        {"number for the key", R"({"key": 5})", "key"},
        {"not an object", "[]", ""},
    };
    for (const auto& c : cases) {
        try {
            decode(c.text);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const platform::DecodingError& e) {
            EXPECT_EQ(e.codingPath(), c.path) << c.name;
        }
    }
}

// The text comparison also fixes the key order, which is alphabetical. An unset key is left out,
// not written as null.
TEST(AlternatesDoors, EncodesSixDoorsAndTheKeyOnlyWhenSet) {
    AlternatesDoors d;
    EXPECT_EQ(platform::writeJsonCompact(d.toJSON()),
              R"({"doubleTap":true,"holdKeyAgain":true,"holdLatches":false,"hubDoubleClick":true,)"
              R"("stripOption":true,"twist":true})");

    d.key = "option";
    d.holdLatches = true;
    EXPECT_EQ(d.toJSON()["key"], "option");
    EXPECT_EQ(platform::JsonReader(d.toJSON()).decode<AlternatesDoors>(), d);
}

TEST(AlternatesDoors, EqualityComparesTheKeyToo) {
    AlternatesDoors a, b;
    b.key = "option";
    EXPECT_NE(a, b);
    a.key = "option";
    EXPECT_EQ(a, b);
}

TEST(AlternatesDoors, HoldRules) {
    struct Case {
        const char* name;
        bool holdKeyAgain, holdLatches, stripOption;
        bool opensOver, opensOff, keepsOver;
    };
    // In these rows holdOpens(true) follows holdKeyAgain and holdOpens(false) follows stripOption.
    // holdKeeps(true) needs holdKeyAgain and holdLatches together, so the third row keeps nothing.
    const Case cases[] = {
        {"defaults", true, false, true, true, true, false},
        {"latching", true, true, true, true, true, true},
        {"latching without hold again", false, true, true, false, true, false},
        {"strip door shut", true, true, false, true, false, true},
    };
    for (const auto& c : cases) {
        AlternatesDoors d;
        d.holdKeyAgain = c.holdKeyAgain;
        d.holdLatches = c.holdLatches;
        d.stripOption = c.stripOption;
        EXPECT_EQ(d.holdOpens(true), c.opensOver) << c.name;
        EXPECT_EQ(d.holdOpens(false), c.opensOff) << c.name;
        EXPECT_EQ(d.holdKeeps(true), c.keepsOver) << c.name;
        EXPECT_FALSE(d.holdKeeps(false)) << c.name;
    }
}

}  // namespace
}  // namespace kestramond
