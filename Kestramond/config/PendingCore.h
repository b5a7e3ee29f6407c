#pragma once

// TEMPORARY: private stand-ins for core types that other branches are building right now.
// Each block goes as soon as its real header lands on main; nothing outside config/ includes
// this file.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>

#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

class ActionType {
public:
    enum Case : std::uint8_t {
        hotkey, paste, launch, url, shell, shortcut, applescript, sequence, notion, file, window,
        layout, submenu, appContext, appHotkey, appSystem, settings, cancelConfirm, addPill,
        focusWindow, system, dial, wait, typeText, runPill
    };
    constexpr ActionType(Case c) : value_(c) {}
    constexpr operator Case() const { return value_; }
    static ActionType from(std::optional<std::string_view> stored);
    static std::optional<ActionType> fromRawValue(std::string_view raw);
    std::string_view rawValue() const;
    std::optional<std::string_view> missing(std::string_view hotkey, std::string_view bundleId,
                                            std::string_view script, int filledRegions) const;

private:
    Case value_;
};

enum class FaceSize { small, medium, big };
enum class FolderOpenStyle { submenu, menu, strip };

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::ActionType::Case> {
    using E = kestramond::ActionType;
    static constexpr std::array entries{
        std::pair{E::hotkey, std::string_view{"hotkey"}},
        std::pair{E::paste, std::string_view{"paste"}},
        std::pair{E::launch, std::string_view{"launch"}},
        std::pair{E::url, std::string_view{"url"}},
        std::pair{E::shell, std::string_view{"shell"}},
        std::pair{E::shortcut, std::string_view{"shortcut"}},
        std::pair{E::applescript, std::string_view{"applescript"}},
        std::pair{E::sequence, std::string_view{"sequence"}},
        std::pair{E::notion, std::string_view{"notion"}},
        std::pair{E::file, std::string_view{"file"}},
        std::pair{E::window, std::string_view{"window"}},
        std::pair{E::layout, std::string_view{"layout"}},
        std::pair{E::submenu, std::string_view{"submenu"}},
        std::pair{E::appContext, std::string_view{"appContext"}},
        std::pair{E::appHotkey, std::string_view{"appHotkey"}},
        std::pair{E::appSystem, std::string_view{"appSystem"}},
        std::pair{E::settings, std::string_view{"settings"}},
        std::pair{E::cancelConfirm, std::string_view{"cancelConfirm"}},
        std::pair{E::addPill, std::string_view{"addPill"}},
        std::pair{E::focusWindow, std::string_view{"focusWindow"}},
        std::pair{E::system, std::string_view{"system"}},
        std::pair{E::dial, std::string_view{"dial"}},
        std::pair{E::wait, std::string_view{"wait"}},
        std::pair{E::typeText, std::string_view{"typeText"}},
        std::pair{E::runPill, std::string_view{"runPill"}}};
};

template <>
struct platform::EnumTable<kestramond::FaceSize> {
    using E = kestramond::FaceSize;
    static constexpr std::array entries{std::pair{E::small, std::string_view{"small"}},
                                        std::pair{E::medium, std::string_view{"medium"}},
                                        std::pair{E::big, std::string_view{"big"}}};
};

template <>
struct platform::EnumTable<kestramond::FolderOpenStyle> {
    using E = kestramond::FolderOpenStyle;
    static constexpr std::array entries{std::pair{E::submenu, std::string_view{"submenu"}},
                                        std::pair{E::menu, std::string_view{"menu"}},
                                        std::pair{E::strip, std::string_view{"strip"}}};
};

