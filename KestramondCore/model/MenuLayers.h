#pragma once

// A menu's value: its layers of pills, the layer it opens on and whether its layers use eight
// fixed seats. Generic over the pill type; the application stores these under each menu key of
// the configuration, so the JSON form below is part of config.json.
//
// The records do not enforce their invariants (at least one layer, unique layer ids, a start
// layer that exists): decoding takes what is stored and `normalized` repairs it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/model/LayerEditing.h"
#include "KestramondCore/model/LayerIDs.h"
#include "KestramondCore/model/PillProtocols.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

// The members of a stored object outside `known` (a newer version's keys, hand-added ones), so a
// save can write them back; null when there are none.
inline platform::Json keptUnknownKeys(const platform::Json& stored,
                                      std::initializer_list<std::string_view> known) {
    platform::Json kept;
    if (!stored.is_object()) return kept;
    for (const auto& item : stored.items())
        if (std::find(known.begin(), known.end(), item.key()) == known.end())
            kept[item.key()] = item.value();
    return kept;
}

// Writes the kept keys beside the known ones; a known key always wins.
inline void writeUnknownKeys(platform::Json& out, const platform::Json& kept) {
    if (!kept.is_object()) return;
    for (const auto& item : kept.items())
        if (!out.contains(item.key())) out[item.key()] = item.value();
}

// One layer of a menu.
template <class Pill>
struct MenuLayer {
    platform::Uuid id;
    std::string name;  // may be empty
    std::string key;   // switches to this layer on the open ring; "1"…"9" by default, or empty
    std::string focusKey;  // "option", "command", "control", "shift", or empty
    std::vector<Pill> slices;
    // Stored keys this version does not read, written back as they were (see `keptUnknownKeys`).
    platform::Json unknownKeys = platform::Json();

    bool operator==(const MenuLayer&) const = default;

    // Missing keys take their defaults ("id" a new random id); a key of the wrong type fails.
    static MenuLayer fromJSON(
        const platform::JsonReader& r) requires platform::JsonDecodable<Pill> {
        MenuLayer layer;
        auto id = r.optional<platform::Uuid>("id");
        layer.id = id ? *id : platform::Uuid::random();
        layer.name = r.value<std::string>("name", {});
        layer.key = r.value<std::string>("key", {});
        layer.focusKey = r.value<std::string>("focusKey", {});
        layer.slices = r.value<std::vector<Pill>>("slices", {});
        layer.unknownKeys = keptUnknownKeys(r.json(), {"id", "name", "key", "focusKey", "slices"});
        return layer;
    }

    platform::Json toJSON() const requires platform::JsonEncodable<Pill> {
        platform::Json o = platform::Json::object();
        o["id"] = platform::toJson(id);
        o["name"] = name;
        o["key"] = key;
        o["focusKey"] = focusKey;
        o["slices"] = platform::toJson(slices);
        writeUnknownKeys(o, unknownKeys);
        return o;
    }
};

// What removing a layer took away and who takes over.
template <class Pill>
struct LayerRemoval {
    int index = 0;  // the removed layer's index before the removal
    MenuLayer<Pill> layer;
    bool startMoved = false;   // it was the start layer; layer 1 is the start now
    platform::Uuid neighbour;  // the layer that takes the focus

    bool operator==(const LayerRemoval&) const = default;
};

template <class Pill>
struct MenuLayers {
    std::vector<MenuLayer<Pill>> layers;  // display order; the first is layer 1
    platform::Uuid startLayerID;
    bool fixedEightSlots = true;
    // Stored keys this version does not read, written back as they were.
    platform::Json unknownKeys = platform::Json();

    bool operator==(const MenuLayers&) const = default;

    static constexpr int standardCount = 4;

    using Mint = std::function<platform::Uuid()>;
    using PositionIds = std::function<platform::Uuid(std::int64_t)>;
    using KeyPredicate = std::function<bool(std::string_view)>;

    // A layer's name and pills, as `standard` takes them.
    struct NamedSlices {
        std::string name;
        std::vector<Pill> slices;
    };

