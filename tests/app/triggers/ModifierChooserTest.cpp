// The modifier chooser strip: built for a key or the pad tap, placed, picked from, closed by the
// same hold, a click elsewhere or a trigger going down, with its veil, sounds and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../shell/TriggerFixture.h"
#include "Kestramond/menu/ModifierChooserPanel.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Screen.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

using Target = ModifierChooser::Target;
using platform::Point;
using platform::Rect;

class ModifierChooserTest : public testing::TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        delegate().installTriggerCallbacks();
        RadialMenuController::setShared(&ring());
        StandInCalls::clear();
    }
    void TearDown() override {
        RadialMenuController::setShared(nullptr);
        TriggerFixture::TearDown();
    }
    static ModifierChooserPanel& chooser() { return ModifierChooserPanel::shared(); }
    static ModifierChooserModel& model() { return *chooser().model; }
    platform::ui::HostingView& host() {
        return dynamic_cast<platform::ui::HostingView&>(*chooser().panel->contentView());
    }
    // The centre of a lane's pill on the screen (y up).
    Point pillOnScreen(const std::string& lane) {
        platform::testing::Probe probe(host());
        const Rect inHost = probe.find(platform::testing::tag("chooser." + lane)).frame();
        const Rect panel = chooser().panel->frame();
        return {panel.minX() + inHost.midX(), panel.maxY() - inHost.midY()};
    }
    // A click on the strip (this application's window) or in another application.
    void click(Point at, bool onStrip) {
        input().setDeliverToThisApplication(onStrip);
        desktop().setPointer(at);
        input().mouseDown();
        input().mouseUp();
        runUntilIdle();
    }
    std::vector<std::string> scripts() {
        std::vector<std::string> out;
        for (const auto& item : model().lanes()) out.push_back(item.slice.script.value_or(""));
        return out;
    }
    std::vector<std::string> chooserLines() {
        std::vector<std::string> out;
        for (const auto& line : logLines())
            if (line.starts_with("[CTRLKEY]") || line.starts_with("[SYSTEM]")) out.push_back(line);
        return out;
    }
    // The surfaces' cues felt on the trackpad since the last clear, in order: "navigate" for a
    // side surface's voice, "fire" for a pill that ran.
    std::vector<std::string> surfaceCalls() {
        runUntilIdle();
        std::vector<std::string> out;
        for (const auto& p : journal().effects<platform::sim::HapticActuated>()) {
            if (p.pulse == HapticFeel(HapticFeel::navigate).pulse()) out.push_back("navigate");
            if (p.pulse == HapticFeel(HapticFeel::fire).pulse()) out.push_back("fire");
        }
        return out;
    }
    // Lets the cues already asked for land first, so they are not counted after the clear.
    void clearRecords() {
        runUntilIdle();
        StandInCalls::clear();
        journal().clear();
    }
    BackdropWindow& veil() { return ring().backdropWindow(); }
    // The veil's own lines ("[VEIL…]") logged since `from` lines.
    std::vector<std::string> veilLines(std::size_t from = 0) {
        std::vector<std::string> out;
        const auto lines = logLines();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].starts_with("[VEIL")) out.push_back(lines[i]);
        return out;
    }
    static std::size_t windowIndex(const platform::Window* w) {
        const auto ordered = platform::Application::shared().orderedWindows();
        for (std::size_t i = 0; i < ordered.size(); ++i)
            if (ordered[i] == w) return i;
        return ordered.size();
    }
};

