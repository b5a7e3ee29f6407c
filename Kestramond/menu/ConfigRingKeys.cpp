/*
 * Turns the key strings of a configuration into key codes and works out which of them the open
 * ring claims. Triggers and layer keys go through the same bare-key reading, so a string with a
 * modifier counts for neither. The layer lookup by menu name hands over to the one on layers,
 * which filters its codes against the reserved set.
 */
#include "Kestramond/menu/ConfigRingKeys.h"

#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/input/DirectionKeys.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/RingKeys.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

// A key string read as a bare key: it parses, names a known key and holds no modifier.
std::optional<std::uint16_t> bareKeyCode(std::string_view text) {
    auto parsed = KeyCodeMap::parse(text);
    if (!parsed || parsed->modifiers != 0) return std::nullopt;
    return parsed->keyCode;
}

// A trigger string read as a bare key: a double tap's " x2" removed, no modifier allowed.
std::optional<std::uint16_t> bareKey(const std::string& trigger) {
    // Trimmed before the suffix test, so " F5 X2 " becomes "F5 X2" and then "F5". The length check
    // keeps the subtraction from wrapping on shorter text.
    std::string text(platform::text::trimWhitespace(trigger));
    if (text.size() >= 3 && platform::text::lowercased(text.substr(text.size() - 3)) == " x2")
        text = std::string(platform::text::trimWhitespace(text.substr(0, text.size() - 3)));
    return bareKeyCode(text);
}

std::set<std::uint16_t> navStepKeys(NavScheme scheme) {
    switch (scheme) {
        case NavScheme::arrows:
            return {126, 125};
        case NavScheme::wasd:
            return {13, 1};
        case NavScheme::hjkl:
            return {40, 38};
        case NavScheme::ijkl:
            return {34, 40};
    }
    return {};
}

}  // namespace

std::set<std::uint16_t> ConfigRingKeys::reserved(const RadialConfig& config) {
    std::set<std::uint16_t> bare;
    for (const std::string* trigger :
         {&config.trigger, &config.triggerAlt, &config.contextTrigger, &config.contextTriggerAlt,
          &config.windowTrigger, &config.windowTriggerAlt, &config.switcherTrigger,
          &config.switcherTriggerAlt, &config.pickerTrigger, &config.pickerTriggerAlt}) {
        // A trigger that does not read as a bare key adds nothing, and two triggers on the same
        // key leave one entry.
        if (auto key = bareKey(*trigger)) bare.insert(*key);
    }
    auto live = DirectionKeys::liveKeys(DirectionKeys::clusters(config.directionKeys),
                                        DirectionKeys::Layout(config.directionKeyMap));
    return RingKeys::reserved(live, navStepKeys(config.navScheme), bare);
}

RingKeys::LayerKeys ConfigRingKeys::layerKeyCodes(const std::string& menu,
                                                  const RadialConfig& config) {
    auto stored = config.menus.find(menu);
    // A menu that is not stored gives the same empty result as one with a single layer.
    if (stored == config.menus.end()) return {};
    return layerKeyCodes(stored->second.layers, config);
}

RingKeys::LayerKeys ConfigRingKeys::layerKeyCodes(const std::vector<MenuLayer<SliceConfig>>& layers,
                                                  const RadialConfig& config) {
    if (layers.size() < 2) return {};
    RingKeys::LayerKeys codes;
    // A layer without a bare key still pushes its empty entry, so that position i in the codes
    // stays layer i.
    for (const auto& layer : layers) codes.push_back(bareKeyCode(layer.key));
    return RingKeys::usableLayerKeys(codes, reserved(config));
}

}  // namespace kestramond
