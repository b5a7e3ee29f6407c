// Switching the arranged layer: the one door for every switch while a menu is arranged, the
// steps along the layer row, and seating the pills on show for arranging.

#include <algorithm>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/model/LayerEditing.h"

namespace kestramond {

// Returns true only when the layer asked for is the arranged one at the end, including when it
// already was. Refusals come first and leave the session untouched; after them pending edits are
// cleared, the ring is recomposed and the layer is looked up again before the switch.
bool RadialMenuController::arrangeSwitchLayer(const platform::Uuid& to, const std::string& via,
                                              bool feedback) {
    if (!model || !model->editArrangeMode.peek() || lane == TriggerStep::Lane::compass ||
        !sessionMenu.key)
        return false;
    KestramondModel& m = *model;
    if (currentLayerID == to) {
        DebugLog::write("[LAYER] arrange: that layer is already arranged (" + via + ")");
        return true;
    }
    // The first cause that holds is the one reported, so the order of the tests decides the
    // wording when several apply.
    std::optional<std::string> cause;
    if (m.arrangeDeleteAsk.peek())
        cause = "the delete card is up";
    else if (arrangeDrag.editPressPoint || m.arrangeDragSurface())
        cause = "a pill is in the hand";
    else if (liveEditMode)
        cause = "an editor is open";
    else if (!submenuPath.empty() || m.satelliteParent.peek())
        cause = "a folder is open";
    if (cause) {
        refuseLayerKey("arrange switch refused — " + *cause + " (" + via + ")", std::nullopt);
        return false;
    }
    const auto inLayers = [&to](const std::vector<Layer>& layers) {
        return std::find_if(layers.begin(), layers.end(),
                            [&](const Layer& l) { return l.id == to; });
    };
    // A layer may be stored in the config and not yet be in the session's composed list; either is
    // enough here, since the recompose below can bring it in.
    const radial::Menus& menus = ConfigManager::shared().config().menus;
    const auto stored = menus.find(*sessionMenu.key);
    const bool inStored =
        stored != menus.end() &&
        std::any_of(stored->second.layers.begin(), stored->second.layers.end(),
                    [&](const MenuLayer<SliceConfig>& l) { return l.id == to; });
    if (inLayers(effectiveLayers_) == effectiveLayers_.end() && !inStored) {
        DebugLog::write("[LAYER] arrange: layer " + to.toString().substr(0, 8) +
                        " is not in this menu (" + via + ")");
        return false;
    }

    if (m.arrangeDeleteAsk.peek()) m.arrangeDeleteAsk = std::nullopt;
    setEditPill(std::nullopt);
    setEditHub(false);
    // Half-made adds and empty pills go before the recompose, so the new ring is not built around
    // them.
    cleanupPendingArrangeAdd();
    cleanupEmptySlices();
    recomposeSessionRing();

    // Run whether or not the switch succeeds, because the clean-up and recompose have already
    // changed what is on show.
    const auto reseat = [this] {
        if (!model) return;
        ArrangeMotion::shared().reset();
        arrangeSeatShowingLayer();
        applyHubLean(*model, HubLean::Target::none(), false, "arrange-layer");
        publishArrangeLayerRow();
        publishLibraryArrangeContext();
    };
    // The recompose may have rebuilt the list, so the position is taken only now. If the layer is
    // gone, the showing one is seated again and the switch fails.
    const auto at = inLayers(effectiveLayers_);
    if (at == effectiveLayers_.end()) {
        reseat();
        return false;
    }
    const int position = static_cast<int>(at - effectiveLayers_.begin());
    // Copied before the switch, so the log line does not depend on an iterator into a list the
    // switch may change.
    const std::string name = at->name;
    const bool moved = goToLayer(position, LayerCause::arrangeRow);
    reseat();
    if (moved && feedback)
        hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false, "arrange-layer");
    DebugLog::write("[LAYER] arrange → layer " + std::to_string(position + 1) + " '" + name +
                    "' (" + via + ")" + (moved ? "" : " — refused, the arranged layer stays"));
    return moved && currentLayerID == to;
}

void RadialMenuController::arrangeStepLayer(int by) {
    if (!model || !model->arrangeLayerRowShows()) return;
    const std::vector<ArrangeLayerFace>& faces = model->arrangeLayerRowStore.layerFaces.get();
    // With no current layer no face matches, and the step ends in the refusal below.
    const auto face = std::find_if(faces.begin(), faces.end(), [this](const ArrangeLayerFace& f) {
        return currentLayerID && f.id == *currentLayerID;
    });
    if (face != faces.end()) {
        const int from = static_cast<int>(face - faces.begin());
        if (const std::optional<int> next =
                LayerRow::stepped(from, static_cast<int>(faces.size()), by)) {
            // Copied, not referenced: the switch takes its id by reference and republishes the
            // layer row, which could replace the faces under it.
            const platform::Uuid to = faces[static_cast<std::size_t>(*next)].id;
            arrangeSwitchLayer(to, by < 1 ? "←" : "→", true);
            return;
        }
    }
    refuseLayerKey(faces.size() < 2 ? "this menu has one layer"
                                    : "the arranged layer is not in this row",
                   std::nullopt);
}

// Takes invented pills off the rows, then seats blanks. The order matters, as the seating works on
// the rows left in the model.
void RadialMenuController::arrangeSeatShowingLayer() {
    if (model) {
        KestramondModel& m = *model;
        const std::vector<SliceConfig>& shown = m.slices.peek();
        // The model is written only when there is something to remove, so a row without invented
        // pills announces no change here.
        if (std::any_of(shown.begin(), shown.end(),
                        [](const SliceConfig& p) { return p.isFabricated; })) {
            // Rows A, invented B, C become A, C, and the log names B; a pill without a label is
            // logged as a dash.
            std::vector<SliceConfig> kept;
            std::string invented;
            for (const SliceConfig& pill : shown) {
                if (!pill.isFabricated) {
                    kept.push_back(pill);
                    continue;
                }
                invented += (invented.empty() ? "" : ", ") +
                            ("\"" + (pill.label.empty() ? std::string("-") : pill.label) + "\"");
            }
            m.slices = kept;
            refreshFixedSlots();
            DebugLog::write("[EDIT] invented pills leave the editor: [" + invented + "]");
        }
    }
    seatRootBlanksForSession();
}

// Reads the rows of the layer being edited again and publishes them with their fixed slots as one
// reorder, then seats them as above. Without an edit reference the rows on show are kept and only
// the seating runs.
void RadialMenuController::arrangeReseatShowingLayer() {
    if (!model) return;
    if (const std::optional<LayerRef> ref = currentEditRef()) {
        const std::vector<SliceConfig> rows = rowNormalized(laneSlices(*ref));
        publishReorder([&] {
            model->slices = rows;
            refreshFixedSlots();
        });
    }
    arrangeSeatShowingLayer();
}

}  // namespace kestramond
