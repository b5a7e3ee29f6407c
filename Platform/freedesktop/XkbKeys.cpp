#include "Platform/freedesktop/XkbKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::freedesktop {

namespace {

// X key codes are the kernel's key numbers plus 8.
constexpr int kKeysXOffset = 8;

struct KeysPosition {
    std::uint8_t kernel;  // the kernel's key number
    std::uint16_t keyCode;
};

// Keys by position: the kernel's number and the virtual key code of the key in that place.
constexpr KeysPosition kKeysByPosition[] = {
    {1, 53},  // Escape
    {2, 18},    {3, 19},    {4, 20},    {5, 21},    {6, 23},    {7, 22},    {8, 26},
    {9, 28},    {10, 25},   {11, 29},  // 1 to 9, 0
    {12, 27},   {13, 24},              // - =
    {14, 51},                          // Backspace (Delete)
    {15, 48},                          // Tab
    {16, 12},   {17, 13},   {18, 14},   {19, 15},   {20, 17},   {21, 16},   {22, 32},
    {23, 34},   {24, 31},   {25, 35},  // q w e r t y u i o p
    {26, 33},   {27, 30},              // [ ]
    {28, 36},                          // Return
    {29, 59},                          // left Control
    {30, 0},    {31, 1},    {32, 2},    {33, 3},    {34, 5},    {35, 4},    {36, 38},
    {37, 40},   {38, 37},              // a s d f g h j k l
    {39, 41},   {40, 39},   {41, 50},  // ; ' `
    {42, 56},                          // left Shift
    {43, 42},                          // backslash
    {44, 6},    {45, 7},    {46, 8},    {47, 9},    {48, 11},   {49, 45},   {50, 46},  // z to m
    {51, 43},   {52, 47},   {53, 44},                                                  // , . /
    {54, 60},  // right Shift
    {55, 67},  // keypad *
    {56, 58},  // left Alt (Option)
    {57, 49},  // Space
    {58, 57},  // Caps Lock
    {59, 122},  {60, 120},  {61, 99},   {62, 118},  {63, 96},   {64, 97},   {65, 98},
    {66, 100},  {67, 101},  {68, 109},  // F1 to F10
    {69, 71},                           // Num Lock (keypad Clear)
    {71, 89},   {72, 91},   {73, 92},   {74, 78},   {75, 86},   {76, 87},   {77, 88},
    {78, 69},   {79, 83},   {80, 84},   {81, 85},   {82, 82},   {83, 65},  // keypad
    {86, 10},               // the ISO key beside left Shift
    {87, 103},  {88, 111},  // F11 F12
    {96, 76},               // keypad Enter
    {97, 62},               // right Control
    {98, 75},               // keypad /
    {100, 61},              // right Alt (right Option)
    {102, 115}, {103, 126}, {104, 116}, {105, 123}, {106, 124}, {107, 119}, {108, 125},
    {109, 121},                         // Home Up PageUp Left Right End Down PageDown
    {110, 114},                         // Insert (Help)
    {111, 117},                         // Delete (forward delete)
    {113, 74},  {114, 73},  {115, 72},  // Mute, volume down and up
    {117, 81},                          // keypad =
    {125, 55},                          // left Super (Command)
    {126, 54},                          // right Super (right Command)
    {127, 110},                         // Menu
    {183, 105}, {184, 107}, {185, 113}, {186, 106}, {187, 64},  {188, 79},  {189, 80},
    {190, 90},  // F13 to F20
};

struct KeysModifier {
    std::uint32_t keysym;
    std::uint16_t keyCode;
};

constexpr KeysModifier kKeysModifiers[] = {
    {XKB_KEY_Shift_L, 56},          {XKB_KEY_Shift_R, 60},   {XKB_KEY_Control_L, 59},
    {XKB_KEY_Control_R, 62},        {XKB_KEY_Caps_Lock, 57}, {XKB_KEY_Alt_L, 58},
    {XKB_KEY_Meta_L, 58},           {XKB_KEY_Alt_R, 61},     {XKB_KEY_Meta_R, 61},
    {XKB_KEY_ISO_Level3_Shift, 61}, {XKB_KEY_Super_L, 55},   {XKB_KEY_Hyper_L, 55},
    {XKB_KEY_Super_R, 54},          {XKB_KEY_Hyper_R, 54},
};

struct KeysSymbol {
    std::uint32_t keysym;
    std::uint16_t keyCode;
};

constexpr KeysSymbol kKeysBySymbol[] = {
    {XKB_KEY_Menu, 110}, {XKB_KEY_F13, 105}, {XKB_KEY_F14, 107}, {XKB_KEY_F15, 113},
    {XKB_KEY_F16, 106},  {XKB_KEY_F17, 64},  {XKB_KEY_F18, 79},  {XKB_KEY_F19, 80},
    {XKB_KEY_F20, 90},
};

// HID keyboard usages (page 7) of the keys a mapping may name, with the kernel's key numbers.
constexpr std::uint64_t kKeysUsagePage = std::uint64_t{7} << 32;
struct KeysUsage {
    std::uint32_t usage;
    std::uint8_t kernel;
};
constexpr KeysUsage kKeysByUsage[] = {
    {0x39, 58},   // Caps Lock
    {0x65, 127},  // Application (Menu)
    {0xE0, 29},   {0xE1, 42},  {0xE2, 56},  {0xE3, 125},  // left Control, Shift, Option, Command
    {0xE4, 97},   {0xE5, 54},  {0xE6, 100}, {0xE7, 126},  // right Control, Shift, Option, Command
    {0x3A, 59},   {0x3B, 60},  {0x3C, 61},  {0x3D, 62},  {0x3E, 63},  {0x3F, 64},
    {0x40, 65},   {0x41, 66},  {0x42, 67},  {0x43, 68},  {0x44, 87},  {0x45, 88},  // F1 to F12
    {0x68, 183},  {0x69, 184}, {0x6A, 185}, {0x6B, 186}, {0x6C, 187}, {0x6D, 188},
    {0x6E, 189},  {0x6F, 190}, {0x70, 191}, {0x71, 192}, {0x72, 193}, {0x73, 194},  // F13 to F24
};

}  // namespace