namespace kestramond {

inline ActionType ActionType::from(std::optional<std::string_view> stored) {
    if (!stored) return hotkey;
    return fromRawValue(*stored).value_or(hotkey);
}
inline std::optional<ActionType> ActionType::fromRawValue(std::string_view raw) {
    auto c = platform::enumFromName<Case>(raw);
    if (!c) return std::nullopt;
    return ActionType(*c);
}
inline std::string_view ActionType::rawValue() const { return platform::enumName(value_); }
inline std::optional<std::string_view> ActionType::missing(std::string_view hk,
                                                           std::string_view bid,
                                                           std::string_view sc,
                                                           int filledRegions) const {
    auto blank = [](std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; };
    switch (value_) {
        case hotkey:
            if (hk.empty()) return "Record a shortcut";
            return std::nullopt;
        case launch:
        case appContext:
            if (blank(bid)) return "Choose an app";
            return std::nullopt;
        case appHotkey:
            if (blank(bid)) return "Choose an app";
            if (hk.empty()) return "Record a shortcut";
            return std::nullopt;
        case appSystem:
            if (blank(bid)) return "Choose an app";
            return std::nullopt;
        case layout:
            if (filledRegions < 1) return "Put an app in a region";
            return std::nullopt;
        case dial:
            if (hk.empty() || sc.empty()) return "Choose what the dial turns";
            return std::nullopt;
        case typeText:
            if (sc.empty()) return "Enter the text to type";
            return std::nullopt;
        case wait:
            if (sc.empty() || sc.find_first_not_of("0123456789.-") != std::string_view::npos)
                return "Enter how long to wait";
            return std::nullopt;
        case runPill:
            if (!platform::Uuid::parse(sc)) return "Choose a pill to run";
            return std::nullopt;
        case submenu:
        case settings:
        case cancelConfirm:
        case addPill:
        case focusWindow:
            return std::nullopt;
        default:
            if (blank(sc)) return "Fill in what it does";
            return std::nullopt;
    }
}

struct StepCondition {
    static std::string front(std::string_view bundleId) { return "front:" + std::string(bundleId); }
    static std::string notFront(std::string_view bundleId) {
        return "notfront:" + std::string(bundleId);
    }
};

struct MacroConversion {
    struct Step {
        ActionType type = ActionType::hotkey;
        std::string value;
        std::optional<std::string> condition;
        bool operator==(const Step&) const = default;
    };
    struct OldStep {
        std::string kind;
        std::string value;
        std::optional<std::string> condition;
    };
    struct Result {
        Step first;
        std::vector<Step> following;
        int dropped = 0;
    };
    static std::optional<ActionType> type(std::string_view kind) {
        if (kind == "key") return ActionType::hotkey;
        if (kind == "text") return ActionType::paste;
        if (kind == "type") return ActionType::typeText;
        if (kind == "wait") return ActionType::wait;
        if (kind == "app") return ActionType::launch;
        if (kind == "pill") return ActionType::runPill;
        return std::nullopt;
    }
    static std::optional<Result> convert(const std::vector<OldStep>& old) {
        std::vector<Step> steps;
        for (const auto& s : old)
            if (auto t = type(s.kind)) steps.push_back({*t, s.value, s.condition});
        if (steps.empty()) return std::nullopt;
        Result r;
        r.first = steps.front();
        r.following.assign(steps.begin() + 1, steps.end());
        r.dropped = static_cast<int>(old.size() - steps.size());
        return r;
    }
};

}  // namespace kestramond

namespace kestramond {

// ---- model ----------------------------------------------------------------------------------

struct LayerIDs {
    static platform::Uuid deterministic(std::string_view menuKey, std::int64_t position) {
        static const platform::Uuid ns =
            platform::Uuid::fromString("B0221881-5D7E-48B2-ACEC-560DC631AB5F");
        return platform::Uuid::nameBased(ns, std::string(menuKey) + "#" + std::to_string(position));
    }
    static std::function<platform::Uuid(std::int64_t)> minter(std::string_view menuKey) {
        std::string key(menuKey);
        return [key](std::int64_t p) { return deterministic(key, p); };
    }
};

struct LayerKeys {
    static std::string digit(std::int64_t index) {
        if (index < 0 || index > 8) return {};
        return std::to_string(index + 1);
    }
};

template <class Pill>
struct MenuLayer {
    platform::Uuid id;
    std::string name;
    std::string key;
    std::string focusKey;
    std::vector<Pill> slices;
    bool operator==(const MenuLayer&) const = default;
    static MenuLayer fromJSON(const platform::JsonReader& r) {
        MenuLayer layer;
        auto id = r.optional<platform::Uuid>("id");
        layer.id = id ? *id : platform::Uuid::random();
        layer.name = r.value<std::string>("name", {});
        layer.key = r.value<std::string>("key", {});
        layer.focusKey = r.value<std::string>("focusKey", {});
        layer.slices = r.value<std::vector<Pill>>("slices", {});
        return layer;
    }
    platform::Json toJSON() const {
        platform::Json o = platform::Json::object();
        o["id"] = platform::toJson(id);
        o["name"] = name;
        o["key"] = key;
        o["focusKey"] = focusKey;
        o["slices"] = platform::toJson(slices);
        return o;
    }
};

template <class Pill>
struct MenuLayers {
    std::vector<MenuLayer<Pill>> layers;
    platform::Uuid startLayerID;
    bool fixedEightSlots = true;
    bool operator==(const MenuLayers&) const = default;

