// Changes of the arranged menu's layers (add, delete, rename, keys, the start layer) through one
// gate that snapshots the whole menu for undo first, and putting such a snapshot back.

#include <algorithm>
#include <string>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSnapshot.h"
#include "Kestramond/arrange/LayerDisplayName.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/EditFeedback.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

namespace {

// Edits the layers of the menu being arranged and can put an earlier state of them back. Each edit
// is a small function that changes a copy of the configuration and returns an empty result when it
// did nothing; changeArrangedMenuGate decides whether it may run, saves the copy, records the undo
// step and refreshes the ring. Deleting has the strictest order: it leaves the layer first,
// removes it, and only then archives its pills. restoreArrangedMenu is the way back and saves on
// its own, without the gate, so it pushes no undo step itself.
constexpr double kArrangeMenuDeletedHold = 4;

// The pill with that id among the pills and their children, at any depth.
const SliceConfig* arrangeMenuFind(const platform::Uuid& id,
                                   const std::vector<SliceConfig>& pills) {
    // Depth first, with a pill tested before its children. The result points into the vector
    // passed in, so it must not be used after that vector changes.
    for (const SliceConfig& pill : pills) {
        if (pill.id == id) return &pill;
        if (pill.children)
            if (const SliceConfig* found = arrangeMenuFind(id, *pill.children)) return found;
    }
    return nullptr;
}

}  // namespace

// True means the change was saved. The change receives a copy of the configuration and the menu's
// key, and returns false to have that copy dropped, which leaves the stored configuration
// untouched.
bool ArrangeMode::changeArrangedMenuGate(const std::string& tag,
                                         const std::optional<platform::Uuid>& landOn,
                                         const ArrangedMenuChange& change) {
    ConfigManager& store = ConfigManager::shared();
    // The order matters: the model and the key are tested before they are dereferenced further
    // along the same condition.
    if (!model() || !model()->editArrangeMode.peek() ||
        session().lane() == TriggerStep::Lane::compass || !session().sessionMenu().key ||
        !store.config().menus.contains(*session().sessionMenu().key)) {
        DebugLog::write("[ARRANGE] " + tag + " refused — no stored menu is being arranged");
        return false;
    }
    const bool satellite = model()->satelliteParent.peek().has_value();
    if (!ringFolders().submenuPath().empty() || satellite) {
        ringFolders().refuseLayerKey(
            tag + " refused — a folder is open; its layers belong to the menu behind it",
            std::nullopt);
        DebugLog::write("[ARRANGE] " + tag + " refused — a folder is open (submenuPath " +
                        std::to_string(ringFolders().submenuPath().size()) + ", satellite " +
                        (satellite ? "true" : "false") + ")");
        return false;
    }
    // Taken before the save, because it reads the stored configuration, but pushed only after it,
    // so a change that did nothing leaves no undo step. An empty snapshot does not stop the
    // change; it then simply has no undo step.
    std::optional<ArrangeSnapshot> snapshot = structuralSnapshot(landOn);
    const std::string key = *session().sessionMenu().key;
    RadialConfig copy = store.config();
    if (!change(copy, key)) {
        DebugLog::write("[ARRANGE] " + tag + " — nothing changed");
        return false;
    }
    store.save(std::move(copy));
    if (snapshot) pushArrangeUndo(std::move(*snapshot));
    ringComposition().recomposeSessionRing();
    ringFolders().refreshLayerCaption();
    publishArrangeLayerRow();
    DebugLog::write("[ARRANGE] layers: " + tag + " (" + key + ")");
    return true;
}

