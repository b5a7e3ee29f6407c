/*
 * Drives the one shared haptic editor, both through its model and through its rendered controls.
 * Opening it on a moment hands over the steps and a callback that records what the editor commits,
 * while the journal records the taps that play. The tests then compare commits, steps, selection
 * and pulses, advancing the simulated clock first where taps are delayed. Window position, lab
 * dials and lab fold survive a new opening, but the selection does not.
 */
#include <gtest/gtest.h>

#include "Kestramond/feel/HapticEditor.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/Probe.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

namespace probe = platform::testing;
using platform::testing::Probe;
using Steps = std::vector<HapticStep>;
using Pulses = std::vector<std::pair<long, int>>;

class HapticEditorTest : public testing::FeelFixture {
protected:
    HapticEditor& editor() { return HapticEditor::shared(); }
    HapticEditorModel& model() { return editor().model(); }
    // Opens the editor on `moment` with `steps`, keeping what it commits.
    void open(HapticFeel moment, Steps steps) {
        // Cleared before show(), not after, so a commit made by the opening itself would stay in
        // the list and be noticed.
        commits.clear();
        editor().show(moment, std::move(steps),
                      [this](const Steps& committed) { commits.push_back(committed); });
    }
    Probe probe() {
        // Brings the views up to date with the model before they are searched. Tests call this
        // again after a change instead of keeping an old Probe.
        editor().host()->updateNow();
        return Probe(*editor().host());
    }
    // One entry per callback, in order, each holding the full list of steps rather than the
    // change.
    std::vector<Steps> commits;
};

