// Ring keys reaching the controller: early keys handed back to the app when no ring shows,
// layer keys, the compass lane, arrange mode's layer steps, and the early arrow's hold.

#include <gtest/gtest.h>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/session/RingComposition.h"
#include "KestramondCore/input/RingKeys.h"
#include "OpenRingFixture.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond {
namespace {

constexpr std::uint16_t kUp = 126, kRight = 124, kLeft = 123, kDown = 125, kOne = 18, kTwo = 19;

class RingKeysRouting : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        editConfig([](RadialConfig& c) { c.directionKeys = {"arrows"}; });
    }
    void fresh() {
        TearDown();
        SetUp();
        forgetLogged();
    }
    void key(std::uint16_t code, bool down, bool early = false,
             RingKeys::Kind kind = RingKeys::Kind::direction, std::uint64_t flags = 0) {
        ring->ringHand().ringKeyFromTap({code, kind, down, clock().uptime(), early, flags});
    }
    std::vector<platform::sim::EventPosted> posted() {
        return journal().effects<platform::sim::EventPosted>();
    }
    // Two layers keyed 1 and 2, on the first.
    void twoLayers() {
        openOn({layer("One", pills(4), "1"), layer("Two", pills(3, "t"), "2")});
        ring->ringComposition().publishOpenRingKeys();
    }
};

// This test verifies an early key whose ring never landed: its down goes back to the app, and so
// does its up after the ring opened, as two marked posts with the key's flags; the ring's hand
// never sees it.
TEST_F(RingKeysRouting, AnEarlyKeyWithoutARingGoesBackToTheApp) {
    ring->setVisible(false);
    key(kRight, true, true, RingKeys::Kind::direction, 0x20000);
    openOn({layer("One", pills(4))});
    key(kRight, false);
    const auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].event.keyCode, kRight);
        EXPECT_EQ(events[i].event.type,
                  i == 0 ? platform::EventType::keyDown : platform::EventType::keyUp);
        EXPECT_EQ(events[i].event.flags, i == 0 ? 0x20000u : 0u);
        EXPECT_EQ(events[i].event.sourceUserData, HotkeyManager::kOwnEventMarker);
        EXPECT_TRUE(events[i].hid);
    }
    EXPECT_EQ(logged("[DIRKEY]"),
              (std::vector<std::string>{
                  "[DIRKEY] early down 124 handed back to the app — the open never landed",
                  "[DIRKEY] up 124 handed back to the app"}));
    EXPECT_TRUE(logged("[DIRKEY] up 124 —").empty());
    EXPECT_TRUE(ring->ringHand().dirKeys().handedBackKeys.empty());
}

// This test verifies keys that reach no ring and are not early: dropped with the state in the
// log, nothing posted, and a held hand forgotten.
TEST_F(RingKeysRouting, LateKeysWithoutARingAreDropped) {
    openOn({layer("One", pills(4))});
    key(kUp, true);
    ring->setVisible(false);
    key(kUp, false);
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(logged("[DIRKEY] up"),
              (std::vector<std::string>{"[DIRKEY] up 126 dropped — no ring showing yet "
                                        "(visible=false, early=false)"}));
    EXPECT_TRUE(ring->ringHand().dirKeysForTesting().dirHand.keys.empty());
}

// This test verifies layer keys: another layer is gone to (as a landing when early), the layer
// showing only keeps its caption, and a key with no layer is refused by name.
TEST_F(RingKeysRouting, LayerKeys) {
    twoLayers();
    key(kOne, true, false, RingKeys::Kind::layer);
    EXPECT_EQ(logged("[LAYER] key 1").back(), "[LAYER] key 1 — already showing");
    key(kTwo, true, true, RingKeys::Kind::layer);
    EXPECT_EQ(ring->currentLayer(), 1);
    EXPECT_EQ(logged("played into the ring").size(), 1u);
    key(kTwo, false, false, RingKeys::Kind::layer);
    EXPECT_EQ(ring->currentLayer(), 1);
    key(20, true, false, RingKeys::Kind::layer);
    EXPECT_EQ(logged("[LAYER] key refused").back(),
              "[LAYER] key refused — no layer on key 3 (this ring has 2 layers)");
    EXPECT_EQ(ring->ringFolders().layerChange().captionNote, "No layer 3");
}

// This test verifies arrange mode: left and right step the arranged layer, up and down and
// key-ups do nothing; a layer key switches the arranged layer. A pill held in the hand makes
// every switch refuse, naming where it came from.
TEST_F(RingKeysRouting, ArrangeModeStepsOnlyOnLeftAndRight) {
    twoLayers();
    model->editArrangeMode = true;
    ring->stateForTesting().sessionMenu.key = "universal";
    std::vector<ArrangeLayerFace> faces;
    for (const auto& layer : ring->effectiveLayers())
        faces.push_back({layer.id, layer.name, layer.key, false, false});
    model->arrangeLayerRowStore.layerFaces = faces;
    ring->arrangeDrag().dragStateForTesting().editPressPoint = platform::Point(1, 1);
    for (std::uint16_t code : {kUp, kDown, kLeft, kRight}) {
        key(code, true);
        key(code, false);
    }
    key(kTwo, true, false, RingKeys::Kind::layer);
    EXPECT_EQ(logged("arrange switch refused"),
              (std::vector<std::string>{"arrange switch refused — a pill is in the hand (←)",
                                        "arrange switch refused — a pill is in the hand (→)",
                                        "arrange switch refused — a pill is in the hand (key 2)"}));
    EXPECT_EQ(ring->currentLayer(), 0);
    EXPECT_TRUE(ring->ringHand().dirKeysForTesting().dirHand.keys.empty());
}

