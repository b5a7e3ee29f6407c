// The demo stage, the option rows that preview on it, the submenu style picker and the
// schematic toggle card, hosted and driven through the probe.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/settings/CommitSchematic.h"
#include "Kestramond/settings/DemoStage.h"
#include "Kestramond/settings/GestureSchematic.h"
#include "Kestramond/settings/SchematicToggleCard.h"
#include "Kestramond/settings/StageOptionRow.h"
#include "Kestramond/settings/SubmenuStylePicker.h"
#include "Kestramond/settings/TriggerModeSchematic.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using platform::testing::type;

// Lets a test write its view as a lambda, so that state is declared inside `make` with `ctx.state`
// while setters and results are captured from the test's own locals. Most of those captures are by
// reference, so the locals are declared before the host and outlive it.
struct StageHostBody {
    std::function<ui::View(ui::Context&)> make;
    ui::View body(ui::Context& ctx) const { return make(ctx); }
};

// Dark, as the settings window shows these surfaces.
ui::View stageDark(ui::View content) {
    // The 12 points of padding on each side are part of the tests' arithmetic: a host 420 wide
    // leaves 396 for the content, and one 256 high leaves 232.
    return content.padding(12)
        .background(ui::ColorView(Color::rgb(0.14, 0.15, 0.17)))
        .environment(&ui::EnvironmentValues::colorScheme, platform::drawing::ColorScheme::dark);
}

