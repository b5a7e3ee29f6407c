// Opening the dial panel for a fired or torn dial pill: the app an app-volume dial turns (refused
// when it plays nothing), the key target brought to the front, where the panel opens, and the
// trigger engine's pointer and scroll callbacks while the panel shows.

#include <cmath>

#include "../menu/OpenRingFixture.h"
#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/dials/DialController.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "Platform/audio/AudioHardware.h"
#include "Platform/input/Pointer.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAudio.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using platform::sim::AppActivated;

constexpr const char* kDialPanelPlayer = "com.example.player";
constexpr const char* kDialPanelSilent = "com.example.silent";
constexpr const char* kDialPanelEditor = "com.example.editor";

class DialPanelTest : public OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        const pid_t player = desktop().launch({0, kDialPanelPlayer, "Player", "", ""}).pid;
        audio().addProcess(player, kDialPanelPlayer);
        desktop().launch({0, kDialPanelSilent, "Silent", "", ""});
        editor_ = desktop().launch({0, kDialPanelEditor, "Editor", "", ""}).pid;
        other_ = desktop().launch({0, "com.example.other", "Other", "", ""}).pid;
        openOn({layer("A", pills(4))});
        pointerAt({300, 500});
    }
    void TearDown() override {
        DialController::shared().close();
        runUntilIdle();
        OpenRingFixture::TearDown();
    }
    void open(const std::string& cw, const std::string& ccw,
              std::optional<std::string> keyTarget = std::nullopt,
              std::optional<std::string> appTarget = std::nullopt,
              std::optional<Point> at = std::nullopt) {
        ring->ringCarry().openDial(cw, ccw, "dial.medium", "Dial", 1, keyTarget, appTarget,
                                   std::nullopt, std::nullopt, std::nullopt, at);
    }
    DialController& panel() { return DialController::shared(); }
    std::vector<std::string> activated() {
        runUntilIdle();
        std::vector<std::string> out;
        for (const AppActivated& a : journal().effects<AppActivated>())
            out.push_back(a.bundleIdentifier);
        journal().clear();
        return out;
    }

    pid_t editor_ = 0, other_ = 0;
};

