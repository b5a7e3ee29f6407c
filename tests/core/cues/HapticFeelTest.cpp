/*
 * Pins how haptic moments turn into timed pulses. A moment has a default pulse, which a stored
 * number may override, and a stored pattern may replace the single pulse altogether. Stored
 * patterns pass through sanitizing before they play, so the list checks here also define what
 * steps() returns. The last tests cover the shipped presets, the fold of an older map with one
 * pulse per moment, and the JSON form of a step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/HapticPattern.h"
#include "Platform/foundation/Coding.h"

namespace kestramond {
namespace {

using Steps = std::vector<HapticStep>;

// This test verifies the moments' ids, default pulses and the names of the pulses.
TEST(HapticFeel, MomentsAndPulseNames) {
    std::vector<std::string> ids;
    for (HapticFeel f : HapticFeel::allCases()) ids.emplace_back(f.id());
    EXPECT_EQ(ids, (std::vector<std::string>{"tick", "fire", "navigate", "folderOpen",
                                             "folderClose", "snap", "cancel"}));
    EXPECT_EQ(HapticFeel(HapticFeel::tick).pulse(), 4);
    EXPECT_EQ(HapticFeel(HapticFeel::navigate).pulse(), 3);
    EXPECT_EQ(HapticFeel(HapticFeel::cancel).pulse(), 2);
    EXPECT_EQ(HapticFeel(HapticFeel::navigate).where_(),
              "A menu closing, a guarded pill's confirm sliding out, switching layers, the "
              "\u2325 flip");
    EXPECT_EQ(HapticFeel::fromId("folderClose"), HapticFeel::folderClose);
    // Ids are matched by exact case: "fire" is a moment's id, "Fire" finds nothing.
    EXPECT_FALSE(HapticFeel::fromId("Fire"));

    // Pulses without a name of their own, here 7 and -1, fall back to "Pulse " and the number, so
    // a label exists for them too.
    const std::pair<std::int32_t, const char*> names[] = {
        {1, "Weak click"}, {2, "Strong click"}, {3, "Buzz"},       {4, "Light tap"},
        {5, "Medium tap"}, {6, "Strong tap"},   {15, "Soft thud"}, {16, "Strong thud"},
        {7, "Pulse 7"},    {-1, "Pulse -1"},
    };
    for (const auto& [pulse, name] : names) EXPECT_EQ(HapticFeel::pulseName(pulse), name);
    // The order counts as well as the content: 15 and 16 follow 6 directly, and 7 is left out
    // although pulseName accepts it.
    EXPECT_EQ(std::vector<std::int32_t>(HapticFeel::tunablePulses().begin(),
                                        HapticFeel::tunablePulses().end()),
              (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 15, 16}));
}

// This test verifies the override of a moment's pulse: only a known pulse within 32 bits.
TEST(HapticFeel, PulseOverride) {
    const HapticFeel tick = HapticFeel::tick;
    EXPECT_EQ(tick.pulse(std::int64_t{15}), 15);
    EXPECT_EQ(tick.pulse(std::int64_t{7}), 4);
    EXPECT_EQ(tick.pulse(std::nullopt), 4);
    // The value must be tested at its full 64 bits. Narrowed to 32 bits first, 2^40 + 6 would
    // become 6, a known pulse, and be wrongly accepted in place of the default 4.
    EXPECT_EQ(tick.pulse(std::int64_t{1} << 40 | 6), 4) << "6 in the low bits is not 6";
}

// This test verifies the pattern rules on stored lists a user could have written.
TEST(HapticPattern, SanitizedFromStoredLists) {
    struct Case {
        const char* name;
        Steps stored;
        Steps sanitized;
    };
    // Unknown pulses have to go before the waits are settled. In {7, 0}, {5, 90}, {6, 90} the 7 is
    // dropped, 5 becomes the first step and its wait of 90 turns into 0. Later waits are held
    // within 20 to 400, so 5 and -30 both become 20. The last row stores nine steps: the two 9s
    // drop out, seven known ones remain, and the seventh is cut.
    const Case cases[] = {
        {"empty", {}, {}},
        {"the first step never waits", {{6, 500}}, {{6, 0}}},
        {"later waits are clamped",
         {{4, 0}, {5, 5}, {6, 1000}, {4, -30}},
         {{4, 0}, {5, 20}, {6, 400}, {4, 20}}},
        {"an unknown first pulse makes the next one first",
         {{7, 0}, {5, 90}, {6, 90}},
         {{5, 0}, {6, 90}}},
        {"pulses outside the eight or 32 bits are skipped",
         {{0, 0}, {std::int64_t{1} << 40, 0}, {15, 30}, {16, 30}},
         {{15, 0}, {16, 30}}},
        {"six at most, the skipped ones not counted",
         {{4, 0}, {9, 50}, {4, 50}, {4, 50}, {9, 50}, {4, 50}, {4, 50}, {4, 50}, {4, 50}},
         {{4, 0}, {4, 50}, {4, 50}, {4, 50}, {4, 50}, {4, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HapticPattern::sanitized(c.stored), c.sanitized);
    }
}

// This test verifies what a moment plays: its sanitized pattern, or its default pulse alone.
TEST(HapticFeel, StepsFallBackToTheDefaultPulse) {
    // A null pointer, an empty list and a list that sanitizes to nothing all end in the default
    // pulse with no wait, so a moment does not fall silent over a bad list.
    const Steps none, outside{{7, 0}, {0, 40}, {std::int64_t{1} << 40, 40}};
    EXPECT_EQ(HapticFeel(HapticFeel::cancel).steps(nullptr), (Steps{{2, 0}}));
    EXPECT_EQ(HapticFeel(HapticFeel::navigate).steps(&none), (Steps{{3, 0}}));
    EXPECT_EQ(HapticFeel(HapticFeel::tick).steps(&outside), (Steps{{4, 0}}));
    // One usable step is enough for the stored pattern to win, and its first wait of 300 is set to
    // 0.
    const Steps stored{{6, 300}, {3, 90}};
    EXPECT_EQ(HapticFeel(HapticFeel::fire).steps(&stored), (Steps{{6, 0}, {3, 90}}));
}

// This test verifies the lengths of the presets and the presets themselves.
TEST(HapticPattern, PresetsAndLengths) {
    std::vector<std::pair<std::string, std::int64_t>> lengths;
    for (const auto& p : HapticPattern::presets())
        lengths.emplace_back(std::string(p.name), HapticPattern::length(p.steps));
    EXPECT_EQ(lengths, (std::vector<std::pair<std::string, std::int64_t>>{{"Double tap", 80},
                                                                          {"Triple tick", 120},
                                                                          {"Tap, then buzz", 90},
                                                                          {"Heartbeat", 140},
                                                                          {"Rising", 140},
                                                                          {"Falling", 140}}));
    // A length is the time up to the last step's start. The first step's wait does not count, even
    // in a list that was not sanitized.
    EXPECT_EQ(HapticPattern::length(Steps{{6, 300}}), 0);
    EXPECT_EQ(HapticPattern::length(Steps{}), 0);
}

// This test verifies the fold of the legacy one-pulse map and the step's stored form.
TEST(HapticPattern, FoldAndCoding) {
    // A moment that already has a pattern keeps it: "fire" ignores the legacy 3. The others become
    // one step without a wait. The fold does not judge ids or pulses, so "nonsense" with 99
    // survives it; dropping unknown pulses is left to sanitized().
    const auto folded = HapticPattern::folded({{"fire", {{6, 0}, {3, 90}}}},
                                              {{"fire", 3}, {"tick", 5}, {"nonsense", 99}});
    EXPECT_EQ(folded,
              (std::map<std::string, Steps>{
                  {"fire", {{6, 0}, {3, 90}}}, {"tick", {{5, 0}}}, {"nonsense", {{99, 0}}}}));
    const auto step = platform::decodeJson<HapticStep>(R"({"pulse": 6, "gapMs": 90})");
    EXPECT_EQ(step, (HapticStep{6, 90}));
    EXPECT_EQ(platform::writeJsonCompact(step.toJSON()), R"({"gapMs":90,"pulse":6})");
    // Both keys are required and must be whole numbers: a missing gap or 1.5 throws and is not
    // filled in or rounded.
    EXPECT_THROW(platform::decodeJson<HapticStep>(R"({"pulse": 6})"), platform::DecodingError);
    EXPECT_THROW(platform::decodeJson<HapticStep>(R"({"pulse": 6, "gapMs": 1.5})"),
                 platform::DecodingError);
}

}  // namespace
}  // namespace kestramond
