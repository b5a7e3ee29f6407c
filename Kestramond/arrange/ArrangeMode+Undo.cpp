// Stepping back and forth through the arrange history: a step of another menu is refused and
// kept, a step of a layer that is gone is dropped, a step of another layer switches to it first.

#include <string>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSnapshot.h"
#include "Kestramond/arrange/CompassHistoryState.h"
#include "Kestramond/arrange/LayerDisplayName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/EditFeedback.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

namespace {

constexpr double kArrangeUndoRefusalHold = 2.5;

}  // namespace

// The compass keeps its steps in compassHistory_, apart from the arrangeHistory_ of the menu
// layers, so the lane decides which pair of stacks moves; true asks for undo, false for redo.
void ArrangeMode::arrangeUndoStep() {
    if (session().lane() == TriggerStep::Lane::compass) {
        stepCompassHistory(true);
        return;
    }
    stepArrangeHistory(true);
}

void ArrangeMode::arrangeRedoStep() {
    if (session().lane() == TriggerStep::Lane::compass) {
        stepCompassHistory(false);
        return;
    }
    stepArrangeHistory(false);
}

// The compass's own stacks: the popped step restored, the present one kept for the way back.
void ArrangeMode::stepCompassHistory(bool undo) {
    const std::string verb = undo ? "undo" : "redo";
    CompassHistoryState& h = compassHistory_;
    std::vector<CompassSnapshot>& from = undo ? h.compassUndoStack : h.compassRedoStack;
    std::vector<CompassSnapshot>& to = undo ? h.compassRedoStack : h.compassUndoStack;
    if (!model() || !model()->editArrangeMode.peek() || from.empty()) {
        DebugLog::write("[ARRANGE] compass " + verb + ": nothing to " + verb);
        return;
    }
    // Copied, since pop_back destroys the element a reference would point to.
    const CompassSnapshot step = from.back();
    from.pop_back();
    // Taken before restoreCompass changes the compass, or the way back would hold the restored
    // state. With undo steps A, B and the compass at C, an undo leaves A, puts C on the redo stack
    // and shows B.
    to.push_back(arrangeDrag().currentCompassSnapshot());
    arrangeDrag().restoreCompass(step, verb);
    publishArrangeUndoState();
}

// Looks at the newest step of one stack and settles, in this order, whether its menu is the
// arranged one, whether it changes the menu's layers, and whether its layer still exists. The step
// leaves its stack only when it is dropped or carried out, so a refused one can be tried again.
void ArrangeMode::stepArrangeHistory(bool undo) {
    const std::string verb = undo ? "undo" : "redo";
    if (!model() || !model()->editArrangeMode.peek()) {
        DebugLog::write("[ARRANGE] " + verb + ": not arranging");
        return;
    }
    ArrangeUndoState& h = arrangeHistory_;
    std::vector<ArrangeSnapshot>& stack = undo ? h.arrangeUndoStack : h.arrangeRedoStack;
    std::vector<ArrangeSnapshot>& opposite = undo ? h.arrangeRedoStack : h.arrangeUndoStack;
    // Only a dropped step goes round again, and each drop shortens the stack, so the loop ends.
    // With steps A, B, C where only C's layer is gone, one undo drops C and goes on to B.
    for (;;) {
        if (stack.empty()) {
            DebugLog::write("[ARRANGE] " + verb + ": nothing to " + verb);
            return;
        }
        const ArrangeSnapshot step = stack.back();
        if (!session().sessionMenu().key || *session().sessionMenu().key != step.ref.menu) {
            Haptics::feel(HapticFeel::cancel);
            const std::string name =
                layerDisplayName(ConfigManager::shared().config(), step.ref);
            FiredToast::showInfo("The next " + verb + " is in " +
                                     (name.empty() ? std::string("another menu") : name) +
                                     " — arrange it there",
                                 kArrangeUndoRefusalHold, false);
            DebugLog::write("[ARRANGE] " + verb + ": the next step belongs to " + step.ref.menu +
                            " — refused, kept");
            return;
        }
        // Handled before the layer check below, because such a step holds the whole menu and may
        // bring back a layer that is missing now; that check would drop it.
        if (step.structure) {
            replayStructureStep(undo);
            return;
        }
        const bool gone =
            std::none_of(session().effectiveLayers().begin(), session().effectiveLayers().end(),
                         [&](const Layer& l) { return l.id == step.ref.layerID; });
        if (gone) {
            stack.pop_back();
            DebugLog::write("[ARRANGE] " + verb +
                            ": a step of a layer that no longer exists — dropped (" +
                            step.ref.layerID.toString().substr(0, 8) + ")");
            publishArrangeUndoState();
            continue;
        }
        // The switch comes before the pop, so when it fails the step stays on its stack.
        if (session().currentLayerID() != step.ref.layerID &&
            !arrangeSwitchLayer(step.ref.layerID, verb, false))
            return;
        stack.pop_back();
        // Reads the layer's stored pills before restoreArrange overwrites them. They go straight
        // onto the opposite stack, since ArrangeUndoState::push would clear the redo stack and
        // raise the count that drags are measured by.
        opposite.push_back(ArrangeSnapshot{step.ref, laneSlices(step.ref), std::nullopt});
        restoreArrange(step, verb);
        return;
    }
}

