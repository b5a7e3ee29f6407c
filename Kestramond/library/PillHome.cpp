/*
 * Flattens the menus of a configuration into one list that pairs pills with the place they sit in,
 * and turns such a place into display text. The menu keys are put in walk order, `homeMenu` maps
 * each key to a menu or drops it, and nested loops then go through layers, slices and folder
 * children. Layers and seats are counted from 1 in the result, while the loops count from 0.
 */
#include "Kestramond/library/PillHome.h"

#include <limits>

#include "Kestramond/actions/AppName.h"
#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/MenuWalk.h"

namespace kestramond {

namespace {

// Gives nothing for a key without a ring kind, for the compass, and for a context key that yields
// no bundle id; `pillsWithHomes` then skips that menu with all its layers.
std::optional<PillHome::Menu> homeMenu(const std::string& key) {
    auto kind = MenuStoreKey::ringKind(key);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case RingKind::universal:
            return PillHome::Menu{PillHome::Menu::Kind::universal, {}};
        case RingKind::window:
            return PillHome::Menu{PillHome::Menu::Kind::window, {}};
        case RingKind::apps:
            return PillHome::Menu{PillHome::Menu::Kind::apps, {}};
        case RingKind::deck:
            return PillHome::Menu{PillHome::Menu::Kind::deck, {}};
        case RingKind::context:
            if (auto bundleId = MenuStoreKey::bundleId(key))
                return PillHome::Menu{PillHome::Menu::Kind::context, *bundleId};
            return std::nullopt;
        case RingKind::compass:
            return std::nullopt;
    }
    return std::nullopt;
}

// A stored seat counted from 1; a seat at the top of the range stays there instead of
// overflowing.
int seatFromOne(int seat) {
    return seat == std::numeric_limits<int>::max() ? seat : seat + 1;
}

}  // namespace

std::vector<PillWithHome> pillsWithHomes(const RadialConfig& config) {
    std::vector<std::string> keys;
    for (const auto& [key, menu] : config.menus) keys.push_back(key);

    std::vector<PillWithHome> out;
    for (const auto& key : MenuWalk::order(keys)) {
        auto menu = homeMenu(key);
        if (!menu) continue;
        // `at` throws on an unknown key, so this relies on the walk order returning just keys that
        // were collected from this same map.
        const auto& layers = config.menus.at(key).layers;
        for (std::size_t l = 0; l < layers.size(); ++l) {
            const auto& layer = layers[l];
            int layerNumber = static_cast<int>(l) + 1;
            for (std::size_t p = 0; p < layer.slices.size(); ++p) {
                const SliceConfig& pill = layer.slices[p];
                // A blank seat that only holds an alternative is not a pill of its own.
                if (pill.isFaceless() && pill.altAction()) continue;
                // A stored slot wins over the list position: slot 4 gives seat 5, while a pill
                // without a slot at index 2 gets seat 3. Blank seats skipped above still count
                // towards the index.
                int seat = pill.slot ? seatFromOne(*pill.slot) : static_cast<int>(p) + 1;
                out.push_back({pill, PillHome{*menu, layerNumber, layer.name, seat, std::nullopt}});
                // Children come right after their folder and carry its label instead of a seat.
                // Their own children are not visited.
                if (!pill.children) continue;
                for (const auto& child : *pill.children)
                    out.push_back({child, PillHome{*menu, layerNumber, layer.name, std::nullopt,
                                                   pill.label}});
            }
        }
    }
    return out;
}

std::string PillHome::name() const {
    std::string out;
    switch (menu.kind) {
        case Menu::Kind::universal: out = "Universal"; break;
        case Menu::Kind::window: out = "Window"; break;
        case Menu::Kind::apps: out = "Apps"; break;
        case Menu::Kind::deck: out = "Control Deck"; break;
        case Menu::Kind::context: out = AppName::display(menu.bundleId); break;
    }
    // An untitled layer falls back to its number, so layer 3 of the deck reads "Control Deck ·
    // Layer 3".
    return out + " · " + (layerTitle.empty() ? "Layer " + std::to_string(layer) : layerTitle);
}

}  // namespace kestramond
