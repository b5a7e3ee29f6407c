/*
 * Tests the codec between hotkey text and a key code with modifier flags. Text comes in two forms,
 * natural ("ctrl+k") and QMK ("LCTL(KC_K)"); parse reads both, chord prints the natural form and
 * naturalToQMK converts natural text to QMK. Example tables fix the individual rules, then the
 * later tests walk the codec's own tables and generated strings to check that printed text parses
 * back to the same value. A new key name must therefore fit all the tables at once.
 */
#include "KestramondCore/input/KeyCodeMap.h"

#include <gtest/gtest.h>

#include <random>

#include "KestramondCore/input/ModifierFlags.h"

namespace kestramond {
namespace {

constexpr std::uint64_t kCaps = ModifierFlags::capsLock;
constexpr std::uint64_t kShift = ModifierFlags::shift;
constexpr std::uint64_t kCtrl = ModifierFlags::control;
constexpr std::uint64_t kAlt = ModifierFlags::option;
constexpr std::uint64_t kCmd = ModifierFlags::command;

// Returns an optional so that a wanted chord and std::nullopt can share one column and compare
// directly with parse's result.
std::optional<ParsedHotkey> hk(std::uint16_t code, std::uint64_t mods) {
    return ParsedHotkey{code, mods};
}

// Natural text is split at pluses, and each piece is trimmed and matched without regard to case.
// Modifiers are combined in any position, while a later key replaces an earlier one, so "a+b"
// gives 11. A piece with nothing in it is skipped, as in "ctrl++k", but one holding only a blank
// becomes an empty key and makes the whole text fail.
TEST(KeyCodeMap, Parse) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<ParsedHotkey> expected;
    };
    // In the QMK cases each wrapper adds one flag and left and right variants add the same one, so
    // LCTL around RCTL is still just control. Wrapper names must be capitals. The key's case may
    // vary, but "kc_a" is accepted inside LGUI and refused inside RGUI, where no capital KC_ or L
    // wrapper marks the text as QMK.
    const Case cases[] = {
        {"spaces around pluses and ends", "  Ctrl + Shift + K  ", hk(40, kCtrl | kShift)},
        {"key before modifier", "k+ctrl", hk(40, kCtrl)},
        {"last key piece wins", "a+b", hk(11, 0)},
        {"bare key", "space", hk(49, 0)},
        {"tab and no-break space trimmed", "\t\u00A0cmd+k\u00A0", hk(40, kCmd)},
        {"every modifier", "ctrl+alt+shift+cmd+tab", hk(48, ModifierFlags::hyper)},
        {"modifier synonyms", "super+gui+command+opt+option+control", std::nullopt},
        {"synonyms with a key", "gui+opt+control+f20", hk(90, kCmd | kAlt | kCtrl)},
        {"hyper", "hyper+space", hk(49, 0x1E0000)},
        {"hypr", "HYPR+1", hk(18, 0x1E0000)},
        {"meh", "meh+a", hk(0, 0xE0000)},
        {"caps", "caps+a", hk(0, kCaps)},
        {"capslock", "capslock+shift+a", hk(0, kCaps | kShift)},
        {"enter is return", "enter", hk(36, 0)},
        {"backspace is delete", "backspace", hk(51, 0)},
        {"forward delete", "forwarddelete", hk(117, 0)},
        {"punctuation", "cmd+\\", hk(42, kCmd)},
        {"minus word", "minus", hk(27, 0)},
        {"equals is no key name", "equals", std::nullopt},
        {"modifiers only", "ctrl+shift", std::nullopt},
        {"empty", "", std::nullopt},
        {"lone plus", "+", std::nullopt},
        {"spaces only", "    ", std::nullopt},
        {"blank piece becomes an empty key", "a+ +ctrl", std::nullopt},
        {"doubled pluses are skipped", "ctrl++k", hk(40, kCtrl)},
        {"unknown key", "ctrl+kk", std::nullopt},
        {"non-ASCII key", "ctrl+é", std::nullopt},
        {"double-tap suffix is not split here", "cmd+k x2", std::nullopt},
        // QMK form
        {"qmk nested", "LCTL(LSFT(KC_A))", hk(0, kCtrl | kShift)},
        {"qmk hyper", "HYPR(KC_SPC)", hk(49, 0x1E0000)},
        {"qmk meh", "MEH(KC_TAB)", hk(48, 0xE0000)},
        {"qmk both sides give one flag", "LCTL(RCTL(KC_A))", hk(0, kCtrl)},
        {"qmk right-hand wrappers", "RSFT(RALT(RGUI(KC_F13)))", hk(105, kShift | kAlt | kCmd)},
        {"qmk bare", "KC_DEL", hk(51, 0)},
        {"qmk forward delete", "KC_FORWARD_DELETE", hk(117, 0)},
        {"qmk long name", "KC_PAGE_DOWN", hk(121, 0)},
        {"qmk trimmed outside", "  LGUI(KC_Q) ", hk(12, kCmd)},
        {"qmk key case-insensitive after L(", "LGUI(kc_a)", hk(0, kCmd)},
        {"qmk key case-insensitive with KC_", "LALT(KC_a)", hk(0, kAlt)},
        {"lower-case kc_ without L route", "RGUI(kc_a)", std::nullopt},
        {"wrapper names are capitals only", "lctl(kc_a)", std::nullopt},
        {"wrapper names are capitals only with KC_", "lctl(KC_A)", std::nullopt},
        {"unclosed wrapper", "LCTL(KC_A", std::nullopt},
        {"space inside parentheses", "LCTL( KC_A)", std::nullopt},
        {"empty wrapper", "LCTL()", std::nullopt},
        {"unknown qmk key", "LCTL(KC_NOPE)", std::nullopt},
        {"unknown wrapper", "LCAG(KC_A)", std::nullopt},
        {"natural name inside qmk", "LCTL(a)", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyCodeMap::parse(c.text), c.expected) << c.name;
}

TEST(KeyCodeMap, Print) {
    struct Case {
        const char* name;
        std::uint16_t code;
        std::uint64_t flags;
        std::optional<std::string> expected;
    };
    // Several names can parse to one code, but printing has to pick a single one: 36 is always
    // "return", though "enter" parses to it too. Modifiers print in a fixed order whatever the
    // input order was. A code without a name yields no text at all, even if flags are set.
    const Case cases[] = {
        {"return, not enter", 36, 0, "return"},
        {"escape, not esc", 53, 0, "escape"},
        {"delete, not backspace", 51, 0, "delete"},
        {"dash, not minus", 27, kCmd, "cmd+-"},
        {"equals sign, not equal", 24, 0, "="},
        {"modifier order", 40, kCmd | kShift | kAlt | kCtrl | kCaps, "caps+ctrl+alt+shift+cmd+k"},
        {"caps", 0, kCaps, "caps+a"},
        {"unrelated bits are not printed", 49, ModifierFlags::fn | kCtrl, "ctrl+space"},
        {"function key", 90, 0, "f20"},
        {"no name", 200, kCmd, std::nullopt},
        {"keypad digit has no name", 83, 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyCodeMap::chord(c.code, c.flags), c.expected) << c.name;
    EXPECT_EQ(KeyCodeMap::chord(std::string_view("tab"), kCtrl | kShift), "ctrl+shift+tab");
    EXPECT_EQ(KeyCodeMap::keyName(117), "forwarddelete");
    EXPECT_EQ(KeyCodeMap::keyName(255), std::nullopt);
}

TEST(KeyCodeMap, NaturalToQMK) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> expected;
    };
    // Wrappers nest in the fixed order control, shift, option, command, and the full sets collapse
    // to HYPR or MEH. Caps lock is silently lost, since "caps+a" becomes plain KC_A.
    const Case cases[] = {
        {"control outside shift", "ctrl+shift+a", "LCTL(LSFT(KC_A))"},
        {"option outside command", "cmd+alt+a", "LALT(LGUI(KC_A))"},
        {"all four is HYPR", "ctrl+alt+shift+cmd+tab", "HYPR(KC_TAB)"},
        {"hyper token is HYPR", "hyper+space", "HYPR(KC_SPC)"},
        {"ctrl, shift and alt is MEH", "shift+alt+ctrl+f5", "MEH(KC_F5)"},
        {"caps has no wrapper", "caps+a", "KC_A"},
        {"equals only here", "ctrl+equals", "LCTL(KC_EQL)"},
        {"enter", "enter", "KC_ENT"},
        {"backslash", "opt+\\", "LALT(KC_BSLS)"},
        {"right arrow short name", "right", "KC_RGHT"},
        {"modifiers only", "ctrl+shift", std::nullopt},
        {"unknown key", "ctrl+nope", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyCodeMap::naturalToQMK(c.text), c.expected) << c.name;
}

TEST(KeyCodeMap, TokenizeAndModifierTokens) {
    EXPECT_EQ(KeyCodeMap::tokenize("CTRL+Shift"), (KeyCodeMap::Tokens{kCtrl | kShift, ""}));
    // Tokenizing does not check the key: "nope" is handed back as it stands, and refusing it is
    // left to the callers, as parse does with unknown keys.
    EXPECT_EQ(KeyCodeMap::tokenize("ctrl+nope"), (KeyCodeMap::Tokens{kCtrl, "nope"}));
    EXPECT_EQ(KeyCodeMap::tokenize("++"), std::nullopt);
    EXPECT_EQ(KeyCodeMap::modifierFlags("meh"), 0xE0000u);
    EXPECT_EQ(KeyCodeMap::modifierFlags("capslock"), kCaps);
    EXPECT_EQ(KeyCodeMap::modifierFlags("Ctrl"), std::nullopt);  // tokens are lower case
    EXPECT_EQ(KeyCodeMap::modifierFlags("fn"), std::nullopt);
}

TEST(KeyCodeMap, SplitTapCount) {
    struct Case {
        const char* name;
        std::string text;
        KeyCodeMap::TapCount expected;
    };
    // The outer blanks are trimmed before the suffix is looked for, and the suffix needs a blank
    // in front of it. " x2" is therefore reduced to "x2", which has no blank left and stays
    // ordinary text.
    const Case cases[] = {
        {"upper-case X", " cmd+k X2 ", {"cmd+k", true}},
        {"lower-case x", "ctrl x2", {"ctrl", true}},
        {"blanks before the suffix", "cmd+k   x2", {"cmd+k", true}},
        {"no blank before x2", "cmd+kx2", {"cmd+kx2", false}},
        {"x3 is no double", "cmd+k x3", {"cmd+k x3", false}},
        {"plain", "  LCTL(KC_A)\t", {"LCTL(KC_A)", false}},
        {"suffix alone after trimming", " x2", {"x2", false}},
        {"blank and suffix", "  x2", {"x2", false}},
        {"qmk double", "HYPR(KC_SPC) x2", {"HYPR(KC_SPC)", true}},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyCodeMap::splitTapCount(c.text), c.expected) << c.name;
}

TEST(KeyCodeMap, TablesHoldEveryName) {
    EXPECT_EQ(KeyCodeMap::keyCodes().size(), 86u);
    EXPECT_EQ(KeyCodeMap::qmkKeyCodes().size(), 102u);
    // One more than keyCodes(). The loop below finds all 86 natural names in this table, which
    // leaves room for a single extra, and that fits "equals", which naturalToQMK accepts but parse
    // refuses.
    EXPECT_EQ(KeyCodeMap::keyToQMKName().size(), 87u);
    // Every natural name reaches the same code through its QMK name, and every code prints to a
    // name that parses back.
    for (const auto& [name, code] : KeyCodeMap::keyCodes()) {
        // at() throws on a missing name, so a key added to one table and forgotten in another
        // fails the test here.
        const std::string& qmk = KeyCodeMap::keyToQMKName().at(name);
        EXPECT_EQ(KeyCodeMap::qmkKeyCodes().at(qmk), code) << name;
        auto printed = KeyCodeMap::chord(code, 0);
        ASSERT_TRUE(printed) << name;
        EXPECT_EQ(KeyCodeMap::parse(*printed), hk(code, 0)) << name;
    }
    for (const auto& [qmk, code] : KeyCodeMap::qmkKeyCodes())
        EXPECT_TRUE(KeyCodeMap::keyName(code)) << qmk;
}

TEST(KeyCodeMap, PrintedAndQMKFormsParseBack) {
    const std::uint64_t flagSets[] = {
        0, kCtrl, kCmd | kShift, ModifierFlags::meh, ModifierFlags::hyper, kCaps | kAlt};
    for (const auto& [code, name] : KeyCodeMap::reverseKeyCodes()) {
        for (std::uint64_t flags : flagSets) {
            std::string printed = *KeyCodeMap::chord(code, flags);
            EXPECT_EQ(KeyCodeMap::parse(printed), hk(code, flags)) << printed;
            auto qmk = KeyCodeMap::naturalToQMK(printed);
            ASSERT_TRUE(qmk) << printed;
            // The caps flag is masked out because QMK text cannot carry it: "caps+alt+a" becomes
            // LALT(KC_A), which parses to option alone.
            EXPECT_EQ(KeyCodeMap::parse(*qmk), hk(code, flags & ~kCaps)) << *qmk;
        }
    }
}

// Random and hostile strings: the codec never crashes, and whatever parses prints back to a
// chord that parses to the same value.
TEST(KeyCodeMap, HostileStringsNeverCrash) {
    const std::vector<std::string> atoms = {
        "LCTL(", "HYPR(",  "MEH(", "RGUI(",      "(",      ")",  "KC_",    "KC_A",
        "a",     "+",      " ",    "\t",         " x2",    "X2", "ctrl",   "cmd",
        "caps",  "hyper",  "L",    "é",          "İ",      "ß",  "\u212A", "\xff",
        "\xc3",  std::string("\0", 1),     "🙂", "\u00A0",     "\u0301", "f1", "=",      "\\",
        "enter", "kc_spc", "\n",   "LCTL(KC_A)", "))",     "(("};
    // The fixed seed makes each run build the same strings, so a failure can be repeated.
    std::mt19937 rng(20261216);
    std::vector<std::string> inputs;
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        int n = static_cast<int>(rng() % 12);
        for (int j = 0; j < n; ++j) s += atoms[rng() % atoms.size()];
        inputs.push_back(s);
    }
    for (int i = 0; i < 300; ++i) {
        std::string s(rng() % 64, '\0');
        for (char& c : s) c = static_cast<char>(rng() % 256);
        inputs.push_back(s);
    }
    // Extreme sizes come last. Twenty thousand nested wrappers would cost a parser that recurses
    // per level as many stack frames, and the second string lacks one closing parenthesis.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "LCTL(";
    inputs.push_back(deep + "KC_A" + std::string(20000, ')'));
    inputs.push_back(deep + "KC_A" + std::string(19999, ')'));
    inputs.push_back(std::string(200000, '+') + "k");
    inputs.push_back(std::string(100000, '(') + std::string(100000, ')'));
    std::string longNonAscii;
    for (int i = 0; i < 30000; ++i) longNonAscii += "ß+İ+";
    inputs.push_back(longNonAscii);

