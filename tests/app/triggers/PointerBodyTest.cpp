// The pointer side of the tap: clicks, drags, scrolls, pressure and gestures over the open ring,
// the dials, the side panel, the undo pill and a strip being torn off.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EngineFixture.h"
#include "Kestramond/dials/CornerDialController.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/tours/GestureDemoPopup.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimInput.h"
#include "Platform/sim/SimMultitouch.h"

namespace kestramond {
namespace {

using platform::Point;

std::string pointerBodyPointText(Point p) {
    return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
}

class PointerBodyTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ScreenSpace::setPrimaryHeight(982);
        engine->start("cmd+k", "");
        engine->setMenuPanelFrame({400, 300, 200, 200}, 20);
        engine->onPanelMouseDown = [this](Point p) { record("down", p); };
        engine->onPanelMouseUp = [this](Point p) { record("up", p); };
        engine->onPanelMouseDragged = [this](Point p) { record("dragged", p); };
        engine->onOutsideMouseDown = [this](Point p) { record("outside", p); };
        engine->onPanelRightMouseDown = [this](Point p) { record("right", p); };
        engine->onPomodoroScroll = [this](double delta, bool momentum) {
            calls.push_back("pomodoro " + std::to_string(int(delta)) + (momentum ? " m" : ""));
        };
        engine->onPanelMouseMoved = [this](Point p, double) { record("moved", p); };
        engine->onPressureStage = [this](int s) {
            calls.push_back("pressure " + std::to_string(s));
        };
        settle();
    }
    void record(const std::string& what, Point p) {
        calls.push_back(what + " " + pointerBodyPointText(p));
    }
    void openRing() {
        engine->setMenuIsOpen(true);
        advance(1);
    }
    // A click at `at` (desktop coordinates): whether the press and the release passed.
    std::pair<bool, bool> click(Point at, bool right = false) {
        input().moveTo(at);
        const bool down = input().mouseDown(right).has_value();
        const bool up = input().mouseUp(right).has_value();
        settle();
        return {down, up};
    }
    std::vector<std::string> ringCalls() {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (!c.starts_with("moved")) out.push_back(c);
        return out;
    }
};

// This test verifies the left and right button and scrolls over the open ring: the table of
// what the ring takes and what passes.
TEST_F(PointerBodyTest, WhileARingIsOpen) {
    openRing();
    HotkeyManager::Surfaces surfaces;
    surfaces.legendFrame = {420, 320, 40, 40};
    engine->setSurfaces(surfaces);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Point at;
        bool right;
        std::pair<bool, bool> passed;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {"inside", [] {}, {500, 400}, false, {false, false}, {"down 500,400", "up 500,400"}},
        {"on the legend", [] {}, {430, 330}, false, {true, true}, {}},
        {"on the feedback chip",
         [this] {
             engine->setFeedbackFrame({540, 440, 40, 40});
         },
         {550, 450},
         false,
         {true, true},
         {}},
        {"right on the feedback chip",
         [this] {
             engine->setFeedbackFrame({540, 440, 40, 40});
         },
         {550, 450},
         true,
         {true, true},
         {}},
        {"where the chip was",
         [] {},
         {550, 450},
         false,
         {false, false},
         {"down 550,450", "up 550,450"}},
        {"outside", [] {}, {100, 100}, false, {true, true}, {"outside 100,100"}},
        {"outside, sticky",
         [this] { engine->stickyArmed = true; },
         {100, 100},
         false,
         {false, false},
         {"outside 100,100", "up 100,100"}},
        {"firm presses",
         [this] { engine->panelHasHardPress = true; },
         {500, 400},
         false,
         {true, true},
         {}},
        {"firm presses in edit mode",
         [this] {
             engine->panelHasHardPress = true;
             engine->editModeActive = true;
         },
         {500, 400},
         false,
         {false, false},
         {"down 500,400", "up 500,400"}},
        {"covered",
         [this] { engine->windowCover.setCoverOwnerForTests("Notes"); },
         {500, 400},
         false,
         {true, true},
         {}},
        {"right inside", [] {}, {500, 400}, true, {false, false}, {"right 500,400"}},
        {"right outside", [] {}, {100, 100}, true, {true, true}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine->stickyArmed = false;
        engine->panelHasHardPress = false;
        engine->editModeActive = false;
        engine->windowCover.setCoverOwnerForTests(std::nullopt);
        engine->setFeedbackFrame({});
        c.arrange();
        calls.clear();
        EXPECT_EQ(click(c.at, c.right), c.passed);
        EXPECT_EQ(ringCalls(), c.calls);
    }
    // The move onto the covered ring is noted too; a press always is.
    EXPECT_EQ(logged("[COVER]"),
              (std::vector<std::string>{
                  "[COVER] pointer at (500,400) under 'Notes' (panel #0) — passed through",
                  "[COVER] click at (500,400) under 'Notes' (panel #0) — passed through"}));

    // Scrolls: over the ring to the pomodoro, over the legend and outside they pass.
    calls.clear();
    input().moveTo({500, 400});
    EXPECT_FALSE(input().scroll(3).has_value());
    EXPECT_FALSE(input().scroll(-2, 1).has_value());
    input().moveTo({430, 330});
    EXPECT_TRUE(input().scroll(3).has_value());
    engine->setFeedbackFrame({540, 440, 40, 40});
    input().moveTo({550, 450});
    EXPECT_TRUE(input().scroll(3).has_value());
    engine->setFeedbackFrame({});
    input().moveTo({50, 50});
    EXPECT_TRUE(input().scroll(3).has_value());
    // Pressure and gestures always pass; pressure is reported.
    EXPECT_TRUE(input().pressure(2).has_value());
    settle();
    EXPECT_EQ(ringCalls(), (std::vector<std::string>{"pomodoro 3", "pomodoro -2 m", "pressure 2"}));
}

