#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/session/RingPointer.h"
#include "Platform/sim/Desktop.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond {
namespace {

using HoverSoundsTest = testing::OpenRingFixture;

// This test verifies the root ring's hover feedback: a new pill is logged with its flags and
// ticks and clicks; leaving the pills is silent and unlogged; a stale index is logged as "?"
// and still sounds; an unrevealed add seat is logged but silent; a glide passing over the pills
// is silent and unlogged.
TEST_F(HoverSoundsTest, EachHoverChangeIsLoggedAndSoundsUnlessItMustStaySilent) {
    SliceConfig guarded = pill("Guarded");
    guarded.hardPress = true;
    guarded.requireConfirm = true;
    SliceConfig add = pill("");
    add.isAddSeat = true;
    openOn({layer("One", {pill("Mail"), guarded, add})});
    struct Case {
        const char* name;
        std::optional<int> index;
        bool gliding;
        const char* line;  // nullptr: nothing logged
        bool sounds;
    } cases[] = {
        {"a plain pill", 0, false, "[HOVER] idx=0 'Mail' hardPress=false confirm=false", true},
        {"a guarded pill", 1, false, "[HOVER] idx=1 'Guarded' hardPress=true confirm=true", true},
        {"the pointer left the pills", std::nullopt, false, nullptr, false},
        {"a stale index", 7, false, "[HOVER] idx=7 '?' hardPress=false confirm=false", true},
        {"an unrevealed add seat", 2, false, "[HOVER] idx=2 '' hardPress=false confirm=false",
         false},
        {"a glide over the pills", 0, true, nullptr, false},
    };
    for (const auto& c : cases) {
        journal().clear();
        const std::size_t before = logged("[HOVER]").size();
        const std::size_t clicksBefore = logged("[SOUND] hover click from rootHover").size();
        ring->ringPointer().isRecenterGlidingForTesting() = c.gliding;
        ring->ringCues().hoverSliceSounds(c.index);
        ring->ringPointer().isRecenterGlidingForTesting() = false;
        const auto lines = logged("[HOVER]");
        if (c.line) {
            ASSERT_EQ(lines.size(), before + 1) << c.name;
            EXPECT_EQ(lines.back(), c.line) << c.name;
        } else {
            EXPECT_EQ(lines.size(), before) << c.name;
        }
        EXPECT_EQ(logged("[SOUND] hover click from rootHover").size() - clicksBefore,
                  c.sounds ? 1u : 0u)
            << c.name;
        EXPECT_EQ(felt(HapticFeel::tick), c.sounds ? 1u : 0u) << c.name;
    }
    // A revealed add seat ticks like any pill.
    const std::size_t clicksBefore = logged("[SOUND] hover click from rootHover").size();
    std::vector<SliceConfig> rows = model->slices.peek();
    rows[2] = EditMode::makeAddSeat(2, true);
    model->slices = rows;
    ring->ringCues().hoverSliceSounds(2);
    EXPECT_EQ(logged("[SOUND] hover click from rootHover").size(), clicksBefore + 1);
}

// This test verifies that a hover change reads the ring as it stands now, though the pills it
// reads are kept from one hover change to the next: after a longer ring, a shorter one logs its
// own pills and "?" past its end; a ring grown again logs its new pills.
TEST_F(HoverSoundsTest, HoverChangesReadTheRingAsItStandsAfterItShrinksOrGrows) {
    const std::string longer = "a label longer than a short string";
    struct Step {
        std::vector<SliceConfig> pills;
        int hovered;
        std::string line;
    };
    const Step steps[] = {
        {{pill("One " + longer), pill("Two " + longer), pill("Three " + longer)},
         2,
         "[HOVER] idx=2 'Three " + longer + "' hardPress=false confirm=false"},
        {{pill("Only")}, 0, "[HOVER] idx=0 'Only' hardPress=false confirm=false"},
        {{pill("Only")}, 2, "[HOVER] idx=2 '?' hardPress=false confirm=false"},
        {{pill("A"), pill("B " + longer), pill("C")},
         1,
         "[HOVER] idx=1 'B " + longer + "' hardPress=false confirm=false"},
    };
    for (const Step& step : steps) {
        openOn({layer("Ring", step.pills)});
        model->hoveredSlice = std::nullopt;
        model->hoveredSlice = step.hovered;
        const auto lines = logged("[HOVER]");
        ASSERT_FALSE(lines.empty()) << step.line;
        EXPECT_EQ(lines.back(), step.line);
    }
}

}  // namespace
}  // namespace kestramond