// This test verifies the choices: five pills in the strip's order with the ring's identities,
// "Compass" with the safari icon for the picker, chooser scripts for the target, the lane the
// key opens now ("off" without an entry), and the caption.
TEST_F(ModifierChooserTest, BuildsTheFiveChoicesForTheTarget) {
    change([](RadialConfig& c) {
        c.modifierMenus = {{"option", "window"}};
        c.compassIcons = {{"context", ""}, {"window", "rectangle"}};
        c.compassLabels = {{"switcher", "Switch"}};
        c.padClickTrigger = "switcher";
    });
    chooser().show(Target::modifier("option"));
    std::vector<std::tuple<std::string, std::string, std::string>> pills;
    for (const auto& item : model().lanes())
        pills.emplace_back(item.lane, item.slice.icon, item.slice.label);
    EXPECT_EQ(pills, (std::vector<std::tuple<std::string, std::string, std::string>>{
                         {"switcher", "kestramond.appmark", "Switch"},
                         {"context", "scope", "Context"},
                         {"picker", "safari", "Compass"},
                         {"main", "globe", "Universal"},
                         {"window", "rectangle", "Window"}}));
    for (const auto& item : model().lanes()) {
        EXPECT_EQ(item.slice.actionType, "system");
        EXPECT_EQ(item.slice.hotkey, "");
        EXPECT_FALSE(item.slice.children);
    }
    EXPECT_EQ(scripts(), (std::vector<std::string>{
                             "modifierOpens:option:switcher", "modifierOpens:option:context",
                             "modifierOpens:option:picker", "modifierOpens:option:main",
                             "modifierOpens:option:window"}));
    EXPECT_EQ(model().current(), "window");
    EXPECT_EQ(model().caption(), "Default menu for ⌥ Option");

    chooser().show(Target::modifier("shift"));
    EXPECT_EQ(model().current(), "off");

    chooser().show(Target::padTap());
    EXPECT_EQ(model().caption(), "Default menu for four-finger tap");
    EXPECT_EQ(scripts()[0], "padTapOpens:switcher");
    EXPECT_EQ(model().current(), "switcher");
    EXPECT_EQ(chooserLines().back(), "[CTRLKEY] chooser strip (padTapOpens) at (" +
                                         std::to_string(int(desktop().pointer().x)) + "," +
                                         std::to_string(int(desktop().pointer().y)) +
                                         ") current=switcher");
}