// This test verifies the cover over the desktop's windows: another program's window above the
// ring's panel takes the clicks at its place, one below it does not.
TEST_F(PointerBodyTest, WindowsAboveTheRingTakeTheirClicks) {
    platform::Window panel({400, 300, 200, 200}, platform::StyleMask::borderless,
                           platform::BackingStore::buffered, false);
    panel.setLevel(platform::WindowLevels::popUpMenu);
    panel.orderFront();
    engine->menuPanelWindowNumber = panel.windowNumber();
    openRing();
    // Notes' window covers the ring's right half (the window server's y grows downward).
    desktop().foreignWindows = {{90, 900, "Notes", 200, {500, 482, 100, 200}}};
    EXPECT_EQ(click({550, 400}), (std::pair<bool, bool>{true, true}));
    EXPECT_EQ(click({450, 400}), (std::pair<bool, bool>{false, false}));
    desktop().foreignWindows[0].layer = 0;
    advance(0.3);
    EXPECT_EQ(click({550, 400}), (std::pair<bool, bool>{false, false}));
    const std::string panelNumber = std::to_string(panel.windowNumber());
    EXPECT_EQ(logged("[COVER] click"),
              std::vector<std::string>{"[COVER] click at (550,400) under 'Notes L200' (panel #" +
                                       panelNumber + ") — passed through"});
    EXPECT_EQ(ringCalls(), (std::vector<std::string>{"down 450,400", "up 450,400", "down 550,400",
                                                     "up 550,400"}));
}

// This test verifies that moves always pass and reach the ring with their screen point, and that
// a drag after a swallowed press in edit mode goes to the ring.
TEST_F(PointerBodyTest, MovesPassAndEditDragsGoToTheRing) {
    openRing();
    EXPECT_TRUE(input().moveTo({450, 350}).has_value());
    engine->editModeActive = true;
    input().mouseDown();
    EXPECT_FALSE(input().drag({460, 360}).has_value());
    EXPECT_FALSE(input().mouseUp().has_value());
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"moved 450,350", "down 450,350", "dragged 460,360",
                                               "up 460,360"}));
    EXPECT_EQ(HotkeyManager::ptrMoveCount.load(), 1);
}

