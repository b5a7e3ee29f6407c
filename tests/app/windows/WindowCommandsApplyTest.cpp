/*
 * Runs window commands against a simulated desktop and checks the accessibility writes, the
 * resulting frames and the log lines they cause. A command goes in by its stored name, the event
 * loop runs until idle, and the helpers then read what happened. The journal of writes and the
 * captured lines are emptied as they are read, so each check sees only what came after the
 * previous one. Screens are given in AppKit coordinates, with y growing upwards, while the
 * accessibility frames have y growing downwards from the top of the first screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/WindowManager.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::AxElement;
using platform::Point;
using platform::Rect;
using platform::Size;

// Every test starts with Safari in front, owning one focused window "Page" at (100, 100), 800 ×
// 600, on a single 1440 × 900 screen.
class WindowCommandsApply : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The first 15 characters of a log line are cut off, so the expected texts begin at the
        // bracketed tag.
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line.substr(15)); });
        // The visible frame starts at y 0 and is 875 high, so the 25 points it lacks are at the
        // top. In accessibility coordinates it therefore runs from y 25 to y 900, which is where
        // the 25 in the expected frames comes from.
        desktop().setScreens({{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), 2, 1}});
        safari_ = desktop()
                      .launch({0, "com.apple.Safari", "Safari", "/Applications/Safari.app",
                               "/Applications/Safari.app/Contents/MacOS/Safari"})
                      .pid;
        desktop().activate(safari_);
        window_ = addWindow(safari_, "Page", {100, 100}, {800, 600});
        runUntilIdle();
        // Anything journalled during the setup is dropped, so that writes() reports only what a
        // test causes.
        journal().clear();
    }
    void TearDown() override {
        // The callback captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    // A window of the app, its focused one, listed after the app's earlier windows.
    AxElement addWindow(pid_t pid, const std::string& title, Point position, Size size) {
        auto app = AxElement::application(pid);
        auto window = ax().add(app, "AXWindow", title, Rect(position, size));
        ax().put(window, "AXPosition", position);
        ax().put(window, "AXSize", size);
        // The app's window list is read back and extended rather than replaced. List order matters
        // to the hover test, where two windows have the same frame and the earlier one is chosen.
        auto windows = ax().attribute(app, "AXWindows");
        std::vector<AxElement> list;
        if (windows) list = std::get<std::vector<AxElement>>(*windows);
        list.push_back(window);
        ax().put(app, "AXWindows", list);
        ax().put(app, "AXFocusedWindow", window);
        return window;
    }
    void apply(const std::string& command) {
        WindowManager::apply(command);
        runUntilIdle();
    }
    // "AXSize=720x875 'Page'", in order.
    std::vector<std::string> writes() {
        std::vector<std::string> out;
        for (const auto& entry : journal().entries())
            if (auto* e = std::get_if<platform::sim::AxAttributeSet>(&entry.effect))
                out.push_back(e->attribute + "=" + e->value + " '" + e->title + "'");
        journal().clear();
        return out;
    }
    // The writes expected for one placement: the size is set, then the position, then the same
    // size again. Leaving out either size write, or changing the order, fails every test that
    // compares against this list.
    std::vector<std::string> frameWrites(const std::string& position, const std::string& size,
                                         const std::string& title = "Page") {
        return {"AXSize=" + size + " '" + title + "'",
                "AXPosition=" + position + " '" + title + "'",
                "AXSize=" + size + " '" + title + "'"};
    }
    std::string frameOf(const AxElement& window) {
        auto p = std::get<Point>(*ax().attribute(window, "AXPosition"));
        auto s = std::get<Size>(*ax().attribute(window, "AXSize"));
        char text[96];
        std::snprintf(text, sizeof text, "%g,%g %gx%g", p.x, p.y, s.width, s.height);
        return text;
    }
    // Pending work runs first so that lines delivered late are included; the buffer is then
    // emptied for the next check.
    std::vector<std::string> lines() {
        runUntilIdle();
        auto out = lines_;
        lines_.clear();
        return out;
    }

    pid_t safari_ = 0;
    AxElement window_;
    std::vector<std::string> lines_;
};

TEST_F(WindowCommandsApply, PlacementsOnTheVisibleFrame) {
    apply("left-half");
    EXPECT_EQ(writes(), frameWrites("0,25", "720x875"));
    EXPECT_EQ(lines(), (std::vector<std::string>{"[WINDOW] left-half → com.apple.Safari 720x875"}));
    apply("top-half");
    EXPECT_EQ(writes(), frameWrites("0,25", "1440x437.5"));
    // The bottom half starts at 25 + 437.5 = 462.5 in accessibility coordinates, and the right
    // half at 1440 / 2 = 720.
    apply("bottom-right");
    EXPECT_EQ(writes(), frameWrites("720,462.5", "720x437.5"));
}

TEST_F(WindowCommandsApply, AnUnresponsiveAppCostsOneShortTimeoutAndIsLeftAlone) {
    ax().setUnresponsive(safari_, true);
    // The clock is simulated, so the cost of the blocked call can be compared almost exactly. A
    // second call that also timed out would double the difference and fail the check.
    const double before = platform::Clock::shared().uptime();
    apply("left-half");
    // Its app element got the short time-out before the one call that asks for its window.
    EXPECT_NEAR(platform::Clock::shared().uptime() - before, WindowManager::kAxTimeout, 1e-9);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[WINDOW] left-half: no focused AX window for com.apple.Safari"}));
}

// An empty name and a wrongly capitalised one are both refused before any write, and the log
// quotes the name as given.
TEST_F(WindowCommandsApply, UnknownNamesTouchNoWindow) {
    apply("");
    apply("Left-Half");
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{"[WINDOW] unknown command ''",
                                                 "[WINDOW] unknown command 'Left-Half'"}));
}

// Each row gives a command, the frame it starts from and the frame it must leave, written as "x,y
// widthxheight". Resizing keeps the centre: for the second row the middle is at 25 + 200 = 225,
// and 225 less half of 416.667 gives 16.6667, although the visible frame starts at 25. In the
// third row the height stops at 875, so y is 450 - 437.5 = 12.5. Centring 400 × 300 gives x =
// (1440 - 400) / 2 = 520 and y = 25 + (875 - 300) / 2 = 312.5.
TEST_F(WindowCommandsApply, BehaviourCommands) {
    struct Case {
        std::string command;
        Point position;
        Size size;
        std::string expected;
    } cases[] = {
        {"make-smaller", {100, 100}, {320, 240}, "110,120 300x200"},
        {"make-larger", {0, 25}, {1440, 400}, "0,16.6667 1440x416.667"},
        {"make-larger", {0, 25}, {1440, 850}, "0,12.5 1440x875"},
        {"center", {0, 25}, {400, 300}, "520,312.5 400x300"},
        {"maximize-height", {30, 200}, {400, 300}, "30,25 400x875"},
        {"move-left", {300, 200}, {400, 300}, "0,200 400x300"},
        {"move-right", {300, 200}, {400, 300}, "1040,200 400x300"},
        {"move-up", {300, 200}, {400, 300}, "300,25 400x300"},
        {"move-down", {300, 200}, {400, 300}, "300,600 400x300"},
        {"almost-maximize", {300, 200}, {400, 300}, "72,68.75 1296x787.5"},
    };
    for (const auto& c : cases) {
        // The start frame is put straight into the simulation, so no row depends on the result of
        // the row before it.
        ax().put(window_, "AXPosition", c.position);
        ax().put(window_, "AXSize", c.size);
        apply(c.command);
        EXPECT_EQ(frameOf(window_), c.expected) << c.command;
    }
}

TEST_F(WindowCommandsApply, RestoreGoesBackOneCommandPerProcess) {
    apply("left-half");
    apply("right-half");
    apply("restore");
    // Each placement stores the frame it replaces, so after two of them the left half is
    // remembered and the first frame, 800 × 600, is lost.
    EXPECT_EQ(frameOf(window_), "0,25 720x875");
    apply("restore");
    // Restoring does not store the frame it leaves; otherwise this second call would swap back to
    // the right half at 720,25.
    EXPECT_EQ(frameOf(window_), "0,25 720x875");

    // The memory is the process's: another window of the app takes the first one's old frame.
    apply("maximize");
    auto other = addWindow(safari_, "Other", {500, 500}, {300, 200});
    apply("restore");
    EXPECT_EQ(frameOf(other), "0,25 720x875");
    // The lines so far are discarded, so that the check below sees only the last command.
    lines();

    pid_t textEdit = 0;
    for (const auto& app : desktop().runningApps())
        if (app.bundleIdentifier == "com.apple.TextEdit") textEdit = app.pid;
    desktop().activate(textEdit);
    addWindow(textEdit, "Doc", {10, 40}, {300, 300});
    // The stored frame belongs to Safari's pid, so TextEdit has nothing to go back to even though
    // Safari does.
    apply("restore");
    EXPECT_EQ(lines(), (std::vector<std::string>{"[WINDOW] restore: nothing stored for pid " +
                                                 std::to_string(textEdit)}));
}

TEST_F(WindowCommandsApply, DisplayMoves) {
    // With a single screen there is nowhere to go: no write is made and no frame is stored, which
    // the restore that follows shows by its message.
    apply("next-display");
    EXPECT_TRUE(writes().empty());
    apply("restore");
    EXPECT_EQ(lines().back(),
              "[WINDOW] restore: nothing stored for pid " + std::to_string(safari_));

    desktop().setScreens({{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), 2, 1},
                          {Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1055), 1, 2}});
    apply("next-display");
    // The frame on the second screen is not spelled out, only kept, because the last check needs
    // the same place to be reached from the other direction.
    auto moved = frameOf(window_);
    EXPECT_NE(moved, "100,100 800x600");
    auto p = std::get<Point>(*ax().attribute(window_, "AXPosition"));
    EXPECT_GE(p.x, 1440);
    // With two screens the next one after the second is the first again, and the trip back gives
    // exactly the original frame. From there the previous display wraps round to the second.
    apply("next-display");
    EXPECT_EQ(frameOf(window_), "100,100 800x600");
    apply("prev-display");
    EXPECT_EQ(frameOf(window_), moved);
}

TEST_F(WindowCommandsApply, TheHoveredWindowWinsOverTheFrontApp) {
    pid_t textEdit = 0;
    for (const auto& app : desktop().runningApps())
        if (app.bundleIdentifier == "com.apple.TextEdit") textEdit = app.pid;
    auto doc = addWindow(textEdit, "Doc", {10, 40}, {300, 300});
    auto twin = addWindow(textEdit, "Twin", {10, 40}, {300, 300});
    (void)twin;
    // The hovered frame is off by 2 points in x and 1 in y from the windows at (10, 40), and still
    // matches. Doc and Twin fit equally well, so Doc wins by being listed first. Safari is still
    // the front app, so only the hover can lead to TextEdit.
    WindowManager::hoverTarget() = WindowManager::HoverTarget{textEdit, Rect(12, 41, 300, 300)};
    apply("left-half");
    EXPECT_EQ(writes(), frameWrites("0,25", "720x875", "Doc"));
    EXPECT_EQ(frameOf(doc), "0,25 720x875");
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"[WINDOW] target = hovered window of com.apple.TextEdit",
                                        "[WINDOW] left-half → com.apple.TextEdit 720x875"}));

    // No window matches the hovered frame: the front app's focused window stands in.
    WindowManager::hoverTarget() = WindowManager::HoverTarget{textEdit, Rect(900, 500, 100, 100)};
    apply("right-half");
    EXPECT_EQ(frameOf(window_), "720,25 720x875");
    // The message gives the centre of the hovered frame, 900 + 50 and 500 + 50, and the 2 counts
    // TextEdit's windows, Doc and Twin.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[WINDOW] no AX window at the hovered frame (950,550 100x100) among 2 — "
                           "falling back to the focused window",
                           "[WINDOW] right-half → com.apple.Safari 720x875"}));
}

TEST_F(WindowCommandsApply, WhenThisProgramIsInFrontTheRingsFrontAppIsUsed) {
    // An app with this program's own bundle identifier stands for the program itself, which must
    // not become the target of its own commands.
    auto own = desktop().launch({0, platform::Bundle::main().identifier(), "Kestramond", "", ""});
    desktop().activate(own.pid);
    apply("maximize");
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(lines(), (std::vector<std::string>{"[WINDOW] frontmost is US → falling back to nil",
                                                 "[WINDOW] no valid target app — skipped"}));
    // With a fallback app set, the same command now reaches Safari although it is not in front.
    WindowManager::fallbackTarget() = platform::Workspace::shared().application(safari_);
    apply("maximize");
    EXPECT_EQ(writes(), frameWrites("0,25", "1440x875"));

    desktop().activate(safari_);
    // The attribute exists but holds a string instead of an element. That has to be treated like
    // having no focused window, not read as one.
    ax().put(AxElement::application(safari_), "AXFocusedWindow", std::string("none"));
    apply("maximize");
    EXPECT_EQ(lines().back(), "[WINDOW] maximize: no focused AX window for com.apple.Safari");
}

TEST_F(WindowCommandsApply, PlaceAndMove) {
    auto screens = platform::Screen::screens();
    // The fractions are measured from the bottom left, so 0.5, 0.5 is the upper right quarter: its
    // top edge lies at the top of the visible frame, which is y 25 in accessibility coordinates.
    // Placing a window this way logs nothing.
    WindowManager::place(window_, {0.5, 0.5, 0.5, 0.5}, screens[0]);
    runUntilIdle();
    EXPECT_EQ(writes(), frameWrites("720,25", "720x437.5"));
    EXPECT_TRUE(lines().empty());

    // The counter shows that the callback runs once for each move, including the ones that leave
    // the window where it is.
    int done = 0;
    WindowManager::move(window_, screens[0], "Safari", [&] { ++done; });
    runUntilIdle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"[LAUNCH] Safari: already on the pill's display — "
                                                 "left where the app put it"}));

    desktop().setScreens({{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), 2, 1},
                          {Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1055), 1, 2}});
    WindowManager::move(window_, platform::Screen::screens()[1], "Safari", [&] { ++done; });
    runUntilIdle();
    EXPECT_EQ(done, 2);
    auto line = lines();
    ASSERT_EQ(line.size(), 1u);
    // Only the start of the line is compared, not the target position. The window keeps its size
    // from the placement above, and its height of 437.5 is logged as 437.
    EXPECT_TRUE(
        line[0].starts_with("[LAUNCH] Safari: moved 720x437 from display 0 → the pill's "
                            "display @"))
        << line[0];

    // A window without an area is not moved: there is no write and no log line, but the callback
    // still has to run or the caller would wait on.
    ax().put(window_, "AXSize", Size(0, 0));
    journal().clear();
    WindowManager::move(window_, platform::Screen::screens()[0], "Safari", [&] { ++done; });
    runUntilIdle();
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(WindowCommandsApply, WindowUnderThePointer) {
    pid_t own = processTable().currentProcessId();
    desktop().foreignWindows = {
        {1, safari_, "Safari", 25, Rect(0, 0, 1440, 25), 1},  // menu bar layer
        {2, own, "Kestramond", 0, Rect(0, 0, 500, 500), 1},
        {3, safari_, "Safari", 0, Rect(100, 0, 400, 400), 1},
        {4, platform::sim::Desktop::kFinderPid, "Finder", -2147483603, Rect(0, 0, 1440, 900), 1},
    };
    // AppKit (150, 890) is window-server (150, 10): under the menu bar and this program's window.
    auto hit = WindowManager::windowUnder({150, 890});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->pid, safari_);
    EXPECT_EQ(hit->frameCG, Rect(100, 0, 400, 400));
    // AppKit (1000, 100) is window-server (1000, 800), where only Finder's desktop window lies,
    // and that one does not count as a window under the pointer.
    EXPECT_FALSE(WindowManager::windowUnder({1000, 100}));
    EXPECT_EQ(WindowManager::desktopOwner({1000, 800}), platform::sim::Desktop::kFinderPid);
    // This call takes window-server points, unlike the one above. Read as AppKit, (150, 10) would
    // land at y 890, where only the desktop lies, and Finder would be the answer; as given, other
    // windows cover the point.
    EXPECT_EQ(WindowManager::desktopOwner({150, 10}), std::nullopt);

    // The list is read again only after 0.1 s.
    desktop().foreignWindows.clear();
    // The windows are already gone, but at 0.05 s the earlier list still answers. The next step
    // brings the total to 0.101 s, just past the limit.
    advance(0.05);
    EXPECT_TRUE(WindowManager::windowUnder({150, 890}));
    advance(0.051);
    EXPECT_FALSE(WindowManager::windowUnder({150, 890}));
    EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace kestramond
