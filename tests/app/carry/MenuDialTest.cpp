// Dial pills turned in place on the open ring: which dial a scroll would turn and its hover mark,
// one notch per scroll event at most, the fine mode, the face's look and level, the end of a turn,
// an open folder's petals, and the scroll's way past the hub swipe to the Pomodoro.

#include "../menu/OpenRingFixture.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/kinds/DialKeys.h"
#include "Platform/audio/AudioHardware.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAudio.h"

namespace kestramond::testing {
namespace {

using platform::sim::EventPosted;

constexpr const char* kMenuDialPlayer = "com.example.player";
constexpr const char* kMenuDialSilent = "com.example.silent";
// Natural scrolling is on by default: a negative delta turns clockwise.
constexpr double kClockwise = -20;

// Eight pills: a key-pair dial "Keys" (no icon) on 1, a volume dial on 3, a playing app's dial
// on 5, a silent app's dial on 6.
class MenuDialTest : public OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        const pid_t player = desktop().launch({0, kMenuDialPlayer, "Player", "", ""}).pid;
        audio().addProcess(player, kMenuDialPlayer);
        desktop().launch({0, kMenuDialSilent, "Silent", "", ""});
        rows = pills(8);
        rows[1] = dial("Keys", "cmd+right", "cmd+left");
        rows[3] = dial("Volume", "sys:volumeUp", "sys:volumeDown");
        rows[3].icon = "speaker.wave.2";
        rows[5] = dial("Player", "app:volumeUp", "app:volumeDown", kMenuDialPlayer);
        rows[6] = dial("Silent", "app:volumeUp", "app:volumeDown", kMenuDialSilent);
        openOn({layer("A", rows)});
    }
    void TearDown() override {
        HotkeyManager::liveModifierRaws.store(0);
        OpenRingFixture::TearDown();
    }
    static SliceConfig dial(const std::string& label, const std::string& cw,
                            const std::string& ccw,
                            std::optional<std::string> app = std::nullopt) {
        SliceConfig p = pill(label);
        p.actionType = "dial";
        p.hotkey = cw;
        p.script = ccw;
        p.bundleId = std::move(app);
        return p;
    }
    void hover(std::optional<int> seat) {
        ring->ringHand().setHovered(ArrangeSurface::root, seat, false);
    }
    bool scroll(double dy, bool momentum = false) {
        return ring->ringCarry().turnMenuDial(dy, momentum);
    }
    // The keys sent since the last call.
    std::size_t keys() {
        runUntilIdle();
        std::size_t n = 0;
        for (const EventPosted& e : journal().effects<EventPosted>())
            n += e.event.type == platform::EventType::keyDown;
        journal().clear();
        return n;
    }
    const MenuDialTurnClock& spins() const { return model->menuDialClock; }
    const DialModel* face(int seat) const {
        auto it = spins().wheels.find(rows[static_cast<std::size_t>(seat)].id);
        return it == spins().wheels.end() ? nullptr : it->second.dial.get();
    }
    double wheelDegrees(int seat) const {
        return spins().wheels.at(rows[static_cast<std::size_t>(seat)].id).wheel->targetDeg;
    }

    std::vector<SliceConfig> rows;
};

// This test verifies the hover mark: the dial under the pointer is marked (its face made and
// dressed), every other dial's mark goes; a silent app's dial, a plain pill, arrange mode and a
// live edit mark nothing.
TEST_F(MenuDialTest, OnlyTheDialUnderThePointerIsMarked) {
    hover(1);
    ASSERT_TRUE(face(1));
    EXPECT_TRUE(face(1)->hovering());
    EXPECT_EQ(face(1)->icon(), "dial.medium") << "no icon: the dial symbol";
    EXPECT_EQ(face(1)->label(), "Keys");
    EXPECT_TRUE(face(1)->parked());
    EXPECT_FALSE(face(1)->showsRim());
    EXPECT_EQ(face(1)->faceDiameter(), ConfigManager::shared().config().appearance.pillSize);

    hover(5);
    EXPECT_FALSE(face(1)->hovering());
    ASSERT_TRUE(face(5));
    EXPECT_TRUE(face(5)->hovering());
    EXPECT_EQ(face(5)->appBadge(), std::optional<std::string>(kMenuDialPlayer));

    hover(6);
    EXPECT_EQ(face(6), nullptr) << "a silent app's dial is no dial here";
    EXPECT_FALSE(face(5)->hovering());

    hover(3);
    EXPECT_EQ(face(3)->icon(), "speaker.wave.2");
    model->editArrangeMode = true;
    hover(1);
    EXPECT_FALSE(face(1)->hovering());
    EXPECT_FALSE(face(3)->hovering());
    model->editArrangeMode = false;
    ring->editMode().liveEditModeForTesting() = true;
    hover(3);
    EXPECT_FALSE(face(3)->hovering());
}