// Counts overlapping matches too, because the search resumes one character after the last hit:
// "aa" is found twice in "aaa". The tests use it on a probe's dump, where each "stroke accent"
// stands for one selected tile.
std::size_t stageCount(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// The fixture adds nothing of its own; it gives the hosted tests `advance()` and `runUntilIdle()`.
// The key and equality test hosts no view and so is a plain TEST.
class StageTest : public platform::testing::PlatformFixture {};

TEST(StageDemoTest, KeysAndEquality) {
    EXPECT_EQ(StageDemo::commit("crossing").key(), "commit-crossing");
    EXPECT_EQ(StageDemo::trigger("hold").key(), "trigger-hold");
    EXPECT_EQ(StageDemo::compass("drill").key(), "compass-drill");
    EXPECT_EQ(StageDemo::pad("both").key(), "pad-both");
    EXPECT_EQ(StageDemo::gesture("charge").key(), "gesture-charge");
    // Equality needs both the case and the variant to agree: pad "tap" equals another pad "tap",
    // but trigger "tap" differs although the variant string is the same.
    EXPECT_EQ(StageDemo::pad("tap"), StageDemo::pad("tap"));
    EXPECT_NE(StageDemo::pad("tap"), StageDemo::trigger("tap"));
}

TEST_F(StageTest, TheStageKeepsASameKeyDemoAndCrossFadesAnotherOne) {
    StageDemo shown = StageDemo::commit("release");
    std::function<void(StageDemo)> show;
    // `show` is filled in by the body, so it is an empty function until the first update has run;
    // calling it earlier would throw. `shown` is only the starting demo, and later ones arrive
    // through `show`.
    ui::HostingView host(ui::View(StageHostBody{[&](ui::Context& ctx) {
        auto demo = ctx.state<StageDemo>("demo", shown);
        show = [demo](StageDemo d) { demo.set(std::move(d)); };
        return stageDark(ui::View(DemoStage{demo.get()}));
    }}));
    host.setFrame({0, 0, 420, 256});
    host.updateNow();
    Probe p(host);
    // 256 less 12 of padding above and below is 232.
    EXPECT_EQ(p.find(tag("stage-ground")).frame().height(), 232);
    EXPECT_EQ(p.find(tag("stage-ground")).frame().width(), 396);  // all the width offered
    const auto schematic = p.find(type<CommitSchematic>());
    EXPECT_EQ(schematic.frame().size, (platform::Size{330, 212}));
    platform::testing::snapshotPng(host, "stage", 2, "legends");

    // The same demo again: nothing moves.
    show(StageDemo::commit("release"));
    host.updateNow();
    advance(0.1);
    host.updateNow();
    // A cross-fade would still hold two schematics at 0.1 s, with the opacity short of 1. One
    // schematic at full opacity therefore shows that setting an equal demo started no transition.
    EXPECT_EQ(p.findAll(type<CommitSchematic>()).size(), 1u);
    EXPECT_DOUBLE_EQ(p.find(type<CommitSchematic>()).presented().opacity, 1);

    // The same variant under another case is another key: the old one fades out while the new
    // one fades in, over 0.2 s.
    show(StageDemo::trigger("release"));
    host.updateNow();
    // Half of the 0.2 s fade, so both schematics must still be in the tree. The update before it
    // starts the transition, and the one after it brings the tree up to the new time.
    advance(0.1);
    host.updateNow();
    ASSERT_EQ(p.findAll(type<CommitSchematic>()).size(), 1u);
    ASSERT_EQ(p.findAll(type<TriggerModeSchematic>()).size(), 1u);
    const double leaving = p.find(type<CommitSchematic>()).presented().opacity;
    const double entering = p.find(type<TriggerModeSchematic>()).presented().opacity;
    // The bounds only ask that each opacity is strictly under way, which leaves the test
    // independent of the easing curve.
    EXPECT_GT(leaving, 0.01);
    EXPECT_LT(leaving, 0.99);
    EXPECT_GT(entering, 0.01);
    EXPECT_LT(entering, 0.99);
    // Brings the total to 0.25 s, past the end of the fade, so the old schematic must be removed
    // and not merely transparent.
    advance(0.15);
    host.updateNow();
    EXPECT_TRUE(p.findAll(type<CommitSchematic>()).empty());
    EXPECT_DOUBLE_EQ(p.find(type<TriggerModeSchematic>()).presented().opacity, 1);
}

// A row of tiles bound to state the test reads back.
struct StageRowRecord {
    // Both the starting selection and, once the body has run, a mirror of the current one.
    std::string selection;
    std::optional<StageDemo> hover;
    // Writes are counted apart from the values, so that writing the same value again still shows.
    int selectionWrites = 0;
    int hoverWrites = 0;
};

// Builds a stage above an option row, both driven by the same two states. `rec` is captured by
// reference and must outlive the hosted view; the options, the demo function and the starting
// selection are copied in.
ui::View stageRowHost(StageRowRecord& rec, std::vector<StageOptionRow::Option> options,
                      std::function<StageDemo(const std::string&)> demo) {
    // Copied before the body runs, because the body overwrites `rec.selection` each time it is
    // evaluated.
    const std::string initial = rec.selection;
    return ui::View(StageHostBody{[&rec, options, demo, initial](ui::Context& ctx) {
        auto selection = ctx.state<std::string>("selection", initial);
        auto hover = ctx.state<std::optional<StageDemo>>("hover", std::nullopt);
        rec.selection = selection.get();
        rec.hover = hover.get();
        // The getter reads the state and the setter counts, mirrors and then stores. The mirror
        // has to be taken before `v` is moved from.
        ui::Binding<std::string> pick{[selection] { return selection.get(); },
                                      [selection, &rec](std::string v) {
                                          ++rec.selectionWrites;
                                          rec.selection = v;
                                          selection.set(std::move(v));
                                      }};
        ui::Binding<std::optional<StageDemo>> preview{[hover] { return hover.get(); },
                                                      [hover, &rec](std::optional<StageDemo> v) {
                                                          ++rec.hoverWrites;
                                                          rec.hover = v;
                                                          hover.set(std::move(v));
                                                      }};
        // The hovered demo wins; without one the stage falls back to the trigger demo of the
        // selected id. That fallback does not go through `demo`, so even a row whose tiles map to
        // pad demos shows a trigger demo while nothing is hovered.
        return stageDark(ui::VStack(
            {ui::View(DemoStage{hover.get().value_or(StageDemo::trigger(selection.get()))}),
             ui::View(StageOptionRow{options, pick, demo, preview})},
            12));
    }});
}

// The first string of each option is its id: it is what a click writes to the selection, what the
// demo function receives, and the ending of the tile's tag, as in "stage-option-hold".
const std::vector<StageOptionRow::Option> kTriggerOptions = {
    {"toggle", "Toggle", "Tap to open, tap again to close."},
    {"hold", "Hold", "Hold to open, release on a pill to fire it."},
    {"smart", "Smart", "A quick tap leaves the ring open; a held press commits on release."},
};

TEST_F(StageTest, ClickingATileSelectsItAndPointingPreviewsItsDemo) {
    StageRowRecord rec{"hold", std::nullopt, 0, 0};
    ui::HostingView host(stageRowHost(
        rec, kTriggerOptions, [](const std::string& id) { return StageDemo::trigger(id); }));
    host.setFrame({0, 0, 560, 360});
    host.updateNow();
    Probe p(host);
    EXPECT_EQ(stageCount(p.dump(), "stroke accent"), 1u);  // the selected tile
    // The tiles share the row's width.
    const double w = p.find(tag("stage-option-toggle")).frame().width();
    EXPECT_NEAR(p.find(tag("stage-option-smart")).frame().width(), w, 0.01);
    // 560 less 24 of padding and 20 between the tiles is 516, or 172 for each of the three.
    EXPECT_NEAR(w, (560 - 24 - 20) / 3.0, 0.01);
    platform::testing::snapshotPng(host, "stage-options", 2, "legends");

    p.find(text("Smart")).press();
    host.updateNow();
    EXPECT_EQ(rec.selection, "smart");
    EXPECT_EQ(rec.selectionWrites, 1);
    EXPECT_EQ(rec.hoverWrites, 0) << "a click does not preview";

    // Straight from one tile to the next: the preview stays on the second.
    p.find(tag("stage-option-toggle")).hover();
    host.updateNow();
    EXPECT_EQ(rec.hover, StageDemo::trigger("toggle"));
    // At least one, not exactly one: the stage may still be fading from the "smart" demo to the
    // "toggle" demo, and both are drawn by the same schematic type.
    EXPECT_EQ(p.findAll(type<TriggerModeSchematic>()).size() >= 1, true);
    // No explicit `unhover()` on the first tile comes before this, so its leaving and the second
    // tile's entering belong to one pointer move.
    p.find(tag("stage-option-hold")).hover();
    host.updateNow();
    EXPECT_EQ(rec.hover, StageDemo::trigger("hold"));
    p.find(tag("stage-option-hold")).unhover();
    host.updateNow();
    EXPECT_EQ(rec.hover, std::nullopt);
}

TEST_F(StageTest, LeavingATileClearsOnlyItsOwnPreview) {
    // Two tiles with the same demo: leaving either clears what the other set.
    StageRowRecord rec{"a", std::nullopt, 0, 0};
    ui::HostingView host(
        stageRowHost(rec, {{"a", "A", "first"}, {"b", "B", "second"}, {"c", "C", "third"}},
                     [](const std::string& id) {
                         // "a" and "b" give equal demos, so their previews cannot be told apart by
                         // value; "c" gives a different one.
                         return id == "c" ? StageDemo::pad("tap") : StageDemo::pad("press");
                     }));
    host.setFrame({0, 0, 560, 360});
    host.updateNow();
    Probe p(host);
    p.find(tag("stage-option-a")).hover();
    host.updateNow();
    EXPECT_EQ(rec.hover, StageDemo::pad("press"));
    p.find(tag("stage-option-b")).hover();
    host.updateNow();
    p.find(tag("stage-option-b")).unhover();
    host.updateNow();
    EXPECT_EQ(rec.hover, std::nullopt);

    // From "a" to "c": the preview ends on "c" whatever "a" had set.
    p.find(tag("stage-option-a")).hover();
    host.updateNow();
    p.find(tag("stage-option-c")).hover();
    host.updateNow();
    // Only the final value is checked, not how many hover writes it took to get there.
    EXPECT_EQ(rec.hover, StageDemo::pad("tap"));
}

TEST_F(StageTest, AnEmptyRowDrawsNothingAndAnUnknownSelectionMarksNoTile) {
    // "none" matches no option id, so no tile may carry the accent stroke.
    StageRowRecord rec{"none", std::nullopt, 0, 0};
    ui::HostingView host(stageRowHost(
        rec, kTriggerOptions, [](const std::string& id) { return StageDemo::trigger(id); }));
    host.setFrame({0, 0, 560, 360});
    host.updateNow();
    Probe p(host);
    EXPECT_EQ(stageCount(p.dump(), "stroke accent"), 0u);

    StageRowRecord empty{"hold", std::nullopt, 0, 0};
    ui::HostingView bare(
        stageRowHost(empty, {}, [](const std::string& id) { return StageDemo::trigger(id); }));
    bare.setFrame({0, 0, 560, 360});
    bare.updateNow();
    Probe q(bare);
    EXPECT_FALSE(q.exists(tag("stage-option-hold")));
    // Neither counter ever goes down, so a sum of zero means that neither binding was written.
    EXPECT_EQ(empty.selectionWrites + empty.hoverWrites, 0);
}

TEST_F(StageTest, ThePickerSetsTheStyleToTheTileClicked) {
    std::string style = "centered";
    int writes = 0;
    ui::HostingView host(ui::View(StageHostBody{[&](ui::Context& ctx) {
        auto value = ctx.state<std::string>("style", style);
        // `style` seeds the state and then mirrors it, so after a press it is current only once
        // the host has updated.
        style = value.get();
        return stageDark(
            ui::View(SubmenuStylePicker{ui::Binding<std::string>{[value] { return value.get(); },
                                                                 [value, &writes](std::string v) {
                                                                     ++writes;
                                                                     value.set(std::move(v));
                                                                 }}}));
    }}));
    host.setFrame({0, 0, 560, 300});
    host.updateNow();
    Probe p(host);
    EXPECT_EQ(stageCount(p.dump(), "stroke accent"), 0u) << "\"centered\" is neither tile";
    EXPECT_TRUE(p.exists(
        text("The folder opens as a new level — the ring is replaced. Stacks endlessly.")));
    // One schematic for each of the two styles, whichever is selected.
    EXPECT_EQ(p.findAll(type<SubmenuSchematic>()).size(), 2u);
    EXPECT_EQ(p.findAll(type<SubmenuSchematic>())[0].frame().height(), 118);

    p.find(text("Satellite ring")).press();
    host.updateNow();
    EXPECT_EQ(style, "satellite");
    EXPECT_EQ(stageCount(p.dump(), "stroke accent"), 1u);
    // Pressing the selected tile must not clear it: the write count goes from 1 to 2 while the
    // style stays "satellite".
    p.find(text("Satellite ring")).press();
    host.updateNow();
    EXPECT_EQ(writes, 2) << "the selected tile writes its id again";
    p.find(text("Drill in")).press();
    host.updateNow();
    EXPECT_EQ(style, "drill");
    advance(3);  // half a loop: both tiles open
    host.updateNow();
    platform::testing::snapshotPng(host, "submenu-picker", 2, "legends");
}

TEST_F(StageTest, TheToggleCardGreysItsSchematicAndCallsOnFlipForEveryChange) {
    int flips = 0;
    std::function<void(bool)> writeElsewhere;
    ui::HostingView host(ui::View(StageHostBody{[&](ui::Context& ctx) {
        auto on = ctx.state<bool>("on", true);
        // Sets the state directly, without going through the binding handed to the card, and so
        // stands for a change made outside it.
        writeElsewhere = [on](bool v) { on.set(v); };
        return stageDark(ui::View(SchematicToggleCard{
            "Folder charge",
            "Push slowly outward through a folder: it swells and opens its pills at its outer "
            "edge. Off: folders open only when the pointer enters them.",
            on.binding(), "charge", [&] { ++flips; }}));
    }}));
    host.setFrame({0, 0, 520, 160});
    host.updateNow();
    Probe p(host);
    EXPECT_EQ(flips, 0) << "not for the initial value";
    const auto schematic = p.find(tag("toggle-card-schematic"));
    EXPECT_EQ(p.find(type<GestureSchematic>()).frame().size, (platform::Size{148, 100}));
    EXPECT_DOUBLE_EQ(schematic.presented().opacity, 1);
    advance(2.7);  // the charge story with its children out
    host.updateNow();
    platform::testing::snapshotPng(host, "toggle-card-on", 2, "legends");

    p.find(platform::testing::control(ui::ControlInfo::Kind::toggle)).toggle();
    host.updateNow();
    // The flip count is read only after pending work has run, here and after the outside change
    // below.
    runUntilIdle();
    EXPECT_EQ(flips, 1);
    advance(0.1);
    host.updateNow();
    const double half = p.find(tag("toggle-card-schematic")).presented().opacity;
    // Opacity runs from 1 when on to 0.3 when off, so a value strictly between the two shows an
    // animated change and not a jump.
    EXPECT_GT(half, 0.3);
    EXPECT_LT(half, 1);
    // 0.25 s in all since the toggle, by which time the fade must have settled at its end values.
    advance(0.15);
    host.updateNow();
    EXPECT_NEAR(p.find(tag("toggle-card-schematic")).presented().opacity, 0.3, 1e-6);
    EXPECT_NEAR(p.find(tag("toggle-card-schematic")).presented().grayscale, 1, 1e-6);
    platform::testing::snapshotPng(host, "toggle-card-off", 2, "legends");

    // Another writer's change calls it too.
    writeElsewhere(true);
    host.updateNow();
    runUntilIdle();
    EXPECT_EQ(flips, 2);
}

TEST_F(StageTest, ALongCardDescriptionWrapsAndKeepsTheSchematicFrame) {
    std::string words;
    // Sixty words of five characters each, space included: 300 characters, far more than fits on
    // two lines beside the schematic.
    for (int i = 0; i < 60; ++i) words += "word ";
    // No state is needed here: the binding is constant and the callback is left empty.
    ui::HostingView host(ui::View(
        SchematicToggleCard{"Arm fill", words, ui::Binding<bool>::constant(true), "armfill", {}}));
    host.setFrame({0, 0, 520, 400});
    host.updateNow();
    Probe p(host);
    // The text is looked up by its whole string, trailing space included, and must take at least
    // three lines.
    EXPECT_GT(p.find(text(words)).lineCount(), 2);
    // The same size as in the toggle test, so a longer description takes no room from the
    // schematic.
    EXPECT_EQ(p.find(type<GestureSchematic>()).frame().size, (platform::Size{148, 100}));
}

}  // namespace
}  // namespace kestramond::testing
