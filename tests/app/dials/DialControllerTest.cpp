#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DialsFixture.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

using Readout = DialController::Readout;

class DialControllerTest : public testing::DialsFixture {
protected:
    DialController& dial = DialController::shared();
    std::vector<std::pair<int, bool>> steps;
    int closed = 0;

    platform::Rect visible() const { return platform::Screen::main()->visibleFrame; }
    platform::Point middle() const { return visible().center(); }

    void open(platform::Point at, Readout readout = Readout::volume,
              std::optional<platform::Uuid> pill = std::nullopt) {
        dial.show(
            at, "speaker.wave.2", "Volume", readout, 1, pill,
            [this](int n, bool fine) { steps.emplace_back(n, fine); }, [this] { ++closed; });
    }
};

// This test verifies placement: a point near the right edge is pulled in so the centre lies
// pillSize / 2 + 70 from it, on a whole-point origin; the face opens grown and the tap sees it.
TEST_F(DialControllerTest, ShowPlacesTheFaceInsideTheVisibleFrame) {
    const platform::Rect v = visible();
    open({v.maxX() - 10, v.midY()});
    const platform::Rect frame = dial.panel()->frame();
    const double side = kPill * 2.25 + 12;
    EXPECT_EQ(frame.width(), side);
    EXPECT_EQ(frame.origin.x, std::round(frame.origin.x));
    EXPECT_EQ(frame.origin.y, std::round(frame.origin.y));
    EXPECT_NEAR(v.maxX() - dial.centre().x, kPill / 2 + 70, 0.5);
    EXPECT_EQ(dial.panel()->level(), 102);
    EXPECT_TRUE(dial.model().active());
    EXPECT_EQ(dial.model().faceDiameter(), kPill * 1.5);
    EXPECT_TRUE(HotkeyManager::dialOpenForTap.load());
    EXPECT_NEAR(DialController::faceFrameForTap().width(), 2 * dial.hitRadius(), 1e-9);
    const auto shown = logged("[DIAL] show at (");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "[DIAL] show at (" + std::to_string(long(dial.centre().x)) + "," +
                            std::to_string(long(dial.centre().y)) + ") icon=speaker.wave.2");
    // It pops and, 1.4 s later, rests.
    advance(1.5);
    EXPECT_FALSE(dial.model().active());
    EXPECT_EQ(dial.model().appearScale(), 1);
}

// This test verifies the hover: a dial opened under the pointer is grown and shows no hover
// until the pointer has left the face once and come back.
TEST_F(DialControllerTest, HoverArmsOnlyAfterLeavingTheFace) {
    input().moveTo(middle());
    open(middle());
    EXPECT_TRUE(dial.handOn());
    dial.feed(dial.centre());
    EXPECT_FALSE(dial.model().hovering());
    dial.feed({dial.centre().x + 200, dial.centre().y});
    EXPECT_FALSE(dial.handOn());
    EXPECT_FALSE(dial.model().hovering());
    dial.feed(dial.centre());
    EXPECT_TRUE(dial.model().hovering());
}

// This test verifies scroll turning: one event of 50 points is one notch (the rest dropped), a
// second within 0.055 s none, 17 points none, momentum counts 0.3, and natural scrolling (on
// when unset) turns a positive delta counter-clockwise.
TEST_F(DialControllerTest, ScrollTravelToNotches) {
    open(middle());
    const platform::Point c = dial.centre();
    EXPECT_TRUE(dial.scroll(50, false, c));
    EXPECT_EQ(steps, (std::vector<std::pair<int, bool>>{{-1, false}}));
    advance(0.03);
    EXPECT_TRUE(dial.scroll(-400, false, c));
    EXPECT_EQ(steps.size(), 1u);
    advance(0.1);
    EXPECT_TRUE(dial.scroll(-17, false, c));
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_TRUE(dial.scroll(-1.5, false, c));  // 18.5 in all
    EXPECT_EQ(steps.back(), (std::pair<int, bool>{1, false}));
    advance(0.1);
    EXPECT_TRUE(dial.scroll(-59, true, c));  // 17.7 of momentum
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_TRUE(dial.scroll(-2, true, c));
    EXPECT_EQ(steps.size(), 3u);

    platform::UserDefaults::global().set("com.apple.swipescrolldirection", false);
    advance(0.1);
    dial.scroll(20, false, c);
    EXPECT_EQ(steps.back(), (std::pair<int, bool>{1, false}));
    // Out of reach: not taken.
    EXPECT_FALSE(dial.scroll(20, false, {c.x + 500, c.y}));
    // A coarse notch turns the face 30 degrees.
    EXPECT_EQ(dial.wheel().targetDeg, -30 + 30 + 30 + 30);
}

