// The one road by which arrange mode reads and writes a stored list of pills: a layer's pills,
// the pills of the ring being arranged (a layer or the folder drilled into it) and a folder's
// children at any depth. Every write takes its undo step first, then writes and saves.

#include <string>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSnapshot.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/LayerIDs.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Log ids: the first eight characters of the upper-case text form.
std::string arrangeStoreShortID(const platform::Uuid& id) {
    return id.toString().substr(0, 8);
}

// The depth-first walk shared by `childrenOf` and `setChildren`: each pill before its children;
// alternates are not searched.
SliceConfig* arrangeStoreFind(const platform::Uuid& id, std::vector<SliceConfig>& pills) {
    for (SliceConfig& pill : pills) {
        // Points into the caller's own list, so a change through it lands there. It is valid only
        // until that list is resized or replaced.
        if (pill.id == id) return &pill;
        if (pill.children)
            if (SliceConfig* found = arrangeStoreFind(id, *pill.children)) return found;
    }
    return nullptr;
}

}  // namespace

// Returns a copy of the stored pills. An empty result can mean an empty layer or a missing one;
// only the log tells them apart.
std::vector<SliceConfig> ArrangeMode::laneSlices(const LayerRef& ref) {
    const std::optional<std::vector<SliceConfig>> pills =
        ConfigManager::shared().config().slices(ref);
    if (pills) return *pills;
    // A menu that simply has not been created yet is an expected miss and is not logged.
    if (!isMenuToBe(ref, ConfigManager::shared().config()))
        DebugLog::write([&] {
            return "[LANE] " + ref.menu + " layer " + arrangeStoreShortID(ref.layerID) +
                   " not found — read skipped";
        });
    return {};
}

// True for the one reference that may be written before its menu exists: a key of a known ring
// kind together with the id that kind's first layer would get. Another layer of the same missing
// menu does not pass, so a write to it is dropped.
bool ArrangeMode::isMenuToBe(const LayerRef& ref, const RadialConfig& config) {
    return !config.menus.contains(ref.menu) && MenuStoreKey::ringKind(ref.menu).has_value() &&
           ref.layerID == LayerIDs::deterministic(ref.menu, 0);
}

// Replaces a layer's whole list. The order matters: undo step, unchanged check, missing layer
// check, then the save.
void ArrangeMode::writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills) {
    ConfigManager& store = ConfigManager::shared();
    // The step is taken before the checks below: a skipped or dropped write may leave one.
    if (model() && model()->editArrangeMode.peek() && !arrangeHistory_.arrangeRestoreInFlight) {
        // Read before the save, since afterwards the old pills are gone. Steps are taken only in
        // arrange mode and not while a restore runs, or undoing would push a step of its own.
        std::vector<SliceConfig> old = laneSlices(ref);
        if (old != pills) pushArrangeUndo(ArrangeSnapshot{ref, std::move(old), std::nullopt});
    }
    // An equal list is not saved.
    if (laneSlices(ref) == pills) {
        DebugLog::write("[LIVEEDIT] " + ref.menu + " unchanged — no write");
        return;
    }
    {
        // A layer that has disappeared is not recreated by a late write; only a menu still to be
        // created may pass.
        const RadialConfig& live = store.config();
        if (!live.slices(ref) && !isMenuToBe(ref, live)) {
            DebugLog::write([&] {
                return "[LANE] " + ref.menu + " layer " + arrangeStoreShortID(ref.layerID) +
                       " not found — WRITE DROPPED (" + std::to_string(pills.size()) + " pills)";
            });
            return;
        }
    }
    // Must be asked before the save, after which the menu exists and the answer would be lost. The
    // count is taken here for a like reason: the list is moved away below.
    const bool creates = !store.config().menus.contains(ref.menu);
    const std::size_t count = pills.size();
    // The change is made on a copy and handed over whole, so the live config does not show a
    // half-made edit.
    RadialConfig copy = store.config();
    copy.setSlices(std::move(pills), ref);
    store.save(std::move(copy));
    if (creates) {
        DebugLog::write("[LANE] " + ref.menu +
                        " had no menu — created through the one factory (4 layers)");
        if (model() && model()->editArrangeMode.peek()) {
            const std::weak_ptr<bool> alive = weakSelf();
            // The ring is rebuilt on a later turn of the queue, after this write has finished. The
            // key is captured by value because `ref` is only borrowed for this call.
            platform::MainQueue::async([this, alive, key = ref.menu] {
                if (alive.expired() || !model() || !model()->editArrangeMode.peek()) return;
                // By then the session may show another menu, which must not be recomposed for this
                // one.
                if (session().sessionMenu().key != key) return;
                ringComposition().recomposeSessionRing();
                publishArrangeLayerRow();
            });
        }
    }
    DebugLog::write([&] {
        return "[LIVEEDIT] menu editor saved " + std::to_string(count) + " pills → " + ref.menu +
               " layer " + arrangeStoreShortID(ref.layerID);
    });
}