    // A repaired copy with its notes (defined below: it holds a whole menu).
    struct Normalized;

    // How a removal shifts the layer keys: the first later layer whose key will not match the
    // position it shows at.
    struct KeyShift {
        std::string key;
        int shownAs = 0;
        bool operator==(const KeyShift&) const = default;
    };

    // ---- building -----------------------------------------------------------------------------

    // One layer per entry (ids from `ids`, keys "1"…"9"), filled up to `standardCount` with empty
    // unnamed layers; the menu starts on its first layer.
    static MenuLayers standard(std::vector<NamedSlices> entries, bool fixedEightSlots,
                               const PositionIds& ids) {
        MenuLayers menu;
        menu.fixedEightSlots = fixedEightSlots;
        for (auto& entry : entries) {
            auto i = static_cast<std::int64_t>(menu.layers.size());
            menu.layers.push_back(
                {ids(i), std::move(entry.name), LayerKeys::digit(i), {}, std::move(entry.slices)});
        }
        while (menu.layers.size() < static_cast<std::size_t>(standardCount)) {
            auto n = static_cast<std::int64_t>(menu.layers.size());
            menu.layers.push_back({ids(n), {}, LayerKeys::digit(n), {}, {}});
        }
        menu.startLayerID = menu.layers.front().id;
        return menu;
    }

    static MenuLayers standardFirst(std::vector<Pill> first, std::string name, bool fixedEightSlots,
                                    const PositionIds& ids) {
        std::vector<NamedSlices> entries;
        entries.push_back({std::move(name), std::move(first)});
        return standard(std::move(entries), fixedEightSlots, ids);
    }

    // ---- lookup -------------------------------------------------------------------------------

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

    // The start layer, else the first layer; none only for a menu without layers.
    std::optional<MenuLayer<Pill>> start() const {
        if (auto s = layer(startLayerID)) return s;
        if (layers.empty()) return std::nullopt;
        return layers.front();
    }

    // ---- repair -------------------------------------------------------------------------------

