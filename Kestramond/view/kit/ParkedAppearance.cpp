#include "Kestramond/view/kit/ParkedAppearance.h"

#include <set>

#include "Platform/appkit/Window.h"
#include "Platform/drawing/Appearance.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// The windows pinned by `park`, by identity.
std::set<const platform::Window*>& parkedWindows() {
    static auto& parked = [] () -> std::set<const platform::Window*>& {
        auto* made = new std::set<const platform::Window*>;
        platform::ResetHooks::add("ParkedAppearance", [made] { made->clear(); });
        return *made;
    }();
    return parked;
}

}  // namespace

void ParkedAppearance::park(platform::Window& window) {
    if (window.appearance()) return;
    using platform::drawing::Appearance;
    // The best match of what it shows now among dark aqua and aqua, in that order.
    const Appearance shown = window.effectiveAppearance();
    const auto pinned = Appearance::named(shown.isDark() ? Appearance::darkAqua().name()
                                                         : Appearance::aqua().name());
    window.setAppearance(pinned.value_or(Appearance::aqua()));
    parkedWindows().insert(&window);
}

void ParkedAppearance::unpark(platform::Window& window) {
    if (parkedWindows().erase(&window) == 0) return;
    window.setAppearance(std::nullopt);
}

bool ParkedAppearance::isParked(const platform::Window& window) {
    return parkedWindows().count(&window) > 0;
}

}  // namespace kestramond
