// The ring a session shows: its layers and session menu composed from the stored menus, the start
// layer, the recompose while the ring is open, the rows of the level shown now (alternates swapped
// in or parked ones added), the fixed seat table, and the sizes the panel is made for.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/LauncherPills.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingRows.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/model/LayerIDs.h"
#include "KestramondCore/model/MenuStoreKey.h"

namespace kestramond {

namespace {

using ComposedRing = RingSession::ComposedRing;

constexpr int kCompositionSeats = 8;

// The start layer's id of a stored menu: its start id when a layer has it, else the first
// layer's; none without layers.
std::optional<platform::Uuid> compositionStartID(const MenuLayers<SliceConfig>& menu) {
    for (const auto& layer : menu.layers)
        if (layer.id == menu.startLayerID) return layer.id;
    if (menu.layers.empty()) return std::nullopt;
    return menu.layers.front().id;
}

ComposedRing compositionFromStorage(const RadialConfig& config, std::string key, RingKind kind,
                                    std::optional<std::string> app) {
    ComposedRing ring;
    if (auto stored = config.menus.find(key); stored != config.menus.end()) {
        ring.layers = stored->second.layers;
        ring.menu.startLayerID = compositionStartID(stored->second);
        for (const auto& layer : ring.layers) ring.menu.verbatim.insert(layer.id);
    }
    ring.menu.key = std::move(key);
    ring.menu.kind = kind;
    ring.menu.appBundleId = std::move(app);
    return ring;
}

// The first layer with the start id; 0 without one.
int compositionStartIndex(const std::vector<RingSession::Layer>& layers,
                          const std::optional<platform::Uuid>& start) {
    if (!start) return 0;
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].id == *start) return static_cast<int>(i);
    return 0;
}

std::string compositionSeatList(const std::vector<int>& seats) {
    std::string text = "[";
    for (std::size_t i = 0; i < seats.size(); ++i)
        text += (i ? ", " : "") + std::to_string(seats[i]);
    return text + "]";
}

}  // namespace

int RingSession::ComposedRing::startIndex() const {
    return compositionStartIndex(layers, menu.startLayerID);
}

RingSession::ComposedRing RingComposition::composeRing(const RingLane& lane,
                                                       const RadialConfig& config,
                                                       bool /*siteFolder*/) {
    switch (lane.kind) {
        case RingLane::Kind::universal:
            return compositionFromStorage(config, std::string(MenuStoreKey::universal),
                                          RingKind::universal, std::nullopt);
        case RingLane::Kind::window:
            return compositionFromStorage(
                config, std::string(MenuStoreKey::window), RingKind::window,
                lane.app.empty() ? std::nullopt : std::optional<std::string>(lane.app));
        case RingLane::Kind::deck:
            return compositionFromStorage(config, std::string(MenuStoreKey::deck), RingKind::deck,
                                          std::nullopt);
        case RingLane::Kind::context: {
            const std::string key = MenuStoreKey::context(lane.app);
            RingSession::ComposedRing ring =
                compositionFromStorage(config, key, RingKind::context, lane.app);
            if (config.menus.contains(key) && !ring.layers.empty()) return ring;
            // An app without a menu of its own still has one empty layer, the same in every
            // session, so that it can be addressed.
            const platform::Uuid first = LayerIDs::deterministic(key, 0);
            if (!config.menus.contains(key)) {
                Layer empty;
                empty.id = first;
                ring.layers = {empty};
            }
            ring.menu.startLayerID = first;
            return ring;
        }
        case RingLane::Kind::apps: {
            RingSession::ComposedRing ring;
            ring.layers = LauncherPills::switcherLayers(config);
            if (auto stored = config.menus.find(std::string(MenuStoreKey::apps));
                stored != config.menus.end())
                ring.menu.startLayerID = compositionStartID(stored->second);
            ring.menu.key = std::string(MenuStoreKey::apps);
            ring.menu.kind = RingKind::apps;
            return ring;
        }
    }
    return {};
}

int RingComposition::startLayerIndex() const {
    return compositionStartIndex(session().effectiveLayers(), session().sessionMenu().startLayerID);
}

void RingComposition::recomposeSessionRing() {
    if (!session().sessionMenu().key) return;
    RingLane ringLane;
    switch (session().sessionMenu().kind) {
        case RingKind::universal:
            ringLane = RingLane::universal();
            break;
        case RingKind::window:
            ringLane = RingLane::window(session().sessionMenu().appBundleId.value_or(""));
            break;
        case RingKind::apps:
            ringLane = RingLane::apps();
            break;
        case RingKind::deck:
            ringLane = RingLane::deck();
            break;
        case RingKind::context: {
            auto bundle = MenuStoreKey::bundleId(*session().sessionMenu().key);
            if (!bundle) return;
            ringLane = RingLane::context(*bundle);
            break;
        }
        case RingKind::compass:
            return;
    }
    RingSession::ComposedRing ring = composeRing(ringLane, ConfigManager::shared().config(), false);
    if (!(ring.menu == session().sessionMenu())) session().setSessionMenu(std::move(ring.menu));
    // The setter publishes the layer keys; equal layers touch neither them nor the engine.
    if (!(ring.layers == session().effectiveLayers()))
        session().setEffectiveLayers(std::move(ring.layers));
}

