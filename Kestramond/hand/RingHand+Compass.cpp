// The compass: the ring that leads to the other rings, built afresh from the configuration each
// time it shows: one folder seat per lane (its children the lane's start pills) and the two fixed
// seats. Also the ids of the two rings that have no stored menu.

#include <algorithm>
#include <string>

#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/ui/View.h"

namespace kestramond {

namespace {

// Caps the lane seats however long the configured order is. With six names only the first four are
// seated, on slots 0, 2, 4 and 6.
constexpr std::size_t kCompassLaneSeats = 4;

// The pills of a composed ring's start layer.
std::vector<SliceConfig> compassStartPills(const RingSession::ComposedRing& ring) {
    // A ring without layers gives no pills. Leaving here also keeps the count at one or more,
    // which the clamp and the index below depend on.
    if (ring.layers.empty()) return {};
    const int count = static_cast<int>(ring.layers.size());
    const int start = ring.startIndex();
    // The start index counts only when there are two layers or more, and a negative one falls back
    // to layer 0. One past the end is pulled to the last layer: three layers with start 5 give
    // layer 2.
    const int at = count >= 2 && start >= 0 ? std::clamp(start, 0, count - 1) : 0;
    return ring.layers[static_cast<std::size_t>(at)].slices;
}

// What one lane seat needs before its pills are known. The pointers refer to string literals, so a
// row can be copied and kept freely; a row built from a temporary string would not allow that.
struct CompassLaneRow {
    GrammarEngine::PickerLane lane;
    const char* key;
    const char* icon;
    const char* label;
};

// A name that matches none of the three tests gives the main lane, so an unknown entry in the
// order still fills its seat instead of leaving a hole.
CompassLaneRow compassLaneRow(const std::string& name) {
    using Lane = GrammarEngine::PickerLane;
    if (name == "context") return {Lane::context, "context", "scope", "Context"};
    if (name == "window") return {Lane::window, "window", "macwindow", "Window"};
    if (name == "switcher") return {Lane::switcher, "switcher", "kestramond.appmark", "Apps"};
    return {Lane::main, "main", "kestramond.mark", "Menu"};
}

// Leaves the slot unset: the caller has to assign it before the pill goes into the layer.
SliceConfig compassFixturePill(const char* label, const char* icon, const char* action) {
    SliceConfig pill;
    pill.label = label;
    pill.icon = icon;
    pill.actionType = action;
    pill.hideLabel = true;
    return pill;
}

// Looks in three places, in order: the configured slot, the default table, then a fixed number, 3
// for settings and 5 for any other key. A configured value is returned as it is, with no range
// check here.
int compassFixtureSeat(const RadialConfig& config, const char* key) {
    if (auto at = config.compassFixtureSlots.find(key); at != config.compassFixtureSlots.end())
        return at->second;
    const auto defaults = RadialConfig::compassFixtureSlotsDefault();
    if (auto at = defaults.find(key); at != defaults.end()) return at->second;
    return std::string(key) == "settings" ? 3 : 5;
}

}  // namespace

// Drawn at the first call and then kept for the life of the process, so each rebuilt compass
// carries the same id and can be recognised by it. It differs from one launch to the next, so it
// must not be stored.
const platform::Uuid& RingHand::compassLayerID() {
    static const platform::Uuid id = platform::Uuid::random();
    return id;
}

// Made the same way as the compass id but held in its own static, so the two rings stay distinct.
const platform::Uuid& RingHand::hubAloneLayerID() {
    static const platform::Uuid id = platform::Uuid::random();
    return id;
}

// Composes the lanes' rings first, then seats them, and finally records in picker_ which pill
// stands for which lane. picker_.windowResolved must be settled before the call, since it decides
// both the window pills and the disabled seats.
RingSession::Layer RingHand::makePickerLayer(const RadialConfig& config,
                                             const std::string& frontBid) {
    using Lane = GrammarEngine::PickerLane;
    // 1. The lanes' start pills.
    const std::vector<SliceConfig> mainPills =
        compassStartPills(RingComposition::composeRing(RingLane::universal(), config, true));
    const std::vector<SliceConfig> contextPills =
        compassStartPills(RingComposition::composeRing(RingLane::context(frontBid), config, true));
    // Without a resolved window this ring isn't composed at all; the seat is still made, but with
    // no children and listed as disabled.
    const std::vector<SliceConfig> windowPills =
        picker_.windowResolved ? compassStartPills(RingComposition::composeRing(
                                     RingLane::window(frontBid), config, true))
                               : std::vector<SliceConfig>{};
    const std::vector<SliceConfig> switcherPills =
        compassStartPills(RingComposition::composeRing(RingLane::apps(), config, true));

    // 2. One folder seat per lane, on the even seats.
    Layer layer;
    std::unordered_map<platform::Uuid, Lane> lanes;
    std::set<int> disabled;
    // A short order gives fewer seats: two names fill slots 0 and 2 only.
    const std::size_t seats = std::min(kCompassLaneSeats, config.compassOrder.size());
    for (std::size_t i = 0; i < seats; ++i) {
        const CompassLaneRow row = compassLaneRow(config.compassOrder[i]);
        const auto [icon, label] =
            compassPillIdentity(row.key, config, std::string(row.icon), std::string(row.label));
        SliceConfig pill;
        pill.label = label;
        pill.icon = icon;
        pill.actionType = "submenu";
        pill.openAs = FolderOpenStyle::submenu;
        // The pills are copied, not moved, because the order may name the same lane twice and both
        // seats then need the full list.
        switch (row.lane) {
            case Lane::main:
                pill.children = mainPills;
                break;
            case Lane::context:
                pill.children = contextPills;
                break;
            case Lane::window:
                pill.children = windowPills;
                break;
            case Lane::switcher:
                pill.children = switcherPills;
                break;
        }
        pill.hideLabel = true;
        pill.slot = static_cast<int>(2 * i);
        // Recorded by pill id, and before the pill is moved into the layer. compassTitle later
        // finds the lane through this id.
        lanes[pill.id] = row.lane;
        // Holds positions in layer.slices, not slots: the third lane seat is index 2 although its
        // slot is 4. The context seat is disabled along with the window seat, even though its
        // pills were composed.
        if ((row.lane == Lane::context || row.lane == Lane::window) && !picker_.windowResolved)
            disabled.insert(static_cast<int>(i));
        layer.slices.push_back(std::move(pill));
    }
    // 3, 4. The two fixed seats.
    SliceConfig settings = compassFixturePill("Settings", "gearshape", "settings");
    settings.slot = compassFixtureSeat(config, "settings");
    // The fixed seats are appended after the lanes, so lane seat i keeps position i and the
    // disabled indices stay right.
    layer.slices.push_back(std::move(settings));
    SliceConfig controls = compassFixturePill("Controls", "dial.medium", "system");
    controls.script = "arrange";
    controls.slot = compassFixtureSeat(config, "arrange");
    layer.slices.push_back(std::move(controls));
    // 5.
    picker_.pillLanes = std::move(lanes);
    // Both records are replaced whole, so nothing from an earlier compass remains. The fixed seats
    // have no entry in pillLanes, which is how they end up without a title.
    picker_.disabledIndices = std::move(disabled);
    layer.id = compassLayerID();
    layer.name = "Compass";
    return layer;
}

}  // namespace kestramond
