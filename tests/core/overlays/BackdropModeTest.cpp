/*
 * Pins how the stored backdrop flags are read as one mode and how a picked mode is written back to
 * them. Several combinations of flags can mean the same mode, so reading follows a fixed order of
 * rules, and a write may leave a flag alone when the mode doesn't depend on it. The tests cover
 * reading, each mode's answers with a full write and read, and the switch made in arrange mode.
 */
#include "KestramondCore/overlays/BackdropMode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestramond {
namespace {

// This test verifies reading the five stored flags: the first rule that holds decides, so a
// glass flag wins over a disabled veil and full glass over the glass pad.
TEST(BackdropMode, TheStoredFlagsNameOneMode) {
    struct Case {
        std::string name;
        bool enabled, spotlight;
        double topFade;
        bool glassPad, glassFull;
        BackdropMode expected;
    };
    // After the glass flags come the disabled veil, the spotlight and then the fade. With the veil
    // on, a fade of 0.35 gives faded, but the spotlight hides it and gives around. A fade of zero
    // or below counts as none and gives whole.
    const Case cases[] = {
        {"glass over a disabled veil", false, true, 0.5, true, false, BackdropMode::glass},
        {"full glass over the pad", false, true, 0.5, true, true, BackdropMode::glassFull},
        {"disabled", false, false, 0.35, false, false, BackdropMode::off},
        {"even veil", true, false, 0, false, false, BackdropMode::whole},
        {"a top fade", true, false, 0.35, false, false, BackdropMode::faded},
        {"spotlight whatever the fade", true, true, 0.35, false, false, BackdropMode::around},
        {"spotlight without a fade", true, true, 0, false, false, BackdropMode::around},
        {"a negative fade", true, false, -0.2, false, false, BackdropMode::whole},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackdropMode::of(c.enabled, c.spotlight, c.topFade, c.glassPad, c.glassFull),
                  c.expected)
            << c.name;
}

// This test verifies each mode's answers and that a pick, written back as the picker writes it,
// reads as the same mode again.
TEST(BackdropMode, EachModesAnswersAndRoundTrip) {
    struct Case {
        BackdropMode mode;
        std::string raw, label;
        bool veilOn, spotlight, sliders;
        // An empty value tells the picker to leave the stored fade as it is, while 0.0 tells it to
        // clear it.
        std::optional<double> topFade;
    };
    const std::vector<Case> cases = {
        {BackdropMode::off, "off", "Off", false, false, false, std::nullopt},
        {BackdropMode::around, "around", "Around the menu", true, true, true, 0.0},
        {BackdropMode::whole, "whole", "Whole screen", true, false, true, 0.0},
        {BackdropMode::faded, "faded", "Faded at top", true, false, true, 0.35},
        {BackdropMode::glass, "glass", "Glass", false, false, false, std::nullopt},
        {BackdropMode::glassFull, "glassFull", "Glass, full screen", true, false, false, 0.0},
    };
    // The loop uses one index for both lists, so a different length must end the test here. This
    // also pins the order of the modes.
    ASSERT_EQ(BackdropMode::allCases.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(BackdropMode(BackdropMode::allCases[i]), c.mode) << c.raw;
        EXPECT_EQ(c.mode.rawValue(), c.raw);
        EXPECT_EQ(c.mode.label(), c.label);
        EXPECT_EQ(BackdropMode::fromRawValue(c.raw), std::optional<BackdropMode>(c.mode));
        EXPECT_EQ(c.mode.veilOn(), c.veilOn) << c.raw;
        EXPECT_EQ(c.mode.spotlight(), c.spotlight) << c.raw;
        EXPECT_EQ(c.mode.slidersApply(), c.sliders) << c.raw;
        // The fade passed in comes back only for the faded mode.
        EXPECT_EQ(c.mode.topFade(0.35), c.topFade) << c.raw;
        EXPECT_EQ(c.mode.glassPad(), c.mode == BackdropMode::glass) << c.raw;
        EXPECT_EQ(c.mode.isGlassFull(), c.mode == BackdropMode::glassFull) << c.raw;

        // The picker's write, starting from stored values that disagree with the pick.
        bool enabled = !c.veilOn, spotlight = !c.spotlight;
        // A non-zero start shows whether the write clears the fade: if it stayed at 0.5, whole
        // would read back as faded.
        double fade = 0.5;
        enabled = c.mode.veilOn();
        if (auto f = c.mode.topFade(0.35)) fade = *f;
        // The spotlight is written only when the veil is on. For off, the stale true stays behind,
        // yet the mode still reads as off because the disabled veil is tested before the
        // spotlight.
        if (c.mode.veilOn()) spotlight = c.mode == BackdropMode::around;
        EXPECT_EQ(BackdropMode::of(enabled, spotlight, fade, c.mode.glassPad(),
                                   c.mode.isGlassFull()),
                  c.mode)
            << c.raw;
    }
    // Stored names match by exact case, and an unknown or empty one gives no mode rather than a
    // default.
    EXPECT_EQ(BackdropMode::fromRawValue("Whole"), std::nullopt);
    EXPECT_EQ(BackdropMode::fromRawValue(""), std::nullopt);
}

TEST(BackdropMode, GlassSpreadsOverTheScreenInArrangeMode) {
    EXPECT_EQ(BackdropMode(BackdropMode::glass).effective(true), BackdropMode::glassFull);
    EXPECT_EQ(BackdropMode(BackdropMode::glass).effective(false), BackdropMode::glass);
    for (auto mode : BackdropMode::allCases) {
        // Glass is the one mode that arrange mode changes, and it is checked above; the others
        // must come back unchanged.
        if (mode == BackdropMode::glass) continue;
        EXPECT_EQ(BackdropMode(mode).effective(true), mode) << BackdropMode(mode).rawValue();
    }
}

}  // namespace
}  // namespace kestramond
