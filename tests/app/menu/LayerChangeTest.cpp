// Moving between layers on the open ring: the refusals and their texts, a change in place or as
// a flight, the alternates on the way back to the start layer, the caption and its linger, the
// secure-input notice, hub swipes and the compass lane jump.

#include <gtest/gtest.h>

#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"

#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/layout/LayerFlight.h"
#include "OpenRingFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

class LayerChange : public testing::OpenRingFixture {
protected:
    // A visible ring of three layers (One, Two, Three), arrived, on `current`.
    void threeLayers(int current = 0) {
        openOn({layer("One", pills(3)), layer("Two", pills(4, "t")), layer("Three", pills(2))},
               current);
        ring->stateForTesting().sessionMenu.startLayerID = ring->effectiveLayers()[0].id;
    }
    std::optional<std::string> caption() const { return model->layerCaption.peek(); }
};

// This test verifies each refusal: the cancel feel, the log line's reason, and that the layer
// stays as it was.
TEST_F(LayerChange, RefusalsSayWhy) {
    struct Case {
        const char* name;
        int layers;
        std::function<void(RadialMenuController&, KestramondModel&)> busy;
        int target;
        LayerCause cause;
        std::string reason;
    };
    const auto none = [](RadialMenuController&, KestramondModel&) {};
    const std::vector<Case> cases = {
        {"no such layer", 3, none, 4, LayerCause::key, "no layer 5 (3 layers)"},
        {"a negative index", 3, none, -1, LayerCause::key, "no layer 0 (3 layers)"},
        {"a single layer", 1, none, 0, LayerCause::key,
         "refused (layers=1 folder=false editor=false arrange=false committed=false "
         "altFolderLatched=false)"},
        {"a satellite is open", 3, [](auto&, KestramondModel& m) { m.satelliteParent = 1; }, 1,
         LayerCause::key,
         "refused (layers=3 folder=true editor=false arrange=false committed=false "
         "altFolderLatched=false)"},
        {"arrange mode takes only its row", 3,
         [](auto&, KestramondModel& m) { m.editArrangeMode = true; }, 1, LayerCause::key,
         "refused (layers=3 folder=false editor=false arrange=true committed=false "
         "altFolderLatched=false)"},
        {"the row works only in arrange mode", 3, none, 1, LayerCause::arrangeRow,
         "refused (layers=3 folder=false editor=false arrange=false committed=false "
         "altFolderLatched=false)"},
        {"an edit badge", 3, [](auto&, KestramondModel& m) { m.editBadgeHub = true; }, 1,
         LayerCause::key,
         "refused (layers=3 folder=false editor=true arrange=false committed=false "
         "altFolderLatched=false)"},
        {"a committed session", 3,
         [](RadialMenuController& r, auto&) { r.ringFiring().sessionCommittedForTesting() = true; },
         1, LayerCause::hubSwipe,
         "refused (layers=3 folder=false editor=false arrange=false committed=true "
         "altFolderLatched=false)"},
        {"a latched alternate", 3,
         [](auto&, KestramondModel& m) { m.altLatchedPillID = platform::Uuid::random(); }, 1,
         LayerCause::key,
         "refused (layers=3 folder=false editor=false arrange=false committed=false "
         "altFolderLatched=true)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring = std::make_unique<RadialMenuController>();
        ring->stateForTesting().hotkeyManager = &engine;
        model = &ring->ensureModel();
        std::vector<Layer> layers;
        for (int i = 0; i < c.layers; ++i)
            layers.push_back(layer("L" + std::to_string(i), pills(2)));
        openOn(std::move(layers));
        c.busy(*ring, *model);
        StandInCalls::clear();
        journal().clear();
        EXPECT_FALSE(ring->ringFolders().goToLayer(c.target, c.cause));
        EXPECT_EQ(ring->currentLayer(), 0);
        runUntilIdle();
        EXPECT_EQ(journal().effects<platform::sim::HapticActuated>(),
                  (std::vector<platform::sim::HapticActuated>{{1, 2, 0, 0, 0}}))
            << "the cancel feel";
        EXPECT_EQ(logged("[LAYER] key refused").back(), "[LAYER] key refused — " + c.reason);
    }
    // No ring at all.
    RadialMenuController bare;
    EXPECT_EQ(bare.ringFolders().layerRefusalState(), "no ring");
    EXPECT_FALSE(bare.ringFolders().goToLayer(1, LayerCause::key));
    // A cancel feel the user switched off plays nothing; the refusal still lingers the caption.
    editConfig([](RadialConfig& c) { c.hapticFeelsOff = {"cancel"}; });
    runUntilIdle();
    journal().clear();
    ring->ringFolders().refuseLayerKey("test", std::string("Not now"));
    runUntilIdle();
    EXPECT_TRUE(journal().effects<platform::sim::HapticActuated>().empty());
}

// This test verifies a change while the ring still arrives, on a landing and from arrange's row:
// in place, without a flight or a navigation cue.
TEST_F(LayerChange, EarlyLandingAndRowChangesHappenInPlace) {
    struct Case {
        const char* name;
        double bodyT;
        LayerCause cause;
        bool arranging;
        std::string line;
    };
    const Case cases[] = {
        {"still arriving", 0.2, LayerCause::key, false,
         "[LAYER] One → Two in place (the ring is still arriving, bodyT 0.20)"},
        {"the landing", 1, LayerCause::landing, false,
         "[LAYER] One → Two in place (the landing, bodyT 1.00)"},
        {"arrange's row", 1, LayerCause::arrangeRow, true,
         "[LAYER] One → Two in place (arrange's layer row, bodyT 1.00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        threeLayers();
        model->emergence.bodyT = c.bodyT;
        model->editArrangeMode = c.arranging;
        model->flipScale = 0.5;
        StandInCalls::clear();
        runUntilIdle();
        journal().clear();
        // A lesson on screen hears the move.
        auto lesson = std::make_shared<platform::Window>(
            platform::Rect{0, 0, 200, 200}, platform::StyleMask::titled,
            platform::BackingStore::buffered, false);
        lesson->orderFront();
        OnboardingWindowController::shared().window = lesson;
        OnboardingPractice::setOnLessonPage(true);
        std::vector<std::string> heard;
        const auto token = platform::NotificationCenter::default_().addObserver(
            kestramondDiscoverSignal, [&](const platform::Notification& n) {
                heard.push_back(n.value<std::string>("signal").value_or("?"));
            });
        EXPECT_TRUE(ring->ringFolders().goToLayer(1, c.cause));
        platform::NotificationCenter::default_().removeObserver(token);
        OnboardingPractice::setOnLessonPage(false);
        OnboardingWindowController::shared().window.reset();
        EXPECT_EQ(ring->currentLayer(), 1);
        EXPECT_EQ(model->layerName.peek(), "Two");
        EXPECT_EQ(model->slices.peek().size(), 4u);
        EXPECT_FALSE(ring->ringFolders().layerChange().flipRamp);
        EXPECT_DOUBLE_EQ(model->flipScale.peek(), 1);
        EXPECT_TRUE(model->gooBusy.peek());
        EXPECT_EQ(felt(HapticFeel::navigate), 0u);
        // The ghost copies the new layer once the ring has landed.
        EXPECT_FALSE(ring->ringFolders().layerGhost().ready);
        ASSERT_TRUE(ring->ringFolders().layerGhost().syncWork);
        EXPECT_FALSE(ring->ringFolders().layerGhost().syncWork->isCancelled());
        EXPECT_EQ(heard, std::vector<std::string>{"practice-layer"});
        EXPECT_EQ(logged("[LAYER] One").back(), c.line);
    }
}

// This test verifies a key on a ring that has arrived: a flight deeper or back, with the cue, the
// arriving look on the model and the flight stored for the frame clock.
TEST_F(LayerChange, ArrivedRingsFly) {
    threeLayers();
    runUntilIdle();
    journal().clear();
    EXPECT_TRUE(ring->ringFolders().goToLayer(2, LayerCause::key));
    EXPECT_EQ(model->layerName.peek(), "Three");
    EXPECT_EQ(felt(HapticFeel::navigate), 1u);
    EXPECT_EQ(logged("[SOUND] nav cue from"),
              std::vector<std::string>{"[SOUND] nav cue from goToLayer(_:cause:)"});
    ASSERT_TRUE(ring->ringFolders().layerChange().flipRamp);
    EXPECT_EQ(ring->ringFolders().layerChange().flipRamp->turn, LayerTurn::deeper);
    EXPECT_EQ(ring->ringFolders().layerChange().flipRamp->u, 0);
    EXPECT_FALSE(ring->ringFolders().layerChange().flipRamp->ghostLeaving);
    const auto look = LayerFlight::arriving(LayerTurn::deeper, 0);
    EXPECT_DOUBLE_EQ(model->flipScale.peek(), look.scale);
    EXPECT_DOUBLE_EQ(model->flipFade.peek(), look.fade);
    EXPECT_EQ(model->emergeKind.peek(), KestramondModel::EmergeKind::arrive);
    EXPECT_EQ(logged("[LAYER] One").back(),
              "[LAYER] One → Three (key 3, deeper — flying in); ARRIVAL ONLY: the old layer is "
              "cut (no ghost copy yet)");
    EXPECT_TRUE(ring->ringFolders().goToLayer(1, LayerCause::key));
    EXPECT_EQ(ring->ringFolders().layerChange().flipRamp->turn, LayerTurn::back);
    EXPECT_EQ(ring->ringFolders().layerChange().flipRamp->u, 1);
    EXPECT_EQ(logged("[LAYER] Three").back(),
              "[LAYER] Three → Two (key 2, higher — flying back out); ARRIVAL ONLY: the old "
              "layer is cut (no ghost copy yet)");
    // Cutting the motion ends the flight and rests the look.
    ring->ringFolders().endLayerMotion();
    EXPECT_FALSE(ring->ringFolders().layerChange().flipRamp);
    EXPECT_DOUBLE_EQ(model->flipScale.peek(), 1);
    EXPECT_DOUBLE_EQ(model->flipFade.peek(), 1);
}

// This test verifies that going back to the start layer turns the alternates off and unlocks
// them, unless their key is still held.
TEST_F(LayerChange, TheStartLayerEndsTheAlternatesUnlessTheirKeyIsHeld) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "key held" : "key up");
        threeLayers(1);
        model->altLayerActive = true;
        engine.holdsAlternatesKey = held;
        if (!engine.altLocked()) engine.flipAlternatesLock("test");
        StandInCalls::clear();
        EXPECT_TRUE(ring->ringFolders().goToLayer(0, LayerCause::key));
        EXPECT_EQ(model->altLayerActive.peek(), held);
        // The unlock runs on the tap thread once an earlier test of the program started it.
        EXPECT_TRUE(waitUntil([&] { return engine.altLocked() == held; }, 30));
        // Away from the start layer the alternates stay.
        model->altLayerActive = true;
        EXPECT_TRUE(ring->ringFolders().goToLayer(2, LayerCause::key));
        EXPECT_TRUE(model->altLayerActive.peek());
    }
}