// This test verifies the app an app-volume dial turns: the pill's own, else the app under the
// pointer at the open; one that plays nothing (or none at all) is refused with the cancel feel and
// no panel.
TEST_F(DialPanelTest, AnAppVolumeDialNeedsAnAppThatPlays) {
    struct Case {
        const char* name;
        std::optional<std::string> own, under;
        bool opens;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the pill's app", kDialPanelPlayer, std::nullopt, true,
         {"[APPVOL] dial turns com.example.player — the pill's app"}},
        {"the app under the pointer", "", kDialPanelPlayer, true,
         {"[APPVOL] dial turns com.example.player — the app under the pointer at open"}},
        {"a silent app", std::nullopt, kDialPanelSilent, false,
         {"[APPVOL] dial turns com.example.silent — the app under the pointer at open",
          "[APPVOL] refused — com.example.silent has no audio"}},
        {"no app", std::nullopt, std::nullopt, false,
         {"[APPVOL] dial turns nothing — the app under the pointer at open",
          "[APPVOL] refused — no app has no audio"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        journal().clear();
        model->pointerApp = c.under;
        const double before = clock().uptime();
        advance(1);
        open("app:volumeUp", "app:volumeDown", std::nullopt, c.own);
        EXPECT_EQ(logged("[APPVOL]"), c.lines);
        EXPECT_EQ(panel().isOpen(), c.opens);
        EXPECT_EQ(felt(HapticFeel::cancel), c.opens ? 0u : 1u);
        EXPECT_EQ(ring->ringCues().lastNavFeedbackAt() > before, !c.opens);
        if (c.opens) {
            EXPECT_EQ(panel().readout(),
                      DialController::Readout::of("app:volumeUp", "", kDialPanelPlayer,
                                                  std::nullopt));
            panel().close();
        }
    }
}

// This test verifies the key target: brought to the front only when one of the dial's commands
// sends keys and it is not in front already.
TEST_F(DialPanelTest, AKeyDialBringsItsTargetToTheFront) {
    struct Case {
        const char* name;
        std::string cw, ccw;
        std::optional<std::string> target;
        bool targetInFront;
        bool focuses;
    };
    const Case cases[] = {
        {"a key pair", "cmd+right", "cmd+left", kDialPanelEditor, false, true},
        {"already in front", "cmd+right", "cmd+left", kDialPanelEditor, true, false},
        {"one key command", "sys:volumeDown", "cmd+left", kDialPanelEditor, false, true},
        {"no key command", "sys:volumeUp", "sys:volumeDown", kDialPanelEditor, false, false},
        {"an empty command sends no keys", "sys:mute", "", kDialPanelEditor, false, false},
        {"no target", "cmd+right", "cmd+left", std::nullopt, false, false},
        {"an empty target", "cmd+right", "cmd+left", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop().activate(c.targetInFront ? editor_ : other_);
        journal().clear();
        open(c.cw, c.ccw, c.target);
        EXPECT_EQ(activated(), c.focuses ? std::vector<std::string>{kDialPanelEditor}
                                         : std::vector<std::string>{});
        EXPECT_TRUE(panel().isOpen());
        panel().close();
    }
}

// This test verifies where the panel opens: at the pointer when no point is given, at the
// caller's point otherwise, and the pointer is never moved.
TEST_F(DialPanelTest, ThePanelOpensAtThePointerOrTheCallersPoint) {
    open("cmd+right", "cmd+left");
    // The panel sits on whole points: its centre within a point of the one asked for.
    EXPECT_LE(panel().centre().distance({300, 500}), 1);
    EXPECT_EQ(logged("[DIAL] placed at"),
              std::vector<std::string>{"[DIAL] placed at (300,500) from pointer — the pointer stays"});
    clearLog();
    open("cmd+right", "cmd+left", std::nullopt, std::nullopt, Point{700, 420});
    EXPECT_LE(panel().centre().distance({700, 420}), 1);
    EXPECT_EQ(logged("[DIAL] placed at"),
              std::vector<std::string>{"[DIAL] placed at (700,420) from caller — the pointer stays"});
    EXPECT_EQ(platform::Pointer::shared().location(), (Point{300, 500}));
}

// This test verifies the scroll reach: a scroll 10 pt beyond the face's edge is the dial's when
// 0.3 pill sizes reach that far (and turns it on the main queue), and left to its other owners
// when they do not; with no face shown nothing is taken.
TEST_F(DialPanelTest, ScrollsNearTheFaceTurnTheDial) {
    EXPECT_FALSE(engine.onDialScroll);
    struct Case {
        double pillSize;
        bool taken;
    };
    for (const Case c : {Case{40, true}, Case{30, false}}) {
        SCOPED_TRACE(c.pillSize);
        editConfig([&c](RadialConfig& config) { config.appearance.pillSize = c.pillSize; });
        open("cmd+right", "cmd+left");
        ASSERT_TRUE(engine.onDialScroll);
        const platform::Rect face = DialController::faceFrameForTap();
        const Point beyond{face.midX() + face.width() / 2 + 10, face.midY()};
        journal().clear();
        advance(1);
        // Natural scrolling (the default): a negative delta turns clockwise.
        EXPECT_EQ(engine.onDialScroll(false, -30, beyond), c.taken);
        runUntilIdle();
        EXPECT_EQ(journal().effects<platform::sim::EventPosted>().empty(), !c.taken);
        const auto reach = engine.onDialScroll.body();
        panel().close();
        EXPECT_FALSE(reach(false, -30, face.center())) << "no face, no reach";
    }
}

// This test verifies the close: the callbacks are taken off the engine, so later moves and
// scrolls no longer reach the dial, and an app dial's level is settled; a second dial opened
// over the first closes it and keeps its own callbacks.
TEST_F(DialPanelTest, ClosingTheDialDisconnectsIt) {
    open("app:volumeUp", "app:volumeDown", std::nullopt, kDialPanelPlayer);
    ASSERT_TRUE(engine.onDialMove);
    ASSERT_TRUE(engine.onDialScroll);
    engine.onDialMove(panel().centre() + Point{200, 0});
    EXPECT_FALSE(panel().handOn()) << "moves reach the panel";

    AppVolume::shared().set(0.995, kDialPanelPlayer);
    open("cmd+right", "cmd+left");
    EXPECT_FALSE(AppVolume::shared().levels().contains(kDialPanelPlayer))
        << "the first dial's close settled its app at full";
    EXPECT_TRUE(engine.onDialMove);
    EXPECT_TRUE(engine.onDialScroll);

    panel().close();
    EXPECT_FALSE(engine.onDialMove);
    EXPECT_FALSE(engine.onDialScroll);
}

}  // namespace
}  // namespace kestramond::testing
