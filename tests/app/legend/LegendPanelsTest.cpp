// The legend and toggles faces, the toggles pane's flips (the saved configuration, the toggle
// statistics and the haptic), and the side panel window on one and two screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/legend/LegendView.h"
#include "Kestramond/legend/LegendWindowController.h"
#include "Kestramond/legend/TogglesView.h"
#include "Kestramond/usage/ToggleStats.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/legend/LegendFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Rect;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

class LegendPanelsTest : public LegendFixture {
protected:
    // Counts every haptic in the journal, so a test that wants the pulses of one action clears the
    // journal just before it.
    std::size_t pulses() { return journal().effects<platform::sim::HapticActuated>().size(); }
    // Reads the file from disk instead of asking ToggleStats, which shows that a flip was written
    // out and not just kept in memory. A failed read gives a default Json, so tests look for the
    // key before they index into it.
    platform::Json statsFile() {
        const auto read =
            platform::Files::read(ConfigManager::shared().configDir() / ToggleStats::kFileName);
        return read.ok() ? platform::parseJson(read.bytes) : platform::Json();
    }
};

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t legendCount(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// -- the faces -------------------------------------------------------------------------------

TEST_F(LegendPanelsTest, TheLegendCardIs532WideAndItsMarginIsOutsideIt) {
    std::vector<bool> heard;
    // The callback gets true when the pointer enters the card and false when it leaves; the list
    // keeps the order as well as the number of calls.
    ui::HostingView host(ui::View(LegendView{[&](bool in) { heard.push_back(in); }}));
    const platform::Size size = host.fittingSize();
    EXPECT_DOUBLE_EQ(size.width, 532);
    // The host takes exactly its fitting size, so that whatever the card leaves free is its own
    // margin and not spare room.
    host.setFrame({{0, 0}, size});
    host.updateNow();
    Probe p(host);
    const Rect card = p.find(tag("legend-card")).frame();
    // A margin of 6 on each side: 532 - 2 × 6 = 520 wide, and 12 less than the host in height.
    EXPECT_EQ(card, (Rect{6, 6, 520, size.height - 12}));
    // The two columns split the inside evenly; the divider runs the taller one's height.
    const Rect objects = p.find(tag("legend-objects")).frame();
    const Rect gestures = p.find(tag("legend-gestures")).frame();
    const Rect divider = p.find(tag("legend-divider")).frame();
    EXPECT_NEAR(objects.width(), gestures.width(), 1e-9);
    EXPECT_NEAR(divider.width(), 0.5, 1e-9);
    EXPECT_NEAR(divider.height(), std::max(objects.height(), gestures.height()), 1e-6);
    // The divider's middle lies halfway between the right edge of the left column and the left
    // edge of the right one, so the gaps on both sides are equal.
    EXPECT_NEAR(divider.midX(), (objects.maxX() + gestures.minX()) / 2, 1e-6);
    // No explanation is cut short.
    EXPECT_EQ(legendCount(p.dump(), "…"), 0u);
    EXPECT_TRUE(
        p.exists(text("Back on the pill — red ✕. Click it or release there: everything closes.")));
    EXPECT_TRUE(p.exists(platform::testing::symbol("circle.dashed.inset.filled")));
    platform::testing::snapshotPng(host, "legend-card", 2, "legends");

    p.find(tag("legend-card")).hover();
    p.find(tag("legend-card")).unhover();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // A same height on every build.
    ui::HostingView again(ui::View(LegendView{}));
    // The second view is built without a callback, so this also shows that the height doesn't
    // depend on one being set.
    EXPECT_DOUBLE_EQ(again.fittingSize().height, size.height);
}

TEST_F(LegendPanelsTest, BothChipsShareTheCapsule) {
    ui::HostingView legend(ui::View(LegendChipView{}));
    ui::HostingView toggles(ui::View(TogglesChipView{}));
    // Both chips carry the tag "legend-chip", the toggles one included, so one loop can measure
    // the two.
    for (ui::HostingView* host : {&legend, &toggles}) {
        const platform::Size size = host->fittingSize();
        host->setFrame({{0, 0}, size});
        host->updateNow();
        Probe p(*host);
        const Rect capsule = p.find(tag("legend-chip")).frame();
        EXPECT_EQ(capsule.origin, (platform::Point{6, 6}));
        // The capsule starts at 6,6 and is 12 smaller than the host each way, which leaves the
        // same margin of 6 on the far sides.
        EXPECT_NEAR(capsule.width(), size.width - 12, 1e-9);
        EXPECT_NEAR(capsule.height(), size.height - 12, 1e-9);
    }
    Probe p(legend);
    EXPECT_TRUE(p.exists(text("Legend")));
    EXPECT_TRUE(p.exists(platform::testing::symbol("questionmark.circle.fill")));
    EXPECT_TRUE(Probe(toggles).exists(text("Toggles")));
    EXPECT_TRUE(Probe(toggles).exists(platform::testing::symbol("switch.2")));
    platform::testing::snapshotPng(legend, "legend-chip", 2, "legends");
}

// -- the toggles pane ------------------------------------------------------------------------

TEST_F(LegendPanelsTest, AFlipSavesOneFieldOfTheLiveConfigurationRecordsItAndFeelsSnap) {
    // The pane is built before the configuration is edited below, and that order is the point: a
    // pane that saved its own early copy would undo the new pill size.
    ui::HostingView host(ui::View(TogglesView{}));
    host.setFrame({{0, 0}, host.fittingSize()});
    host.updateNow();
    Probe p(host);
    EXPECT_DOUBLE_EQ(host.fittingSize().width, 532);
    // Changed elsewhere after the pane was built: kept by the flip.
    editConfig([](RadialConfig& c) { c.appearance.pillSize = 70; });
    // Taken after the edit, so that comparing the whole configuration later catches a lost pill
    // size as well as any other field the flip should have left alone.
    const RadialConfig before = live();
    journal().clear();
    ASSERT_TRUE(p.find(tag("toggle-switch-rigid-pills")).press());
    advance(1);
    RadialConfig expected = before;
    expected.rigidPillContent = !before.rigidPillContent;
    EXPECT_EQ(live(), expected);
    EXPECT_EQ(pulses(), 1u);
    const platform::Json stats = statsFile();
    ASSERT_TRUE(stats.contains("rigid-pills"));
    EXPECT_EQ(stats["rigid-pills"]["flips"], 1);
    // The recorded state is the one the switch was flipped to, not the one it left.
    EXPECT_EQ(stats["rigid-pills"]["lastState"], expected.rigidPillContent);
    EXPECT_TRUE(stats["rigid-pills"].contains("lastFlip"));
    // Clicking the title does nothing.
    p.find(text("Rigid pills")).press();
    advance(1);
    EXPECT_EQ(live(), expected);
    EXPECT_EQ(ToggleStats::shared().entries().at("rigid-pills").flips, 1);

    // Flipping back later adds the time spent in the state left (11 s since the flip).
    advance(9);
    // The clock has moved 1 + 1 + 9 = 11 s since the first flip. The advance after this press
    // comes too late to count.
    ASSERT_TRUE(p.find(tag("toggle-switch-rigid-pills")).press());
    advance(1);
    const auto& entry = ToggleStats::shared().entries().at("rigid-pills");
    EXPECT_EQ(entry.flips, 2);
    // The time goes to the state being left. If the first flip turned the switch on, the 11 s are
    // in onSeconds, otherwise in offSeconds.
    EXPECT_NEAR(expected.rigidPillContent ? entry.onSeconds : entry.offSeconds, 11, 1e-6);
    EXPECT_EQ(live().rigidPillContent, before.rigidPillContent);
}

TEST_F(LegendPanelsTest, TheStylePickerRecordsEveryChoiceAndTheSnapFeelCanBeOff) {
    editConfig([](RadialConfig& c) {
        // A style that matches no option leaves the picker without a selected one, so each green
        // fill counted below belongs to a switch.
        c.submenuStyle = "spiral";  // none of the three
        c.hapticFeelsOff = {"snap"};
    });
    ui::HostingView host(ui::View(TogglesView{}));
    host.setFrame({{0, 0}, host.fittingSize()});
    host.updateNow();
    Probe p(host);
    // The dump is searched for the start of the fill colour as text, so a change of that green or
    // of the dump's number format breaks this count.
    EXPECT_EQ(legendCount(p.dump(), "fill rgba(0.20, 0.78, 0.35"), 3u)
        << "the three switches on, no style option";
    journal().clear();
    ASSERT_TRUE(p.find(tag("submenu-option-centered")).press());
    advance(1);
    EXPECT_EQ(live().submenuStyle, "centered");
    // The option is already chosen, yet the press is recorded again: two flips, both with the
    // state true. Switches alternate their state; options don't.
    ASSERT_TRUE(p.find(tag("submenu-option-centered")).press());
    advance(1);
    EXPECT_EQ(ToggleStats::shared().entries().at("submenu-centered").flips, 2);
    EXPECT_EQ(ToggleStats::shared().entries().at("submenu-centered").lastState, true);
    EXPECT_EQ(pulses(), 0u) << "snap is switched off";
    // The label is spelled "Centred" while the stored value is "centered", so the two can't be
    // swapped in the code.
    EXPECT_EQ(legendCount(p.dump(), "Text \"Centred\""), 1u);
}

TEST_F(LegendPanelsTest, TheMoreLineShowsTheGroupsOnADoubleClickOnly) {
    ui::HostingView host(ui::View(TogglesView{}));
    // A fixed height of 1400 keeps the host's frame the same while the groups open; it is fitted
    // to its content only before the snapshot.
    host.setFrame({0, 0, 532, 1400});
    host.updateNow();
    Probe p(host);
    // Searches the tree anew at each call, so the count follows the pane as it opens and closes.
    const auto rows = [&] {
        return p.findAll(platform::testing::typeNamed("LegendToggleRow")).size();
    };
    EXPECT_EQ(rows(), 4u);
    const std::size_t writes = journal().entries().size();
    p.find(tag("toggles-more")).press();
    advance(1);
    EXPECT_EQ(rows(), 4u) << "a single click does nothing";
    // With the advance above, 2 s pass after the single click, so that it can't pair with the
    // first press of the double click.
    advance(1);
    p.find(tag("toggles-more")).press();
    p.find(tag("toggles-more")).press();
    advance(1);
    // Opening the groups adds ten rows to the four that are there from the start.
    EXPECT_EQ(rows(), 14u);
    EXPECT_TRUE(p.exists(text("•••   hide the rest")));
    for (const char* heading : {"IN USE", "NEW — UNJUDGED", "SETTLED — NEVER FLIPPED"})
        EXPECT_TRUE(p.exists(text(heading))) << heading;
    // Compares the journal's length with the one taken before the clicks, so it shows that
    // something was added, not which effect.
    EXPECT_GT(journal().entries().size(), writes) << "the snap feel";
    EXPECT_TRUE(ToggleStats::shared().entries().empty()) << "nothing recorded";
    host.setFrame({{0, 0}, host.fittingSize()});
    host.updateNow();
    platform::testing::snapshotPng(host, "toggles-open", 2, "legends");
    // Separates this double click from the earlier one, so that the four presses aren't read as
    // one series.
    advance(1);
    p.find(tag("toggles-more")).press();
    p.find(tag("toggles-more")).press();
    advance(1);
    EXPECT_EQ(rows(), 4u);
    EXPECT_TRUE(p.exists(text("•••   more (double-tap)")));
}

TEST_F(LegendPanelsTest, ToggleStatisticsContinueFromTheirFile) {
    const auto file = ConfigManager::shared().configDir() / ToggleStats::kFileName;
    const platform::Date now = platform::Clock::shared().now();
    platform::Json kept = platform::Json::object();
    // A switch that has been on for 30 s, with 5 s on and 2 s off already added up from earlier.
    // The file is written before the test first uses ToggleStats, so the record below has these
    // numbers to build on.
    kept["arm-fill"] = {{"flips", 3},
                        {"onSeconds", 5.0},
                        {"offSeconds", 2.0},
                        {"lastState", true},
                        {"lastFlip", platform::iso8601(now.adding(-30))},
                        {"lastStateSince", platform::iso8601(now.adding(-30))}};
    ASSERT_TRUE(platform::Files::write(file, platform::writeJsonPretty(kept)).ok());
    ToggleStats::shared().record("arm-fill", false);
    const auto& entry = ToggleStats::shared().entries().at("arm-fill");
    EXPECT_EQ(entry.flips, 4);
    // Turning it off closes the 30 s spent on: 5 + 30 = 35, while the off time stays at 2. The
    // tolerance leaves room for fractions of a second.
    EXPECT_NEAR(entry.onSeconds, 35, 1);
    EXPECT_DOUBLE_EQ(entry.offSeconds, 2);
    EXPECT_EQ(entry.lastState, false);
    EXPECT_EQ(statsFile()["arm-fill"]["flips"], 4);
}

TEST_F(LegendPanelsTest, AnUnreadableStatisticsFileCountsAsNone) {
    ASSERT_TRUE(platform::Files::write(ConfigManager::shared().configDir() / ToggleStats::kFileName,
                                       "{ not json")
                    .ok());
    EXPECT_TRUE(ToggleStats::shared().entries().empty());
    // Recording starts from zero and replaces the broken text: the file parses again and holds a
    // first flip.
    ToggleStats::shared().record("hub-tilt", true);
    EXPECT_EQ(statsFile()["hub-tilt"]["flips"], 1);
    EXPECT_EQ(statsFile()["hub-tilt"]["lastState"], true);
}

// -- the window ------------------------------------------------------------------------------

class LegendWindowTest : public LegendPanelsTest {
protected:
    // The host of a panel's current face.
    static ui::HostingView& faceOf(LegendWindowController& w) {
        // The cast result is dereferenced unchecked, so call this only while the panel is shown:
        // hide() leaves no content view. Call it again after each expansion or collapse instead of
        // keeping the reference.
        return *dynamic_cast<ui::HostingView*>(w.panel()->contentView());
    }
    // Stands for the ring the panels open beside; the tests move it to choose the screen, and the
    // panels take their place from that screen, not from the ring's own position on it.
    platform::Window ring{{700, 400, 300, 300},
                          platform::StyleMask::borderless,
                          platform::BackingStore::buffered,
                          false};
};

TEST_F(LegendWindowTest, BothPanelsStandInTheTopLeftOfTheRingsScreen) {
    // A second screen to the right; the ring on it.
    desktop().addScreen({{1512, 0, 1440, 900}, {1512, 0, 1440, 875}, 2});
    // From x 2000 to 2300 the ring lies wholly on the second screen, which spans 1512 to 2952.
    ring.setFrame({2000, 300, 300, 300}, false);
    LegendWindowController legend(LegendPane::legend), toggles(LegendPane::toggles);
    std::vector<Rect> legendFrames, togglesFrames;
    // Set before the first show, so that the frame reported by that show is in the list too.
    legend.onFrameChange = [&](Rect r) { legendFrames.push_back(r); };
    toggles.onFrameChange = [&](Rect r) { togglesFrames.push_back(r); };
    toggles.show(&ring);
    legend.show(&ring);
    ASSERT_NE(legend.panel(), nullptr);
    EXPECT_TRUE(legend.panel()->isVisible());
    EXPECT_EQ(legend.panel()->level(), 102);
    EXPECT_EQ(legend.panel()->collectionBehavior(), 0x109u);
    EXPECT_EQ(legend.panel()->styleMask(), platform::StyleMask::nonactivatingPanel);
    EXPECT_FALSE(legend.panel()->wantsMain);
    EXPECT_TRUE(StationarySpace::isPinned(*legend.panel()));
    const Rect chip = legend.panel()->frame();
    EXPECT_EQ(chip.minX(), 1512 + 8);
    // The y axis points up, so maxY is the top edge: 8 below the visible frame's top at 875, not
    // below the screen's at 900.
    EXPECT_EQ(chip.maxY(), 875 - 8);
    EXPECT_EQ(chip.size, legend.collapsedSize());
    // 1440 wide: the toggles stand 548 right of the screen's left edge.
    EXPECT_EQ(toggles.panel()->frame().minX(), 1512 + 548);
    EXPECT_EQ(legendFrames, std::vector<Rect>{chip});
    EXPECT_TRUE(legend.contains(chip.center()));
    EXPECT_FALSE(legend.contains({chip.maxX() + 1, chip.midY()}));

    // Onto the chip: expanded in place, the top-left corner kept.
    Probe(faceOf(legend)).find(tag("legend-chip")).hover();
    EXPECT_TRUE(legend.isExpanded());
    const Rect card = legend.panel()->frame();
    EXPECT_EQ(card.size, legend.expandedSize());
    EXPECT_DOUBLE_EQ(card.width(), 532);
    EXPECT_EQ(card.minX(), chip.minX());
    EXPECT_EQ(card.maxY(), chip.maxY());
    // Off the card: back to the chip.
    Probe(faceOf(legend)).find(tag("legend-card")).hover();
    Probe(faceOf(legend)).find(tag("legend-card")).unhover();
    EXPECT_FALSE(legend.isExpanded());
    EXPECT_EQ(legend.panel()->frame(), chip);
    // Each change of size is reported once, with the collapse giving back the very frame the chip
    // had before.
    EXPECT_EQ(legendFrames, (std::vector<Rect>{chip, card, chip}));

    // A show on an expanded panel collapses it; one panel per controller, ever.
    ZonePanel* made = legend.panel();
    Probe(faceOf(legend)).find(tag("legend-chip")).hover();
    legend.show(&ring);
    EXPECT_FALSE(legend.isExpanded());
    EXPECT_EQ(legend.panel(), made);
    EXPECT_EQ(legend.panel()->frame(), chip);

    legend.hide();
    EXPECT_FALSE(legend.panel()->isVisible());
    EXPECT_EQ(legend.panel()->contentView(), nullptr);
    // An empty rectangle tells the listener that the panel no longer covers anything, and
    // contains() agrees, even for the point where the chip's centre was.
    EXPECT_EQ(legendFrames.back(), Rect{});
    EXPECT_FALSE(legend.contains(chip.center()));
}

TEST_F(LegendWindowTest, TheTogglesLeftEdgeIsClampedToTheScreen) {
    struct Case {
        const char* name;
        double screenWidth;
        double expandedWidth;  // of the toggles pane: 532
        double left;
    };
    // The pane is 532 wide: 548 fits on 1440; on 1000, 1000 - 532 - 8; on 500, the left inset.
    const Case cases[] = {
        {"wide", 1440, 532, 548}, {"narrow", 1000, 532, 460}, {"tiny", 500, 532, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop().setScreens({{{0, 0, c.screenWidth, 800}, {0, 0, c.screenWidth, 775}, 2}});
        ring.setFrame({10, 10, 100, 100}, false);
        LegendWindowController toggles(LegendPane::toggles);
        toggles.show(&ring);
        EXPECT_DOUBLE_EQ(toggles.expandedSize().width, c.expandedWidth);
        // The panel is still collapsed here, yet its left edge already allows for the expanded
        // width: on the narrow screen 460 + 532 + 8 = 1000. Expanding can then keep the corner in
        // place.
        EXPECT_DOUBLE_EQ(toggles.panel()->frame().minX(), c.left);
        toggles.hide();
    }
}

TEST_F(LegendWindowTest, HideBeforeAnyShowReportsZeroAndMakesNoPanel) {
    LegendWindowController legend(LegendPane::legend);
    std::vector<Rect> frames;
    legend.onFrameChange = [&](Rect r) { frames.push_back(r); };
    legend.hide();
    EXPECT_EQ(legend.panel(), nullptr);
    // One report even though nothing was shown, so a listener gets the empty rectangle whether or
    // not a panel was ever made.
    EXPECT_EQ(frames, std::vector<Rect>{Rect{}});
    // The origin is the corner of the empty rectangle itself, the likeliest point to be taken as
    // inside by mistake.
    EXPECT_FALSE(legend.contains({0, 0}));
}

TEST_F(LegendWindowTest, TheTogglesPaneRereadsTheConfigurationOnEveryExpansion) {
    LegendWindowController toggles(LegendPane::toggles);
    toggles.show(&ring);
    Probe(faceOf(toggles)).find(tag("legend-chip")).hover();
    {
        // This probe lives only as long as the first expansion; the pane is probed afresh after
        // the next one.
        Probe p(faceOf(toggles));
        p.find(tag("toggles-more")).press();
        p.find(tag("toggles-more")).press();
        EXPECT_TRUE(p.exists(text("IN USE")));
        p.find(tag("legend-card")).hover();
        p.find(tag("legend-card")).unhover();
    }
    // Edited while the panel is collapsed, so only a new reading at the next expansion can pick
    // the change up.
    editConfig([](RadialConfig& c) { c.slowAnimations = !c.slowAnimations; });
    Probe(faceOf(toggles)).find(tag("legend-chip")).hover();
    Probe p(faceOf(toggles));
    EXPECT_FALSE(p.exists(text("IN USE"))) << "the groups hidden again";
    // Read after the edit. Say the setting went from false to true: a pane still holding false
    // would write true, changing nothing, and the last check would fail.
    const bool on = live().slowAnimations;
    ASSERT_TRUE(p.find(tag("toggle-switch-slow-animations")).press());
    advance(1);
    EXPECT_EQ(live().slowAnimations, !on) << "flipped from the value read at this expansion";
}

}  // namespace
}  // namespace kestramond::testing
