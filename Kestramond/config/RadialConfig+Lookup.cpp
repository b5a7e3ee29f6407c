// Whether a pill that does a given thing already exists, and where: the first pill in the
// library's walk order (a pill before its alternative, a folder before its children).

#include "Kestramond/config/HotkeyKey.h"
#include "Kestramond/config/RadialConfig.h"

namespace kestramond {

namespace {

template <class Matches>
std::optional<PillMatch> firstCarrying(const RadialConfig& config, const Matches& matches) {
    for (auto& entry : pillsWithHomes(config)) {
        if (matches(entry.slice)) return PillMatch{std::move(entry.home), std::move(entry.slice)};
        if (auto alt = entry.slice.altAction(); alt && matches(*alt))
            return PillMatch{std::move(entry.home), std::move(*alt)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<PillMatch> RadialConfig::pillCarryingScript(const std::string& script) const {
    return firstCarrying(*this, [&](const SliceConfig& pill) { return pill.script == script; });
}

std::optional<PillMatch> RadialConfig::pillCarryingHotkey(const std::string& hotkey) const {
    std::string wanted = HotkeyKey::of(hotkey);
    return firstCarrying(*this, [&](const SliceConfig& pill) {
        return !pill.hotkey.empty() && HotkeyKey::of(pill.hotkey) == wanted;
    });
}

}  // namespace kestramond