TEST_F(DialControllerTest, FineNotchesTurnTenDegrees) {
    open(middle());
    HotkeyManager::liveModifierRaws.store(0x80000 | 0x20000);
    dial.keyTurn(1);
    EXPECT_EQ(steps, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(dial.wheel().targetDeg, 10);
    HotkeyManager::liveModifierRaws.store(0);
}

// This test verifies the readouts: a key dial shows its rest mark and the glyph of each
// direction turned; a level dial shows its level as a bare percentage, and keeps its text when
// the level is gone.
TEST_F(DialControllerTest, ReadoutsInTheMiddle) {
    const Readout arrows = Readout::of("right", "left", std::nullopt, std::nullopt);
    EXPECT_EQ(arrows, (Readout{Readout::Kind::faces, "\u2192", "\u2190", "\u2194", {}}));
    open(middle(), arrows);
    EXPECT_EQ(dial.model().centreText(), "\u2194");
    dial.keyTurn(1);
    EXPECT_EQ(dial.model().centreText(), "\u2192");
    dial.keyTurn(-1);
    EXPECT_EQ(dial.model().centreText(), "\u2190");

    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.125f);
    open(middle(), Readout::volume);
    EXPECT_EQ(dial.model().centreText(), "13");
    audio().setDefaultOutputDevice(0);
    dial.keyTurn(1);
    advance(0.1);
    EXPECT_EQ(dial.model().centreText(), "13");
}

TEST_F(DialControllerTest, ReadoutOfTargets) {
    struct Row {
        const char *cw, *ccw;
        std::optional<std::string> app, face;
        Readout::Kind kind;
    };
    const Row rows[] = {
        {"right", "left", std::nullopt, "direction", Readout::Kind::faces},
        {"app:volume+", "app:volume-", "com.example.player", std::nullopt,
         Readout::Kind::appVolume},
        {"app:volume+", "app:volume-", "", std::nullopt, Readout::Kind::icon},
        {"x sys:volume", "", std::nullopt, std::nullopt, Readout::Kind::volume},
        {"sys:brightness+", "sys:brightness-", std::nullopt, std::nullopt,
         Readout::Kind::brightness},
        {"sys:keyboardLight+", "", std::nullopt, std::nullopt, Readout::Kind::keyboardLight},
        {"right", "", std::nullopt, std::nullopt, Readout::Kind::icon},
        {"sys:next", "sys:previous", std::nullopt, std::nullopt, Readout::Kind::faces},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Readout::of(r.cw, r.ccw, r.app, r.face).kind, r.kind) << r.cw;
    EXPECT_EQ(Readout::of("right", "left", std::nullopt, "direction").cw, "\u21bb");
}

// This test verifies the glance cache: none at first while a read runs off the main thread,
// then the cached level for 0.5 s without a new read, one refresh at a time.
TEST_F(DialControllerTest, GlanceLevelsComeFromACache) {
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.4f);
    EXPECT_EQ(Readout::volume.glanceLevel(), std::nullopt);
    EXPECT_EQ(Readout::volume.glanceLevel(), std::nullopt);
    runUntilIdle();
    EXPECT_NEAR(*Readout::volume.glanceLevel(), 0.4, 1e-6);
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.9f);
    advance(0.4);
    EXPECT_NEAR(*Readout::volume.glanceLevel(), 0.4, 1e-6);
    advance(0.2);
    EXPECT_NEAR(*Readout::volume.glanceLevel(), 0.4, 1e-6) << "stale, while it refreshes";
    runUntilIdle();
    EXPECT_NEAR(*Readout::volume.glanceLevel(), 0.9, 1e-6);
}

// This test verifies the press on the face: a press that moves 6 points or less closes the
// dial; one that moves 7 drags it; dropped in open space without a pill id it stays open.
TEST_F(DialControllerTest, PressesDragOrClose) {
    open(middle());
    const platform::Point c = dial.centre();
    dial.dragBegan(c);
    dial.dragMoved({c.x + 7, c.y});
    dial.dragEnded(false);
    EXPECT_TRUE(dial.isOpen());
    EXPECT_EQ(dial.centre().x, c.x + 7);
    EXPECT_NEAR(DialController::faceFrameForTap().center().x, c.x + 7, 1e-9);
    EXPECT_EQ(closed, 0);

    dial.dragBegan(dial.centre());
    dial.dragEnded(true);
    EXPECT_FALSE(dial.isOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(HotkeyManager::dialOpenForTap.load());
    EXPECT_TRUE(DialController::faceFrameForTap().isEmpty());
    EXPECT_EQ(logged("[DIAL] close").size(), 1u);
    advance(0.2);
    EXPECT_FALSE(dial.panel()->isVisible());

    // Closing a closed dial only clears the tap state.
    dial.close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(logged("[DIAL] close").size(), 1u);
}

// This test verifies a dial shown over an open one: the old dial hears it closed (without the
// close itself) and never gets another notch.
TEST_F(DialControllerTest, ShowOverAnOpenDialReplacesIt) {
    open(middle());
    std::vector<int> second;
    dial.show(
        middle(), "sun.max", "Brightness", Readout::brightness, 1, std::nullopt,
        [&](int n, bool) { second.push_back(n); }, nullptr);
    EXPECT_EQ(closed, 1);
    dial.keyTurn(1);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(second, std::vector<int>{1});
    EXPECT_TRUE(logged("[DIAL] close").empty());
    EXPECT_TRUE(dial.isOpen());
    // A right click in another app closes it.
    input().moveTo({10, 10});
    input().mouseDown(true);
    input().mouseUp(true);
    settle();
    EXPECT_FALSE(dial.isOpen());
}

}  // namespace
}  // namespace kestramond