// This test verifies the strip's life from the user's side, step by step: what each event does
// to the caption, the current lane, the log, the sounds, the veil and the outside-click monitor.
TEST_F(ModifierChooserTest, HoldsClicksAndTriggersOpenPickAndClose) {
    const std::size_t monitorsBefore = platform::EventMonitor::count();
    auto monitors = [&] { return platform::EventMonitor::count() - monitorsBefore; };

    change([](RadialConfig& c) { c.appearance.pillSize = 40; });
    clearRecords();
    // A hold of Control: the strip opens with the open sound and takes the veil up.
    desktop().setPointer({300.7, 200.2});
    engine().onModifierHold("control");
    EXPECT_TRUE(chooser().isVisible());
    EXPECT_EQ(model().caption(), "Default menu for ⌃ Control");
    EXPECT_EQ(surfaceCalls(), std::vector<std::string>{"navigate"});
    EXPECT_EQ(veil().ringRadius, 124);
    // It grows from the strip's centre (the reveal centre, used up by the grow).
    {
        const Point centre = chooser().panel->frame().center();
        const std::string born = "[VEIL-GROW] born at (" + std::to_string(std::lround(centre.x)) +
                                 "," + std::to_string(std::lround(centre.y)) + ") ";
        const auto lines = veilLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&born](const auto& l) {
            return l.starts_with(born) && l.find("(ringRadius 124,") != std::string::npos;
        })) << born;
        EXPECT_EQ(veil().revealCentre, std::nullopt);
    }
    // The veil rises, fresh, at level 101 directly below the strip.
    ASSERT_TRUE(veil().panel);
    EXPECT_EQ(static_cast<int>(veil().panel->level()), 101);
    EXPECT_EQ(windowIndex(veil().panel.get()), windowIndex(chooser().panel.get()) + 1);
    EXPECT_EQ(veil().lastMenuPanel(), chooser().panel.get());
    EXPECT_EQ(veil().showGeneration, 1);
    EXPECT_EQ(loggedCount("[VEIL] show: alpha=0.00 carryOver=no"), 1u);
    advance(BackdropWindow::kArrival + 0.01);
    EXPECT_TRUE(veil().isUp());
    EXPECT_GT(veil().panel->alphaValue(), 0.05);
    EXPECT_TRUE(ring().sidePanelHoldsVeil());
    EXPECT_EQ(monitors(), 1u);
    EXPECT_EQ(chooserLines().back(),
              "[CTRLKEY] chooser strip (modifierOpens(control)) at (300,200) current=main");

    // Option held meanwhile: re-targeted, the open sound again, still one monitor; the veil,
    // already up, is adopted (rising to full) and re-shaped, not shown afresh.
    clearRecords();
    std::size_t linesBefore = logLines().size();
    engine().onModifierHold("option");
    EXPECT_EQ(model().caption(), "Default menu for ⌥ Option");
    EXPECT_EQ(scripts()[1], "modifierOpens:option:context");
    EXPECT_EQ(surfaceCalls(), std::vector<std::string>{"navigate"});
    EXPECT_EQ(veil().showGeneration, 2) << "adopted";
    EXPECT_TRUE(veil().panel->isAnimatingAlpha());
    {
        const auto lines = veilLines(linesBefore);
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                                 [](const auto& l) { return l.starts_with("[VEIL] show:"); }));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) {
            return l.starts_with("[VEIL-COL] confine took");
        })) << "re-shaped";
    }
    EXPECT_TRUE(veil().isUp());
    EXPECT_EQ(monitors(), 1u);

    // A click on the context pill: the fire cue, the ring moves and the pill pops at once, the
    // script stores and saves the choice; the strip stays.
    clearRecords();
    click(pillOnScreen("context"), true);
    EXPECT_EQ(model().current(), "context");
    EXPECT_EQ(model().popped(), "context");
    EXPECT_EQ(surfaceCalls(), std::vector<std::string>{"fire"});
    EXPECT_EQ(live().modifierMenus.at("option"), "context");
    EXPECT_EQ(chooserLines().back(), "[CTRLKEY] chooser → modifierOpens(option) context");
    EXPECT_TRUE(chooser().isVisible());

    // Within 0.16 s a second click does nothing; after it, it runs the other pill's script.
    advance(0.1);
    click(pillOnScreen("window"), true);
    EXPECT_EQ(model().current(), "context");
    EXPECT_EQ(live().modifierMenus.at("option"), "context");
    advance(0.07);
    EXPECT_EQ(model().popped(), std::nullopt);
    click(pillOnScreen("window"), true);
    EXPECT_EQ(model().current(), "window");
    EXPECT_EQ(live().modifierMenus.at("option"), "window");

    // A click in another application: closed by the user, with the close sound; the veil fades
    // away, parked rather than ordered out, and stops taking clicks; the monitor goes.
    clearRecords();
    click({20, 20}, false);
    EXPECT_FALSE(chooser().isVisible());
    EXPECT_EQ(surfaceCalls(), std::vector<std::string>{"navigate"});
    EXPECT_TRUE(veil().panel->isAnimatingAlpha()) << "a fade, not a cut";
    EXPECT_TRUE(veil().panel->ignoresMouseEvents());
    advance(BackdropWindow::kFade + 0.01);
    EXPECT_FALSE(veil().isUp());
    EXPECT_EQ(veil().panel->alphaValue(), 0);
    EXPECT_TRUE(veil().panel->isVisible());
    EXPECT_EQ(chooserLines().back(), "[CTRLKEY] chooser strip closed (by the user)");
    EXPECT_FALSE(ring().sidePanelHoldsVeil());
    EXPECT_EQ(monitors(), 0u);

    // The same key held again while shown closes it quietly; the veil, shown afresh with it and
    // still arriving, is cut.
    engine().onModifierHold("option");
    EXPECT_EQ(veil().showGeneration, 3);
    clearRecords();
    linesBefore = logLines().size();
    engine().onModifierHold("option");
    EXPECT_FALSE(chooser().isVisible());
    EXPECT_TRUE(surfaceCalls().empty());
    EXPECT_EQ(veilLines(linesBefore), std::vector<std::string>{"[VEIL] hide inside arrival → cut"});
    EXPECT_EQ(veil().panel->alphaValue(), 0);
    EXPECT_FALSE(veil().isUp());
    EXPECT_EQ(chooserLines().back(), "[CTRLKEY] chooser strip closed");
    EXPECT_EQ(monitors(), 0u);

    // A trigger going down takes it away quietly before the ring opens; closing it again when
    // hidden says nothing.
    engine().onModifierHold("control");
    linesBefore = chooserLines().size();
    clearRecords();
    engine().onTrigger();
    EXPECT_FALSE(chooser().isVisible());
    EXPECT_TRUE(ring().isVisible());
    const auto after = chooserLines();
    EXPECT_EQ(std::vector<std::string>(after.begin() + std::ptrdiff_t(linesBefore), after.end()),
              std::vector<std::string>{"[CTRLKEY] chooser strip closed"});
    EXPECT_TRUE(surfaceCalls().empty()) << "the strip closed quietly";
    EXPECT_FALSE(chooser().outsideClick);
}

