/*
 * Turns the key strings of a configuration into key codes and works out which codes are already
 * taken. reserved() is the base: it gathers trigger, direction and step keys, and both
 * reservedForDirectionKey() and layerKeyCodes() filter with its result. The layerKeyCodes()
 * overloads for a stored menu and for layers end in the one that takes strings, so its rules apply
 * to all three. No state is kept between calls.
 */
#include "Kestramond/config/ConfigRingKeys.h"

#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/input/DirectionKeys.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/model/MenuWalk.h"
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
    std::string text(platform::text::trimWhitespace(trigger));
    // The size check keeps the subtraction from wrapping around. "F5 X2" ends in " X2", which
    // matches once lower-cased, and leaves "F5" to be parsed.
    if (text.size() >= 3 && platform::text::lowercased(text.substr(text.size() - 3)) == " x2")
        text = std::string(platform::text::trimWhitespace(text.substr(0, text.size() - 3)));
    return bareKeyCode(text);
}

// The first two entries are the up and down keys: wasd gives 13 and 1.
std::set<std::uint16_t> navStepKeys(NavScheme scheme) {
    const auto keys = ConfigRingKeys::navSchemeKeys(scheme);
    return {keys[0], keys[1]};
}

}  // namespace

std::set<std::uint16_t> ConfigRingKeys::reserved(const RadialConfig& config) {
    std::set<std::uint16_t> bare;
    for (const std::string* trigger :
         {&config.trigger, &config.triggerAlt, &config.contextTrigger, &config.contextTriggerAlt,
          &config.windowTrigger, &config.windowTriggerAlt, &config.switcherTrigger,
          &config.switcherTriggerAlt, &config.pickerTrigger, &config.pickerTriggerAlt}) {
        if (auto key = bareKey(*trigger)) bare.insert(*key);
    }
    auto live = DirectionKeys::liveKeys(DirectionKeys::clusters(config.directionKeys),
                                        DirectionKeys::Layout(config.directionKeyMap));
    return RingKeys::reserved(live, navStepKeys(config.navScheme), bare);
}

std::array<std::uint16_t, 4> ConfigRingKeys::navSchemeKeys(NavScheme scheme) {
    switch (scheme) {
        case NavScheme::arrows:
            return {126, 125, 123, 124};
        case NavScheme::wasd:
            return {13, 1, 0, 2};
        case NavScheme::hjkl:
            return {40, 38, 4, 37};
        case NavScheme::ijkl:
            return {34, 40, 38, 37};
    }
    // Reached only for a value that is none of the enumerators, which then acts as arrows.
    return {126, 125, 123, 124};
}

std::set<std::uint16_t> ConfigRingKeys::reservedForDirectionKey(const RadialConfig& config) {
    const auto live = DirectionKeys::liveKeys(DirectionKeys::clusters(config.directionKeys),
                                              DirectionKeys::Layout(config.directionKeyMap));
    std::set<std::uint16_t> out(DirectionKeys::Layout::arrowKeys.begin(),
                                DirectionKeys::Layout::arrowKeys.end());
    for (std::uint16_t key : reserved(config))
        if (!live.contains(key)) out.insert(key);
    // A step key that is also a live direction key was skipped by the loop and comes back here.
    // With wasd and 13 live, the loop leaves 13 out and this adds it again.
    out.merge(navStepKeys(config.navScheme));
    return out;
}

RingKeys::LayerKeys ConfigRingKeys::layerKeyCodes(const std::vector<std::string>& keys,
                                                  const RadialConfig& config) {
    if (keys.size() < 2) return {};
    RingKeys::LayerKeys codes;
    codes.reserve(keys.size());
    // Each layer gets a place, with or without a key code, so a position in codes is also the
    // layer's position.
    for (const std::string& key : keys)
        codes.push_back(key.empty() ? std::nullopt : bareKeyCode(key));
    return RingKeys::usableLayerKeys(codes, reserved(config));
}

// Being a set, the result holds a key shared by several layers once, and the order of the walk
// does not affect it.
std::set<std::uint16_t> ConfigRingKeys::allLayerKeyCodes(const RadialConfig& config) {
    std::vector<std::string> names;
    names.reserve(config.menus.size());
    for (const auto& entry : config.menus) names.push_back(entry.first);
    std::set<std::uint16_t> out;
    for (const std::string& name : MenuWalk::order(std::move(names)))
        for (const auto& layer : config.menus.at(name).layers)
            if (!layer.key.empty())
                if (auto code = bareKeyCode(layer.key)) out.insert(*code);
    return out;
}

RingKeys::LayerKeys ConfigRingKeys::layerKeyCodes(const std::string& menu,
                                                  const RadialConfig& config) {
    auto stored = config.menus.find(menu);
    // A missing menu gives the same empty result as a menu with one layer, so a caller cannot tell
    // the two apart.
    if (stored == config.menus.end()) return {};
    return layerKeyCodes(stored->second.layers, config);
}

RingKeys::LayerKeys ConfigRingKeys::layerKeyCodes(const std::vector<MenuLayer<SliceConfig>>& layers,
                                                  const RadialConfig& config) {
    std::vector<std::string> keys;
    keys.reserve(layers.size());
    for (const auto& layer : layers) keys.push_back(layer.key);
    return layerKeyCodes(keys, config);
}

}  // namespace kestramond