// This test verifies the model's edits: each normalises, commits and plays; refused ones do
// nothing at all.
TEST_F(HapticEditorTest, EditsCommitAndPlayRefusalsDoNothing) {
    struct Case {
        const char* name;
        Steps start;
        std::int64_t selected;
        std::function<void(HapticEditorModel&)> edit;
        std::optional<Steps> committed;  // none: refused
        std::int64_t selectedAfter;
    };
    // These two lists sit on either side of the limit of six steps: one more fits after five, none
    // after six.
    const Steps five{{4, 0}, {5, 80}, {6, 80}, {4, 80}, {5, 80}};
    const Steps six{{4, 0}, {5, 80}, {6, 80}, {4, 80}, {5, 80}, {6, 80}};
    // In the first case step 0 (pulse 4) is selected, yet the added step takes pulse 5 from the
    // end of the list, with a wait of 80 ms. A first step has no wait, so deleting {4, 0} turns
    // {5, 80} into {5, 0}. A refused edit leaves even an invalid selection as it was, such as 3 in
    // a list of one.
    const Case cases[] = {
        {"add to five: the sixth is selected", five, 0, [](auto& m) { m.addStep(); },
         Steps{{4, 0}, {5, 80}, {6, 80}, {4, 80}, {5, 80}, {5, 80}}, 5},
        {"add to six: refused", six, 2, [](auto& m) { m.addStep(); }, std::nullopt, 2},
        {"add to an empty list: the moment's pulse, no wait",
         {},
         0,
         [](auto& m) { m.addStep(); },
         Steps{{6, 0}},
         0},
        {"delete the only step: refused",
         {{4, 0}},
         0,
         [](auto& m) { m.deleteSelected(); },
         std::nullopt,
         0},
        {"delete the first: the next starts at once",
         {{4, 0}, {5, 80}, {6, 60}},
         0,
         [](auto& m) { m.deleteSelected(); },
         Steps{{5, 0}, {6, 60}},
         0},
        {"delete the last: the selection follows",
         {{4, 0}, {5, 80}, {6, 60}},
         2,
         [](auto& m) { m.deleteSelected(); },
         Steps{{4, 0}, {5, 80}},
         1},
        {"a pulse for the selected step",
         {{4, 0}, {5, 80}},
         1,
         [](auto& m) { m.setPulse(16); },
         Steps{{4, 0}, {16, 80}},
         1},
        {"a pulse with no valid selection: refused",
         {{4, 0}},
         3,
         [](auto& m) { m.setPulse(16); },
         std::nullopt,
         3},
        {"back to the app's own",
         {{4, 0}, {5, 80}},
         1,
         [](auto& m) { m.resetToApp(); },
         Steps{{6, 0}},
         0},
        {"a preset",
         {{4, 0}},
         0,
         [](auto& m) { m.choosePreset(4); },
         Steps{{4, 0}, {5, 70}, {6, 70}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(HapticFeel::fire, c.start);
        // Set after opening, because opening puts the selection back to 0.
        model().selected = c.selected;
        journal().clear();
        c.edit(model());
        // Gives the delayed taps time to play. The longest pattern here has five waits of 80 ms,
        // so its last tap comes at 400 ms.
        advance(1);
        if (c.committed) {
            EXPECT_EQ(commits, std::vector<Steps>{*c.committed});
            EXPECT_EQ(model().steps(), *c.committed);
            // One pulse per step: the six-step result must give 6 pulses, and playing it twice
            // would give 12.
            EXPECT_EQ(pulses().size(), c.committed->size()) << "played once";
        } else {
            EXPECT_TRUE(commits.empty());
            // A refusal must leave the steps, the commits and the trackpad untouched, so all three
            // are checked.
            EXPECT_EQ(model().steps(), c.start);
            EXPECT_TRUE(pulses().empty());
        }
        EXPECT_EQ(model().selected(), c.selectedAfter);
    }
}

// This test verifies the two texts of a pattern.
TEST_F(HapticEditorTest, SummaryAndSentence) {
    open(HapticFeel::tick, {{4, 0}});
    EXPECT_EQ(model().summary(), "1 tap");
    open(HapticFeel::tick, {{4, 0}, {4, 80}});
    EXPECT_EQ(model().summary(), "2 taps \u00b7 80 ms");
    open(HapticFeel::tick, {{4, 0}, {5, 70}, {6, 70}});
    // The time is the sum of the waits, 0 + 70 + 70 = 140 ms. A single tap has none, so its
    // summary shows no time.
    EXPECT_EQ(model().summary(), "3 taps \u00b7 140 ms");
    EXPECT_EQ(HapticEditorModel::sentence({{4, 0}, {5, 70}, {6, 70}}),
              "Light tap \u2192 70 ms \u2192 Medium tap \u2192 70 ms \u2192 Strong tap");
    EXPECT_EQ(HapticEditorModel::sentence({{15, 0}}), "Soft thud");
    EXPECT_EQ(HapticEditorModel::sentence({}), "");
}

// This test verifies the window: one, re-aimed for each moment, its title following, the lab's
// dials kept.
TEST_F(HapticEditorTest, OneWindowReAimedForEachMoment) {
    open(HapticFeel::fire, HapticPattern::presets()[4].steps);
    auto window = editor().window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title(), "Feeling for \u201cA pill fires\u201d");
    EXPECT_EQ(window->frame().size, (platform::Size{640, 560}));
    // Moves the selection off 0, so that the check after the next opening proves it was reset.
    model().selected = 1;
    probe::snapshotPng(*editor().host(), "haptic-editor", 2, "feel");
    model().labA = 1.5;
    window->setFrameOrigin({300, 200});
    open(HapticFeel::cancel, {{2, 0}});
    EXPECT_EQ(editor().window(), window);
    EXPECT_EQ(window->title(), "Feeling for \u201cRefused or cancelled\u201d");
    EXPECT_EQ(window->frame().origin, (platform::Point{300, 200}));
    EXPECT_EQ(model().labA(), 1.5);
    EXPECT_EQ(model().selected(), 0);
    EXPECT_TRUE(probe().exists(probe::text("An action refused, cancelled or undone")));
    EXPECT_TRUE(commits.empty()) << "aiming commits nothing";
}

// This test verifies the views: the add card up to six steps, the inspector's caption, wait row
// and remove button, selecting without playing, and the wait slider committing once on release.
TEST_F(HapticEditorTest, TheViewsFollowThePattern) {
    open(HapticFeel::fire, {{4, 0}});
    EXPECT_TRUE(probe().exists(probe::text("THIS STEP \u2014 its tap")));
    // The first step starts at once, so it has no wait to set, and the only step of a pattern
    // cannot be removed.
    EXPECT_FALSE(probe().exists(probe::tag("wait")));
    EXPECT_FALSE(probe().exists(probe::tag("remove step")));
    EXPECT_TRUE(probe().exists(probe::text("1 tap")));

    open(HapticFeel::fire, {{4, 0}, {5, 80}, {6, 80}, {4, 80}, {5, 80}});
    // The strip scrolls sideways to its add card.
    probe().find(probe::tag("step 0")).scroll(600, 0);
    probe().find(probe::tag("add step")).press();
    EXPECT_EQ(model().steps().size(), 6u);
    EXPECT_EQ(model().selected(), 5);
    EXPECT_FALSE(probe().exists(probe::tag("add step")));

    // Selecting a step plays and commits nothing.
    probe().find(probe::tag("step 4")).scroll(-1000, 0);
    // Adding the step committed and started the six-tap pattern. The clock must run before the
    // journal is cleared, or the late taps of that pattern would be blamed on the selection below.
    commits.clear();
    advance(1);
    journal().clear();
    probe().find(probe::tag("step 0")).press();
    advance(1);
    EXPECT_EQ(model().selected(), 0);
    EXPECT_TRUE(commits.empty());
    EXPECT_TRUE(pulses().empty());
    EXPECT_TRUE(probe().exists(probe::text("THIS STEP \u2014 its tap")));
    EXPECT_TRUE(probe().exists(probe::tag("remove step")));

    // The wait: live while dragged, committed and played once when let go.
    probe().find(probe::tag("step 1")).press();
    EXPECT_TRUE(probe().exists(probe::text("THIS STEP \u2014 its tap, and the wait before it")));
    probe().find(probe::tag("wait")).setValue(200);
    advance(1);
    // Stops the test here if nothing was committed, since the next line indexes the first commit.
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(static_cast<double>(commits[0][1].gapMs), 200, 2);
    // The journal was last cleared before step 0 was selected, so exactly six pulses also proves
    // that selecting step 1 played nothing. The last tap comes at 200 + 4 * 80 = 520 ms.
    EXPECT_EQ(pulses().size(), 6u);
    // Reads the wait from the model rather than expecting 200, because the slider may land up to 2
    // ms away.
    EXPECT_TRUE(probe().exists(probe::text(std::to_string(model().steps()[1].gapMs) + " ms")));

    // A pulse chip of the grid, and the remove button.
    probe().find(probe::tag("pulse 15")).press();
    // Step 1 is still selected, so the chip changes that step, and the remove button below deletes
    // it.
    EXPECT_EQ(model().steps()[1].pulse, 15);
    probe().find(probe::tag("remove step")).press();
    EXPECT_EQ(model().steps().size(), 5u);
    // A preset.
    probe().find(probe::tag("preset Heartbeat")).press();
    EXPECT_EQ(model().steps(), (Steps{{6, 0}, {5, 140}}));
}

// This test verifies the lab: folded at first, its fold kept between openings, the try plays the
// selected pulse with the dials' values and stores nothing.
TEST_F(HapticEditorTest, TheLab) {
    open(HapticFeel::tick, {{4, 0}, {5, 80}});
    EXPECT_FALSE(probe().exists(probe::tag("lab A")));
    probe().find(probe::tag("lab fold")).press();
    EXPECT_TRUE(probe().exists(probe::tag("lab A")));
    open(HapticFeel::snap, {{6, 0}, {3, 80}});
    EXPECT_TRUE(probe().exists(probe::tag("lab A"))) << "the fold stays as the user left it";
    // Both values are exact in binary floating point, so the recorded floats can be compared for
    // equality.
    model().labA = 0.5;
    model().labB = 2.25;
    EXPECT_TRUE(probe().exists(probe::text("2.25")));
    // Selects the step with pulse 3, so the try below must play 3 and not the first step's 6.
    model().selected = 1;
    // The generation goes up with each save, so an unchanged number shows that the try stored
    // nothing.
    const auto saves = ConfigManager::shared().generation();
    probe().find(probe::text("START FROM")).scroll(0, 400);
    probe().find(probe::text("Try the selected tap with these")).press();
    runUntilIdle();
    EXPECT_EQ(pulses(), (std::vector<platform::sim::HapticActuated>{{1, 3, 0.5f, 2.25f, 0}}));
    EXPECT_TRUE(commits.empty());
    EXPECT_EQ(ConfigManager::shared().generation(), saves);
    EXPECT_TRUE(log->contains("[HAPTIC] lab pulse 3 a=0.5 b=2.25 \u2192 0"));
    // "Feel it" plays the pattern and commits nothing.
    journal().clear();
    const double start = clock().uptime();
    probe().find(probe::tag("feel it")).press();
    advance(1);
    // The first tap plays at once and the second 80 ms later, measured from the clock reading
    // taken just before the press.
    EXPECT_EQ(playedPulses(start), (Pulses{{0, 6}, {80, 3}}));
    EXPECT_TRUE(commits.empty());
}

}  // namespace
}  // namespace kestramond
