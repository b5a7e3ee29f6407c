#include "Kestramond/windows/LayoutSession.h"

#include "Kestramond/windows/WindowManager.h"
#include "LayoutFixture.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"

namespace kestramond {
namespace {

using platform::AxElement;
using platform::Point;
using platform::Size;
using Lines = std::vector<std::string>;

class LayoutSessionTest : public LayoutFixture {
protected:
    // A window of its own app, already where the region puts it (top-left coordinates).
    AxElement partner(const std::string& title, platform::Rect frame) {
        const pid_t pid = install("com.example." + title, title, true);
        return ax().addWindow(pid, title, frame);
    }
    void arm(const std::vector<std::pair<AxElement, std::string>>& windows) {
        LayoutSession::start(windows, *platform::Screen::main());
        runUntilIdle();
    }
    // The 1512 × 945 visible frame's halves, in top-left coordinates.
    static constexpr platform::Rect kLeft{0, 37, 756, 945};
    static constexpr platform::Rect kRight{756, 37, 756, 945};
};

// This test verifies arming and releasing: arming while armed releases with "new layout" first;
// releasing while idle logs nothing.
TEST_F(LayoutSessionTest, ArmingAndReleasing) {
    auto a = partner("A", kLeft), b = partner("B", kRight);
    LayoutSession::stop("nothing armed");
    arm({{a, "left-half"}, {b, "right-half"}});
    arm({{a, "left-half"}, {b, "right-half"}, {a, "maximize"}});
    LayoutSession::stop("by hand");
    EXPECT_EQ(events(), (Lines{"0.00 [LAYOUT] partner memory armed — 2 windows",
                               "0.00 [LAYOUT] partner memory released (new layout)",
                               "0.00 [LAYOUT] partner memory armed — 3 windows",
                               "0.00 [LAYOUT] partner memory released (by hand)"}));
    EXPECT_FALSE(LayoutSession::armed());
}

// This test verifies the rearrangement tolerance: 12 points off on every measure keeps the memory;
// 12.5 off on any one measure releases it; a region without a place never does.
TEST_F(LayoutSessionTest, TwelvePointsStayTwelveAndAHalfRelease) {
    struct Case {
        const char* name;
        double dx, dy, dw, dh;
        bool releases;
    };
    // Top-left offsets: 12 taller and 24 higher is 12 off at the bottom edge as well.
    for (const Case& c : {Case{"12 on all four", 12, -24, 12, 12, false},
                          Case{"x", 12.5, 0, 0, 0, true}, Case{"y", 0, -12.5, 0, 0, true},
                          Case{"width", 0, 0, -12.5, 0, true}, Case{"height", 0, 0, 0, 12.5, true}}) {
        SCOPED_TRACE(c.name);
        auto a = partner("A", kLeft), b = partner("B", kRight), free = partner("Free", kLeft);
        arm({{a, "left-half"}, {b, "right-half"}, {free, "maximize-height"}});
        ax().put(a, "AXPosition", Point{kLeft.minX() + c.dx, kLeft.minY() + c.dy});
        ax().put(a, "AXSize", Size{kLeft.width() + c.dw, kLeft.height() + c.dh});
        ax().put(free, "AXPosition", Point{400, 400});
        events_.clear();
        advance(0.7);
        EXPECT_EQ(LayoutSession::armed(), !c.releases);
        EXPECT_EQ(events(), c.releases ? Lines{stamp() +
                                               " [LAYOUT] partner memory released (user rearranged)"}
                                       : Lines{});
        LayoutSession::stop("next case");
    }
}

// This test verifies closures: of two partners one closed, the survivor fills the visible frame;
// of three one closed, the others stay where they are; all closed; and the ten-minute limit, a
// tick at up to 600 s keeping the memory and the first after it releasing.
TEST_F(LayoutSessionTest, ClosuresAndTheTenMinuteLimit) {
    auto a = partner("A", kLeft), b = partner("B", kRight);
    arm({{a, "left-half"}, {b, "right-half"}});
    ax().closeWindow(a);
    journal().clear();
    events_.clear();
    advance(0.7);
    EXPECT_EQ(events(), (Lines{"0.70 [LAYOUT] partner closed → survivor filled the screen",
                               "0.70 [LAYOUT] partner memory released (survivor filled)"}));
    EXPECT_EQ(placements(), Lines{"0.70 'B' 0,37 1512x945"});

    auto c = partner("C", kLeft), d = partner("D", kRight), e = partner("E", kLeft);
    arm({{c, "left-half"}, {d, "right-half"}, {e, "left-half"}});
    ax().closeWindow(e);
    journal().clear();
    events_.clear();
    advance(0.7);
    EXPECT_EQ(events(), Lines{"1.40 [LAYOUT] partner memory released (member closed "
                              "(multi-region))"});
    EXPECT_TRUE(placements().empty());

    arm({{c, "left-half"}, {d, "right-half"}});
    ax().closeWindow(c);
    ax().closeWindow(d);
    events_.clear();
    advance(0.7);
    EXPECT_EQ(events(), Lines{"2.10 [LAYOUT] partner memory released (all closed)"});

    auto f = partner("F", kLeft), g = partner("G", kRight);
    arm({{f, "left-half"}, {g, "right-half"}});
    events_.clear();
    advance(599.9);  // ticks up to 599.9 s after arming
    EXPECT_TRUE(LayoutSession::armed());
    advance(0.7);
    EXPECT_EQ(events(), Lines{"602.70 [LAYOUT] partner memory released (10 min)"});
}

// This test verifies that readings coming back after the memory was released, or re-armed with
// as many windows, are dropped without a verdict.
TEST_F(LayoutSessionTest, LateReadingsAreDropped) {
    auto a = partner("A", kLeft), b = partner("B", kRight);
    auto tickWithReadingsHeld = [&] {
        // The tick fires and asks the Accessibility queue, which has not answered yet.
        clock().setUptime(*platform::RunLoop::main().nextTimerUptime());
        platform::RunLoop::main().runOnce(0);
    };
    arm({{a, "left-half"}, {b, "right-half"}});
    ax().closeWindow(a);
    tickWithReadingsHeld();
    LayoutSession::stop("by hand");
    runUntilIdle();
    auto c = partner("C", kLeft);
    arm({{b, "right-half"}, {c, "left-half"}});
    ax().closeWindow(c);
    tickWithReadingsHeld();
    arm({{b, "right-half"}, {c, "left-half"}});  // as many windows: the arming tells them apart
    events_.clear();
    runUntilIdle();
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(LayoutSession::armed());
}

}  // namespace
}  // namespace kestramond