// This test verifies the dials: a press on the open dial's face that moves no more than 6
// points closes it, one that moves further drags it, a press elsewhere closes it; a corner
// dial's hot frame takes its presses and drags; neither reaches the application or the ring.
TEST_F(PointerBodyTest, DialsAndCornerDialsTakeTheirPresses) {
    DialController& dial = DialController::shared();
    const auto open = [&] {
        dial.show({756, 491}, "dial.medium", "", DialController::Readout{}, 1, std::nullopt,
                  nullptr, nullptr);
    };
    open();
    // The tap works in display points, y downward.
    const Point centre{dial.centre().x, 982 - dial.centre().y};
    EXPECT_EQ(click(centre), (std::pair<bool, bool>{false, false}));
    EXPECT_FALSE(dial.isOpen());

    open();
    const double startX = dial.centre().x;
    input().moveTo(centre);
    input().mouseDown();
    EXPECT_FALSE(input().drag({centre.x + 20, centre.y}).has_value());
    input().mouseUp();
    settle();
    EXPECT_TRUE(dial.isOpen());
    EXPECT_EQ(dial.centre().x, startX + 20);
    EXPECT_EQ(click({400, 400}), (std::pair<bool, bool>{false, false}));
    EXPECT_FALSE(dial.isOpen());

    // The corner's press is followed as a drag that has moved once 6 points away.
    CornerDialController::setHotFrameForTap({0, 0, 30, 30});
    for (const Point to : {Point{12, 12}, Point{20, 10}}) {
        input().moveTo({10, 10});
        EXPECT_FALSE(input().mouseDown().has_value());
        EXPECT_EQ(HotkeyManager::cornerDrag.start(), (Point{10, 10}));
        EXPECT_FALSE(input().drag(to).has_value());
        EXPECT_EQ(HotkeyManager::cornerDrag.moved(), to.x == 20);
        EXPECT_FALSE(input().mouseUp().has_value());
        EXPECT_FALSE(HotkeyManager::cornerDrag);
        settle();
    }
}

// This test verifies that the corner's scroll filter and the dial drag may be rewired from another
// thread while the tap streams scrolls and drags: the filter answers whatever body it holds, and
// a drag the tap follows is never seen half begun (the thread sanitizer build runs it too).
TEST_F(PointerBodyTest, TapSharesRewireWhileEventsStream) {
    std::atomic<bool> done{false};
    std::atomic<int> asked{0};
    std::thread rewiring([&] {
        for (int i = 0; !done.load(); ++i) {
            if (i % 2)
                engine->onCornerScroll = [&asked](bool, double, Point) {
                    asked.fetch_add(1);
                    return true;
                };
            else
                engine->onCornerScroll = nullptr;
            HotkeyManager::dialDrag.begin({1, 1}, true);
            HotkeyManager::dialDrag.clear();
        }
    });
    input().moveTo({300, 300});
    for (int i = 0; i < 200; ++i) {
        input().scroll(i % 2 ? 5 : -5);
        input().drag({300.0 + i % 7, 300});
    }
    done.store(true);
    rewiring.join();
    settle();
    EXPECT_FALSE(HotkeyManager::dialDrag);
    EXPECT_GE(asked.load(), 0);
}