// This test verifies the compass direction of a key: a direction key's slot, else the
// navigation scheme's four keys, else none.
TEST_F(RingKeysRouting, CompassDirectionOfAKey) {
    struct Case {
        NavScheme scheme;
        std::uint16_t key;
        std::optional<double> deg;
    } cases[] = {
        {NavScheme::arrows, kUp, -90},
        {NavScheme::arrows, kLeft, 180},
        {NavScheme::hjkl, 40, -90},
        {NavScheme::hjkl, 4, 180},
        {NavScheme::ijkl, 40, 90},
        {NavScheme::wasd, 2, 0},
        {NavScheme::arrows, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        editConfig([&](RadialConfig& config) { config.navScheme = c.scheme; });
        EXPECT_EQ(ring->ringHand().compassDirDegrees(c.key), c.deg) << c.key;
    }
}

// ---- The early arrow ----

class EarlyArrow : public RingKeysRouting {
protected:
    // A ring still opening at `bodyT`, its panel not seen yet.
    void opening(double bodyT, std::vector<SliceConfig> row) {
        openOn({layer("One", std::move(row))});
        model->emergence.bodyT = bodyT;
        model->isPresented = true;
        ring->panel()->setAlphaValue(0);
    }
    static std::vector<SliceConfig> withFolderOnRight() {
        std::vector<SliceConfig> row = pills(4);
        row[1].actionType = "submenu";
        row[1].children = std::vector<SliceConfig>{pill("child")};
        return row;
    }
    void nextFrame() { FrameMeter::shared().tick(clock().uptime(), clock().uptime() + 1.0 / 120); }
};

// This test verifies the early threshold: at 0.98 of the open an arrow is not early.
TEST_F(EarlyArrow, NotEarlyAtTheEndOfTheOpen) {
    struct Case {
        double bodyT;
        bool pending;
    } cases[] = {{0.98, false}, {0.97, true}};
    for (const auto& c : cases) {
        fresh();
        opening(c.bodyT, pills(4));
        key(kUp, true);
        EXPECT_EQ(ring->ringHand().earlyArrowPending(), c.pending) << c.bodyT;
        EXPECT_EQ(ring->revealHeld(), c.pending) << c.bodyT;
    }
}

// This test verifies an early arrow at a gap: the ring stays hidden while keys come, shows 0.3 s
// after the last key with the opening replayed, and becomes visible on the next frame.
TEST_F(EarlyArrow, AGapHidesTheRingUntilTheHandsPause) {
    opening(0.3, pills(4));
    key(kUp, true);
    key(kDown, true);  // opposite keys: no aim
    ASSERT_TRUE(ring->ringHand().earlyArrowHold());
    const int pulse = model->emergePulse.peek();
    advance(0.2);
    key(kDown, false);  // restarts the hold
    advance(0.2);
    EXPECT_EQ(model->emergePulse.peek(), pulse);
    EXPECT_TRUE(ring->revealHeld());
    advance(0.11);
    EXPECT_EQ(model->emergePulse.peek(), pulse + 1);
    EXPECT_EQ(ring->panel()->alphaValue(), 0);
    nextFrame();
    EXPECT_EQ(ring->panel()->alphaValue(), 1);
    EXPECT_EQ(logged("[EARLYARROW] held").size(), 1u);
}

// This test verifies the aims that decide: a folder shows the ring on the next frame; a pill
// that fires before the hold ends never shows it.
TEST_F(EarlyArrow, AFolderShowsTheRingAFireNeverDoes) {
    opening(0.3, withFolderOnRight());
    key(kRight, true);
    advance(0.05);
    EXPECT_FALSE(ring->ringHand().earlyArrowPending());
    EXPECT_FALSE(ring->revealHeld());
    nextFrame();
    EXPECT_EQ(ring->panel()->alphaValue(), 1);
    EXPECT_EQ(logged("[EARLYARROW] aimed at a folder").size(), 1u);

    fresh();
    opening(0.3, pills(4));
    key(kUp, true);
    advance(0.05);
    key(kUp, false);
    advance(0.5);
    nextFrame();
    // The fire shows the window only for its throw; the early arrow's hold never reveals it.
    EXPECT_EQ(logged("[EXECUTE] type=").size(), 1u);
    EXPECT_TRUE(logged("[EARLYARROW] held — the menu appears").empty());
    EXPECT_EQ(logged("[REVEAL] via=firedBeforeReveal").size(), 1u);
    EXPECT_FALSE(ring->ringHand().earlyArrowHold());
}

}  // namespace
}  // namespace kestramond
