// The frame HUD: its cells, its delayed show, linger, drag, corner and clamps, the warm-up draw,
// the close button and the arrange stamp beside it; pictures of it in each band.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Kestramond/arrange/ArrangeStampBus.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/FrameScopeWindowController.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/view/clocks/PaceClock.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

using Tint = FrameScopeView::Tint;
using Cell = FrameScopeView::Cell;
namespace probe = platform::testing;

// Checks the frame HUD at two levels. The first test feeds hand-built sessions straight to the
// view's cell functions and compares values, captions and tints. The rest run a
// FrameScopeWindowController on a simulated desktop, where menu opens and closes, pointer moves
// and clock steps decide when the panel shows, lingers, moves or hides. The config switch must be
// on before a menu opens, and time must be advanced before delayed or polled changes can be seen.
constexpr double kScopeFrame = 1.0 / 120;

// `count` frames at 120 Hz; each frame index in `late` arrives that many seconds after its due.
FrameMeter::Session frameScopeSession(int count, std::vector<std::pair<int, double>> late = {},
                                      std::vector<std::string> marks = {}) {
    FrameMeter::Session s;
    s.id = 1;
    // Lateness accumulates: a late frame pushes back those after it too, so just one gap grows. A
    // frame 1.5 periods late leaves a gap of 2.5 periods, which counts as one drop.
    double shift = 0;
    for (int i = 0; i < count; ++i) {
        for (const auto& [at, by] : late)
            if (at == i) shift += by;
        const double t = 10 + i * kScopeFrame + shift;
        s.stamps.push_back(t);
        // The target is the due time of the next frame, so a steady successor lands exactly on it.
        s.targets.push_back(t + kScopeFrame);
    }
    double at = 10;
    // The time is raised before it is stored, so marks fall at 10.1, 10.2 and so on, after the
    // first frame at 10.
    for (const auto& m : marks) s.marks.push_back({at += 0.1, m});
    return s;
}

TEST(FrameScopeCells, TheRowReadsPaceRateDropsHitchAndLane) {
    // Empty values mean that only the captions are pinned. Captions carry the singular "drop" for
    // a count of one, and a fifth cell appears once a mark owns frames.
    struct Row {
        const char* name;
        FrameMeter::Session session;
        FramePace::Pace pace;
        std::vector<std::string> values;
        std::vector<std::string> captions;
    };
    // 121 frames have 120 gaps and so span exactly one second. The calm row shows that the mode
    // cell follows the pace argument while fps still comes from the stamps.
    const Row rows[] = {
        {"steady, no marks", frameScopeSession(121), FramePace::Pace::fast,
         {"120", "120", "0", "0"}, {"mode", "fps", "drops", "ms/s"}},
        {"calm pace", frameScopeSession(121), FramePace::Pace::calm, {"60", "120", "0", "0"},
         {"mode", "fps", "drops", "ms/s"}},
        {"one drop", frameScopeSession(121, {{60, 1.5 * kScopeFrame}}), FramePace::Pace::fast,
         {}, {"mode", "fps", "drop", "ms/s"}},
        {"three drops",
         frameScopeSession(121, {{20, 1.5 * kScopeFrame}, {60, 1.5 * kScopeFrame},
                                 {100, 1.5 * kScopeFrame}}),
         FramePace::Pace::fast, {}, {"mode", "fps", "drops", "ms/s"}},
        {"a lane", frameScopeSession(121, {{60, 1.5 * kScopeFrame}}, {"furniture"}),
         FramePace::Pace::fast, {}, {"mode", "fps", "drop", "ms/s", "arrange"}},
    };
    for (const Row& row : rows) {
        const auto cells = FrameScopeView::cells(row.session, row.pace);
        std::vector<std::string> captions;
        for (const Cell& c : cells) captions.push_back(c.caption);
        EXPECT_EQ(captions, row.captions) << row.name;
        if (!row.values.empty()) {
            std::vector<std::string> values;
            for (const Cell& c : cells) values.push_back(c.value);
            EXPECT_EQ(values, row.values) << row.name;
        }
        const int drops = row.session.liveDroppedCount();
        EXPECT_EQ(cells[2].value, std::to_string(drops)) << row.name;
        EXPECT_EQ(cells[2].tint, drops ? Tint::poor : Tint::good) << row.name;
        EXPECT_EQ(cells[3].tint, FrameScopeView::tintFor(row.session.liveHitchRatio())) << row.name;
    }
    EXPECT_EQ(FrameScopeView::cells(rows[3].session, FramePace::Pace::fast)[2].value, "3");

    // Bands compare the unrounded ratio.
    const std::pair<double, Tint> bands[] = {{4.6, Tint::good},    {5, Tint::good},
                                             {5.1, Tint::notice},  {5.4, Tint::notice},
                                             {10, Tint::notice},   {10.1, Tint::poor},
                                             {10.6, Tint::poor},
                                             {std::nan(""), Tint::poor}};
    for (const auto& [ratio, tint] : bands) EXPECT_EQ(FrameScopeView::tintFor(ratio), tint) << ratio;

    // 61 stamps over exactly 0.5 s; two at the same time; one alone.
    FrameMeter::Session half;
    // The rate counts gaps, not stamps: 60 / 0.5 s = 120, where counting stamps would give 122.
    for (int i = 0; i <= 60; ++i) half.stamps.push_back(i / 120.0);
    EXPECT_EQ(FrameScopeView::framesPerSecond(half), 120);
    // Without a positive time span there is nothing to divide by, so the rate is 0.
    FrameMeter::Session still;
    still.stamps = {3, 3};
    EXPECT_EQ(FrameScopeView::framesPerSecond(still), 0);
    still.stamps = {3};
    EXPECT_EQ(FrameScopeView::framesPerSecond(still), 0);

    // Some mark labels are shown under another name, while "fire" keeps its own.
    const std::pair<const char*, const char*> lanes[] = {
        {"furniture", "arrange"}, {"minus", "badge"}, {"veil-write", "veil"},
        {"context", "menu"},      {"fire", "fire"}};
    for (const auto& [label, shown] : lanes) EXPECT_EQ(FrameScopeView::laneName(label), shown);
}

