#pragma once

// Where a pill lives, and the listing of every menu pill with its home. The library's panel
// and the pill lookup of the configuration read it.

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

struct RadialConfig;

struct PillHome {
    struct Menu {
        enum class Kind { context, universal, window, apps, deck };
        Kind kind = Kind::universal;
        std::string bundleId;  // with `context` only

        bool operator==(const Menu&) const = default;
    };

    Menu menu;
    int layer = 1;                      // the layer's position in its menu, from 1
    std::string layerTitle;             // the layer's name
    std::optional<int> slot;            // from 1; none for a pill inside a folder
    std::optional<std::string> folder;  // the label of the folder a pill sits in

    bool operator==(const PillHome&) const = default;

    // Where it lives, as a person says it: "Universal · Layer 2", "Safari · Tabs".
    std::string name() const;
    // The badge's text: the same words.
    std::string title() const { return name(); }
};

struct PillWithHome {
    SliceConfig slice;
    PillHome home;
};

// Every pill of every menu with its home, in walk order: layers in order, each pill followed by
// its folder children (one level). Site lists, alternatives, and faceless pills that only carry
// an alternative are left out.
std::vector<PillWithHome> pillsWithHomes(const RadialConfig& config);

}  // namespace kestramond
