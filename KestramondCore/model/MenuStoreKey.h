#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Coding.h"

namespace kestramond {

// The kinds of ring a session can show. The compass has no menu key.
enum class RingKind { universal, window, apps, deck, context, compass };

inline constexpr std::array<RingKind, 6> kAllRingKinds{RingKind::universal, RingKind::window,
                                                       RingKind::apps,      RingKind::deck,
                                                       RingKind::context,   RingKind::compass};

// The keys of the configuration's menu dictionary: the four fixed menus, "ctx:" and an app's
// bundle id, and site keys (anything with "@", never a menu). Compared exactly.
struct MenuStoreKey {
    static constexpr std::string_view universal = "universal";
    static constexpr std::string_view window = "window";
    static constexpr std::string_view apps = "apps";
    static constexpr std::string_view deck = "deck";
    static constexpr std::string_view contextPrefix = "ctx:";
    static constexpr std::array<std::string_view, 4> fixed{universal, window, apps, deck};

    // "ctx:" and the bundle id, unchecked.
    static std::string context(std::string_view bundleId);
    // The bundle id of a context key: non-empty and without "@".
    static std::optional<std::string> bundleId(std::string_view ofContext);
    // Never `compass`; nothing for site keys, a bare "ctx:" and every other word.
    static std::optional<RingKind> ringKind(std::string_view of);
    static bool isMenu(std::string_view key);
    static bool isSite(std::string_view key);
    // Whether a new menu under this key uses the eight fixed seats: all but the control deck.
    static bool defaultFixedEight(std::string_view key);
};

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::RingKind> {
    static constexpr std::array entries{
        std::pair{kestramond::RingKind::universal, std::string_view{"universal"}},
        std::pair{kestramond::RingKind::window, std::string_view{"window"}},
        std::pair{kestramond::RingKind::apps, std::string_view{"apps"}},
        std::pair{kestramond::RingKind::deck, std::string_view{"deck"}},
        std::pair{kestramond::RingKind::context, std::string_view{"context"}},
        std::pair{kestramond::RingKind::compass, std::string_view{"compass"}},
    };
};