// This test verifies the caption: the layer's number and name off the start layer, a linger on
// the start layer that ends 1.2 s later, a note, and the current layer's key re-showing it.
TEST_F(LayerChange, TheCaptionNamesTheLayerAndLingers) {
    threeLayers();
    ring->ringFolders().refreshLayerCaption();
    EXPECT_FALSE(caption());
    EXPECT_TRUE(ring->ringFolders().goToLayer(1, LayerCause::landing));
    EXPECT_EQ(caption(), "2 · Two");
    advance(1.3);
    EXPECT_EQ(caption(), "2 · Two");  // off the start layer it stays
    EXPECT_TRUE(ring->ringFolders().goToLayer(0, LayerCause::landing));
    EXPECT_EQ(caption(), "1 · One");  // the arrival lingers
    advance(1.19);
    EXPECT_EQ(caption(), "1 · One");
    advance(0.02);
    EXPECT_FALSE(caption());
    // The current layer's key shows its caption again and changes nothing.
    EXPECT_FALSE(ring->ringFolders().goToLayer(0, LayerCause::key));
    EXPECT_EQ(caption(), "1 · One");
    ring->ringFolders().lingerLayerCaption(std::string("Layer locked"), true);
    EXPECT_EQ(caption(), "Layer locked");
    ring->ringFolders().forgetLayerCaptionLinger();
    advance(1.5);
    EXPECT_EQ(caption(), "Layer locked");  // forgotten without a refresh, nothing ends it
    ring->ringFolders().refreshLayerCaption();
    EXPECT_FALSE(caption());
    // An unnamed layer shows its number alone.
    openOn({layer("One", pills(1)), layer("  ", pills(1))}, 1);
    ring->ringFolders().refreshLayerCaption();
    EXPECT_EQ(caption(), "2");
}