    using Mint = std::function<platform::Uuid()>;
    using PositionIds = std::function<platform::Uuid(std::int64_t)>;
    using KeyPredicate = std::function<bool(std::string_view)>;
    struct NamedSlices {
        std::string name;
        std::vector<Pill> slices;
    };
    struct Normalized {
        MenuLayers menu;
        std::vector<std::string> repairs;
    };
    static MenuLayers standard(std::vector<NamedSlices> entries, bool fixed, const PositionIds& ids) {
        MenuLayers menu;
        menu.fixedEightSlots = fixed;
        for (auto& e : entries) {
            auto i = static_cast<std::int64_t>(menu.layers.size());
            menu.layers.push_back({ids(i), std::move(e.name), LayerKeys::digit(i), {}, std::move(e.slices)});
        }
        while (menu.layers.size() < 4) {
            auto n = static_cast<std::int64_t>(menu.layers.size());
            menu.layers.push_back({ids(n), {}, LayerKeys::digit(n), {}, {}});
        }
        menu.startLayerID = menu.layers.front().id;
        return menu;
    }
    static MenuLayers standardFirst(std::vector<Pill> first, std::string name, bool fixed,
                                    const PositionIds& ids) {
        std::vector<NamedSlices> entries;
        entries.push_back({std::move(name), std::move(first)});
        return standard(std::move(entries), fixed, ids);
    }
    std::optional<int> index(const platform::Uuid& ofID) const {
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (layers[i].id == ofID) return static_cast<int>(i);
        return std::nullopt;
    }
    std::optional<MenuLayer<Pill>> layer(const platform::Uuid& id) const {
        auto i = index(id);
        if (!i) return std::nullopt;
        return layers[static_cast<std::size_t>(*i)];
    }
    std::optional<MenuLayer<Pill>> start() const {
        if (auto s = layer(startLayerID)) return s;
        if (layers.empty()) return std::nullopt;
        return layers.front();
    }
    Normalized normalized(const Mint& mint = platform::Uuid::random) const {
        Normalized out{*this, {}};
        MenuLayers& m = out.menu;
        if (m.layers.empty()) {
            m.layers.push_back({mint(), {}, "1", {}, {}});
            out.repairs.emplace_back("no layers → one empty layer");
        }
        std::unordered_set<platform::Uuid> seen;
        for (std::size_t i = 0; i < m.layers.size(); ++i) {
            if (seen.count(m.layers[i].id)) {
                platform::Uuid fresh = mint();
                while (seen.count(fresh) || m.index(fresh)) fresh = mint();
                m.layers[i].id = fresh;
                out.repairs.push_back("layer " + std::to_string(i + 1) + " repeated an id → re-minted");
            }
            seen.insert(m.layers[i].id);
        }
        if (!m.index(m.startLayerID)) {
            m.startLayerID = m.layers.front().id;
            out.repairs.emplace_back("start layer missing → layer 1");
        }
        return out;
    }
    std::string nextFreeKey(const KeyPredicate& isReserved) const {
        std::set<std::string, std::less<>> taken;
        for (const auto& l : layers) taken.insert(l.key);
        for (int i = 0; i < 9; ++i) {
            std::string c = LayerKeys::digit(i);
            if (taken.count(c)) continue;
            if (!isReserved(c)) return c;
        }
        return {};
    }
    platform::Uuid add(std::string name, std::vector<Pill> slices, const KeyPredicate& isReserved,
                       const Mint& mint = platform::Uuid::random) {
        platform::Uuid id = mint();
        while (index(id)) id = mint();
        std::string key = nextFreeKey(isReserved);
        layers.push_back({id, std::move(name), std::move(key), {}, std::move(slices)});
        return id;
    }
    static MenuLayers fromJSON(const platform::JsonReader& r) {
        MenuLayers menu;
        menu.layers = r.value<std::vector<MenuLayer<Pill>>>("layers", {});
        auto start = r.optional<platform::Uuid>("startLayerID");
        if (start) menu.startLayerID = *start;
        else if (!menu.layers.empty()) menu.startLayerID = menu.layers.front().id;
        else menu.startLayerID = platform::Uuid::random();
        menu.fixedEightSlots = r.value<bool>("fixedEightSlots", true);
        return menu;
    }
    platform::Json toJSON() const {
        platform::Json o = platform::Json::object();
        o["layers"] = platform::toJson(layers);
        o["startLayerID"] = platform::toJson(startLayerID);
        o["fixedEightSlots"] = fixedEightSlots;
        return o;
    }
};

enum class RingKind { universal, window, apps, deck, context, compass };

struct MenuStoreKey {
    static constexpr std::string_view universal = "universal";
    static constexpr std::string_view window = "window";
    static constexpr std::string_view apps = "apps";
    static constexpr std::string_view deck = "deck";
    static constexpr std::string_view contextPrefix = "ctx:";
    static constexpr std::array<std::string_view, 4> fixed{"universal", "window", "apps", "deck"};
    static std::string context(std::string_view bundleId) { return "ctx:" + std::string(bundleId); }
    static std::optional<std::string> bundleId(std::string_view ofContext) {
        if (ofContext.substr(0, 4) != "ctx:") return std::nullopt;
        auto rest = ofContext.substr(4);
        if (rest.empty() || rest.find('@') != std::string_view::npos) return std::nullopt;
        return std::string(rest);
    }
    static std::optional<RingKind> ringKind(std::string_view key) {
        if (key == universal) return RingKind::universal;
        if (key == window) return RingKind::window;
        if (key == apps) return RingKind::apps;
        if (key == deck) return RingKind::deck;
        if (bundleId(key)) return RingKind::context;
        return std::nullopt;
    }
    static bool isMenu(std::string_view key) { return ringKind(key).has_value(); }
    static bool isSite(std::string_view key) { return key.find('@') != std::string_view::npos; }
    static bool defaultFixedEight(std::string_view key) { return key != deck; }
};

struct MenuWalk {
    template <class Keys>
    static std::vector<std::string> order(const Keys& keys) {
        std::set<std::string> all(keys.begin(), keys.end());
        std::vector<std::string> out;
        for (auto f : MenuStoreKey::fixed)
            if (all.count(std::string(f))) out.emplace_back(f);
        for (const auto& k : all)
            if (std::find(MenuStoreKey::fixed.begin(), MenuStoreKey::fixed.end(), k) ==
                    MenuStoreKey::fixed.end() && k.rfind("ctx:", 0) == 0)
                out.push_back(k);
        for (const auto& k : all)
            if (std::find(MenuStoreKey::fixed.begin(), MenuStoreKey::fixed.end(), k) ==
                    MenuStoreKey::fixed.end() && k.rfind("ctx:", 0) != 0)
                out.push_back(k);
        return out;
    }
};

struct LayerRef {
    std::string menu;
    platform::Uuid layerID;
    bool operator==(const LayerRef&) const = default;
};

struct LayersLatch {
    static constexpr std::string_view storeKey = "menus";
    static std::vector<std::string> ignored(const std::vector<std::string>& legacyKeys,
                                            const std::set<std::string, std::less<>>& present) {
        std::vector<std::string> out;
        if (!present.count("menus")) return out;
        for (const auto& k : legacyKeys)
            if (present.count(k)) out.push_back(k);
        return out;
    }
};

struct PillIDs {
    template <class P>
    static std::vector<platform::Uuid> all(const P& pill) {
        std::vector<platform::Uuid> out;
        walk(pill, out);
        return out;
    }
    template <class P>
    static int remint(std::vector<P>& pills, std::unordered_set<platform::Uuid>& taken,
                      const std::function<platform::Uuid()>& mint = platform::Uuid::random) {
        int count = 0;
        for (auto& p : pills) visit(p, taken, mint, count);
        return count;
    }

private:
    template <class P>
    static void walk(const P& pill, std::vector<platform::Uuid>& out) {
        out.push_back(pill.id);
        for (const auto& c : pill.subPills()) walk(c, out);
        if (auto a = pill.altPill()) walk(*a, out);
    }
    template <class P>
    static void visit(P& pill, std::unordered_set<platform::Uuid>& taken,
                      const std::function<platform::Uuid()>& mint, int& count) {
        if (taken.count(pill.id)) {
            platform::Uuid fresh = mint();
            while (taken.count(fresh)) fresh = mint();
            pill.id = fresh;
            ++count;
        }
        taken.insert(pill.id);
        auto kids = pill.subPills();
        for (auto& c : kids) visit(c, taken, mint, count);
        pill.setSubPills(std::move(kids));
        if (auto a = pill.altPill()) {
            visit(*a, taken, mint, count);
            pill.setAltPill(std::move(a));
        }
    }
};

template <class Pill>
struct LegacyLayer {
    std::string name;
    std::optional<std::string> appBundleId;
    bool isContextual = false;
    bool fixedEightSlots = false;
    std::vector<Pill> slices;
};

template <class Pill>
struct LegacyInput {
    std::vector<LegacyLayer<Pill>> layers;
    std::map<std::string, std::vector<Pill>> contextual;
    std::map<std::string, bool> contextualFixedEight;
    bool contextualFixedEightDefault = true;
    std::vector<Pill> switcherSlices;
    std::vector<Pill> pinsRebuild;
    bool switcherFixedEight = false;
    std::optional<std::vector<Pill>> controlDeckSlices;
    std::vector<Pill> factoryDeck;
    std::string windowLayerName;
};

struct LayersCensus {
    std::vector<platform::Uuid> before;
    std::vector<platform::Uuid> after;
    bool operator==(const LayersCensus&) const = default;
};

template <class Pill>
struct LegacyMigration {
    std::map<std::string, MenuLayers<Pill>> menus;
    std::map<std::string, std::vector<Pill>> sites;
    std::vector<std::string> notes;
    LayersCensus census;
    std::map<std::string, int> mintedLayers;
    bool operator==(const LegacyMigration&) const = default;
};

struct LegacyMenus {
    template <class Pill>
    using Seed = std::function<std::vector<Pill>(std::string_view)>;