// This test verifies the side panel's outside clicks, left and right, and the undo pill's
// hover and cancel.
TEST_F(PointerBodyTest, SidePanelAndUndoPill) {
    // A film beside a row goes with the side panel.
    const auto showFilm = [] {
        GestureDemoPopup::shared().show(GestureDemo::Kind::letGo, {500, 400, 300, 40},
                                        {480, 0, 440, 900}, {0, 0, 1512, 944});
    };
    HotkeyManager::setSidePanelFrameForTap(platform::Rect{0, 0, 100, 100});
    EXPECT_EQ(click({50, 50}), (std::pair<bool, bool>{true, true}));  // inside: passes
    showFilm();
    // The release of the swallowed press is swallowed too.
    EXPECT_EQ(click({300, 300}), (std::pair<bool, bool>{false, false}));
    EXPECT_FALSE(HotkeyManager::sidePanelFrameForTap());
    EXPECT_FALSE(GestureDemoPopup::shared().showing()) << "the side panel was hidden";
    HotkeyManager::setSidePanelFrameForTap(platform::Rect{0, 0, 100, 100});
    showFilm();
    EXPECT_EQ(click({300, 300}, true), (std::pair<bool, bool>{false, false}));
    EXPECT_FALSE(GestureDemoPopup::shared().showing()) << "the side panel was hidden again";
    EXPECT_EQ(logged("[SIDEPANEL]").front(),
              "[SIDEPANEL] outside click swallowed → close (300,300) frame=(0,0,100,100)");

    std::vector<std::string> undo;
    engine->onUndoHover = [&](bool in) { undo.push_back(in ? "hover 1" : "hover 0"); };
    engine->onUndoCancel = [&] { undo.push_back("cancel"); };
    engine->undoWindowActive = true;
    HotkeyManager::Surfaces surfaces;
    surfaces.undoPillFrame = {600, 20, 80, 30};
    engine->setSurfaces(surfaces);
    input().moveTo({610, 30});
    input().moveTo({620, 30});
    EXPECT_EQ(click({630, 30}), (std::pair<bool, bool>{false, true}));
    input().moveTo({10, 30});
    settle();
    EXPECT_EQ(undo, (std::vector<std::string>{"hover 1", "cancel", "hover 0"}));
}

// This test verifies the trackpad: a right click with three fingers is swallowed with its
// release; a four-finger press opens the pad lane until the button comes up, unless a finger
// travelled; the touching fingers of gesture frames reach the touch monitor's movement veto.
TEST_F(PointerBodyTest, TrackpadPresses) {
    using Contact = platform::sim::SimMultitouch::Contact;
    TouchMonitor::start();
    auto* pad = multitouch().device(1);
    multitouch().frame(
        pad, {Contact{.id = 1, .state = 3, .x = 0.4f}, Contact{.id = 2, .state = 3, .x = 0.5f},
              Contact{.id = 3, .state = 3, .x = 0.6f}});
    EXPECT_EQ(click({300, 300}, true), (std::pair<bool, bool>{false, false}));
    EXPECT_EQ(logged("[RCLICK]"),
              std::vector<std::string>{"[RCLICK] swallowed — 3 contacts in the last 250ms "
                                       "(multi-finger gesture, not a two-finger tap)"});
    engine->updatePadClickTrigger("Context");
    engine->updatePadGestureStyle("both");
    settle();
    // A fourth finger lands with the others: four landed together and are down.
    multitouch().frame(pad, {Contact{.id = 1, .x = 0.4f}, Contact{.id = 2, .x = 0.5f},
                             Contact{.id = 3, .x = 0.6f}, Contact{.id = 4, .state = 3, .x = 0.7f}});
    {
        std::lock_guard guard(TouchMonitor::lock);
        TouchMonitor::movedDuringTouch = true;
    }
    EXPECT_EQ(click({300, 300}), (std::pair<bool, bool>{true, true}));
    {
        std::lock_guard guard(TouchMonitor::lock);
        TouchMonitor::movedDuringTouch = false;
    }
    calls.clear();
    input().mouseDown();
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fired context pad ", "trigger context"}));
    EXPECT_FALSE(input().mouseUp().has_value());
    settle();
    EXPECT_EQ(calls.back(), "release context parked=0");

    using platform::GestureTouch;
    const std::vector<GestureTouch> touches{{1, {0.1, 0.1}, GestureTouch::Phase::moved},
                                            {2, {0.2, 0.1}, GestureTouch::Phase::stationary},
                                            {3, {0.3, 0.1}, GestureTouch::Phase::began},
                                            {4, {0.4, 0.1}, GestureTouch::Phase::ended}};
    EXPECT_TRUE(input().gestureFrame(touches).has_value());
    EXPECT_TRUE(input().gestureFrame(std::span(touches).first(2)).has_value());
    {
        std::lock_guard guard(TouchMonitor::lock);
        EXPECT_EQ(TouchMonitor::burstGestureFrames, 1);
        // The touching three, far from where they landed: a swipe.
        EXPECT_TRUE(TouchMonitor::movedDuringTouch);
    }
    EXPECT_EQ(logged("[PADTAP] movement veto"),
              std::vector<std::string>{
                  "[PADTAP] movement veto — a finger travelled >0.08 (swipe, not tap)"});
}