// This test verifies the secure-input notice: it replaces the caption even on the start layer,
// and the layer text returns at the next one-second look once the prompt is gone.
TEST_F(LayerChange, APasswordPromptLocksTheKeyboard) {
    threeLayers();
    desktop().secureInputEnabled = true;
    ring->ringFolders().watchKeyboardLock();
    EXPECT_EQ(caption(), "Keyboard locked by a password prompt");
    EXPECT_EQ(logged("[KEYLOCK]").back(),
              "[KEYLOCK] secure input ON — macOS hides every key press from us; the capsule says "
              "so");
    desktop().secureInputEnabled = false;
    advance(0.9);
    EXPECT_EQ(caption(), "Keyboard locked by a password prompt");
    advance(0.2);
    EXPECT_FALSE(caption());
    EXPECT_EQ(logged("[KEYLOCK]").back(), "[KEYLOCK] secure input off — keys are ours again");
    // The watch ends with the ring; a newer watch takes over from an older one.
    desktop().secureInputEnabled = true;
    ring->setVisible(false);
    advance(1);
    EXPECT_FALSE(ring->ringFolders().layerChange().keyboardLocked);
    const std::size_t lines = logged("[KEYLOCK]").size();
    advance(3);
    EXPECT_EQ(logged("[KEYLOCK]").size(), lines);
    // Before the ring shows it still looks once.
    ring->ringFolders().watchKeyboardLock();
    EXPECT_TRUE(ring->ringFolders().layerChange().keyboardLocked);
}