// This test verifies which scrolls a dial takes: only over a dial that is not silent, outside
// arrange mode and live edits; a scroll short of a notch is still the dial's.
TEST_F(MenuDialTest, WhichScrollsADialTakes) {
    struct Case {
        const char* name;
        std::optional<int> seat;
        bool arrange, liveEdit;
        bool taken;
    };
    const Case cases[] = {
        {"a plain pill", 0, false, false, false}, {"the hub", std::nullopt, false, false, false},
        {"a silent app's dial", 6, false, false, false},
        {"arrange mode", 1, true, false, false},  {"a live edit", 1, false, true, false},
        {"a dial", 1, false, false, true},        {"a playing app's dial", 5, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->editArrangeMode = c.arrange;
        ring->editMode().liveEditModeForTesting() = c.liveEdit;
        hover(c.seat);
        EXPECT_EQ(scroll(kClockwise * 0.85), c.taken);
        EXPECT_EQ(keys(), 0u) << "17 points turn nothing";
        EXPECT_FALSE(spins().turn());
        ring->ringCarry().endMenuDialTurn();
        hover(std::nullopt);
    }
    ring->setVisible(false);
    hover(1);
    EXPECT_FALSE(scroll(kClockwise * 2));
}

// This test verifies the notch: one per event whatever its size, none within 0.055 s of the last
// (its travel dropped), a coasting scroll counted at 0.3; each notch spins the face 30 degrees,
// lights it and counts a tick.
TEST_F(MenuDialTest, OneNotchPerEventAndNoneTooSoon) {
    hover(1);
    EXPECT_TRUE(scroll(kClockwise * 5));
    EXPECT_EQ(keys(), 1u);
    EXPECT_DOUBLE_EQ(wheelDegrees(1), 30);
    EXPECT_TRUE(face(1)->active());
    EXPECT_EQ(spins().turn(), (MenuDialTurn{rows[1].id, 1}));
    advance(0.03);
    EXPECT_TRUE(scroll(kClockwise));
    EXPECT_EQ(keys(), 0u) << "0.03 s after the last notch";
    advance(0.03);
    EXPECT_TRUE(scroll(kClockwise * 0.5));
    EXPECT_EQ(keys(), 0u) << "the dropped notch took its travel with it";
    EXPECT_TRUE(scroll(kClockwise * 0.5));
    EXPECT_EQ(keys(), 1u);
    EXPECT_DOUBLE_EQ(wheelDegrees(1), 60);

    advance(0.1);
    EXPECT_TRUE(scroll(kClockwise * 2.95, true));
    EXPECT_EQ(keys(), 0u) << "59 points of coasting";
    advance(0.1);
    ring->ringCarry().endMenuDialTurn();
    EXPECT_TRUE(scroll(kClockwise * 3, true));
    EXPECT_EQ(keys(), 1u) << "60 points of coasting";
    const std::vector<std::string> swipes = logged("[MENUDIAL]");
    ASSERT_EQ(swipes.size(), 2u);
    EXPECT_EQ(swipes[0], "[MENUDIAL] the swipe turns 'Keys' (under the pointer) on the ring, 3 "
                         "dial(s) there)");
}

// This test verifies the fine mode: with shift and option held a notch spins the face 10 degrees
// and the key pair takes fine steps (a key every third notch).
TEST_F(MenuDialTest, ShiftAndOptionTurnFinely) {
    HotkeyManager::liveModifierRaws.store(DialKeys::shift | DialKeys::option);
    hover(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(scroll(kClockwise));
        advance(0.1);
    }
    EXPECT_DOUBLE_EQ(wheelDegrees(1), 30);
    EXPECT_EQ(keys(), 1u);
}

// This test verifies a second dial: turning it within the idle time starts its own swipe (a new
// line, a fresh fine count) and the first face goes quiet only when the turn ends.
TEST_F(MenuDialTest, AnotherDialStartsItsOwnSwipe) {
    HotkeyManager::liveModifierRaws.store(DialKeys::shift | DialKeys::option);
    hover(1);
    scroll(kClockwise);
    advance(0.1);
    scroll(kClockwise);
    advance(0.1);
    EXPECT_EQ(keys(), 0u);
    hover(3);
    EXPECT_TRUE(scroll(kClockwise));
    EXPECT_EQ(ring->ringCarry().menuDialSwipeID(), rows[3].id);
    EXPECT_EQ(logged("[MENUDIAL]").size(), 2u);
    EXPECT_EQ(logged("[MENUDIAL]").back(),
              "[MENUDIAL] the swipe turns 'Volume' (under the pointer) on the ring, 3 dial(s) "
              "there)");
    hover(1);
    advance(0.1);
    EXPECT_TRUE(scroll(kClockwise));
    EXPECT_EQ(keys(), 0u) << "the key pair counts its fine notches from zero again";
}

// This test verifies the read-back and the end: 0.08 s after a notch the face shows the level the
// system reports then and the tick moves on; 0.8 s after the last notch the turn is over.
TEST_F(MenuDialTest, TheFaceReadsTheLevelBackAndTheTurnEnds) {
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.5f);
    hover(3);
    EXPECT_EQ(face(3)->centreText(), std::optional<std::string>("50"));
    scroll(kClockwise);
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.56f);
    advance(0.08);
    EXPECT_EQ(face(3)->centreText(), std::optional<std::string>("56"));
    EXPECT_EQ(spins().turn(), (MenuDialTurn{rows[3].id, 2}));
    advance(0.7);
    scroll(kClockwise);
    advance(0.79);
    EXPECT_TRUE(face(3)->active()) << "each notch restarts the idle time";
    advance(0.02);
    EXPECT_FALSE(face(3)->active());
    EXPECT_FALSE(ring->ringCarry().menuDialSwipeID());
    EXPECT_FALSE(spins().turn());
    EXPECT_FALSE(face(1)) << "a key pair has no face until it is hovered";
    hover(1);
    EXPECT_EQ(face(1)->centreText(), std::nullopt) << "and no level";
}