class FrameScopeTest : public platform::testing::PlatformFixture {
protected:
    // Read in SetUp before the controller is built. A derived fixture overrides it to run the same
    // setup as a developer build.
    virtual bool developer() const { return false; }
    void SetUp() override {
        PlatformFixture::SetUp();
        platform::Bundle::main().setDeveloperBuild(developer());
        ConfigManager::shared().load();
        setShowFPS(true);
        hud = std::make_unique<FrameScopeWindowController>();
        visible = platform::Screen::screens().front().visibleFrame;
        corner = {visible.minX() + 12, visible.minY() + 12};
        desktop().setPointer({700, 600});
    }
    void TearDown() override {
        // The controller goes first, while the platform its panels belong to is still set up.
        hud.reset();
        PlatformFixture::TearDown();
    }
    void setShowFPS(bool on) {
        // Edits a copy and saves it whole, so the other settings stay as loaded.
        auto config = ConfigManager::shared().config();
        config.showFPS = on;
        ConfigManager::shared().save(config);
    }
    // The panel is null until first built, so this can be asked at any time. origin() has no such
    // check and needs a built panel.
    bool shown() { return hud->panel() && hud->panel()->isVisible(); }
    platform::Point origin() { return hud->panel()->frame().origin; }
    // Opens, waits the show delay, and closes.
    void openAndShow() {
        hud->menuDidOpen();
        // 0.5 s clears the 0.45 s show delay. The menu is still open on return, so a test of the
        // linger calls menuDidClose itself. A failed ASSERT leaves only this helper, not the
        // calling test.
        advance(0.5);
        ASSERT_TRUE(shown());
    }

    std::unique_ptr<FrameScopeWindowController> hud;
    platform::Rect visible;
    platform::Point corner;
};