    template <class Pill>
    static std::vector<std::string> ensureFixedMenus(std::map<std::string, MenuLayers<Pill>>& menus,
                                                     const Seed<Pill>& seed) {
        std::vector<std::string> notes;
        for (auto key : MenuStoreKey::fixed) {
            std::string k(key);
            if (menus.count(k)) continue;
            auto pills = seed(key);
            auto n = pills.size();
            menus[k] = MenuLayers<Pill>::standardFirst(std::move(pills), {}, key != "deck",
                                                       LayerIDs::minter(key));
            notes.push_back(k + ": absent → created (4 layers, " + std::to_string(n) +
                            " pills on layer 1)");
        }
        return notes;
    }

    // Shim: only the fixed menus; the real migration moves every old list.
    template <class Pill>
    static LegacyMigration<Pill> migrate(const LegacyInput<Pill>& input,
                                         const std::function<std::vector<platform::Uuid>(const Pill&)>&,
                                         const Seed<Pill>& seedFixed) {
        LegacyMigration<Pill> out;
        for (const auto& [k, v] : input.contextual)
            if (k.find('@') != std::string::npos) out.sites[k] = v;
        out.notes = ensureFixedMenus(out.menus, seedFixed);
        return out;
    }
};

}  // namespace kestramond

namespace kestramond {

}  // namespace kestramond