// This test verifies the folder: on an open bloom the petals and the hovered petal are the
// surface; while the bloom is still fanning out the root ring is.
TEST_F(MenuDialTest, AnOpenFolderTurnsItsPetals) {
    const std::vector<SliceConfig> petals{pill("a"), dial("Petal", "cmd+up", "cmd+down")};
    model->satelliteParent = 0;
    model->satelliteSlices = petals;
    model->satelliteHovered = 1;
    hover(3);
    EXPECT_TRUE(scroll(kClockwise)) << "not fanned out: the root dial";
    EXPECT_EQ(ring->ringCarry().menuDialSwipeID(), rows[3].id);
    model->fanOpen = true;
    advance(0.1);
    EXPECT_TRUE(scroll(kClockwise));
    EXPECT_EQ(ring->ringCarry().menuDialSwipeID(), petals[1].id);
    EXPECT_EQ(logged("[MENUDIAL]").back(),
              "[MENUDIAL] the swipe turns 'Petal' (under the pointer) on the folder, 1 dial(s) "
              "there)");
    model->satelliteHovered = 0;
    EXPECT_FALSE(scroll(kClockwise));
}

// This test verifies the scroll's way on the open ring: over a dial pill the dial takes it and
// the Pomodoro never sees it; over a plain pill the Pomodoro does. Closing the ring ends a turn.
TEST_F(MenuDialTest, TheDialComesBeforeThePomodoroAndTheCloseEndsIt) {
    editConfig([](RadialConfig& c) { c.pomodoroEnabled = true; });
    ring->installSessionCallbacks();
    hover(1);
    for (int i = 0; i < 4; ++i) {
        engine.onPomodoroScroll(-80, false);
        advance(0.4);
    }
    EXPECT_TRUE(logged("[POMODORO] ").empty());
    EXPECT_EQ(keys(), 4u);
    hover(0);
    for (int i = 0; i < 4; ++i) {
        engine.onPomodoroScroll(-80, false);
        advance(0.4);
    }
    EXPECT_FALSE(logged("[POMODORO] ").empty()) << "the Pomodoro heard it";

    hover(1);
    engine.onPomodoroScroll(-80, false);
    ASSERT_TRUE(spins().turn());
    ring->dismiss(false, "test");
    EXPECT_FALSE(ring->ringCarry().menuDialSwipeID());
    EXPECT_FALSE(spins().turn());
}

// This test verifies that the ring draws a pill-less app dial silent by the same rule its scroll
// follows: the app under the pointer turns it while that app plays.
TEST_F(MenuDialTest, TheDrawnSilenceFollowsTheDialsApp) {
    RadialMenuController::setShared(ring.get());
    struct Unshare {
        ~Unshare() { RadialMenuController::setShared(nullptr); }
    } unshare;
    const KestramondContent content(model);
    const SliceConfig any = dial("Any", "app:volumeUp", "app:volumeDown");
    model->pointerApp = std::nullopt;
    EXPECT_TRUE(content.dialIsSilent(any));
    model->pointerApp = kMenuDialPlayer;
    runUntilIdle();
    content.dialIsSilent(any);
    runUntilIdle();
    EXPECT_FALSE(content.dialIsSilent(any));
    model->pointerApp = kMenuDialSilent;
    content.dialIsSilent(any);
    runUntilIdle();
    EXPECT_TRUE(content.dialIsSilent(any));
}

}  // namespace
}  // namespace kestramond::testing