// This test verifies the veil while the ring is open: the strip leaves it to the ring, only
// noting that it holds it.
TEST_F(ModifierChooserTest, LeavesTheVeilToAnOpenRing) {
    ring().setVisible(true);
    const int generation = veil().showGeneration;
    const std::size_t linesBefore = logLines().size();
    chooser().show(Target::modifier("control"));
    EXPECT_TRUE(ring().sidePanelHoldsVeil());
    EXPECT_EQ(surfaceCalls(), std::vector<std::string>{"navigate"});
    EXPECT_EQ(veil().showGeneration, generation) << "neither shown nor adopted";
    chooser().close(false);
    EXPECT_FALSE(ring().sidePanelHoldsVeil());
    EXPECT_TRUE(veilLines(linesBefore).empty());
    EXPECT_TRUE(!veil().panel || !veil().panel->isAnimatingAlpha()) << "not taken down";
}

// This test verifies a click beside the strip where the veil takes it (a desktop whose veil is a
// window of this application over the whole screen) closes the strip as a click elsewhere does,
// and the veil hears no more clicks once the strip is gone.
TEST_F(ModifierChooserTest, AClickOnTheVeilBesideTheStripClosesIt) {
    desktop().setPointer({300, 200});
    chooser().show(Target::modifier("control"));
    ASSERT_TRUE(chooser().isVisible());
    ASSERT_TRUE(veil().panel);
    ASSERT_FALSE(veil().panel->ignoresMouseEvents()) << "the veil takes the clicks beside it";
    const Rect strip = chooser().panel->frame();
    const Point beside{strip.minX() - 40, strip.midY()};
    ASSERT_FALSE(strip.contains(beside));
    click(beside, true);
    EXPECT_FALSE(chooser().isVisible());
    EXPECT_EQ(chooserLines().back(), "[CTRLKEY] chooser strip closed (by the user)");
    ASSERT_NE(veil().root(), nullptr);
    EXPECT_FALSE(veil().root()->onMouseDown) << "the veil is the ring's again";
}

// This test verifies the end to end path: Control held alone for a second opens the strip, and
// a click on the context pill makes Control open the context menu, saved to the file.
TEST_F(ModifierChooserTest, AHeldControlAndAClickSaveTheChoice) {
    change([](RadialConfig& c) { c.modifierHoldChooser = true; });
    engine().updateModifierMenus(live().modifierMenus);
    engine().start("cmd+k", "");
    settle();
    input().setModifiers(ModifierFlags::control, 59);
    advance(1.05);
    input().setModifiers(0, 59);
    settle();
    runUntilIdle();
    ASSERT_TRUE(chooser().isVisible());
    click(pillOnScreen("context"), true);
    EXPECT_TRUE(logged("[CTRLKEY] chooser → modifierOpens(control) context"));
    ConfigManager::shared().load();
    EXPECT_EQ(live().modifierMenus.at("control"), "context");
    engine().stop();
}

struct SizeCase {
    const char* name;
    double pillSize;
    platform::Size panel;
};

class ModifierChooserSizeTest : public ModifierChooserTest,
                                public ::testing::WithParamInterface<SizeCase> {};