std::optional<std::uint16_t> XkbKeys::symbolKeyCode(std::uint32_t keysym) {
    for (const auto& key : kKeysBySymbol)
        if (key.keysym == keysym) return key.keyCode;
    return std::nullopt;
}

std::optional<std::uint8_t> XkbKeys::xKeyCodeOfUsage(std::uint64_t usage) {
    if ((usage >> 32) != 7) return std::nullopt;
    for (const auto& key : kKeysByUsage)
        if (kKeysUsagePage + key.usage == usage)
            return static_cast<std::uint8_t>(key.kernel + kKeysXOffset);
    return std::nullopt;
}

std::optional<std::uint32_t> XkbKeys::symbolOfUsage(std::uint64_t usage) {
    if (usage == kKeysUsagePage + 0x65) return XKB_KEY_Menu;
    if (usage >= kKeysUsagePage + 0x68 && usage <= kKeysUsagePage + 0x73)
        return static_cast<std::uint32_t>(XKB_KEY_F13 + (usage - kKeysUsagePage - 0x68));
    return std::nullopt;
}

std::optional<std::uint16_t> XkbKeys::keyCode(std::uint8_t xKeyCode) {
    for (const auto& key : kKeysByPosition)
        if (key.kernel + kKeysXOffset == xKeyCode) return key.keyCode;
    return std::nullopt;
}

std::optional<std::uint8_t> XkbKeys::xKeyCode(std::uint16_t keyCode) {
    for (const auto& key : kKeysByPosition)
        if (key.keyCode == keyCode) return static_cast<std::uint8_t>(key.kernel + kKeysXOffset);
    return std::nullopt;
}

std::optional<std::uint16_t> XkbKeys::modifierKeyCode(std::uint32_t keysym) {
    for (const auto& key : kKeysModifiers)
        if (key.keysym == keysym) return key.keyCode;
    return std::nullopt;
}

std::uint64_t XkbKeys::flagOfModifierKey(std::uint16_t keyCode) {
    switch (keyCode) {
        case 56:
        case 60:
            return kShiftFlag;
        case 59:
        case 62:
            return kControlFlag;
        case 58:
        case 61:
            return kOptionFlag;
        case 55:
        case 54:
            return kCommandFlag;
        case 57:
            return kCapsLockFlag;
        default:
            return 0;
    }
}

bool XkbKeys::isModifierKeyCode(std::uint16_t keyCode) {
    return flagOfModifierKey(keyCode) != 0;
}

std::uint16_t XkbKeys::xModifiers(std::uint64_t flags) {
    std::uint16_t mods = 0;
    if (flags & kShiftFlag) mods |= kShiftMask;
    if (flags & kCapsLockFlag) mods |= kLockMask;
    if (flags & kControlFlag) mods |= kControlMask;
    if (flags & kOptionFlag) mods |= kMod1Mask;
    if (flags & kCommandFlag) mods |= kMod4Mask;
    return mods;
}

std::vector<std::uint16_t> XkbKeys::lockVariants(std::uint16_t modifiers) {
    std::vector<std::uint16_t> variants{modifiers};
    for (std::uint16_t lock : {kLockMask, kMod2Mask, std::uint16_t(kLockMask | kMod2Mask)}) {
        if (modifiers & lock) continue;
        const auto variant = static_cast<std::uint16_t>(modifiers | lock);
        bool known = false;
        for (auto v : variants) known = known || v == variant;
        if (!known) variants.push_back(variant);
    }
    return variants;
}

std::string_view XkbKeys::pressText(std::string_view typed, std::uint32_t keysym,
                                    std::array<char, 8>& own) {
    auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    if (typed.size() != 1 || !control(static_cast<unsigned char>(typed[0]))) return typed;
    // The length counts the terminating NUL; 0 for a symbol of no character.
    const int length = xkb_keysym_to_utf8(keysym, own.data(), own.size());
    if (length < 2 || control(static_cast<unsigned char>(own[0]))) return typed;
    return {own.data(), static_cast<std::size_t>(length - 1)};
}

bool XkbKeys::appendUtf16(std::string_view utf8, std::u16string& out, std::size_t room) {
    const std::size_t length = utf8.size();
    for (std::size_t i = 0; i < length;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = 0;
        std::size_t extra = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead >> 5) == 0x6) {
            c = lead & 0x1F;
            extra = 1;
        } else if ((lead >> 4) == 0xE) {
            c = lead & 0x0F;
            extra = 2;
        } else if ((lead >> 3) == 0x1E) {
            c = lead & 0x07;
            extra = 3;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if (i + k >= length) return false;
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += extra + 1;
        if (c >= 0x10000) {
            if (room < 2) return false;
            room -= 2;
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            if (room < 1) return false;
            room -= 1;
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return true;
}

}  // namespace platform::freedesktop
