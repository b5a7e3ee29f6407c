#pragma once

// Which stored menu an arrange or export operation works on, as told by its menu store key.

#include <optional>
#include <string>
#include <string_view>

namespace kestramond {

struct MenuLane {
    enum class Kind { contextual, universal, window, appLauncher, controlDeck };
    Kind kind = Kind::universal;
    // A contextual lane's app; empty for the others.
    std::string bundleId;

    static MenuLane contextual(std::string bundleId) { return {Kind::contextual, std::move(bundleId)}; }
    static MenuLane universal() { return {}; }
    static MenuLane window() { return {Kind::window, {}}; }
    static MenuLane appLauncher() { return {Kind::appLauncher, {}}; }
    static MenuLane controlDeck() { return {Kind::controlDeck, {}}; }

    // The lane of a key: "universal", "window", "apps", "deck" or "ctx:" and an app; none for the
    // compass, a per-site key and any other text.
    static std::optional<MenuLane> fromStoreKey(std::string_view key);

    bool operator==(const MenuLane&) const = default;
};

}  // namespace kestramond
