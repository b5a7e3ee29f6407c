#pragma once

// Where a pill lives in the user's menus, the display names of menus and layers, and the walk
// that lists every menu pill with its home. Pure computation over configuration values.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

struct RadialConfig;

struct PillHome {
    // The menus a pill can live in; the compass is none of them.
    struct Menu {
        enum class Kind { context, universal, window, apps, deck };
        Kind kind = Kind::universal;
        std::string bundleId;  // with `context` only

        bool operator==(const Menu&) const = default;
        // The menu a stored key names: none for the compass, site keys, unknown keys and a
        // context key without a bundle identifier.
        static std::optional<Menu> of(std::string_view menuKey);
    };

    Menu menu;
    int layer = 1;                      // the layer's position in its menu, from 1
    std::string layerTitle;             // the layer's stored name, may be empty
    std::optional<int> slot;            // from 1; none for a pill inside a folder
    std::optional<std::string> folder;  // the label of the folder a pill sits in

    bool operator==(const PillHome&) const = default;

    // The display name of a menu's layer: a named layer of the universal menu is its name alone,
    // else "Main" (and " · " and the number from layer 2 on); other menus are their name on
    // layer 1, then " · " and the layer's title (or number).
    static std::string name(const Menu& menu, int layer, const std::string& title);
    // The whole home as one text: "Main · slot 3", "Safari · Context menu · inside Tools".
    std::string title() const;
};

struct PillWithHome {
    SliceConfig slice;
    PillHome home;
};

// Every pill of every menu with its home, in walk order: layers in order, each pill followed by
// its folder children (one level). Site lists, the compass, alternatives, and faceless pills that
// only carry an alternative are left out.
std::vector<PillWithHome> pillsWithHomes(const RadialConfig& config);
// The same walk without copying the pills.
void forEachPillWithHome(const RadialConfig& config,
                         const std::function<void(const SliceConfig&, const PillHome&)>& visit);

}  // namespace kestramond
