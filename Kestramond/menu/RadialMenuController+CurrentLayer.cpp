// The controller's side of the view model for the current layer and level: the new layer's root
// pushed in, the current level's rows re-pushed after a folder or the alternates change, the
// layer keys and firm-press pills told to the trigger engine, the disabled root seats, the search
// marks, and the compass lane's per-session state cleared.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/ConfigRingKeys.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

void RadialMenuController::applyCurrentLayer(KestramondModel& m) {
    const int current = currentLayer();
    if (current < 0 || current >= static_cast<int>(effectiveLayers_.size())) return;
    const Layer& layer = effectiveLayers_[static_cast<std::size_t>(current)];
    setHubXArmed(false);
    m.cursorOverHub = false;
    submenuPath.clear();
    revealedAddSeatSlots.clear();
    // The layer's own pills as stored; the rows are normalised only where they are read.
    m.slices = withAddSeats(layer.slices);
    m.rootGeneration = m.rootGeneration.peek() + 1;
    m.disabledRootIndices = pickerOnlyMode() ? picker.disabledIndices : std::set<int>{};
    m.submenuParent = std::nullopt;
    publishLayer(m, layer);
    refreshFixedSlots();
    setHovered(ArrangeSurface::root, std::nullopt, false);
    applyHubLean(m, HubLean::Target::none(), false, "layer");
    m.isCancelState = false;
    m.isBackState = false;
    m.pairLayout = false;
}

void RadialMenuController::publishLayer(KestramondModel& m, const Layer& layer) {
    const RadialConfig& config = ConfigManager::shared().config();
    m.layerName = layer.name;
    m.menuKind = sessionMenu.kind;
    m.appIconScale = config.switcherIconScale;
    m.switcherScale = sessionMenu.kind == RingKind::apps && config.switcherHideLabels
                          ? std::optional<SwitcherIconScale>(config.switcherIconScale)
                          : std::nullopt;
    m.currentLayerIndex = currentLayer();
    m.layerAppBundleId = sessionMenu.appBundleId;
    // Only the universal ring may give way to the Pomodoro's alarm.
    m.alarmMayTakeRing = lane == TriggerStep::Lane::main;
    refreshLayerCaption();
}

void RadialMenuController::refreshModelForCurrentSlices(bool rebuildsContent) {
    if (!model) return;
    KestramondModel& m = *model;
    std::vector<SliceConfig> rows = resolvedSlices(true);
    const bool pairs = std::any_of(rows.begin(), rows.end(), [](const SliceConfig& row) {
        return row.actionType == "cancelConfirm";
    });
    publishReorder([&] {
        m.slices = std::move(rows);
        if (rebuildsContent) m.rootGeneration = m.rootGeneration.peek() + 1;
        m.submenuParent =
            submenuPath.empty() ? std::nullopt : std::optional<SliceConfig>(submenuPath.back());
        refreshFixedSlots();
        m.pairLayout = pairs;
        if (rebuildsContent) setHovered(ArrangeSurface::root, std::nullopt, false);
        m.isCancelState = false;
        m.isBackState = false;
        m.searchQuery = std::string();
        m.matchingIndices = std::set<int>{};
        m.disabledRootIndices =
            pickerOnlyMode() && submenuPath.empty() ? picker.disabledIndices : std::set<int>{};
    });
    playClick("folder-open", "hover");
}

void RadialMenuController::publishOpenRingKeys() {
    RingKeys::LayerKeys codes =
        ConfigRingKeys::layerKeyCodes(effectiveLayers_, ConfigManager::shared().config());
    if (codes == layerChange.openRingKeys) return;
    layerChange.openRingKeys = codes;
    if (!hotkeyManager) return;
    // The tap thread reads the snapshot: nothing but the store happens under its lock.
    hotkeyManager->withRingKeys(
        [&codes](HotkeyManager::RingKeyState& state) { state.snapshot.openLayerKeys.swap(codes); });
}

void RadialMenuController::syncHardPressPassthrough() {
    if (!hotkeyManager) return;
    const auto firm = [](const SliceConfig& pill) { return pill.hardPress; };
    const std::vector<SliceConfig> rows = resolvedSlices(false);
    bool any = std::any_of(rows.begin(), rows.end(), firm);
    if (!any && model) {
        const auto& petals = model->satelliteSlices.peek();
        any = std::any_of(petals.begin(), petals.end(), firm);
    }
    hotkeyManager->panelHasHardPress = any;
}

std::set<int> RadialMenuController::currentRootDisabled() const {
    std::set<int> disabled;
    if (model) {
        const std::vector<SliceConfig>& rows = model->slices.peek();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].isAddSeat && rootSeatIsEmpty(rows[i], static_cast<int>(i), rows))
                disabled.insert(static_cast<int>(i));
    }
    if (pickerOnlyMode() && submenuPath.empty())
        disabled.insert(picker.disabledIndices.begin(), picker.disabledIndices.end());
    return disabled;
}

void RadialMenuController::resetPickerState() {
    advanceCompass(CompassSwapEvent::dismissed());
    pendingAnchorOverride.reset();
    if (model) model->hubXArmingSuppressed = false;
    stopRecenterGlide();
    endDrawnFlight();
    edgeWarp.reset();
    picker.drilledLane.reset();
    picker.pillLanes.clear();
    picker.disabledIndices.clear();
    picker.windowResolved = false;
    if (model) model->disabledRootIndices = std::set<int>{};
    picker.windowWatchTimer.invalidate();
    picker.windowWatchTimer = platform::Timer{};
}

bool RadialMenuController::hubXArmed() const {
    return model && model->hubXArmed();
}

void RadialMenuController::setHubXArmed(bool armed) {
    if (model) model->hubXArmed = armed;
}

void RadialMenuController::closeSatelliteHoverCleanup() {
    setHovered(ArrangeSurface::satellite, std::nullopt, false);
    satTransitPetal.reset();
}

void RadialMenuController::updateSearchMatches() {
    if (!model) return;
    // The ring offers no typed search: the text is only ever emptied, so no seat matches.
    const std::string query =
        platform::text::lowercased(platform::text::trimWhitespace(model->searchQuery.peek()));
    if (query.empty()) model->matchingIndices = std::set<int>{};
}

}  // namespace kestramond
