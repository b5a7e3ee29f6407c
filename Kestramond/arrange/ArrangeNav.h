#pragma once

// Where arrange mode can be opened from outside the ring: an app's context menu or one of the
// fixed menus. Stand-in for the arrange navigator until arrange mode is built: only the
// destination value.

#include <optional>
#include <string>

namespace kestramond {

struct ArrangeNav {
    struct Dest {
        enum class Kind { context, universal, window, apps, deck, compass };
        Kind kind = Kind::universal;
        std::optional<std::string> bundleId;  // for `context`

        static Dest context(std::string bundleId) { return {Kind::context, std::move(bundleId)}; }
        static Dest universal() { return {Kind::universal, std::nullopt}; }
        bool operator==(const Dest&) const = default;
    };
};

}  // namespace kestramond
