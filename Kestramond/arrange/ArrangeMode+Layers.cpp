// Switching the arranged layer: the one door for every switch while a menu is arranged, the
// steps along the layer row, and seating the pills on show for arranging.

#include <algorithm>
#include <string>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/layout/HubLean.h"
#include "KestramondCore/layout/LayerJump.h"
#include "KestramondCore/model/LayerEditing.h"

namespace kestramond {

// Refuses first, tidies second, switches last: up to the check that the layer belongs to this
// menu, nothing is altered. True means the wanted layer is the arranged one at the end, which
// includes the case where it already was. The compass lane and sessions without a menu key have no
// layers to switch here.
bool ArrangeMode::arrangeSwitchLayer(const platform::Uuid& to, const std::string& via,
                                     bool feedback) {
    if (!model() || !model()->editArrangeMode.peek() ||
        session().lane() == TriggerStep::Lane::compass || !session().sessionMenu().key)
        return false;
    KestramondModel& m = *model();
    // Comes before the refusals, so asking for the current layer succeeds even with an editor or
    // folder open.
    if (session().currentLayerID() == to) {
        DebugLog::write("[LAYER] arrange: that layer is already arranged (" + via + ")");
        return true;
    }
    // Each of these states refers to pills of the layer on show, so a switch would pull them away
    // beneath it. Only the first cause found is reported.
    std::optional<std::string> cause;
    if (m.arrangeDeleteAsk.peek())
        cause = "the delete card is up";
    else if (arrangeDrag().dragState().editPressPoint || m.arrangeDragSurface())
        cause = "a pill is in the hand";
    else if (editMode().liveEditMode())
        cause = "an editor is open";
    else if (!ringFolders().submenuPath().empty() || m.satelliteParent.peek())
        cause = "a folder is open";
    if (cause) {
        ringFolders().refuseLayerKey("arrange switch refused — " + *cause + " (" + via + ")",
                                     std::nullopt);
        return false;
    }
    const auto inLayers = [&to](const std::vector<Layer>& layers) {
        return std::find_if(layers.begin(), layers.end(),
                            [&](const Layer& l) { return l.id == to; });
    };
    const radial::Menus& menus = ConfigManager::shared().config().menus;
    const auto stored = menus.find(*session().sessionMenu().key);
    // A layer may be stored in the menu but not yet part of the session's layers. It is let
    // through here, since the recomposition below may bring it in.
    const bool inStored = stored != menus.end() &&
                          std::any_of(stored->second.layers.begin(), stored->second.layers.end(),
                                      [&](const MenuLayer<SliceConfig>& l) { return l.id == to; });
    if (inLayers(session().effectiveLayers()) == session().effectiveLayers().end() && !inStored) {
        DebugLog::write("[LAYER] arrange: layer " + to.toString().substr(0, 8) +
                        " is not in this menu (" + via + ")");
        return false;
    }

    if (m.arrangeDeleteAsk.peek()) m.arrangeDeleteAsk = std::nullopt;
    // Editor marks and unfinished or empty pills are cleared before the ring is recomposed and the
    // layer is looked up again.
    editMode().setEditPill(std::nullopt);
    editMode().setEditHub(false);
    cleanupPendingArrangeAdd();
    cleanupEmptySlices();
    ringComposition().recomposeSessionRing();

    // Shared by both ways out below: once the ring has been recomposed, the pills must be seated
    // and the row published even if the switch fails. Motion is reset before seating, and
    // publishing comes last so that it describes the seated layer.
    const auto reseat = [this] {
        if (!model()) return;
        ArrangeMotion::shared().reset();
        arrangeSeatShowingLayer();
        ringHand().applyHubLean(*model(), HubLean::Target::none(), false, "arrange-layer");
        publishArrangeLayerRow();
        publishLibraryArrangeContext();
    };
    // Looked up afresh, because recomposing may have changed the layers and their positions. A
    // layer that is still absent ends the switch.
    const auto at = inLayers(session().effectiveLayers());
    if (at == session().effectiveLayers().end()) {
        reseat();
        return false;
    }
    // Position and name are taken before goToLayer runs, as the iterator may not outlive a change
    // to the layers.
    const int position = static_cast<int>(at - session().effectiveLayers().begin());
    const std::string name = at->name;
    const bool moved = ringFolders().goToLayer(position, LayerCause::arrangeRow);
    reseat();
    if (moved && feedback)
        ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                    "arrange-layer");
    DebugLog::write("[LAYER] arrange → layer " + std::to_string(position + 1) + " '" + name +
                    "' (" + via + ")" + (moved ? "" : " — refused, the arranged layer stays"));
    // A reported move is not enough; the session must really be on the requested layer.
    return moved && session().currentLayerID() == to;
}

void ArrangeMode::arrangeStepLayer(int by) {
    if (!model() || !model()->arrangeLayerRowShows()) return;
    const std::vector<ArrangeLayerFace>& faces = model()->arrangeLayerRowStore.layerFaces.get();
    const auto face = std::find_if(faces.begin(), faces.end(), [this](const ArrangeLayerFace& f) {
        return session().currentLayerID() && f.id == *session().currentLayerID();
    });
    if (face != faces.end()) {
        const int from = static_cast<int>(face - faces.begin());
        if (const std::optional<int> next =
                LayerRow::stepped(from, static_cast<int>(faces.size()), by)) {
            // The id is copied because the switch republishes the row, which can replace the very
            // list that this reference points into.
            const platform::Uuid to = faces[static_cast<std::size_t>(*next)].id;
            arrangeSwitchLayer(to, by < 1 ? "←" : "→", true);
            return;
        }
    }
    ringFolders().refuseLayerKey(
        faces.size() < 2 ? "this menu has one layer" : "the arranged layer is not in this row",
        std::nullopt);
}

// Invented pills are for show and must not be arranged as if stored. The list is written only if
// it holds one, and blanks are seated in either case.
void ArrangeMode::arrangeSeatShowingLayer() {
    if (model()) {
        KestramondModel& m = *model();
        const std::vector<SliceConfig>& shown = m.slices.peek();
        if (std::any_of(shown.begin(), shown.end(),
                        [](const SliceConfig& p) { return p.isFabricated; })) {
            std::vector<SliceConfig> kept;
            std::string invented;
            for (const SliceConfig& pill : shown) {
                if (!pill.isFabricated) {
                    kept.push_back(pill);
                    continue;
                }
                // Builds the list for the log: labels A and an empty one give "A", "-".
                invented += (invented.empty() ? "" : ", ") +
                            ("\"" + (pill.label.empty() ? std::string("-") : pill.label) + "\"");
            }
            // Removing pills shifts the rows behind them, so the fixed slots are refreshed right
            // after the list is replaced.
            m.slices = kept;
            ringComposition().refreshFixedSlots();
            DebugLog::write("[EDIT] invented pills leave the editor: [" + invented + "]");
        }
    }
    seatRootBlanksForSession();
}

// Puts the showing layer's rows back from the configuration and then seats them as after a switch.
// Without a current edit reference the rows stay and only the seating runs.
void ArrangeMode::arrangeReseatShowingLayer() {
    if (!model()) return;
    if (const std::optional<LayerRef> ref = currentEditRef()) {
        const std::vector<SliceConfig> rows = rowNormalized(laneSlices(*ref));
        // The rows are computed beforehand, and both writes go through one publishReorder call, so
        // the new list and its fixed slots change together.
        arrangeDrag().publishReorder([&] {
            model()->slices = rows;
            ringComposition().refreshFixedSlots();
        });
    }
    arrangeSeatShowingLayer();
}

}  // namespace kestramond
