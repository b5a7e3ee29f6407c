#pragma once

// The menus arrange mode can arrange, as the navigator beside the ring lists them: the universal
// ring, each app with a context menu, the window ring, the app switcher, the control deck when
// there is one, and the compass. Also where arrange mode is opened from outside the ring.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/model/MenuStoreKey.h"

namespace kestramond {

struct ArrangeNav {
    struct Dest {
        enum class Kind { context, universal, window, apps, deck, compass };
        Kind kind = Kind::universal;
        std::optional<std::string> bundleId;  // with `context` only

        static Dest context(std::string bundleId) { return {Kind::context, std::move(bundleId)}; }
        static Dest universal() { return {Kind::universal, std::nullopt}; }
        static Dest window() { return {Kind::window, std::nullopt}; }
        static Dest apps() { return {Kind::apps, std::nullopt}; }
        static Dest deck() { return {Kind::deck, std::nullopt}; }
        static Dest compass() { return {Kind::compass, std::nullopt}; }
        bool operator==(const Dest&) const = default;
    };

    struct App {
        std::string bundleId;
        std::string name;  // the app's display name
        bool operator==(const App&) const = default;
    };

    // The destinations in display order. The menu being arranged is always listed, and an app
    // listed twice shows once (the first wins); apps sort by name regardless of letter case,
    // then by bundle id.
    static std::vector<Dest> rows(const std::vector<App>& contextApps, bool hasDeck,
                                  const std::optional<Dest>& current);
    // The destination of the ring on screen; none for a context ring without an app.
    static std::optional<Dest> current(RingKind kind, const std::optional<std::string>& appBundleId,
                                       bool compass);
};

}  // namespace kestramond

// Hashing feeds universal 0 … compass 4, context 5, and a context's bundle id after it.
template <>
struct std::hash<kestramond::ArrangeNav::Dest> {
    std::size_t operator()(const kestramond::ArrangeNav::Dest& dest) const noexcept;
};
