/*
 * Maps a menu store key to its lane: the key's ring kind picks the lane, and a context key must
 * also yield the app that its lane carries.
 */
#include "Kestramond/arrange/MenuLane.h"

#include "KestramondCore/model/MenuStoreKey.h"

namespace kestramond {

std::optional<MenuLane> MenuLane::fromStoreKey(std::string_view key) {
    const auto kind = MenuStoreKey::ringKind(key);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case RingKind::universal:
            return universal();
        case RingKind::window:
            return window();
        case RingKind::apps:
            return appLauncher();
        case RingKind::deck:
            return controlDeck();
        case RingKind::context:
            // Without an app there is no contextual lane, so none is returned.
            if (auto app = MenuStoreKey::bundleId(key)) return contextual(*app);
            return std::nullopt;
        case RingKind::compass:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kestramond