// This test verifies the panel's size from the pill size (never below 40), set once, and its
// place: centred on the visible frame of the screen under the pointer, on whole points.
TEST_P(ModifierChooserSizeTest, SizesOnceAndCentresOnTheScreenUnderThePointer) {
    const SizeCase c = GetParam();
    change([&](RadialConfig& config) { config.appearance.pillSize = c.pillSize; });
    chooser().show(Target::modifier("control"));
    const Rect frame = chooser().panel->frame();
    EXPECT_EQ(frame.size, c.panel);
    const Rect visible = platform::Screen::underCursor()->visibleFrame;
    EXPECT_EQ(frame.origin, (Point{std::round(visible.midX() - c.panel.width / 2),
                                   std::round(visible.midY() - c.panel.height / 2)}));
    EXPECT_EQ(chooser().panel->level(), 102);
    EXPECT_EQ(chooser().panel->collectionBehavior(), 257u);
    EXPECT_FALSE(chooser().panel->hasShadow());
    EXPECT_FALSE(chooser().panel->isOpaque());
    EXPECT_TRUE(chooser().panel->contentView()->acceptsFirstMouse());
    // The column: caption frame of −6, the row, the name room; the pill side at the centre.
    platform::testing::Probe probe(host());
    const double side = std::max(c.pillSize, 40.0);
    EXPECT_EQ(probe.find(platform::testing::tag("chooser.main")).frame().size,
              (platform::Size{side, side}));
    chooser().close(false);
    change([](RadialConfig& config) { config.appearance.pillSize = 90; });
    chooser().show(Target::modifier("control"));
    EXPECT_EQ(chooser().panel->frame().size, c.panel);
}

INSTANTIATE_TEST_SUITE_P(PillSizes, ModifierChooserSizeTest,
                         ::testing::Values(SizeCase{"forty", 40, {248, 86}},
                                           SizeCase{"sixty", 60, {374, 116}},
                                           SizeCase{"belowForty", 30, {248, 86}}),
                         [](const auto& info) { return std::string(info.param.name); });

// This test verifies the hover and the pop as drawn: the hovered pill grows to 1.08 and names
// its menu below it, playing the hover tick once; a picked pill pops to 1.14 inside its frame.
// It also writes the strip's picture.
TEST_F(ModifierChooserTest, HoverNamesThePillAndAPickPops) {
    change([](RadialConfig& c) { c.appearance.pillSize = 40; });
    chooser().show(Target::modifier("control"));
    platform::testing::Probe probe(host());
    advance(1);
    clearRecords();
    auto context = probe.find(platform::testing::tag("chooser.context"));
    context.hover();
    runUntilIdle();
    EXPECT_EQ(model().hovered(), "context");
    EXPECT_EQ(loggedCount("[SOUND] hover click from chooser "), 1u);
    advance(1);
    probe.refresh();
    EXPECT_NEAR(probe.find(platform::testing::tag("chooser.context")).presented().scaleX, 1.08,
                1e-6);
    const auto name = probe.find(platform::testing::text("Context Menu"));
    EXPECT_NEAR(
        name.frame().minY() - probe.find(platform::testing::tag("chooser.context")).frame().minY(),
        40 + 6 + 3, 1e-6);  // P + 6 below the pill's top, then the capsule's padding
    platform::testing::snapshotPng(host(), "chooser_strip", 2, "triggers");
    context.unhover();
    runUntilIdle();
    EXPECT_EQ(model().hovered(), std::nullopt);

    // A click pops the pill inside its frame and springs back once the guard ends.
    advance(1);
    ASSERT_TRUE(probe.find(platform::testing::tag("chooser.window")).press());
    runUntilIdle();
    EXPECT_EQ(model().popped(), "window");
    advance(0.1);
    probe.refresh();
    EXPECT_NEAR(probe.find(platform::testing::tag("chooser.window")).presented().scaleX,
                platform::testing::springValue(1, 1.14, 0.36, 0.42, 0.1), 1e-3);
    EXPECT_EQ(probe.find(platform::testing::tag("chooser.window")).frame().size,
              (platform::Size{40, 40}));
    advance(1);
    probe.refresh();
    EXPECT_EQ(model().popped(), std::nullopt);
    EXPECT_NEAR(probe.find(platform::testing::tag("chooser.window")).presented().scaleX, 1, 1e-3);
}

}  // namespace
}  // namespace kestramond