std::optional<SliceConfig> RingComposition::altInSeat(const SliceConfig& pill) {
    if (!pill.altActionBox || pill.altActionBox->empty()) return std::nullopt;
    SliceConfig alt = pill.altActionBox->front();
    alt.id = pill.id;
    alt.altActionBox.reset();
    alt.isAltSubstituted = true;
    return alt;
}

std::vector<SliceConfig> RingComposition::resolvedSlices(bool display) const {
    std::vector<SliceConfig> rows;
    resolvedSlices(display, rows);
    return rows;
}

void RingComposition::resolvedSlices(bool display, std::vector<SliceConfig>& rows) const {
    const int current = session().currentLayer();
    if (current < 0 || current >= static_cast<int>(session().effectiveLayers().size())) {
        rows.clear();
        return;
    }
    // Assigned over the rows already there, so pills that stay the same reuse their strings.
    const auto fill = [&rows](const std::vector<SliceConfig>& from) {
        rows.assign(from.begin(), from.end());
    };
    if (!foldersPort().submenuPath().empty()) {
        if (const auto& children = foldersPort().submenuPath().back().children)
            fill(*children);
        else
            rows.clear();
        rows = editModePort().withAddSeats(std::move(rows));
        return;
    }
    fill(session().effectiveLayers()[current].slices);
    RingRows::normalize(rows);
    const KestramondModel* m = model().get();
    const bool altShowing =
        m && (m->altLayerActive.peek() || m->altLatchedPillID.peek().has_value());
    bool addParked = altShowing;
    if (!addParked && m && (m->ringFlip.peek().t > 0.001 || m->satelliteParent.peek())) {
        for (const SliceConfig& shown : m->slices.peek())
            if (shown.isAltSubstituted) addParked = true;
    }
    if (!addParked && !(altShowing && !display)) {
        rows = editModePort().withAddSeats(std::move(rows));
        return;
    }

    // Seats of the rows as they stand, before any alternate is swapped in.
    const std::vector<int> seats = DualList::slotTable(rows, kCompositionSeats);
    const auto parkedElsewhere = [&seats](const SliceConfig& alt, std::size_t i) {
        return alt.slot && i < seats.size() && *alt.slot != seats[i];
    };
    std::vector<SliceConfig> parked;
    if (addParked) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& box = rows[i].altActionBox;
            if (!box || box->empty() || !parkedElsewhere(box->front(), i)) continue;
            SliceConfig alt = box->front();
            alt.altActionBox.reset();
            alt.isAltSubstituted = true;
            parked.push_back(std::move(alt));
        }
    }
    if (altShowing && !display) {
        const double flip = m->rootFlipFreeze.peek().value_or(m->ringFlip.peek().t);
        const auto& latched = m->altLatchedPillID.peek();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& box = rows[i].altActionBox;
            if (!box || box->empty() || parkedElsewhere(box->front(), i)) continue;
            if (rows[i].id != latched && flip < 0.5) continue;
            if (auto alt = altInSeat(rows[i])) rows[i] = std::move(*alt);
        }
    }
    for (SliceConfig& alt : parked) rows.push_back(std::move(alt));
    rows = editModePort().withAddSeats(std::move(rows));
}

void RingComposition::refreshFixedSlots() {
    if (!model() || model()->slices.peek().size() > static_cast<std::size_t>(kCompositionSeats)) {
        RingMetrics::fixedSlotTable.reset();
        ArrangeAimPass::markDirty();
        return;
    }
    const KestramondModel& m = *model();
    const std::vector<SliceConfig>& rows = m.slices.peek();
    bool fixed = true;
    if (!m.submenuParent.peek()) {
        // Seats stay put while the user arranges.
        fixed = session().pickerOnlyMode() ||
                (session().sessionMenu().key &&
                 ConfigManager::shared().config().fixedEight(*session().sessionMenu().key)) ||
                (RingMetrics::fixedSlotTable && m.editArrangeMode.peek());
    }
    if (rows.empty()) {
        RingMetrics::fixedSlotTable = std::vector<int>{};
        ArrangeAimPass::markDirty();
        DebugLog::write(
            [&] { return "[SLOTS] empty ring '" + m.layerName.peek() + "' — all 8 slots free"; });
        return;
    }
    if (!fixed) {
        RingMetrics::fixedSlotTable.reset();
        ArrangeAimPass::markDirty();
        return;
    }
    RingMetrics::fixedSlotTable = DualList::slotTable(rows, kCompositionSeats);
    ArrangeAimPass::markDirty();
    RingMetrics::fixedSlotSpacingN = session().pickerOnlyMode() ? 4 : kCompositionSeats;
    DebugLog::write([&] {
        return "[SLOTS] fixed table " + compositionSeatList(*RingMetrics::fixedSlotTable) +
               " for '" + m.layerName.peek() +
               "' alt=" + (m.altLayerActive.peek() ? "true" : "false");
    });
}

int RingComposition::deepestSliceCount(const std::vector<SliceConfig>& pills) {
    if (pills.empty()) return 0;
    int deepest = static_cast<int>(pills.size());
    for (const SliceConfig& pill : pills)
        if (pill.children && !pill.children->empty())
            deepest = std::max(deepest, deepestSliceCount(*pill.children));
    return deepest;
}

int RingComposition::maxSliceCountAcrossLayers(const std::vector<Layer>& layers) {
    int most = 1;
    for (const Layer& layer : layers) most = std::max(most, deepestSliceCount(layer.slices));
    return most;
}

}  // namespace kestramond