void ArrangeMode::replayStructureStep(bool undo) {
    const std::string verb = undo ? "undo" : "redo";
    if (!ringFolders().submenuPath().empty() || (model() && model()->satelliteParent.peek())) {
        ringFolders().refuseLayerKey(
            verb + " refused — a folder is open; its step changes the menu's layers", std::nullopt);
        return;
    }
    // The way back, taken before anything changes.
    std::optional<ArrangeSnapshot> back = structuralSnapshot(std::nullopt);
    if (!back) return;
    ArrangeUndoState& h = arrangeHistory_;
    const ArrangeSnapshot step = (undo ? h.arrangeUndoStack : h.arrangeRedoStack).back();
    // Both stacks change only after the menu is back, so a failed restore leaves the step in place
    // and back is simply discarded.
    if (!restoreArrangedMenu(step, verb)) {
        Haptics::feel(HapticFeel::cancel);
        DebugLog::write("[ARRANGE] " + verb + ": the menu could not be restored here — kept");
        return;
    }
    (undo ? h.arrangeUndoStack : h.arrangeRedoStack).pop_back();
    (undo ? h.arrangeRedoStack : h.arrangeUndoStack).push_back(std::move(*back));
    publishArrangeUndoState();
}

void ArrangeMode::restoreArrange(const ArrangeSnapshot& snapshot, const std::string& tag) {
    if (!model()) return;
    KestramondModel& m = *model();
    ArrangeUndoState& h = arrangeHistory_;
    // writeLaneSlices takes an undo step of its own, and a push ends the redo line; the flag marks
    // this write as a restore. It is set after the model check, so that early return cannot leave
    // it on.
    h.arrangeRestoreInFlight = true;
    DebugLog::write([&] {
        return "[ARRANGE] " + tag + " → restore " + std::to_string(snapshot.slices.size()) +
               " roots (" + snapshot.ref.menu + " layer " +
               snapshot.ref.layerID.toString().substr(0, 8) + ")";
    });
    const std::optional<int> parent = m.satelliteParent.peek();
    const std::vector<SliceConfig>& roots = m.slices.peek();
    // Without a valid parent index the root ring is restored. With 6 roots, 0 to 5 name an open
    // folder, while 6 is past the end and takes the root branch.
    if (!parent || *parent < 0 || *parent >= static_cast<int>(roots.size())) {
        std::vector<SliceConfig> seated = snapshot.slices;
        // A pill with neither face nor alternate is noted as a blank to clean up later; a faceless
        // one that carries an alternate is not.
        for (const SliceConfig& pill : seated)
            if (pill.isFaceless() && !pill.altAction()) arrangeEmptySliceIDs_.insert(pill.id);
        seatRootBlanks(seated, 8);
        arrangeDrag().publishReorder([&] {
            m.slices = rowNormalized(seated);
            ringComposition().refreshFixedSlots();
        });
        // Moved only now, because the lambda above reads seated by reference. The store gets the
        // list as seated, the model its rowNormalized form.
        writeLaneSlices(snapshot.ref, std::move(seated));
    } else {
        // Looked up by id, since the snapshot may hold the folder at another index than the
        // present roots do.
        const platform::Uuid folder = roots[static_cast<std::size_t>(*parent)].id;
        std::optional<std::vector<SliceConfig>> petals = childrenOf(folder, snapshot.slices);
        if (!petals) {
            for (const SliceConfig& pill : snapshot.slices) {
                if (pill.id != folder) continue;
                if (const std::optional<SliceConfig> alt = pill.altAction(); alt && alt->children)
                    petals = alt->children;
                break;
            }
        }
        if (petals) arrangeDrag().publishReorder([&] { m.satelliteSlices = *petals; });
        writeLaneSlices(snapshot.ref, snapshot.slices);
    }
    EditFeedback::play();
    h.arrangeRestoreInFlight = false;
    publishArrangeUndoState();
}

}  // namespace kestramond
