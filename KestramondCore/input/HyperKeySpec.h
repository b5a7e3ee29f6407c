#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

// The hyper key: a physical key (Caps Lock unless the user picks another) remapped at the
// keyboard-driver level to the Application key, which the engine turns into several modifiers
// while it is held. This is the description: the keys that can serve, the remap target, the mask
// it stands for, its quick press, its default finger-tap and modifier-hold bindings, and which
// pointer events get its flags.
struct HyperKeySpec {
    // Finger count ("1" to "4") or modifier key id to a lane name, "off" or (modifier holds only)
    // "alternates".
    using Table = std::map<std::string, std::string>;

    struct PhysicalKey {
        std::string id;    // stored as "hyperPhysicalKey"
        std::string name;  // display name
        // HID usage as the driver's key remapping takes it: page in the upper 32 bits.
        std::uint64_t usage = 0;
        bool reserved = false;  // not offered by the settings

        std::string glyph() const;
        bool operator==(const PhysicalKey&) const = default;
    };

    // What a quick press of the hyper key alone does.
    class QuickPress {
    public:
        enum Value : std::uint8_t { none, escape, capsLock };
        static constexpr std::array<Value, 3> allCases{none, escape, capsLock};

        constexpr QuickPress(Value value) : value_(value) {}
        constexpr operator Value() const { return value_; }

        std::string_view rawValue() const;
        std::string_view name() const;
        static std::optional<QuickPress> fromRawValue(std::string_view raw);

    private:
        Value value_;
    };

    // Which pointer events get the hyper flags while the key is held.
    struct MouseStamp {
        bool click = false;
        bool drag = false;
        bool move = false;
        bool scroll = false;

        // `eventType` numbered as the window server numbers pointer events.
        bool covers(int eventType) const;
        bool operator==(const MouseStamp&) const = default;
    };

    static constexpr std::string_view defaultKey = "capslock";
    // Every physical hyper key is remapped to the keyboard Application key...
    static constexpr std::uint64_t targetUsage = 0x700000065;
    // ...which reaches the event tap under this key code.
    static constexpr std::uint16_t targetKeyCode = 110;
    static constexpr QuickPress::Value defaultQuickPress = QuickPress::none;
    static constexpr std::array<std::string_view, 4> fingerTapCounts{"1", "2", "3", "4"};

    static const std::vector<PhysicalKey>& keys();
    // `keys` without the reserved ones.
    static const std::vector<PhysicalKey>& offered();
    // Exact id; reserved keys are found too.
    static std::optional<PhysicalKey> key(std::string_view id);

    static Table defaultFingerTaps();
    static Table defaultModifierHolds();

    // Command, Option and Control, plus Shift when asked.
    static std::uint64_t mask(bool includesShift);
    // The value bound to a finger count, as stored; absent for a count below 1, a missing entry,
    // an empty value or "off".
    static std::optional<std::string> fingerTapLane(int fingers, const Table& taps);
    static bool anyFingerTapBound(const Table& taps);
    // Merges the older "hyper holds do what the modifier keys do" setting: with `sameAsKeys`, the
    // key table, where each "alternates" entry takes `own`'s binding for that key or is dropped.
    static Table effectiveModifierHolds(const Table& own, bool sameAsKeys, const Table& keyTable);
};

}  // namespace kestramond

template <>
struct std::hash<kestramond::HyperKeySpec::QuickPress> {
    std::size_t operator()(kestramond::HyperKeySpec::QuickPress q) const noexcept {
        return std::hash<int>{}(static_cast<int>(q));
    }
};
