// The controller's side of the view model for the current layer and level: the new layer's root
// pushed in, the current level's rows re-pushed after a folder or the alternates change, the
// layer keys and firm-press pills told to the trigger engine, the disabled root seats, the search
// marks, and the compass lane's per-session state cleared.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/HubLean.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

void RingComposition::applyCurrentLayer(KestramondModel& m) {
    const int current = session().currentLayer();
    if (current < 0 || current >= static_cast<int>(session().effectiveLayers().size())) return;
    const Layer& layer = session().effectiveLayers()[static_cast<std::size_t>(current)];
    handPort().setHubXArmed(false);
    m.cursorOverHub = false;
    foldersPort().clearSubmenuPath();
    editModePort().clearRevealedAddSeats();
    // The layer's own pills as stored; the rows are normalised only where they are read.
    m.slices = editModePort().withAddSeats(layer.slices);
    m.rootGeneration = m.rootGeneration.peek() + 1;
    m.disabledRootIndices =
        session().pickerOnlyMode() ? handPort().picker().disabledIndices : std::set<int>{};
    m.submenuParent = std::nullopt;
    publishLayer(m, layer);
    refreshFixedSlots();
    handPort().setHovered(ArrangeSurface::root, std::nullopt, false);
    handPort().applyHubLean(m, HubLean::Target::none(), false, "layer");
    m.isCancelState = false;
    m.isBackState = false;
    m.pairLayout = false;
}

void RingComposition::publishLayer(KestramondModel& m, const Layer& layer) {
    const RadialConfig& config = ConfigManager::shared().config();
    m.layerName = layer.name;
    m.menuKind = session().sessionMenu().kind;
    m.appIconScale = config.switcherIconScale;
    m.switcherScale = session().sessionMenu().kind == RingKind::apps && config.switcherHideLabels
                          ? std::optional<SwitcherIconScale>(config.switcherIconScale)
                          : std::nullopt;
    m.currentLayerIndex = session().currentLayer();
    m.layerAppBundleId = session().sessionMenu().appBundleId;
    // Only the universal ring may give way to the Pomodoro's alarm.
    m.alarmMayTakeRing = session().lane() == TriggerStep::Lane::main;
    foldersPort().refreshLayerCaption();
}

void RingComposition::refreshModelForCurrentSlices(bool rebuildsContent) {
    if (!model()) return;
    KestramondModel& m = *model();
    std::vector<SliceConfig> rows = resolvedSlices(true);
    const bool pairs = std::any_of(rows.begin(), rows.end(), [](const SliceConfig& row) {
        return row.actionType == "cancelConfirm";
    });
    arrangeDragPort().publishReorder([&] {
        m.slices = std::move(rows);
        if (rebuildsContent) m.rootGeneration = m.rootGeneration.peek() + 1;
        m.submenuParent = foldersPort().submenuPath().empty()
                              ? std::nullopt
                              : std::optional<SliceConfig>(foldersPort().submenuPath().back());
        refreshFixedSlots();
        m.pairLayout = pairs;
        if (rebuildsContent) handPort().setHovered(ArrangeSurface::root, std::nullopt, false);
        m.isCancelState = false;
        m.isBackState = false;
        m.searchQuery = std::string();
        m.matchingIndices = std::set<int>{};
        m.disabledRootIndices = session().pickerOnlyMode() && foldersPort().submenuPath().empty()
                                    ? handPort().picker().disabledIndices
                                    : std::set<int>{};
    });
    cuesPort().playClick("folder-open", "hover");
}

void RingComposition::publishOpenRingKeys() {
    RingKeys::LayerKeys codes = ConfigRingKeys::layerKeyCodes(session().effectiveLayers(),
                                                              ConfigManager::shared().config());
    if (codes == foldersPort().layerChange().openRingKeys) return;
    foldersPort().setOpenRingKeys(codes);
    if (!session().hotkeyManager()) return;
    // The tap thread reads the snapshot: nothing but the store happens under its lock.
    session().hotkeyManager()->withRingKeys(
        [&codes](HotkeyManager::RingKeyState& state) { state.snapshot.openLayerKeys.swap(codes); });
}

void RingComposition::syncHardPressPassthrough() {
    if (!session().hotkeyManager()) return;
    const auto firm = [](const SliceConfig& pill) { return pill.hardPress; };
    const std::vector<SliceConfig> rows = resolvedSlices(false);
    bool any = std::any_of(rows.begin(), rows.end(), firm);
    if (!any && model()) {
        const auto& petals = model()->satelliteSlices.peek();
        any = std::any_of(petals.begin(), petals.end(), firm);
    }
    session().hotkeyManager()->panelHasHardPress = any;
}

std::set<int> RingComposition::currentRootDisabled() const {
    std::set<int> disabled;
    if (model()) {
        const std::vector<SliceConfig>& rows = model()->slices.peek();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].isAddSeat &&
                handPort().rootSeatIsEmpty(rows[i], static_cast<int>(i), rows))
                disabled.insert(static_cast<int>(i));
    }
    if (session().pickerOnlyMode() && foldersPort().submenuPath().empty())
        disabled.insert(handPort().picker().disabledIndices.begin(),
                        handPort().picker().disabledIndices.end());
    return disabled;
}

void RingComposition::updateSearchMatches() {
    if (!model()) return;
    // The ring offers no typed search: the text is only ever emptied, so no seat matches.
    const std::string query =
        platform::text::lowercased(platform::text::trimWhitespace(model()->searchQuery.peek()));
    if (query.empty()) model()->matchingIndices = std::set<int>{};
}

}  // namespace kestramond