    // A repaired copy: at least one layer, unique ids (the first holder keeps an id), a start
    // layer that exists. `mint` must keep yielding fresh ids.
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
                out.repairs.push_back("layer " + std::to_string(i + 1) +
                                      " repeated an id → re-minted");
            }
            seen.insert(m.layers[i].id);
        }
        if (!m.index(m.startLayerID)) {
            m.startLayerID = m.layers.front().id;
            out.repairs.emplace_back("start layer missing → layer 1");
        }
        return out;
    }

    // ---- adding -------------------------------------------------------------------------------

    // The first digit "1"…"9" that no layer holds and `isReserved` allows; empty when none is
    // (the digit 0 is never offered).
    std::string nextFreeKey(const KeyPredicate& isReserved) const {
        std::set<std::string, std::less<>> taken;
        for (const auto& l : layers) taken.insert(l.key);
        for (int i = 0; i < 9; ++i) {
            std::string candidate = LayerKeys::digit(i);
            if (taken.count(candidate)) continue;
            if (!isReserved(candidate)) return candidate;
        }
        return {};
    }

    // Appends a layer with a fresh id and the next free key; the start layer stays.
    platform::Uuid add(std::string name, std::vector<Pill> slices, const KeyPredicate& isReserved,
                       const Mint& mint = platform::Uuid::random) {
        platform::Uuid id = mint();
        while (index(id)) id = mint();
        std::string key = nextFreeKey(isReserved);
        layers.push_back({id, std::move(name), std::move(key), {}, std::move(slices)});
        return id;
    }

    // ---- seats --------------------------------------------------------------------------------

    // Switches between eight fixed seats and free seat order, reworking every layer's pills.
    void setFixedEight(bool on) requires DualListItem<Pill> {
        fixedEightSlots = on;
        for (auto& l : layers) {
            if (on)
                compactOntoGrid(l.slices);
            else
                compactInSeatOrder(l.slices);
        }
    }

    // Gives every pill a seat 0…7 in list order: its own seat (or its index), clamped, else the
    // next free seat clockwise; a ninth pill and beyond share their clamped seat.
    static void compactOntoGrid(std::vector<Pill>& pills) requires DualListItem<Pill> {
        bool taken[8] = {};
        for (std::size_t i = 0; i < pills.size(); ++i) {
            std::int64_t wanted = pills[i].slot ? *pills[i].slot : static_cast<std::int64_t>(i);
            int seat = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, 7));
            for (int step = 0; step < 8 && taken[seat]; ++step) seat = (seat + 1) % 8;
            taken[seat] = true;
            pills[i].slot = seat;
        }
    }

    // Reorders the pills by seat (a pill without one counting as its index); seats stay as they
    // were.
    static void compactInSeatOrder(std::vector<Pill>& pills) requires DualListItem<Pill> {
        std::vector<std::optional<int>> slots;
        slots.reserve(pills.size());
        for (const auto& p : pills) slots.push_back(p.slot);
        std::vector<Pill> ordered;
        ordered.reserve(pills.size());
        for (int i : GrammarEngine::seatOrder(slots))
            ordered.push_back(std::move(pills[static_cast<std::size_t>(i)]));
        pills = std::move(ordered);
    }

    // ---- editing ------------------------------------------------------------------------------

    // The layer that takes the focus when `id` goes: the next one, or the previous one for the
    // last layer. None when the menu has one layer or fewer, or no such layer.
    std::optional<platform::Uuid> neighbour(const platform::Uuid& ofRemoving) const {
        if (layers.size() <= 1) return std::nullopt;
        auto i = index(ofRemoving);
        if (!i) return std::nullopt;
        auto at = static_cast<std::size_t>(*i);
        return at + 1 < layers.size() ? layers[at + 1].id : layers[at - 1].id;
    }

    // Removes a layer; the last remaining layer is never removed. The start moves to layer 1.
    std::optional<LayerRemoval<Pill>> removeLayer(const platform::Uuid& id) {
        auto next = neighbour(id);
        if (!next) return std::nullopt;
        auto i = index(id);
        if (!i) return std::nullopt;
        auto at = layers.begin() + *i;
        MenuLayer<Pill> removed = std::move(*at);
        layers.erase(at);
        bool startMoved = removed.id == startLayerID;
        if (startMoved) startLayerID = layers.front().id;
        return LayerRemoval<Pill>{*i, std::move(removed), startMoved, *next};
    }

    // Stores the name trimmed of white space and line breaks; true when it changed.
    bool renameLayer(const platform::Uuid& id, std::string_view newName) {
        auto i = index(id);
        if (!i) return false;
        std::string name = detail::trimmedLayerName(newName);
        auto& l = layers[static_cast<std::size_t>(*i)];
        if (name == l.name) return false;
        l.name = std::move(name);
        return true;
    }

    LayerKeyVerdict layerKeyVerdict(const platform::Uuid& id, std::string_view key) const {
        auto i = index(id);
        if (!i) return LayerKeyVerdict::noSuchLayer();
        std::string trimmed = detail::trimmedLayerKey(key);
        if (trimmed == layers[static_cast<std::size_t>(*i)].key)
            return LayerKeyVerdict::unchanged();
        if (trimmed.empty()) return LayerKeyVerdict::cleared();
        for (std::size_t j = 0; j < layers.size(); ++j)
            if (static_cast<int>(j) != *i && layers[j].key == trimmed)
                return LayerKeyVerdict::duplicate(static_cast<int>(j));
        return LayerKeyVerdict::set();
    }

    // Stores the trimmed key when the verdict is `set` or `cleared`; answers the verdict.
    LayerKeyVerdict setLayerKey(const platform::Uuid& id, std::string_view key) {
        LayerKeyVerdict verdict = layerKeyVerdict(id, key);
        if (verdict == LayerKeyVerdict::set() || verdict == LayerKeyVerdict::cleared())
            layers[static_cast<std::size_t>(*index(id))].key = detail::trimmedLayerKey(key);
        return verdict;
    }

    // Any text but the four focus key names clears the focus key; a focus key belongs to one
    // layer at most, so others holding it lose it. True when anything changed.
    bool setLayerFocusKey(const platform::Uuid& id, std::string_view key) {
        auto i = index(id);
        if (!i) return false;
        std::string accepted = detail::acceptedFocusKey(key);
        auto at = static_cast<std::size_t>(*i);
        if (accepted == layers[at].focusKey) return false;
        if (!accepted.empty())
            for (std::size_t j = 0; j < layers.size(); ++j)
                if (j != at && layers[j].focusKey == accepted) layers[j].focusKey.clear();
        layers[at].focusKey = std::move(accepted);
        return true;
    }

    bool setStartLayer(const platform::Uuid& id) {
        if (!index(id) || startLayerID == id) return false;
        startLayerID = id;
        return true;
    }

    // Called on a saved structure with the current menu: the saved layers, order, names, keys,
    // focus keys and start layer, with the current pills of the layers both still share.
    MenuLayers structureRestored(const MenuLayers& current) const {
        MenuLayers out;
        out.startLayerID = startLayerID;
        out.fixedEightSlots = current.fixedEightSlots;
        out.unknownKeys = current.unknownKeys;
        for (const auto& saved : layers) {
            MenuLayer<Pill> l = saved;
            if (auto now = current.index(saved.id))
                l.slices = current.layers[static_cast<std::size_t>(*now)].slices;
            out.layers.push_back(std::move(l));
        }
        return out;
    }

    // For the confirmation before removing a layer: the first later layer whose key will not
    // match its new position; none when every later key matches or is empty.
    std::optional<KeyShift> keyShiftNote(const platform::Uuid& removing) const {
        auto i = index(removing);
        if (!i) return std::nullopt;
        for (auto j = static_cast<std::size_t>(*i) + 1; j < layers.size(); ++j) {
            const std::string& key = layers[j].key;
            if (key.empty() || key == std::to_string(j)) continue;
            return KeyShift{key, static_cast<int>(j)};
        }
        return std::nullopt;
    }

    // The pills a removed layer leaves behind, each main pill (without its alternative) followed
    // by its alternative; blank seats and blank alternatives are dropped.
    static std::vector<Pill> archive(const std::vector<Pill>& pills) requires DualListItem<Pill> {
        std::vector<Pill> out;
        for (const auto& p : pills) {
            std::optional<Pill> alt = p.altItem();
            if (!p.isFaceless()) {
                Pill main = p;
                main.setAltItem(std::nullopt);
                out.push_back(std::move(main));
            }
            if (alt && !alt->isFaceless()) out.push_back(std::move(*alt));
        }
        return out;
    }

    // ---- JSON ---------------------------------------------------------------------------------

    // Lenient only about missing keys; never repairs (run `normalized` afterwards).
    static MenuLayers fromJSON(
        const platform::JsonReader& r) requires platform::JsonDecodable<Pill> {
        MenuLayers menu;
        menu.layers = r.value<std::vector<MenuLayer<Pill>>>("layers", {});
        auto start = r.optional<platform::Uuid>("startLayerID");
        if (start)
            menu.startLayerID = *start;
        else if (!menu.layers.empty())
            menu.startLayerID = menu.layers.front().id;
        else
            menu.startLayerID = platform::Uuid::random();
        menu.fixedEightSlots = r.value<bool>("fixedEightSlots", true);
        menu.unknownKeys = keptUnknownKeys(r.json(), {"layers", "startLayerID", "fixedEightSlots"});
        return menu;
    }

    platform::Json toJSON() const requires platform::JsonEncodable<Pill> {
        platform::Json o = platform::Json::object();
        o["layers"] = platform::toJson(layers);
        o["startLayerID"] = platform::toJson(startLayerID);
        o["fixedEightSlots"] = fixedEightSlots;
        writeUnknownKeys(o, unknownKeys);
        return o;
    }
};

// The configuration's menus: menu key → menu.
template <class Pill>
using MenuDictionary = std::map<std::string, MenuLayers<Pill>>;

template <class Pill>
struct MenuLayers<Pill>::Normalized {
    MenuLayers<Pill> menu;
    std::vector<std::string> repairs;  // notes for the log; empty when the menu was sound
};

}  // namespace kestramond