namespace kestramond {

// ---- arrange --------------------------------------------------------------------------------

struct DualList {
    template <class Item>
    static std::vector<int> slotTable(const std::vector<Item>& list, int slotCount) {
        std::vector<int> table(list.size());
        if (slotCount < static_cast<int>(list.size())) {
            for (std::size_t i = 0; i < list.size(); ++i) table[i] = static_cast<int>(i);
            return table;
        }
        std::vector<bool> taken(static_cast<std::size_t>(slotCount), false);
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::int64_t wish = list[i].slot ? *list[i].slot : static_cast<std::int64_t>(i);
            int seat = static_cast<int>(std::clamp<std::int64_t>(wish, 0, slotCount - 1));
            while (taken[static_cast<std::size_t>(seat)]) seat = (seat + 1) % slotCount;
            taken[static_cast<std::size_t>(seat)] = true;
            table[i] = seat;
        }
        return table;
    }

    template <class Item>
    static void rehomeParkedAlts(std::vector<Item>& list, int slotCount) {
        auto table = slotTable(list, slotCount);
        auto seatedAt = [&](int seat) -> std::optional<std::size_t> {
            for (std::size_t j = 0; j < table.size(); ++j)
                if (table[j] == seat) return j;
            return std::nullopt;
        };
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto alt = list[i].altItem();
            if (!alt || !alt->slot || *alt->slot == table[i]) continue;
            auto j = seatedAt(*alt->slot);
            if (!j || *j == i || list[*j].altItem()) continue;
            list[*j].setAltItem(alt);
            list[i].setAltItem(std::nullopt);
        }
        for (std::size_t j = 0; j < list.size(); ++j) {
            auto a = list[j].altItem();
            if (!a || !a->slot || *a->slot == table[j]) continue;
            auto k = seatedAt(*a->slot);
            if (!k || *k == j) continue;
            auto s = list[*k].altItem();
            if (!s || !s->slot || *s->slot != table[j]) continue;
            list[j].setAltItem(s);
            list[*k].setAltItem(a);
        }
    }
};

}  // namespace kestramond