// This test verifies a strip being torn off: drags follow it and pass, the release ends it, and
// Escape cancels it; both are swallowed.
TEST_F(PointerBodyTest, StripTear) {
    SliceConfig folder;
    folder.id = platform::Uuid::random();
    folder.label = "T";
    SliceConfig pill;
    pill.id = platform::Uuid::random();
    pill.label = "p";
    folder.children = std::vector<SliceConfig>{pill};
    FolderStripController& strips = FolderStripController::shared();
    strips.beginTear(folder, std::nullopt, "main", {300, 300});
    EXPECT_TRUE(HotkeyManager::stripTearActive.load());
    input().mouseDown();
    EXPECT_TRUE(input().drag({200, 210}).has_value());
    EXPECT_FALSE(input().mouseUp().has_value());
    settle();
    EXPECT_FALSE(HotkeyManager::stripTearActive.load());
    EXPECT_EQ(logged("[STRIP] T released"),
              std::vector<std::string>{"[STRIP] T released at (200,210) → lands"});
    strips.beginTear(folder, std::nullopt, "main", {300, 300});
    EXPECT_FALSE(input().keyDown(testing::keys::kEscape).has_value());
    settle();
    EXPECT_FALSE(HotkeyManager::stripTearActive.load());
    EXPECT_EQ(logged("[STRIP] T tear cancelled").size(), 1u);
    EXPECT_FALSE(strips.isShowing(folder.id));
}

// This test verifies that a click, a drag, a scroll or a right click while a bound modifier is
// held voids the press: its release opens nothing.
TEST_F(PointerBodyTest, PointerWorkWhileAModifierIsHeldVoidsIt) {
    engine->updateModifierMenus({{"control", "main"}});
    settle();
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"click while held",
         [this] {
             click({300, 300});
         }},
        {"drag while held",
         [this] {
             input().drag({310, 300});
         }},
        {"scroll while held", [this] { input().scroll(2); }},
        {"right click while held",
         [this] {
             click({300, 300}, true);
         }},
    };
    for (const auto& [why, act] : cases) {
        SCOPED_TRACE(why);
        calls.clear();
        input().setModifiers(ModifierFlags::control, 59);
        act();
        input().setModifiers(0, 59);
        settle();
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(logged("[CTRLKEY] " + why),
                  std::vector<std::string>{"[CTRLKEY] " + why +
                                           " — the press was a chord, nothing opened"});
    }
}

}  // namespace
}  // namespace kestramond

namespace kestramond {
namespace {

// Moves handed to the main queue: one block carries every move that comes while it waits.
class MoveHandOffTest : public PointerBodyTest {
protected:
    // A move straight into the tap's callback (desktop coordinates, y down), as the tap thread
    // would call it, without the main queue turning.
    void move(Point at, double dx) {
        platform::Event e;
        e.type = platform::EventType::mouseMoved;
        e.location = at;
        e.deltaX = static_cast<std::int64_t>(dx);
        HotkeyManager::hotkeyCallback(nullptr, e.type, e, engine.get());
    }
    // Blocks the main queue runs until it is empty.
    int turns() {
        int n = 0;
        while (platform::RunLoop::main().runOnce(0)) ++n;
        return n;
    }
};

// This test verifies that a move nobody listens to hands nothing over, and that moves coming
// while their block waits join it: the newest point wins and the deltas add up.
TEST_F(MoveHandOffTest, MovesShareOneBlockAndNoneGoesOverUnheard) {
    engine->onPanelMouseMoved = nullptr;
    move({450, 350}, 1);  // the first move also writes the "[TRAIL]" line
    settle();
    move({451, 350}, 1);
    EXPECT_EQ(turns(), 0) << "no ring, no notice set: nothing handed over";

    std::vector<std::string> trail;
    engine->onTrailMove = [&](Point at, double dx, double) {
        trail.push_back(pointerBodyPointText(at) + " dx " + std::to_string(int(dx)));
    };
    engine->onPanelMouseMoved = [this](Point p, double) { record("moved", p); };
    openRing();
    calls.clear();
    for (int i = 1; i <= 5; ++i) move({450.0 + 10 * i, 350}, 10);
    EXPECT_EQ(turns(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"moved 500,632"}));
    EXPECT_EQ(trail, (std::vector<std::string>{"500,350 dx 50"}));
    EXPECT_EQ(HotkeyManager::ptrMoveCount.load(), 7);
}

// This test verifies that a hand-off between two moves seals the waiting block: the main queue
// sees the moves and the press in the order they came.
TEST_F(MoveHandOffTest, AnotherHandOffKeepsTheOrder) {
    openRing();
    calls.clear();
    move({450, 582}, 0);
    move({455, 582}, 0);
    platform::Event down;
    down.type = platform::EventType::leftMouseDown;
    down.location = {455, 582};
    HotkeyManager::hotkeyCallback(nullptr, down.type, down, engine.get());
    move({460, 582}, 0);
    move({465, 582}, 0);
    settle();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "moved 455,400");
    EXPECT_EQ(calls[1], "down 455,400");
    EXPECT_EQ(calls.back(), "moved 465,400");
}

