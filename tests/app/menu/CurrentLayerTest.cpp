// The controller's side of the view model for the current layer: the new layer's root, the
// layer's identity and look, the current level's rows, the layer keys and firm-press pills told
// to the trigger engine, the disabled root seats, the search marks and the compass's state.

#include <gtest/gtest.h>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "KestramondCore/layout/CompassSwap.h"
#include "OpenRingFixture.h"
#include "Platform/appkit/AppKitTypes.h"

namespace kestramond {
namespace {

// Each test opens a ring through the fixture, plants stale or unusual state through the ForTesting
// accessors and the view model, makes one call on the controller's composition or hand part, and
// reads back what was published, kept or cleared. The view model is the shared meeting point,
// while the lane, the folder path and the picker's seats are inputs the controller holds itself.
// The planting has to come after openOn, which sets up the layers the tests then index. Two tests
// also use a bare controller, where the same calls must cope with having no model.
class CurrentLayer : public testing::OpenRingFixture {};

// This test verifies that applying a layer leaves the model at that layer's root, with the
// compass's disabled seats only on the compass lane.
TEST_F(CurrentLayer, ApplyingALayerShowsItsRoot) {
    // Both passes plant the same picker seat, 2, so the lane alone decides the outcome: the main
    // lane must publish an empty set and the compass lane {2}.
    for (const auto lane : {TriggerStep::Lane::main, TriggerStep::Lane::compass}) {
        SCOPED_TRACE(lane == TriggerStep::Lane::main ? "main" : "compass");
        openOn({layer("One", pills(3)), layer("Two", pills(5, "t"))});
        ring->stateForTesting().lane = lane;
        ring->ringHand().pickerForTesting().disabledIndices = {2};
        SliceConfig folder = pill("f");
        ring->ringFolders().submenuPathForTesting() = {folder};
        ring->editMode().revealedAddSeatSlotsForTesting() = {4};
        model->submenuParent = folder;
        model->hoveredSlice = 1;
        model->pairLayout = true;
        model->isBackState = true;
        model->cursorOverHub = true;
        model->hubXArmed = true;
        model->hubLean.setTilt({0.3, -0.2});
        // Read after openOn and compared as a difference, so the test asks for exactly one step
        // per applied layer whatever the count was before.
        const int generation = model->rootGeneration.peek();
        // The layer to show is taken from the state's id, not from an argument. Pointing it at the
        // second layer gives index 1, the name "Two" and five rows instead of three, so a model
        // still on the first layer would fail.
        ring->stateForTesting().currentLayerID = ring->effectiveLayers()[1].id;
        ring->ringComposition().applyCurrentLayer(*model);
        EXPECT_EQ(model->slices.peek(), ring->effectiveLayers()[1].slices);
        EXPECT_EQ(model->rootGeneration.peek(), generation + 1);
        EXPECT_FALSE(model->submenuParent.peek());
        EXPECT_FALSE(model->hoveredSlice.peek());
        EXPECT_FALSE(model->pairLayout.peek());
        EXPECT_FALSE(model->isBackState.peek());
        EXPECT_FALSE(model->cursorOverHub.peek());
        EXPECT_FALSE(ring->ringHand().hubXArmed());
        EXPECT_TRUE(ring->ringFolders().submenuPath().empty());
        EXPECT_TRUE(ring->editMode().revealedAddSeatSlots().empty());
        EXPECT_EQ(model->layerName.peek(), "Two");
        EXPECT_EQ(model->currentLayerIndex.peek(), 1);
        EXPECT_EQ(model->disabledRootIndices.peek(),
                  lane == TriggerStep::Lane::compass ? std::set<int>{2} : std::set<int>{});
        // The hub stands straight on the new layer.
        EXPECT_EQ(model->hubLean.tilt(), platform::Size{});
    }
}

// This test verifies the ring's kind and look as a layer is published: the switcher's icon scale
// only with its labels hidden, and the alarm's way onto the universal ring only.
TEST_F(CurrentLayer, PublishingALayerSetsTheRingsLook) {
    // The lane, kind and hideLabels are inputs; the last two fields are the expected results.
    // Universal and context hide labels too yet expect no switcher scale, which ties the scale to
    // the switcher lane as well as to the label setting.
    struct Case {
        const char* name;
        TriggerStep::Lane lane;
        RingKind kind;
        bool hideLabels;
        std::optional<SwitcherIconScale> switcherScale;
        bool alarmMayTakeRing;
    };
    const Case cases[] = {
        {"universal", TriggerStep::Lane::main, RingKind::universal, true, std::nullopt, true},
        {"switcher with labels", TriggerStep::Lane::switcher, RingKind::apps, false, std::nullopt,
         false},
        {"switcher without labels", TriggerStep::Lane::switcher, RingKind::apps, true,
         SwitcherIconScale::full, false},
        {"context", TriggerStep::Lane::context, RingKind::context, true, std::nullopt, false},
        {"window", TriggerStep::Lane::window, RingKind::window, false, std::nullopt, false},
        {"compass", TriggerStep::Lane::compass, RingKind::compass, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editConfig([&](RadialConfig& config) {
            config.switcherHideLabels = c.hideLabels;
            // Set to full in every case, so an empty switcherScale comes from the lane or the
            // labels and not from an unset option. The model's appIconScale must read full
            // throughout.
            config.switcherIconScale = SwitcherIconScale::full;
        });
        openOn({layer("L", pills(2))});
        ring->stateForTesting().lane = c.lane;
        ring->stateForTesting().sessionMenu.kind = c.kind;
        ring->stateForTesting().sessionMenu.appBundleId = "com.example.app";
        ring->ringComposition().publishLayer(*model, ring->effectiveLayers()[0]);
        EXPECT_EQ(model->menuKind.peek(), c.kind);
        EXPECT_EQ(model->switcherScale.peek(), c.switcherScale);
        EXPECT_EQ(model->appIconScale.peek(), SwitcherIconScale::full);
        EXPECT_EQ(model->alarmMayTakeRing.peek(), c.alarmMayTakeRing);
        EXPECT_EQ(model->layerAppBundleId.peek(), "com.example.app");
    }
}

// This test verifies the re-push of the current level's rows: the confirm pair's layout, the
// dropped search, a rebuild that clears the hover and one that keeps it.
TEST_F(CurrentLayer, RefreshingTheRowsRepublishesTheLevel) {
    // The folder's level and the root both have two rows, but only the folder's includes a
    // cancelConfirm action. The pair layout is expected there and not at the root, so a count of
    // two is not enough to switch it on.
    SliceConfig cancel = pill("Cancel");
    cancel.actionType = "cancelConfirm";
    SliceConfig folder = pill("f");
    folder.children = std::vector<SliceConfig>{pill("Confirm"), cancel};
    openOn({layer("L", {folder, pill("b")})});
    ring->ringFolders().submenuPathForTesting() = {folder};
    model->searchQuery = std::string("x");
    model->matchingIndices = std::set<int>{1};
    model->hoveredSlice = 1;
    const int generation = model->rootGeneration.peek();
    // Passing false republishes the rows but leaves the hover and the root generation alone. The
    // search is dropped all the same, since matchingIndices are positions in a list of rows that
    // may just have changed.
    ring->ringComposition().refreshModelForCurrentSlices(false);
    EXPECT_TRUE(model->pairLayout.peek());
    EXPECT_EQ(model->slices.peek().size(), 2u);
    EXPECT_EQ(model->submenuParent.peek(), folder);
    EXPECT_EQ(model->searchQuery.peek(), "");
    EXPECT_TRUE(model->matchingIndices.peek().empty());
    EXPECT_EQ(model->hoveredSlice.peek(), 1);
    EXPECT_EQ(model->rootGeneration.peek(), generation);
    EXPECT_EQ(logged("[SOUND] hover click from folder-open ").size(), 1u);

    ring->ringFolders().submenuPathForTesting().clear();
    ring->ringComposition().refreshModelForCurrentSlices(true);
    EXPECT_FALSE(model->pairLayout.peek());
    EXPECT_FALSE(model->submenuParent.peek());
    EXPECT_FALSE(model->hoveredSlice.peek());
    // Still measured from the first reading: the call with false added nothing, so the two
    // refreshes together raise the generation by one.
    EXPECT_EQ(model->rootGeneration.peek(), generation + 1);
    // Without a model nothing is published.
    RadialMenuController bare;
    // Cleared after the bare controller is built, so that only calls made by the refresh itself
    // could show up in the list.
    StandInCalls::clear();
    bare.ringComposition().refreshModelForCurrentSlices(true);
    EXPECT_TRUE(StandInCalls::all().empty());
}

// This test verifies that the trigger engine hands pressure events to the ring while a row or a
// petal needs a firm press.
TEST_F(CurrentLayer, FirmPressPillsTurnThePassthroughOn) {
    SliceConfig firm = pill("firm");
    firm.hardPress = true;
    // The root starts with ordinary pills only, so when the flag turns on after the next step the
    // firm petal must be the cause.
    openOn({layer("L", pills(3))});
    ring->ringComposition().syncHardPressPassthrough();
    EXPECT_FALSE(engine.panelHasHardPress.load());
    model->satelliteSlices = std::vector<SliceConfig>{pill("a"), firm};
    ring->ringComposition().syncHardPressPassthrough();
    EXPECT_TRUE(engine.panelHasHardPress.load());
    // Emptying the petals must turn the flag off again: each sync works it out afresh instead of
    // latching it. It also leaves the later root row as the only firm pill.
    model->satelliteSlices = std::vector<SliceConfig>{};
    ring->ringComposition().syncHardPressPassthrough();
    EXPECT_FALSE(engine.panelHasHardPress.load());
    openOn({layer("L", {pill("a"), firm})});
    ring->ringComposition().syncHardPressPassthrough();
    EXPECT_TRUE(engine.panelHasHardPress.load());
    // No expectation follows; the test passes if the call returns without using the null pointer.
    ring->stateForTesting().hotkeyManager = nullptr;
    ring->ringComposition().syncHardPressPassthrough();  // no engine: nothing to tell
}

// Seats 1 and 2 both have empty labels, but seat 2 is an add seat and stays usable, giving {1}. On
// the compass lane the picker's own seat joins in, giving {1, 3}. With a folder on the path the
// picker's seat drops out while the empty root seat stays.
TEST_F(CurrentLayer, EmptySeatsAndTheCompassDisableRootIndices) {
    SliceConfig addSeat = pill("");
    addSeat.isAddSeat = true;
    openOn({layer("L", {pill("a"), pill(""), addSeat, pill("d")})});
    EXPECT_EQ(ring->ringComposition().currentRootDisabled(), (std::set<int>{1}));
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    ring->ringHand().pickerForTesting().disabledIndices = {3};
    EXPECT_EQ(ring->ringComposition().currentRootDisabled(), (std::set<int>{1, 3}));
    ring->ringFolders().submenuPathForTesting() = {pill("f")};
    EXPECT_EQ(ring->ringComposition().currentRootDisabled(), (std::set<int>{1}));
}

// Every field is first given a value other than its resting one, so a reset that skips one shows.
// The state is spread over the controller, the picker, the pointer and the model, and
// resetPickerState has to reach all four.
TEST_F(CurrentLayer, ResettingTheCompassClearsItsSessionState) {
    ring->stateForTesting().pendingAnchorOverride = platform::Point{1, 2};
    // A default EdgeWarp still makes the optional hold a value, which is all the later check
    // needs.
    ring->stateForTesting().edgeWarp = RingSession::EdgeWarp{};
    ring->ringHand().pickerForTesting().drilledLane = GrammarEngine::PickerLane::window;
    ring->ringHand().pickerForTesting().pillLanes[platform::Uuid::random()] =
        GrammarEngine::PickerLane::main;
    ring->ringHand().pickerForTesting().disabledIndices = {1};
    ring->ringHand().pickerForTesting().windowResolved = true;
    // A glide flag left set would keep the pointer trail's gate denying points.
    ring->ringPointer().isRecenterGlidingForTesting() = true;
    model->hubXArmingSuppressed = true;
    // The disabled seats exist twice, in the picker and as the model's published copy, and both
    // must be emptied or the ring and its hand would disagree.
    model->disabledRootIndices = std::set<int>{1};
    model->compassTransition = CompassTransition::leaning(1, 0.5);
    ring->ringHand().resetPickerState();
    EXPECT_FALSE(ring->pendingAnchorOverride());
    EXPECT_FALSE(ring->edgeWarp());
    EXPECT_FALSE(ring->ringHand().picker().drilledLane);
    EXPECT_TRUE(ring->ringHand().picker().pillLanes.empty());
    EXPECT_TRUE(ring->ringHand().picker().disabledIndices.empty());
    EXPECT_FALSE(ring->ringHand().picker().windowResolved);
    EXPECT_FALSE(ring->ringPointer().isRecenterGliding());
    EXPECT_FALSE(model->hubXArmingSuppressed);
    EXPECT_TRUE(model->disabledRootIndices.peek().empty());
    EXPECT_EQ(model->compassTransition.peek(), CompassTransition::idle());
}

// The armed flag lives on the model, so arming a bare controller has no effect and reads back
// false, while the same call on the open ring sticks. The search update and the disabled seats
// must likewise get by without a model.
TEST_F(CurrentLayer, SmallHelpersWithoutAModel) {
    RadialMenuController bare;
    bare.ringHand().setHubXArmed(true);
    EXPECT_FALSE(bare.ringHand().hubXArmed());
    bare.ringComposition().updateSearchMatches();
    EXPECT_TRUE(bare.ringComposition().currentRootDisabled().empty());
    ring->ringHand().setHubXArmed(true);
    EXPECT_TRUE(ring->ringHand().hubXArmed());
    // Escape emptied the text: the marks go with it.
    model->matchingIndices = std::set<int>{2};
    // A space and a tab count as no text: the string is not empty, yet the marks must still go.
    model->searchQuery = std::string(" \t");
    ring->ringComposition().updateSearchMatches();
    EXPECT_TRUE(model->matchingIndices.peek().empty());
}

}  // namespace
}  // namespace kestramond