TEST_F(FrameScopeTest, OnlyAMenuKeptOpenPastTheDelayShowsTheHudOnceAtTheCorner) {
    testing::LogCapture log;
    hud->menuDidOpen();
    advance(0.3);
    hud->menuDidClose();
    advance(1);
    EXPECT_FALSE(shown()) << "closed within 0.45 s";

    // Two opens without a close between them. At 0.64 s the first open's delay is long over, but
    // only 0.44 s have passed since the second; the next 0.02 s bring it to 0.46 s and the HUD
    // appears.
    hud->menuDidOpen();
    advance(0.2);
    hud->menuDidOpen();
    advance(0.44);
    EXPECT_FALSE(shown()) << "the second open's delay runs from the second open";
    advance(0.02);
    EXPECT_TRUE(shown());
    // The extra second gives a leftover timer from the first open time to show the HUD again,
    // which would add a second log line.
    advance(1);
    EXPECT_EQ(log.startingWith("[FPS] scope shown").size(), 1u);
    EXPECT_EQ(origin(), corner);
    EXPECT_EQ(hud->panel()->frame().size, (platform::Size{284, 34}));
    EXPECT_EQ(hud->panel()->level(), 103);
    EXPECT_EQ(hud->panel()->identifier(), "FrameScope");

    // The earlier show already logged one line, so a show with the switch off would make it two.
    setShowFPS(false);
    hud->menuDidClose();
    hud->menuDidOpen();
    advance(1);
    EXPECT_EQ(log.startingWith("[FPS] scope shown").size(), 1u) << "the switch is off";
}

TEST_F(FrameScopeTest, AfterACloseTheHudLingersWhileThePointerRestsOnIt) {
    openAndShow();
    // The pointer must be off the HUD, or resting on it would hold the linger open.
    desktop().setPointer({1000, 800});
    hud->menuDidClose();
    advance(4.9);
    EXPECT_TRUE(shown());
    // 4.9 + 0.25 = 5.15 s, which leaves room for the tick that notices the 5 s are over.
    advance(0.25);
    EXPECT_FALSE(shown()) << "5 s after the close, within one tick";
    EXPECT_FALSE(hud->isLingering());

    openAndShow();
    desktop().setPointer(hud->panel()->frame().center());
    hud->menuDidClose();
    advance(20);
    EXPECT_TRUE(shown()) << "the pointer rests on it";
    desktop().setPointer({1000, 800});
    // The 5 s count afresh from the pointer's leaving, not from the close 20 s earlier. The total
    // of 5.3 s again allows for the tick.
    advance(4.8);
    EXPECT_TRUE(shown());
    advance(0.5);
    EXPECT_FALSE(shown()) << "5 s after the pointer left";

    // An open while it lingers keeps it up, and the show puts it back at the corner.
    openAndShow();
    // A place away from the corner makes the later return visible. The open ends the linger at
    // once, but the panel moves only when the show delay has passed: still at 300 after 0.3 s, at
    // the corner after 0.5 s.
    hud->panel()->setFrameOrigin({300, 300});
    hud->menuDidClose();
    advance(2);
    hud->menuDidOpen();
    EXPECT_FALSE(hud->isLingering());
    advance(0.3);
    EXPECT_TRUE(shown());
    EXPECT_EQ(origin(), (platform::Point{300, 300}));
    advance(0.2);
    EXPECT_EQ(origin(), corner);
}

TEST_F(FrameScopeTest, ADragMovesItByThePointerAndTheNextShowForgetsIt) {
    openAndShow();
    auto& defaults = platform::UserDefaults::standard();
    FrameScopeWindowController::updateMove();  // an update before any begin
    advance(0.01);
    EXPECT_EQ(origin(), corner);
    // A phase that is a number instead of a string. The drag below must come out as if this had
    // never been posted.
    platform::NotificationCenter::default_().post(std::string(FrameMeter::frameScopeMoveBy),
                                                  {{"phase", 3.0}});
    // The pointer has to be in place before begin, because the move is measured from there: 100 to
    // 160 is +60, and 100 to 70 is -30.
    desktop().setPointer({100, 100});
    FrameScopeWindowController::beginMove();
    advance(0.01);
    desktop().setPointer({160, 70});
    FrameScopeWindowController::updateMove();
    advance(0.01);
    EXPECT_EQ(origin(), (platform::Point{corner.x + 60, corner.y - 30}));
    EXPECT_EQ(defaults.doubleValue("frameScopeX"), corner.x + 60);
    // The saved point is the top left corner while the panel's origin is its bottom left, so the
    // height of 34 is added: -30 + 34 = +4.
    EXPECT_EQ(defaults.doubleValue("frameScopeY"), corner.y - 30 + 34);
    EXPECT_EQ(FrameScopeWindowController::savedTopLeft(),
              (platform::Point{corner.x + 60, corner.y + 4}));
    // Past the screen's edge it stays where it was dragged.
    EXPECT_LT(origin().y, visible.minY());

    // A new show puts the HUD back and also removes both saved keys, so the drag does not outlive
    // it.
    hud->menuDidClose();
    hud->menuDidOpen();
    advance(0.5);
    EXPECT_EQ(origin(), corner);
    EXPECT_FALSE(defaults.contains("frameScopeX"));
    EXPECT_FALSE(defaults.contains("frameScopeY"));

    // With only x stored, the missing y reads as 0.
    defaults.set("frameScopeX", 40.0);
    EXPECT_EQ(FrameScopeWindowController::savedTopLeft(), (platform::Point{40, 0}));
}