// This test verifies the dial panel's scroll test: while a dial face is open it is asked and
// swallows what it takes; cleared, the scroll goes on to its other owners.
TEST_F(PointerBodyTest, TheDialPanelsScrollTestTakesWhatItClaims) {
    std::atomic<int> asked{0};
    engine->onDialScroll = [&asked](bool momentum, double delta, Point) {
        ++asked;
        return !momentum && delta > 0;
    };
    HotkeyManager::dialOpenForTap.store(true);
    DialController::setFaceFrameForTap({40, 900, 20, 20});
    input().moveTo({50, 50});
    EXPECT_FALSE(input().scroll(3).has_value());
    EXPECT_TRUE(input().scroll(-3).has_value()) << "not taken: it passes";
    EXPECT_EQ(asked.load(), 2);
    engine->onDialScroll = nullptr;
    EXPECT_TRUE(input().scroll(3).has_value());
    EXPECT_EQ(asked.load(), 2);
    HotkeyManager::dialOpenForTap.store(false);
    DialController::setFaceFrameForTap({});
}

// This test verifies who takes a scroll where the open dial panel stands over a corner dial's hot
// frame: over the panel's face the panel, elsewhere on the hot frame the corner dial, beyond
// both within the panel's reach the panel, anywhere else neither.
TEST_F(PointerBodyTest, TheDialPanelUnderThePointerTakesTheScrollBeforeACornerDial) {
    enum Taker { none, corner, dial };
    std::atomic<int> taker{none};
    engine->onCornerScroll = [&taker](bool, double, Point at) {
        if (!CornerDialController::hotFrameForTap().contains(at)) return false;
        taker.store(corner);
        return true;
    };
    engine->onDialScroll = [&taker](bool, double, Point at) {
        if (!DialController::swipeReaches(at)) return false;
        taker.store(dial);
        return true;
    };
    HotkeyManager::dialOpenForTap.store(true);
    // A face 100 points across centred on (150, 150), half over the corner's hot frame.
    DialController::setFaceFrameForTap({100, 100, 100, 100});
    CornerDialController::setHotFrameForTap({0, 0, 170, 170});
    struct Case {
        Point at;
        Taker taker;
    };
    for (const Case& c : {Case{{150, 150}, dial}, Case{{125, 130}, dial}, Case{{20, 20}, corner},
                          Case{{160, 20}, corner}, Case{{205, 150}, dial},
                          Case{{600, 600}, none}}) {
        taker.store(none);
        input().moveTo(c.at);
        EXPECT_EQ(input().scroll(3).has_value(), c.taker == none) << pointerBodyPointText(c.at);
        EXPECT_EQ(taker.load(), c.taker) << pointerBodyPointText(c.at);
    }
    HotkeyManager::dialOpenForTap.store(false);
    DialController::setFaceFrameForTap({});
    CornerDialController::setHotFrameForTap({});
}

}  // namespace
}  // namespace kestramond