    // These indexes count back from the end, so inputs appended after longNonAscii would shift
    // them. The balanced nest gives only control, as repeated flags merge; the unbalanced one
    // fails; and the 200,000 pluses are skipped to leave a bare k.
    EXPECT_EQ(KeyCodeMap::parse(inputs[inputs.size() - 5]), hk(0, kCtrl));
    EXPECT_EQ(KeyCodeMap::parse(inputs[inputs.size() - 4]), std::nullopt);
    EXPECT_EQ(KeyCodeMap::parse(inputs[inputs.size() - 3]), hk(40, 0));

    for (const std::string& s : inputs) {
        auto parsed = KeyCodeMap::parse(s);
        (void)KeyCodeMap::naturalToQMK(s);
        (void)KeyCodeMap::splitTapCount(s);
        if (!parsed) continue;
        // No bits outside chordBits may come out of parse, because chord does not print unrelated
        // bits and the round trip below would then lose them.
        EXPECT_EQ(parsed->modifiers & ~ModifierFlags::chordBits, 0u) << s;
        auto printed = KeyCodeMap::chord(parsed->keyCode, parsed->modifiers);
        ASSERT_TRUE(printed) << s;
        EXPECT_EQ(KeyCodeMap::parse(*printed), parsed) << s;
    }
}

}  // namespace
}  // namespace kestramond
