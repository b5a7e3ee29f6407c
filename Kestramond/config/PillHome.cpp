/*
 * Walks the pills of a configuration and tells each visitor where a pill lives: its menu, layer,
 * and either its slot or its enclosing folder. Menu keys are put in the core's walk order first,
 * then layers and pills follow in list order, each folder right before its children. The same home
 * record can then be turned into a readable title.
 */
#include "Kestramond/config/PillHome.h"

#include <limits>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/MenuWalk.h"

namespace kestramond {

namespace {

constexpr const char* kHomeSeparator = " · ";

// A stored seat counted from 1; a seat at the top of the range stays there instead of
// overflowing.
int seatFromOne(int seat) {
    return seat == std::numeric_limits<int>::max() ? seat : seat + 1;
}

}  // namespace

// Gives nothing for an unrecognized key, for the compass, and for a context key without a bundle
// id; the walk skips such menus with all their pills.
std::optional<PillHome::Menu> PillHome::Menu::of(std::string_view menuKey) {
    const std::optional<RingKind> kind = MenuStoreKey::ringKind(menuKey);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case RingKind::universal: return Menu{Kind::universal, {}};
        case RingKind::window: return Menu{Kind::window, {}};
        case RingKind::apps: return Menu{Kind::apps, {}};
        case RingKind::deck: return Menu{Kind::deck, {}};
        case RingKind::context:
            if (std::optional<std::string> bundleId = MenuStoreKey::bundleId(menuKey))
                return Menu{Kind::context, *bundleId};
            return std::nullopt;
        case RingKind::compass: return std::nullopt;
    }
    return std::nullopt;
}

void forEachPillWithHome(const RadialConfig& config,
                         const std::function<void(const SliceConfig&, const PillHome&)>& visit) {
    std::vector<std::string> keys;
    keys.reserve(config.menus.size());
    for (const auto& [key, menu] : config.menus) keys.push_back(key);

    // One home object is reused for the whole walk and changed between visits, so a visitor that
    // wants to keep it must copy it, as pillsWithHomes does.
    PillHome home;
    for (const auto& key : MenuWalk::order(keys)) {
        const std::optional<PillHome::Menu> menu = PillHome::Menu::of(key);
        if (!menu) continue;
        home.menu = *menu;
        const auto& layers = config.menus.at(key).layers;
        for (std::size_t l = 0; l < layers.size(); ++l) {
            const auto& layer = layers[l];
            home.layer = static_cast<int>(l) + 1;
            home.layerTitle = layer.name;
            for (std::size_t p = 0; p < layer.slices.size(); ++p) {
                const SliceConfig& pill = layer.slices[p];
                // A blank seat that only holds an alternative is not a pill of its own.
                if (pill.isFaceless() && pill.altActionBox && !pill.altActionBox->empty()) continue;
                // A stored slot 0 reads as 1. Without a stored slot the list position counts, so
                // the third pill gets 3 even if an earlier one was skipped.
                home.slot = pill.slot ? seatFromOne(*pill.slot) : static_cast<int>(p) + 1;
                // Clears the folder left by the previous pill's children; otherwise this pill
                // would be named as inside it.
                home.folder.reset();
                visit(pill, home);
                if (!pill.children) continue;
                // Children are placed by their folder's label and carry no slot. Only this one
                // level is visited, so children of children are not reported.
                home.slot.reset();
                home.folder = pill.label;
                for (const auto& child : *pill.children) visit(child, home);
            }
        }
    }
}

std::vector<PillWithHome> pillsWithHomes(const RadialConfig& config) {
    std::vector<PillWithHome> out;
    forEachPillWithHome(config, [&out](const SliceConfig& pill, const PillHome& home) {
        out.push_back({pill, home});
    });
    return out;
}

// A universal layer goes by its own title, or "Main" and, from layer 2 on, "Main · 2". Other menus
// ignore the title of their first layer and append it, or the number, from the second on: "Window
// · 2".
std::string PillHome::name(const Menu& menu, int layer, const std::string& title) {
    if (menu.kind == Menu::Kind::universal) {
        if (!title.empty()) return title;
        return layer <= 1 ? std::string("Main") : "Main" + std::string(kHomeSeparator) + std::to_string(layer);
    }
    std::string base;
    switch (menu.kind) {
        case Menu::Kind::window: base = "Window"; break;
        case Menu::Kind::apps: base = "Apps"; break;
        case Menu::Kind::deck: base = "Control Deck"; break;
        case Menu::Kind::context: base = AppName::display(menu.bundleId); break;
        case Menu::Kind::universal: break;
    }
    if (layer <= 1) return base;
    return base + kHomeSeparator + (title.empty() ? std::to_string(layer) : title);
}

// Builds the full path, such as "Window · slot 3". A context menu gets an extra "Context menu"
// part after its name, and a folder takes precedence over a slot.
std::string PillHome::title() const {
    std::string out = name(menu, layer, layerTitle);
    if (menu.kind == Menu::Kind::context) out += std::string(kHomeSeparator) + "Context menu";
    if (folder)
        out += std::string(kHomeSeparator) + "inside " + *folder;
    else if (slot)
        out += std::string(kHomeSeparator) + "slot " + std::to_string(*slot);
    return out;
}

}  // namespace kestramond
