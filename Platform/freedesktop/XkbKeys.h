#pragma once

// The keys of a Linux desktop (X11 or Wayland, both keyed through XKB) in the program's own
// terms: XKB key codes (the kernel's key numbers plus 8, by key position) to and from the
// program's virtual key codes, modifier keys by the symbol the keymap gives them, the modifier
// flags, and the X modifier masks a chord is held under.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::freedesktop {

struct XkbKeys {
    // The program's modifier flag bits.
    static constexpr std::uint64_t kCapsLockFlag = 0x10000;
    static constexpr std::uint64_t kShiftFlag = 0x20000;
    static constexpr std::uint64_t kControlFlag = 0x40000;
    static constexpr std::uint64_t kOptionFlag = 0x80000;
    static constexpr std::uint64_t kCommandFlag = 0x100000;

    // The core protocol's modifier masks.
    static constexpr std::uint16_t kShiftMask = 1 << 0;
    static constexpr std::uint16_t kLockMask = 1 << 1;
    static constexpr std::uint16_t kControlMask = 1 << 2;
    static constexpr std::uint16_t kMod1Mask = 1 << 3;  // Alt
    static constexpr std::uint16_t kMod2Mask = 1 << 4;  // Num Lock
    static constexpr std::uint16_t kMod4Mask = 1 << 6;  // Super

    // The virtual key code of the key at X key code `xKeyCode`; none for a key the program has no
    // code for.
    static std::optional<std::uint16_t> keyCode(std::uint8_t xKeyCode);
    // The X key code of the key with `keyCode`; none for a code no key has here.
    static std::optional<std::uint8_t> xKeyCode(std::uint16_t keyCode);
    // The virtual key code of a modifier key, by the symbol the keymap gives it (so a Caps Lock
    // key made a Control key reports Control); none when the symbol is no modifier.
    static std::optional<std::uint16_t> modifierKeyCode(std::uint32_t keysym);
    // The virtual key code of a key named by the symbol the keymap gives it rather than by its
    // place (the Menu key, F13 to F20): a key the keymap made one of these arrives as it.
    static std::optional<std::uint16_t> symbolKeyCode(std::uint32_t keysym);
    // The X key code of the key in the place of HID keyboard usage `usage` (page × 2³² + usage),
    // for the keys a key mapping may name; none for any other.
    static std::optional<std::uint8_t> xKeyCodeOfUsage(std::uint64_t usage);
    // The symbol a key mapped to HID usage `usage` takes in the keymap; none for a usage that is
    // no key of that kind here.
    static std::optional<std::uint32_t> symbolOfUsage(std::uint64_t usage);
    // Whether `keyCode` is one of the modifier keys' codes.
    static bool isModifierKeyCode(std::uint16_t keyCode);
    // The flag bit a modifier key's code holds; 0 for any other code.
    static std::uint64_t flagOfModifierKey(std::uint16_t keyCode);

    // The X modifiers of the chord bits of `flags` (Shift, Control, Option as Mod1, Command as
    // Mod4, Caps Lock as Lock).
    static std::uint16_t xModifiers(std::uint64_t flags);
    // Every mask a chord held under `modifiers` must be grabbed with, so that Caps Lock and
    // Num Lock being on change nothing: the chord's own first.
    static std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers);

    // The UTF-8 text XKB gives a key press, appended to `out` as UTF-16 units, code point by
    // code point while the next one's units fit in `room`: false where it stopped early, at a
    // sequence it cannot read (a bad lead byte, one cut short) or for want of room.
    static bool appendUtf16(std::string_view utf8, std::u16string& out,
                            std::size_t room = std::numeric_limits<std::size_t>::max());
    // The text a key press types, from `typed`, the UTF-8 text XKB gives it under the modifiers
    // held: a control character that Control makes of a key with a character of its own
    // (Control+A's U+0001) is that character instead, the one `keysym`, the key's symbol, names,
    // as the editing shortcuts read it; `own` holds it. Any other text, Return's and Tab's among
    // them, is `typed` as it is.
    static std::string_view pressText(std::string_view typed, std::uint32_t keysym,
                                      std::array<char, 8>& own);
};

}  // namespace platform::freedesktop
