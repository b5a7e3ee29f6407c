// The arrange undo stacks' pushes and the flags and layer faces the arrange bar shows.

#include <cstdio>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSnapshot.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

// The flags are published right after the push, so the bar's undo state follows the stack. Code
// that changes a stack without this call leaves the flags stale until the next publish.
void ArrangeMode::pushArrangeUndo(ArrangeSnapshot snapshot) {
    arrangeHistory_.push(std::move(snapshot));
    publishArrangeUndoState();
}

void ArrangeMode::publishArrangeUndoState() {
    if (!model()) return;
    bool canUndo = false;
    bool canRedo = false;
    // The compass lane keeps its own pair of stacks, so the same two flags describe whichever lane
    // is active. They need publishing again when the lane changes.
    if (session().lane() == TriggerStep::Lane::compass) {
        canUndo = !compassHistory_.compassUndoStack.empty();
        canRedo = !compassHistory_.compassRedoStack.empty();
    } else {
        canUndo = !arrangeHistory_.arrangeUndoStack.empty();
        canRedo = !arrangeHistory_.arrangeRedoStack.empty();
    }
    writeChanged(model()->arrangeCanUndo, canUndo);
    writeChanged(model()->arrangeCanRedo, canRedo);
}

// Keeps the order of the menu's layers, which arrangeStepLayer relies on for its steps. Without a
// current layer no face is marked as current; the start mark does not depend on it.
std::vector<ArrangeLayerFace> ArrangeMode::layerRowFaces(
    const MenuLayers<SliceConfig>& menu, const std::optional<platform::Uuid>& current) {
    std::vector<ArrangeLayerFace> faces;
    faces.reserve(menu.layers.size());
    for (const MenuLayer<SliceConfig>& layer : menu.layers)
        faces.push_back(ArrangeLayerFace{layer.id, layer.name, layer.key,
                                         layer.id == menu.startLayerID,
                                         current && layer.id == *current});
    return faces;
}

void ArrangeMode::publishArrangeLayerRow() {
    if (!model()) return;
    ArrangeLayerRowStore& store = model()->arrangeLayerRowStore;
    // Begins with the faces already shown. In the compass lane, or when the key has no stored
    // menu, they stay as they are instead of being emptied.
    std::vector<ArrangeLayerFace> faces = store.layerFaces.get();
    if (session().lane() != TriggerStep::Lane::compass) {
        // A session without its own key falls back to the universal menu, and one without a
        // current layer marks the start layer.
        const std::string key =
            session().sessionMenu().key.value_or(std::string(MenuStoreKey::universal));
        const radial::Menus& menus = ConfigManager::shared().config().menus;
        if (const auto menu = menus.find(key); menu != menus.end())
            faces = layerRowFaces(menu->second,
                                  session().currentLayerID().value_or(menu->second.startLayerID));
    }
    // Counted before the move below, which leaves the local list unusable. An unchanged row is not
    // written again.
    const std::size_t count = faces.size();
    if (!(faces == store.layerFaces.get())) store.layerFaces = std::move(faces);
    if (count > 0)
        if (const std::optional<ArrangeBarGeometry> g = arrangeBarGeometry()) {
            // Used only for the log line, which shows the hit height as the hub's y minus the
            // lift: 500 and 60 give 440.
            const double lift = g->lift(g->pillSize);
            char line[160];
            std::snprintf(line, sizeof line,
                          "[LAYERROW] %d buttons — hit y=%.0f (hub %.0f, bar %.0f, lift %.0f, "
                          "screen y-up)",
                          static_cast<int>(count) + 1, g->hubY - lift, g->hubY, g->y, lift);
            DebugLog::write(line);
        }
    // An open layer popover follows; it closes when its layer is gone.
    LayerPopoverController& popover = LayerPopoverController::shared();
    // The tests run left to right, so the model is reloaded only for a popover that is visible. A
    // failed reload closes it.
    if (popover.panel && popover.panel->isVisible() && !popover.model.reload()) popover.close();
}

}  // namespace kestramond
