// Hotkey strings as display text, caps and chips, from tables of stored forms; and the key chip's
// look.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/config/HotkeyDisplay.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

using Texts = std::vector<std::string>;

struct DisplayCase {
    const char* name;
    const char* stored;
    const char* format;
    Texts chips;
    Texts caps;
};

// This test verifies the worked examples and the edge cases: glyph order, double-tap marks in
// either case, QMK forms with Caps Lock dropped, hyper and meh, bare modifiers ending in a space,
// key names looked up lower-cased, text that cannot be read shown upper-cased.
TEST(HotkeyDisplayTest, FormatChipsAndCaps) {
    const DisplayCase cases[] = {
        {"default trigger",
         "ctrl+alt+shift+cmd+tab",
         "⌃ ⌥ ⇧ ⌘ ⇥",
         {"⌃", "⌥", "⇧", "⌘", "⇥"},
         {"⌃", "⌥", "⇧", "⌘", "⇥"}},
        {"order is fixed", "cmd+shift+k", "⇧ ⌘ K", {"⇧", "⌘", "K"}, {"⇧", "⌘", "K"}},
        {"double tap", "cmd+k x2", "⌘ K ×2", {"⌘", "K", "×2"}, {"⌘", "K", "×2"}},
        {"double tap, upper-case mark", "cmd+k X2", "⌘ K ×2", {"⌘", "K", "×2"}, {"⌘", "K", "×2"}},
        {"no space before the mark", "cmd+kx2", "⌘ KX2", {"⌘", "KX2"}, {"⌘", "KX2"}},
        {"two marks", "cmd+k x2 x2", "⌘ K ×2 ×2", {"⌘", "K", "×2", "×2"}, {"⌘", "K ×2", "×2"}},
        {"meh", "meh+space", "⌃ ⌥ ⇧ ␣", {"⌃", "⌥", "⇧", "␣"}, {"⌃", "⌥", "⇧", "␣"}},
        {"hyper", "hyper+h", "⌃ ⌥ ⇧ ⌘ H", {"⌃", "⌥", "⇧", "⌘", "H"}, {"⌃", "⌥", "⇧", "⌘", "H"}},
        {"caps", "caps+h", "⇪ H", {"⇪", "H"}, {"⇪", "H"}},
        {"QMK", "LCTL(KC_A)", "⌃ A", {"⌃", "A"}, {"⌃", "A"}},
        {"QMK hyper",
         "HYPR(KC_SPC)",
         "⌃ ⌥ ⇧ ⌘ ␣",
         {"⌃", "⌥", "⇧", "⌘", "␣"},
         {"⌃", "⌥", "⇧", "⌘", "␣"}},
        {"QMK wrappers in upper case, key in lower",
         "LSFT(kc_f5)",
         "⇧ F5",
         {"⇧", "F5"},
         {"⇧", "F5"}},
        {"QMK wrappers in lower case do not parse",
         "lsft(kc_f5)",
         "LSFT(KC_F5)",
         {"LSFT(KC_F5)"},
         {"LSFT(KC_F5)"}},
        {"QMK that does not parse",
         "LCTL(KC_NOPE)",
         "LCTL(KC_NOPE)",
         {"LCTL(KC_NOPE)"},
         {"LCTL(KC_NOPE)"}},
        {"function key", "f5", "F5", {"F5"}, {"F5"}},
        {"key names lower-cased", "cmd+Return", "⌘ ↩", {"⌘", "↩"}, {"⌘", "↩"}},
        {"modifiers only", "cmd+shift", "⇧ ⌘ ", {"⇧", "⌘"}, {"⇧", "⌘"}},
        {"modifiers only, double", "cmd+shift x2", "⇧ ⌘  ×2", {"⇧", "⌘", "×2"}, {"⇧", "⌘", "×2"}},
        {"through caps", "ctrl+alt+k x2", "⌃ ⌥ K ×2", {"⌃", "⌥", "K", "×2"}, {"⌃", "⌥", "K", "×2"}},
        {"a key with a space", "cmd+page up", "⌘ PAGE UP", {"⌘", "PAGE", "UP"}, {"⌘", "PAGE UP"}},
        {"blanks around", " \n cmd+left \t", "⌘ ←", {"⌘", "←"}, {"⌘", "←"}},
        {"minus stays", "alt+-", "⌥ -", {"⌥", "-"}, {"⌥", "-"}},
        {"not ASCII", "cmd+é", "⌘ É", {"⌘", "É"}, {"⌘", "É"}},
        {"blank", "", "", {}, {}},
        {"spaces and newlines", "  \n\t ", "", {}, {}},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HotkeyDisplay::format(c.stored), c.format);
        EXPECT_EQ(HotkeyDisplay::chips(c.stored), c.chips);
        EXPECT_EQ(HotkeyDisplay::caps(c.stored), c.caps);
    }
}

// A desktop that names keys in words, as the Linux desktops' shortcut settings do.
class HotkeyWordsInfo final : public platform::SystemInfo {
public:
    std::string operatingSystemVersionString() const override { return ""; }
    platform::OperatingSystemVersion operatingSystemVersion() const override { return {}; }
    std::string fullUserName() const override { return ""; }
    std::optional<std::string> hardwareModel() const override { return std::nullopt; }
    bool isProcessTrusted() const override { return true; }
    bool isProcessTrustedWithPrompt(bool) override { return true; }
    bool namesKeysInWords() const override { return true; }
};

class HotkeyWordsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SystemInfo::install(&info_); }
    void TearDown() override { platform::SystemInfo::install(nullptr); }
    HotkeyWordsInfo info_;
};

// This test verifies the same stored hotkeys on a desktop that names keys in words: its own
// modifier names in a fixed order (cmd is Super), the key's word, "+" between them and the
// double-tap mark after a space; every word one chip and one cap; the stored text named as it
// is where keys show as glyphs, in words here; and the modifier table's keys as words.
TEST_F(HotkeyWordsTest, StoredHotkeysReadAsTheDesktopNamesKeys) {
    const DisplayCase cases[] = {
        {"default trigger",
         "ctrl+alt+shift+cmd+tab",
         "Ctrl+Alt+Shift+Super+Tab",
         {"Ctrl", "Alt", "Shift", "Super", "Tab"},
         {"Ctrl", "Alt", "Shift", "Super", "Tab"}},
        {"order is fixed", "cmd+shift+k", "Shift+Super+K", {"Shift", "Super", "K"},
         {"Shift", "Super", "K"}},
        {"double tap", "cmd+k X2", "Super+K ×2", {"Super", "K", "×2"}, {"Super", "K", "×2"}},
        {"named keys", "alt+pageup", "Alt+Page Up", {"Alt", "Page Up"}, {"Alt", "Page Up"}},
        {"the Mac's delete is Backspace", "cmd+delete", "Super+Backspace",
         {"Super", "Backspace"}, {"Super", "Backspace"}},
        {"function key", "ctrl+f5", "Ctrl+F5", {"Ctrl", "F5"}, {"Ctrl", "F5"}},
        {"hyper and caps", "caps+hyper+space", "Caps Lock+Ctrl+Alt+Shift+Super+Space",
         {"Caps Lock", "Ctrl", "Alt", "Shift", "Super", "Space"},
         {"Caps Lock", "Ctrl", "Alt", "Shift", "Super", "Space"}},
        {"QMK", "LCTL(KC_ESC)", "Ctrl+Esc", {"Ctrl", "Esc"}, {"Ctrl", "Esc"}},
        {"super and gui are Super too", "super+gui+e", "Super+E", {"Super", "E"}, {"Super", "E"}},
        {"a modifier alone", "cmd+", "Super", {"Super"}, {"Super"}},
        {"blank", "  ", "", {}, {}},
    };
    for (const DisplayCase& c : cases) {
        EXPECT_EQ(HotkeyDisplay::format(c.stored), c.format) << c.name;
        EXPECT_EQ(HotkeyDisplay::chips(c.stored), c.chips) << c.name;
        EXPECT_EQ(HotkeyDisplay::caps(c.stored), c.caps) << c.name;
    }
    EXPECT_EQ(HotkeyDisplay::named("ctrl+alt+shift+cmd+tab"), "Ctrl+Alt+Shift+Super+Tab");
    const std::pair<const char*, const char*> keys[] = {
        {"control", "Ctrl"}, {"option", "Alt"},         {"shift", "Shift"},
        {"command", "Super"}, {"capslock", "Caps Lock"}, {"fn", "Fn"},
    };
    for (const auto& [id, word] : keys) {
        EXPECT_EQ(HotkeyDisplay::modifierKey(id), word) << id;
        EXPECT_EQ(HotkeyDisplay::modifierCap(id), word) << id;
        EXPECT_EQ(HotkeyDisplay::modifierLabel(id), word) << id;
        EXPECT_EQ(HotkeyDisplay::modifierCapGlyph(id), "") << id;
    }
    platform::SystemInfo::install(nullptr);
    EXPECT_EQ(HotkeyDisplay::named("ctrl+alt+shift+cmd+tab"), "ctrl+alt+shift+cmd+tab")
        << "where keys show as glyphs, menu rows and console lines keep the stored text";
    EXPECT_EQ(HotkeyDisplay::format("ctrl+alt+shift+cmd+tab"), "⌃ ⌥ ⇧ ⌘ ⇥");
    EXPECT_EQ(HotkeyDisplay::modifierCap("control"), "⌃ control");
    EXPECT_EQ(HotkeyDisplay::modifierCapGlyph("fn"), "");
}

class KeyChipTest : public platform::testing::PlatformFixture {};

// This test verifies a chip's type size: one or two characters at 11 pt, three or more (F12) at
// 8.5 pt, counted as characters people see; and its 24-point frame.
TEST_F(KeyChipTest, TypeSizeFollowsTheCharacterCount) {
    const std::pair<const char*, double> cases[] = {{"⌘", 11},    {"×2", 11},   {"F5", 11},
                                                    {"F12", 8.5}, {"TAB", 8.5}, {"é", 11}};
    for (const auto& [key, size] : cases) {
        SCOPED_TRACE(key);
        platform::ui::HostingView host(KeyChip{key});
        host.updateNow();
        platform::testing::Probe p(host);
        auto label = p.find(platform::testing::text(key));
        EXPECT_EQ(label.font().size, size);
        EXPECT_EQ(label.font().weight, platform::drawing::FontWeight::medium);
        EXPECT_EQ(host.fittingSize(), (platform::Size{24, 24}));
    }
}

}  // namespace
}  // namespace kestramond