TEST_F(FrameScopeTest, AScreenChangeBringsItBackInsideThePrimaryScreen) {
    openAndShow();
    hud->panel()->setFrameOrigin({visible.maxX() - 254, 40});  // 30 pt past the right edge
    // Time alone does not pull the panel back; only the screen change below does.
    advance(1);
    EXPECT_EQ(origin().x, visible.maxX() - 254);
    auto screens = desktop().screens();
    // Setting the same screens again is enough to count as a change.
    desktop().setScreens(screens);
    advance(0.01);
    // The x is clamped to leave 8 pt between the 284 pt wide panel and the right edge. The y of 40
    // is already inside and stays.
    EXPECT_EQ(origin(), (platform::Point{visible.maxX() - 284 - 8, 40}));
}

class FrameScopeDevTest : public FrameScopeTest {
protected:
    bool developer() const override { return true; }
};

TEST_F(FrameScopeDevTest, TheSwitchBuildsItOnceInvisiblyAndTurningItOffHidesHudAndStamp) {
    testing::LogCapture log;
    // Turning the switch on draws the panel once at alpha 0.01, then hides it and restores alpha
    // 1, so a later show is fully visible.
    hud->sync(true);
    ASSERT_TRUE(hud->panel());
    EXPECT_TRUE(shown());
    EXPECT_DOUBLE_EQ(hud->panel()->alphaValue(), 0.01);
    advance(0.3);
    EXPECT_FALSE(shown());
    EXPECT_DOUBLE_EQ(hud->panel()->alphaValue(), 1);
    // The panel already exists, so a repeated sync neither shows it nor logs a second build.
    hud->sync(true);
    EXPECT_FALSE(shown()) << "on shows nothing until a menu opens";
    EXPECT_EQ(log.startingWith("[FPS] scope built at launch (drawn once, invisibly)").size(), 1u);

    ArrangeStampBus::shared().arrangeActive = true;
    openAndShow();
    advance(0.2);
    ASSERT_TRUE(hud->stampPanel());
    EXPECT_TRUE(hud->stampPanel()->isVisible());
    hud->menuDidClose();
    // One second into the linger the HUD would stay up for about four more; turning the switch off
    // must hide it and the stamp without waiting.
    advance(1);
    hud->sync(false);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(hud->stampPanel()->isVisible());
    EXPECT_FALSE(hud->isLingering());
}

TEST_F(FrameScopeDevTest, TheArrangeStampSitsBesideTheHudOrAloneAtTheCorner) {
    // The HUD alone builds no stamp panel; it first appears after arrange mode is on and time has
    // moved.
    openAndShow();
    EXPECT_FALSE(hud->stampPanel()) << "arrange mode is off";
    ArrangeStampBus::shared().arrangeActive = true;
    ArrangeStampBus::shared().cell = std::string("[root] main \u2192 petal \u00b7 SWAP");
    advance(0.2);
    ASSERT_TRUE(hud->stampPanel());
    const platform::Rect hudFrame = hud->panel()->frame();
    const platform::Rect stamp = hud->stampPanel()->frame();
    EXPECT_TRUE(hud->stampPanel()->isVisible());
    // The stamp stands 8 pt to the right of the HUD on the same bottom edge, and is a child window
    // of its panel while the HUD is up.
    EXPECT_EQ(stamp.minX(), hudFrame.maxX() + 8);
    EXPECT_EQ(stamp.minY(), hudFrame.minY());
    EXPECT_EQ(hud->stampPanel()->parentWindow(), hud->panel().get());
    EXPECT_TRUE(hud->stampPanel()->ignoresMouseEvents());
    EXPECT_EQ(hud->stampPanel()->identifier(), "FrameScopeStamp");
    probe::snapshotPng(*hud->stampHost(), "arrange-stamp", 2, "frametiming");

    // The close button hides both; with arrange mode toggled the stamp stands alone.
    probe::Probe p(*hud->host());
    ASSERT_TRUE(p.find(probe::tag("close")).press());
    EXPECT_FALSE(shown());
    EXPECT_FALSE(hud->stampPanel()->isVisible());
    ArrangeStampBus::shared().arrangeActive = true;
    advance(0.2);
    EXPECT_TRUE(hud->stampPanel()->isVisible());
    // With the HUD hidden the stamp must have no parent window, and it takes the corner of the
    // main screen with the same 12 pt inset the HUD uses.
    EXPECT_EQ(hud->stampPanel()->parentWindow(), nullptr);
    const platform::Rect main = platform::Screen::main()->visibleFrame;
    EXPECT_EQ(hud->stampPanel()->frame().origin,
              (platform::Point{main.minX() + 12, main.minY() + 12}));
    ArrangeStampBus::shared().arrangeActive = false;
    advance(0.2);
    EXPECT_FALSE(hud->stampPanel()->isVisible());

}