// This test verifies hub swipes: a step per 60 points of one gesture, the cool-down, the reset off
// the hub, momentum ignored, and a swipe past the last layer refused yet taken.
TEST_F(LayerChange, HubSwipesStepThroughTheLayers) {
    threeLayers();
    pointerAt(hub());
    EXPECT_TRUE(ring->ringFolders().layerFromHubSwipe(-30, false));
    EXPECT_EQ(ring->currentLayer(), 0);
    EXPECT_TRUE(ring->ringFolders().layerFromHubSwipe(-30, false));
    EXPECT_EQ(ring->currentLayer(), 1);
    EXPECT_EQ(logged("[LAYER] hub swipe").back(), "[LAYER] hub swipe up → layer 2");
    // Within the cool-down further deltas are dropped.
    advance(0.2);
    EXPECT_TRUE(ring->ringFolders().layerFromHubSwipe(-60, false));
    EXPECT_EQ(ring->currentLayer(), 1);
    advance(0.2);
    // Momentum never steps.
    EXPECT_TRUE(ring->ringFolders().layerFromHubSwipe(-90, true));
    EXPECT_EQ(ring->currentLayer(), 1);
    // A swipe off the hub is not taken and forgets the sum.
    EXPECT_TRUE(ring->ringFolders().layerFromHubSwipe(-40, false));
    pointerAt({hub().x + 60, hub().y});
    EXPECT_FALSE(ring->ringFolders().layerFromHubSwipe(-10, false));
    pointerAt(hub());
    EXPECT_TRUE(ring->ringFolders().layerFromHubSwipe(-40, false));
    EXPECT_EQ(ring->currentLayer(), 1);
    EXPECT_TRUE(ring->ringFolders().layerFromHubSwipe(-20, false));
    EXPECT_EQ(ring->currentLayer(), 2);
    advance(0.4);
    // Past the last layer: refused, and still taken.
    StandInCalls::clear();
    EXPECT_TRUE(ring->ringFolders().layerFromHubSwipe(-60, false));
    EXPECT_EQ(ring->currentLayer(), 2);
    EXPECT_EQ(logged("[LAYER] key refused").back(),
              "[LAYER] key refused — hub swipe up — no layer past 3 (3 layers)");
    // Down goes back a layer.
    advance(0.4);
    EXPECT_TRUE(ring->ringFolders().layerFromHubSwipe(70, false));
    EXPECT_EQ(ring->currentLayer(), 1);
    EXPECT_EQ(logged("[LAYER] hub swipe").back(), "[LAYER] hub swipe down → layer 2");
    // A busy ring does not take the swipe.
    model->satelliteParent = 0;
    EXPECT_FALSE(ring->ringFolders().layerFromHubSwipe(-60, false));
}

TEST_F(LayerChange, ACompassJumpNeedsASeatInTheOrder) {
    editConfig([](RadialConfig& c) { c.compassOrder = {"main", "context", "window"}; });
    ring->ringFolders().compassLaneJump(123, 180, "NAV");
    EXPECT_FALSE(ring->navHoldKey());
    EXPECT_EQ(HotkeyManager::navHoldKeyForTaps.load(), -1);
}

class CompassJump : public testing::SessionFixture {};

// This test verifies that a direction key held toward a compass seat opens that seat's lane and
// holds the key for the event tap.
TEST_F(CompassJump, AHeldDirectionOpensTheLaneOfItsSeat) {
    launch();
    openMain();
    ring().ringFolders().compassLaneJump(124, 90, "NAV");
    EXPECT_EQ(ring().navHoldKey(), std::uint16_t{124});
    EXPECT_EQ(HotkeyManager::navHoldKeyForTaps.load(), 124);
    EXPECT_EQ(linesWith("[NAV] key").back(), "[NAV] key 124 HOLD → lane 'window' (90°)");
    EXPECT_EQ(ring().lane(), TriggerStep::Lane::window);
    HotkeyManager::navHoldKeyForTaps = -1;
}

}  // namespace
}  // namespace kestramond