// landOn names the layer an undo should show; without it the current layer is used. The result is
// empty when there is no menu key, the menu is not stored, or no layer is known.
std::optional<ArrangeSnapshot> ArrangeMode::structuralSnapshot(
    const std::optional<platform::Uuid>& landOn) const {
    if (!session().sessionMenu().key) return std::nullopt;
    const radial::Menus& menus = ConfigManager::shared().config().menus;
    const auto menu = menus.find(*session().sessionMenu().key);
    const std::optional<platform::Uuid> layer = landOn ? landOn : session().currentLayerID();
    if (menu == menus.end() || !layer) return std::nullopt;
    // Blank seats arranging made are not part of the menu a step brings back.
    MenuLayers<SliceConfig> structure = menu->second;
    // Works on the local copy, so the live menu keeps its blank seats. A listed pill that has
    // gained a face or an alternate action since is real content and stays in the snapshot.
    for (MenuLayer<SliceConfig>& each : structure.layers) {
        for (const platform::Uuid& id : arrangeEmptySliceIDs_) {
            const SliceConfig* pill = arrangeMenuFind(id, each.slices);
            if (pill && pill->isFaceless() && !pill->altAction()) removeSlice(id, each.slices, 8);
        }
    }
    // The second member stays empty on purpose: the structure carries the state here, and its
    // presence is what restoreArrangedMenu checks before doing anything.
    return ArrangeSnapshot{
        LayerRef{*session().sessionMenu().key, *layer}, {}, std::move(structure)};
}

// False means nothing was written: either the snapshot has no structure, or the ring could not be
// moved off a layer that the saved structure lacks.
bool ArrangeMode::restoreArrangedMenu(const ArrangeSnapshot& snapshot, const std::string& tag) {
    if (!snapshot.structure) return false;
    const MenuLayers<SliceConfig>& saved = *snapshot.structure;
    // The ring never stands on a layer that is about to vanish.
    if (session().currentLayerID() && !saved.index(*session().currentLayerID()) &&
        !arrangeSwitchLayer(snapshot.ref.layerID, tag + " (first)", false))
        return false;
    ConfigManager& store = ConfigManager::shared();
    RadialConfig copy = store.config();
    // The saved layers are not assigned directly; structureRestored builds the result from the
    // snapshot and from the menu as it is stored now.
    if (const auto menu = copy.menus.find(snapshot.ref.menu); menu != copy.menus.end())
        copy.restoreMenu(snapshot.ref.menu, saved.structureRestored(menu->second));
    store.save(std::move(copy));
    ringComposition().recomposeSessionRing();
    const bool shown =
        std::any_of(session().effectiveLayers().begin(), session().effectiveLayers().end(),
                    [&](const Layer& l) { return l.id == snapshot.ref.layerID; });
    // Asked after the ring is recomposed, so the answer reflects the restored layers. If the ring
    // already stands on the target, or cannot show it, the showing layer is reseated in place
    // instead.
    if (session().currentLayerID() != snapshot.ref.layerID && shown) {
        arrangeSwitchLayer(snapshot.ref.layerID, tag, false);
    } else {
        arrangeReseatShowingLayer();
        publishArrangeLayerRow();
    }
    EditFeedback::play();
    DebugLog::write("[ARRANGE] " + tag + " → the menu's layers restored (" + snapshot.ref.menu +
                    ", " + std::to_string(saved.layers.size()) + " layers)");
    return true;
}

void ArrangeMode::arrangeAddLayer() {
    // Set from inside the change, so that afterwards a full menu can be told from other refusals;
    // only a full menu gets this message.
    bool full = false;
    const std::optional<LayerRef> added = changeArrangedMenu<LayerRef>(
        "add a layer", std::nullopt,
        [&full](RadialConfig& config, const std::string& key) -> std::optional<LayerRef> {
            if (config.menus.at(key).layers.size() >=
                static_cast<std::size_t>(LayerRow::maxLayers)) {
                full = true;
                return std::nullopt;
            }
            return config.addLayer(key, "", {});
        });
    // The switch has to wait until the change is saved, since the new layer does not exist before
    // that.
    if (added) {
        arrangeSwitchLayer(added->layerID, "+", true);
        return;
    }
    if (full)
        ringFolders().refuseLayerKey("no layer added — this menu has " +
                                         std::to_string(LayerRow::maxLayers) +
                                         " (the most the row holds)",
                                     std::nullopt);
}