// Names the layer that edits go to. In the compass lane it follows the picker's drilled lane;
// elsewhere it is the session's menu at its current layer.
std::optional<LayerRef> ArrangeMode::currentEditRef() const {
    if (session().lane() == TriggerStep::Lane::compass) {
        // With no lane drilled, the compass has no list to edit.
        if (!ringHand().picker().drilledLane) return std::nullopt;
        std::string key;
        switch (*ringHand().picker().drilledLane) {
            case GrammarEngine::PickerLane::main:
                key = std::string(MenuStoreKey::universal);
                break;
            case GrammarEngine::PickerLane::context:
                key = MenuStoreKey::context(session().contextualBundleId());
                break;
            case GrammarEngine::PickerLane::window:
                key = std::string(MenuStoreKey::window);
                break;
            case GrammarEngine::PickerLane::switcher:
                key = std::string(MenuStoreKey::apps);
                break;
        }
        return ConfigManager::shared().config().editableStartRef(key);
    }
    // The index is checked against the effective layers before use, and a session menu without a
    // key has no stored layer to name.
    const int index = session().currentLayer();
    if (!session().sessionMenu().key || index < 0 ||
        index >= static_cast<int>(session().effectiveLayers().size()))
        return std::nullopt;
    return LayerRef{*session().sessionMenu().key,
                    session().effectiveLayers()[static_cast<std::size_t>(index)].id};
}

// With a folder drilled, its children stand in for the layer's pills. If the folder is not found,
// or is not a submenu and has no children, the layer's own pills are returned.
std::vector<SliceConfig> ArrangeMode::ringSlices(const LayerRef& ref) {
    std::vector<SliceConfig> pills = laneSlices(ref);
    if (!model() || !model()->submenuParent.peek()) return pills;
    std::optional<std::vector<SliceConfig>> children =
        childrenOf(model()->submenuParent.peek()->id, pills);
    return children ? std::move(*children) : pills;
}

// The counterpart of `ringSlices`: a folder's new children are put into a copy of its layer, and
// the whole layer is written. The undo step therefore covers the layer, not just the folder.
void ArrangeMode::writeRingSlices(const LayerRef& ref, std::vector<SliceConfig> pills) {
    if (model() && model()->submenuParent.peek()) {
        std::vector<SliceConfig> layer = laneSlices(ref);
        // If the folder is no longer in the layer, nothing is written and no undo step is taken.
        if (setChildren(model()->submenuParent.peek()->id, layer, std::move(pills)))
            writeLaneSlices(ref, std::move(layer));
        return;
    }
    writeLaneSlices(ref, std::move(pills));
}

std::optional<std::vector<SliceConfig>> ArrangeMode::childrenOf(
    const platform::Uuid& id, const std::vector<SliceConfig>& pills) {
    // The walk does not change the list; it is shared with `setChildren`.
    SliceConfig* found = arrangeStoreFind(id, const_cast<std::vector<SliceConfig>&>(pills));
    if (!found) return std::nullopt;
    // A submenu without a list counts as an empty folder, so callers get an empty list. For other
    // pills no value means no children, the same answer as for an id that is not found.
    if (found->actionType == "submenu") return found->children.value_or(std::vector<SliceConfig>{});
    return found->children;
}

// Changes only the list passed in and saves nothing; the caller has to write it. The old children
// are replaced, not merged, and false means that the id was not found and the list is untouched.
bool ArrangeMode::setChildren(const platform::Uuid& id, std::vector<SliceConfig>& pills,
                              std::vector<SliceConfig> children) {
    SliceConfig* found = arrangeStoreFind(id, pills);
    if (!found) return false;
    found->children = std::move(children);
    return true;
}

}  // namespace kestramond
