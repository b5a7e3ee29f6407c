/*
 * Maps a pressed focus key to a menu layer and decides whether that press toggles an open menu or
 * switches its layer.
 */
#include "KestramondCore/input/FocusKeys.h"

namespace kestramond {

std::optional<int> FocusKeys::layerIndex(std::string_view key,
                                         const std::vector<std::string>& focusKeys,
                                         bool switchOn) {
    // Without the empty check, an empty key would match the first layer that has no focus key.
    if (!switchOn || key.empty()) return std::nullopt;
    for (std::size_t i = 0; i < focusKeys.size(); ++i)
        if (focusKeys[i] == key) return static_cast<int>(i);
    return std::nullopt;
}

bool FocusKeys::isFocused(const std::vector<std::string>& focusKeys) {
    for (const auto& k : focusKeys)
        if (!k.empty()) return true;
    return false;
}

FocusKeys::OnOpenMenu FocusKeys::onOpenMenu(int keyLayer, int showingLayer) {
    return keyLayer == showingLayer ? OnOpenMenu::toggle() : OnOpenMenu::switchTo(keyLayer);
}

}  // namespace kestramond