// Position, source name and neighbour are gathered while the layer still exists, as the log, the
// toast and the archive need them after it is gone.
void ArrangeMode::arrangeDeleteLayer(const platform::Uuid& id) {
    if (!session().sessionMenu().key) return;
    const std::string key = *session().sessionMenu().key;
    std::string source;
    int position = 0;
    std::optional<platform::Uuid> next;
    {
        const RadialConfig& live = ConfigManager::shared().config();
        const auto menu = live.menus.find(key);
        if (menu == live.menus.end()) return;
        const std::optional<int> index = menu->second.index(id);
        if (!index) return;
        // Shown to people counting from 1, so index 0 becomes "layer 1".
        position = *index + 1;
        next = menu->second.neighbour(id);
        source = layerDisplayName(live, LayerRef{key, id});
    }
    if (!next) {
        ringFolders().refuseLayerKey("the last layer of a menu is never deleted", std::nullopt);
        return;
    }
    // Remembered before the switch below and handed on as the undo's landing layer. Deleting layer
    // 2 while standing on it moves the ring to a neighbour, yet an undo returns to layer 2.
    const std::optional<platform::Uuid> shown = session().currentLayerID();
    if (shown == id && !arrangeSwitchLayer(*next, "delete", false)) return;
    const std::optional<LayerRemoval<SliceConfig>> removal =
        changeArrangedMenu<LayerRemoval<SliceConfig>>(
            "delete layer " + std::to_string(position), shown,
            [&id](RadialConfig& config, const std::string& menuKey) {
                return config.menus.at(menuKey).removeLayer(id);
            });
    // Nothing is archived unless the removal went through; otherwise History would list pills that
    // are still in the menu.
    if (!removal) return;
    const std::vector<SliceConfig> archived =
        MenuLayers<SliceConfig>::archive(removal->layer.slices);
    PillLibrary::shared().archiveDeleted(archived, source);
    LayerPopoverController::shared().close();
    EditFeedback::play();
    FiredToast::present(InfoCapsuleView{"Deleted layer " + std::to_string(position), "info.circle",
                                        InfoCapsuleView::Style::regular},
                        kArrangeMenuDeletedHold, FiredToast::Placement::topCenter);
    DebugLog::write("[ARRANGE] layer " + std::to_string(position) + " '" + removal->layer.name +
                    "' deleted — " + std::to_string(archived.size()) + " pill(s) → History (" +
                    source + ")" + (removal->startMoved ? "; the start moved to layer 1" : ""));
}

void ArrangeMode::arrangeRenameLayer(const platform::Uuid& id, const std::string& name) {
    changeArrangedMenu<bool>(
        "rename a layer", std::nullopt,
        [&](RadialConfig& config, const std::string& key) -> std::optional<bool> {
            if (!config.menus.at(key).renameLayer(id, name)) return std::nullopt;
            return true;
        });
}

LayerKeyVerdict ArrangeMode::arrangeSetLayerKey(const platform::Uuid& id, const std::string& key) {
    // This is also the answer when the gate refuses before the change runs. Verdicts other than
    // set and cleared return an empty result, so nothing is saved, yet they still reach the caller
    // through the captured variable.
    LayerKeyVerdict verdict = LayerKeyVerdict::noSuchLayer();
    changeArrangedMenu<bool>(
        "set a layer's key", std::nullopt,
        [&](RadialConfig& config, const std::string& menuKey) -> std::optional<bool> {
            verdict = config.menus.at(menuKey).setLayerKey(id, key);
            if (verdict != LayerKeyVerdict::set() && verdict != LayerKeyVerdict::cleared())
                return std::nullopt;
            return true;
        });
    return verdict;
}

void ArrangeMode::arrangeSetLayerFocusKey(const platform::Uuid& id, const std::string& key) {
    changeArrangedMenu<bool>(
        "set a layer's modifier key", std::nullopt,
        [&](RadialConfig& config, const std::string& menuKey) -> std::optional<bool> {
            if (!config.menus.at(menuKey).setLayerFocusKey(id, key)) return std::nullopt;
            return true;
        });
}

// When setStartLayer returns false the result is empty, so there is neither a save nor an undo
// step.
void ArrangeMode::arrangeMakeStartLayer(const platform::Uuid& id) {
    changeArrangedMenu<bool>(
        "open on another layer", std::nullopt,
        [&](RadialConfig& config, const std::string& menuKey) -> std::optional<bool> {
            if (!config.menus.at(menuKey).setStartLayer(id)) return std::nullopt;
            return true;
        });
}

}  // namespace kestramond