TEST_F(FrameScopeTest, OutsideADeveloperBuildThereIsNoStamp) {
    // Arrange mode is on and the HUD is up, so the developer flag is the one condition left that
    // keeps the stamp away.
    ArrangeStampBus::shared().arrangeActive = true;
    openAndShow();
    advance(0.2);
    EXPECT_FALSE(hud->stampPanel());
}

TEST_F(FrameScopeTest, TheCapsuleShowsTheLastSessionAndItsDragPostsBeginThenUpdates) {
    openAndShow();
    probe::Probe p(*hud->host());
    EXPECT_TRUE(p.exists(probe::text("no session")));
    probe::snapshotPng(*hud->host(), "hud-no-session", 2, "frametiming");

    std::vector<std::string> phases;
    platform::NotificationCenter::default_().addObserver(
        std::string(FrameMeter::frameScopeMoveBy), [&](const platform::Notification& n) {
            // A missing or non-string phase is recorded as "?", which would fail the comparison
            // below instead of going unnoticed.
            phases.push_back(n.value<std::string>("phase").value_or("?"));
        });
    // The last argument is the number of move steps. Three steps give one begin and three updates,
    // two give one begin and two updates, and no phase marks the end.
    p.find(probe::text("no session")).drag(40, 0, 3);
    p.find(probe::text("no session")).drag(-40, 0, 2);
    EXPECT_EQ(phases, (std::vector<std::string>{"begin", "update", "update", "update", "begin",
                                                "update", "update"}));

    struct Band {
        const char* name;
        std::vector<std::pair<int, double>> late;
        std::vector<std::string> marks;
    };
    // The lateness picks the band over roughly one second: 0.6 of a frame is 5 ms, while 3 + 4
    // frames are about 58 ms, far beyond the limit of 10.
    const Band bands[] = {
        {"hud-good", {}, {}},
        {"hud-notice", {{60, 0.6 * kScopeFrame}}, {"furniture"}},
        {"hud-poor", {{30, 3 * kScopeFrame}, {90, 4 * kScopeFrame}}, {"fire"}},
    };
    for (const Band& band : bands) {
        FrameMeter::shared().sessions = {frameScopeSession(121, band.late, band.marks)};
        // The expected text comes from the same cell function the first test checks, so this part
        // tests that the capsule picks up the new session, not the number itself.
        const std::string hitch = FrameScopeView::cells(FrameMeter::shared().sessions.back(),
                                                        PaceClock::shared().pace())[3]
                                      .value;
        advance(0.34);  // the pump redraws it
        EXPECT_TRUE(p.exists(probe::text(hitch))) << band.name;
        EXPECT_FALSE(p.exists(probe::text("no session"))) << band.name;
        probe::snapshotPng(*hud->host(), band.name, 2, "frametiming");
    }
    // A pace change redraws at once.
    PaceClock::shared().pace = FramePace::Pace::calm;
    EXPECT_TRUE(p.exists(probe::text("60")));
    PaceClock::shared().pace = FramePace::Pace::fast;
}

}  // namespace
}  // namespace kestramond
