#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "KestramondCore/input/TriggerStep.h"

namespace kestramond {

// Who owns one key event while a ring is open or on its way: the open ring, the ring being
// opened (an early key), or the front application. Also the keys that close the ring, the keys
// the open ring keeps for itself, keypad twins, and whether a key may be recorded as a layer key.
// Pure and lock-free: the engine copies its snapshot out of its lock before asking.
struct RingKeys {
    using KeySet = std::set<std::uint16_t>;
    // One optional key code per layer of a menu; the position is the layer's index.
    using LayerKeys = std::vector<std::optional<std::uint16_t>>;

    enum class Kind { direction, layer };

    struct Owner {
        enum class Who { ring, ringOnItsWay, app };
        Who who = Who::app;
        Kind kind = Kind::layer;  // for ring and ringOnItsWay

        static Owner ring(Kind kind) { return {Who::ring, kind}; }
        static Owner ringOnItsWay(Kind kind) { return {Who::ringOnItsWay, kind}; }
        static Owner app() { return {Who::app, Kind::layer}; }
        // `kind` does not count for `app`.
        bool operator==(const Owner& o) const {
            return who == o.who && (who == Who::app || kind == o.kind);
        }
    };

    // The modifiers held with the key. `hyper` is set only when the hyper key is enabled and held.
    struct Held {
        bool command = false;
        bool control = false;
        bool option = false;
        bool shift = false;
        bool fn = false;
        bool hyper = false;

        bool directionChord() const { return (command || control) && !hyper; }
        // fn never blocks a layer key.
        bool blocksLayerKey() const { return command || control || option || shift || hyper; }
        bool operator==(const Held&) const = default;
    };

    // What the rules read of the engine's ring-key state.
    struct Snapshot {
        KeySet liveDirectionKeys;
        LayerKeys openLayerKeys;
        std::map<TriggerStep::Lane, LayerKeys> laneLayerKeys;
        bool operator==(const Snapshot&) const = default;
    };

    // One key event.
    struct Situation {
        std::uint16_t keyCode = 0;
        Held held;
        // One of the program's own floating panels is key or shows a sheet.
        bool ourFieldHasKeys = false;
        // Keys of a trigger press under way.
        KeySet triggerKeys;
        // A ring is open and the keyboard is still the ring's.
        bool ringHasKeys = false;
        // The lane whose menu is on its way.
        std::optional<TriggerStep::Lane> pendingLane;
        bool heldIsTheOpenMenusKey = false;
        bool editorOverRing = false;
        bool operator==(const Situation&) const = default;
    };

    struct Recordable {
        enum class Verdict { ok, chord, reserved };
        Verdict verdict = Verdict::ok;
        std::uint16_t keyCode = 0;  // ok: the code to store, after keypad translation

        static Recordable ok(std::uint16_t keyCode) { return {Verdict::ok, keyCode}; }
        // A modifier is held: a layer key is a single bare key.
        static Recordable chord() { return {Verdict::chord, 0}; }
        // The open ring keeps this key for itself.
        static Recordable reserved() { return {Verdict::reserved, 0}; }
        bool operator==(const Recordable& o) const {
            return verdict == o.verdict && (verdict != Verdict::ok || keyCode == o.keyCode);
        }
    };

    // Escape and Delete.
    static const KeySet& closeKeys();
    // `closeKeys`, the arrows, "/" and F13 to F20.
    static const KeySet& fixedReserved();
    // Keypad key to main-row digit.
    static constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 10> keypadDigits{
        {{82, 29},
         {83, 18},
         {84, 19},
         {85, 20},
         {86, 21},
         {87, 23},
         {88, 22},
         {89, 26},
         {91, 28},
         {92, 25}}};
    // Keypad Enter and its twin Return.
    static constexpr std::pair<std::uint16_t, std::uint16_t> keypadEnter{76, 36};
    static constexpr bool keypadCountsAsDigit = true;

    static Owner owner(const Situation& situation, const Snapshot& snapshot);
    static Kind kind(std::uint16_t keyCode, const Snapshot& snapshot);
    static std::uint16_t canonical(std::uint16_t keyCode, bool keypadCountsAsDigit);
    static bool closesRing(std::uint16_t keyCode, bool menuOpen, bool ourFieldHasKeys,
                           bool editorOverRing);
    static KeySet reserved(const KeySet& liveDirections, const KeySet& navStepKeys,
                           const KeySet& bareTriggerKeys);
    // Reserved entries become empty; every entry keeps its position so layer indexes hold.
    static LayerKeys usableLayerKeys(const LayerKeys& keys, const KeySet& reserved);
    // The distinct keys of all lists in order of first appearance; empty entries dropped.
    static LayerKeys union_(const std::vector<LayerKeys>& lists);
    // The first layer keyed to the typed key; keypad keys always count as their twins here.
    static std::optional<int> layerIndex(std::uint16_t keyCode, const LayerKeys& keys);
    static Recordable recordable(std::uint16_t keyCode, const Held& held, const KeySet& reserved,
                                 bool keypadCountsAsDigit);
};

}  // namespace kestramond
