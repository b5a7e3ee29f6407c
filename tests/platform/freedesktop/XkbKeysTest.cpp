// The keys of the Linux desktops in the program's terms: keys by position and modifier symbol,
// the masks a chord is held under, and the text a key press types.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>

#include "Platform/freedesktop/XkbKeys.h"

namespace platform::freedesktop {
namespace {

TEST(XkbKeys, KeysGoByPositionAndBack) {
    struct Case {
        std::uint8_t xKey;  // the kernel's number plus 8
        std::uint16_t keyCode;
    } cases[] = {
        {38, 0},     // a
        {24, 12},    // q
        {10, 18},    // 1
        {23, 48},    // Tab
        {9, 53},     // Escape
        {36, 36},    // Return
        {22, 51},    // Backspace: the program's Delete
        {119, 117},  // Delete: forward delete
        {113, 123},  // Left
        {67, 122},   // F1
        {191, 105},  // F13
        {133, 55},   // left Super: Command
        {135, 110},  // Menu
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XkbKeys::keyCode(c.xKey), c.keyCode) << int(c.xKey);
        EXPECT_EQ(XkbKeys::xKeyCode(c.keyCode), c.xKey) << c.keyCode;
    }
    EXPECT_FALSE(XkbKeys::keyCode(8));    // no key
    EXPECT_FALSE(XkbKeys::xKeyCode(63));  // fn has no key here
    // Every code comes back to its key.
    for (int x = 8; x < 256; ++x) {
        if (auto code = XkbKeys::keyCode(static_cast<std::uint8_t>(x))) {
            EXPECT_EQ(XkbKeys::xKeyCode(*code), x) << x;
        }
    }
}

TEST(XkbKeys, ModifierKeysGoBySymbolAndGiveTheirFlags) {
    struct Case {
        std::uint32_t keysym;
        std::uint16_t keyCode;
        std::uint64_t flag;
    } cases[] = {
        {XKB_KEY_Shift_L, 56, 0x20000},   {XKB_KEY_Shift_R, 60, 0x20000},
        {XKB_KEY_Control_L, 59, 0x40000}, {XKB_KEY_Control_R, 62, 0x40000},
        {XKB_KEY_Alt_L, 58, 0x80000},     {XKB_KEY_ISO_Level3_Shift, 61, 0x80000},
        {XKB_KEY_Super_L, 55, 0x100000},  {XKB_KEY_Super_R, 54, 0x100000},
        {XKB_KEY_Caps_Lock, 57, 0x10000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XkbKeys::modifierKeyCode(c.keysym), c.keyCode) << c.keysym;
        EXPECT_EQ(XkbKeys::flagOfModifierKey(c.keyCode), c.flag) << c.keyCode;
    }
    EXPECT_FALSE(XkbKeys::modifierKeyCode(XKB_KEY_a));
    EXPECT_FALSE(XkbKeys::isModifierKeyCode(48));
}

TEST(XkbKeys, AChordIsHeldUnderEveryLockVariant) {
    const std::uint16_t hyper = XkbKeys::xModifiers(0x1E0000);
    EXPECT_EQ(hyper, XkbKeys::kShiftMask | XkbKeys::kControlMask | XkbKeys::kMod1Mask |
                         XkbKeys::kMod4Mask);
    EXPECT_EQ(XkbKeys::lockVariants(hyper),
              (std::vector<std::uint16_t>{
                  hyper, std::uint16_t(hyper | XkbKeys::kLockMask),
                  std::uint16_t(hyper | XkbKeys::kMod2Mask),
                  std::uint16_t(hyper | XkbKeys::kLockMask | XkbKeys::kMod2Mask)}));
    // A chord that names Caps Lock needs it: only Num Lock varies.
    const std::uint16_t caps = XkbKeys::xModifiers(0x10000 | 0x40000);
    EXPECT_EQ(XkbKeys::lockVariants(caps),
              (std::vector<std::uint16_t>{caps, std::uint16_t(caps | XkbKeys::kMod2Mask)}));
}

// A key's text reads code point by code point: what came before a sequence it cannot read, or one
// that does not fit, is kept, and a character outside the first plane takes its two units or none.
TEST(XkbKeys, KeyTextReadsAsUtf16WhileItFits) {
    struct Case {
        std::string_view utf8;
        std::size_t room;
        bool whole;
        std::u16string text;
    } cases[] = {
        {"a", 8, true, u"a"},
        {"\xC3\xA9", 8, true, u"\u00E9"},                         // é
        {"\xE2\x82\xAC", 8, true, u"\u20AC"},                     // €
        {"\xF0\x9F\x98\x80", 8, true, u"\U0001F600"},            // a face: two units
        {"a\xF0\x9F\x98\x80", 2, false, u"a"},                    // its two units do not fit
        {"ab", 1, false, u"a"},
        {"a\xE2\x82", 8, false, u"a"},                             // cut short
        {"a\xFF" "b", 8, false, u"a"},                              // no lead byte
        {"", 0, true, u""},
    };
    for (const auto& c : cases) {
        std::u16string out;
        EXPECT_EQ(XkbKeys::appendUtf16(c.utf8, out, c.room), c.whole) << c.utf8;
        EXPECT_EQ(out, c.text) << c.utf8;
    }
}

// Control with a key of a character of its own types that character, as the editing shortcuts
// read it; the keys whose own character is a control one keep theirs.
TEST(XkbKeys, ControlWithALetterTypesTheLetter) {
    struct Case {
        const char* typed;  // as XKB gives it under the modifiers held
        std::uint32_t keysym;
        const char* text;
    } cases[] = {
        {"\x01", XKB_KEY_a, "a"},            // Control+A
        {"\x1A", XKB_KEY_Z, "Z"},            // Control+Shift+Z
        {"\x1B", XKB_KEY_bracketleft, "["},  // Control+[
        {"\r", XKB_KEY_Return, "\r"},
        {"\t", XKB_KEY_Tab, "\t"},
        {"\x1B", XKB_KEY_Escape, "\x1B"},
        {"\x7F", XKB_KEY_Delete, "\x7F"},
        {"\x08", XKB_KEY_BackSpace, "\x08"},
        {"a", XKB_KEY_a, "a"},
        {"\xC3\xA9", XKB_KEY_eacute, "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        std::array<char, 8> own{};
        EXPECT_EQ(XkbKeys::pressText(c.typed, c.keysym, own), c.text) << c.keysym;
    }
}

}  // namespace
}  // namespace platform::freedesktop
