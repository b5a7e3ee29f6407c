/*
 * Checks the rules that turn stored settings for the hyper key into behaviour: key ids into usages
 * and labels, raw strings into quick-press choices, event types into stamping decisions, and
 * finger or modifier tables into the menus they open. The tables are plain string maps in which
 * "off" and an empty value can mean unbound, so much of the checking is about which entries count.
 * The tests are independent and build their own tables.
 */
#include "KestramondCore/input/HyperKeySpec.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

using Table = HyperKeySpec::Table;

TEST(HyperKeySpec, PhysicalKeys) {
    struct Case {
        std::string id;
        std::optional<std::uint64_t> usage;
        bool reserved;
        std::string name, glyph;
    };
    // The high part 0x7 is the USB HID keyboard page and the low part is the key's usage. The
    // function keys come in two runs: F1 to F12 are 0x3A to 0x45, and F13 to F24 are 0x68 to 0x73,
    // so no single offset fits both. Ids match case exactly, which is why "CapsLock" finds
    // nothing.
    const Case cases[] = {
        {"capslock", 0x700000039, false, "Caps Lock", "⇪"},
        {"CapsLock", std::nullopt, false, "", ""},
        {"rightOption", 0x7000000E6, false, "Right Option", "⌥"},
        {"leftControl", 0x7000000E0, false, "Left Control", "⌃"},
        {"rightCommand", 0x7000000E7, false, "Right Command", "⌘"},
        {"leftShift", 0x7000000E1, false, "Left Shift", "⇧"},
        {"menu", 0x700000065, false, "Menu (PC)", "☰"},
        {"f1", 0x70000003A, false, "F1", "F1"},
        {"f12", 0x700000045, false, "F12", "F12"},
        {"f13", 0x700000068, true, "F13", "F13"},
        {"f14", 0x700000069, false, "F14", "F14"},
        {"f16", 0x70000006B, true, "F16", "F16"},
        {"f20", 0x70000006F, true, "F20", "F20"},
        {"f24", 0x700000073, false, "F24", "F24"},
        {"f25", std::nullopt, false, "", ""},
    };
    for (const auto& c : cases) {
        auto key = HyperKeySpec::key(c.id);
        ASSERT_EQ(key.has_value(), c.usage.has_value()) << c.id;
        // Both sides are empty here, so there is no key to dereference and the case is finished.
        if (!key) continue;
        EXPECT_EQ(key->usage, *c.usage) << c.id;
        EXPECT_EQ(key->reserved, c.reserved) << c.id;
        EXPECT_EQ(key->name, c.name) << c.id;
        EXPECT_EQ(key->glyph(), c.glyph) << c.id;
    }
    // The 34 are the ten named keys plus F1 to F24. offered() leaves out the six reserved ones,
    // F13 and F16 to F20, which gives the 28 ids expected below.
    EXPECT_EQ(HyperKeySpec::keys().size(), 34u);
    EXPECT_EQ(HyperKeySpec::keys().front().id, "capslock");
    // Ten named keys, F1 to F12, F14, F15 and F21 to F24.
    std::vector<std::string> offered;
    for (const auto& k : HyperKeySpec::offered()) offered.push_back(k.id);
    const std::vector<std::string> expected = {
        "capslock",  "rightOption", "rightShift",  "rightCommand", "rightControl", "leftOption",
        "leftShift", "leftCommand", "leftControl", "menu",         "f1",           "f2",
        "f3",        "f4",          "f5",          "f6",           "f7",           "f8",
        "f9",        "f10",         "f11",         "f12",          "f14",          "f15",
        "f21",       "f22",         "f23",         "f24"};
    EXPECT_EQ(offered, expected);
}

TEST(HyperKeySpec, QuickPress) {
    using QP = HyperKeySpec::QuickPress;
    EXPECT_EQ(QP::fromRawValue("capsLock"), QP::capsLock);
    EXPECT_EQ(QP(QP::capsLock).name(), "Caps Lock");
    EXPECT_EQ(QP::fromRawValue("escape"), QP::escape);
    EXPECT_EQ(QP(QP::none).name(), "Nothing");
    // The raw value is "capsLock", while the physical key's id is "capslock"; the two spellings
    // are not interchangeable. Unknown or empty text gives no value rather than QP::none, so a
    // caller can tell it from a chosen "Nothing".
    EXPECT_EQ(QP::fromRawValue("capslock"), std::nullopt);
    EXPECT_EQ(QP::fromRawValue(""), std::nullopt);
    EXPECT_EQ(HyperKeySpec::defaultQuickPress, QP::none);
}

TEST(HyperKeySpec, MaskAndMouseStamp) {
    // The two masks differ by 0x20000, the macOS shift flag, which the argument adds.
    EXPECT_EQ(HyperKeySpec::mask(false), 0x1C0000u);
    EXPECT_EQ(HyperKeySpec::mask(true), 0x1E0000u);

    // The two stamps are complements, so a known type must be covered by exactly one of them and
    // an unknown type by neither. Type 22, for example, is known but no click, so only allButClick
    // covers it, while 8 is refused by both.
    const HyperKeySpec::MouseStamp clickOnly{true, false, false, false};
    const HyperKeySpec::MouseStamp allButClick{false, true, true, true};
    struct Case {
        int type;
        bool click;  // covered by clickOnly; allButClick covers the rest of the known types
        bool known;
    };
    const Case cases[] = {
        {0, false, false}, {1, true, true},    {2, true, true},    {3, true, true},
        {4, true, true},   {25, true, true},   {26, true, true},   {5, false, true},
        {6, false, true},  {7, false, true},   {27, false, true},  {22, false, true},
        {8, false, false}, {10, false, false}, {28, false, false}, {-1, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clickOnly.covers(c.type), c.click) << c.type;
        EXPECT_EQ(allButClick.covers(c.type), c.known && !c.click) << c.type;
    }
}

TEST(HyperKeySpec, FingerTaps) {
    const Table defaults = HyperKeySpec::defaultFingerTaps();
    struct Case {
        const char* name;
        int fingers;
        Table taps;
        std::optional<std::string> expected;
    };
    // The finger count is looked up as a decimal string. Zero and negative counts are refused even
    // when the table has an entry for them, and a stored value is returned without being checked
    // against the known lanes.
    const Case cases[] = {
        {"three fingers", 3, defaults, "window"},
        {"one finger", 1, defaults, "main"},
        {"five fingers unbound", 5, defaults, std::nullopt},
        {"zero", 0, {{"0", "main"}}, std::nullopt},
        {"negative", -1, {{"-1", "main"}}, std::nullopt},
        {"off", 2, {{"2", "off"}}, std::nullopt},
        {"empty", 3, {{"3", ""}}, std::nullopt},
        {"value as stored", 2, {{"2", "nonsense"}}, "nonsense"},
        {"five fingers bound", 5, {{"5", "main"}}, "main"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HyperKeySpec::fingerTapLane(c.fingers, c.taps), c.expected) << c.name;

    EXPECT_TRUE(HyperKeySpec::anyFingerTapBound(defaults));
    EXPECT_FALSE(HyperKeySpec::anyFingerTapBound({{"2", "off"}, {"3", ""}}));
    // Five fingers alone do not count as bound here, although fingerTapLane does return a lane for
    // them; four fingers do count.
    EXPECT_FALSE(HyperKeySpec::anyFingerTapBound({{"5", "main"}}));
    EXPECT_TRUE(HyperKeySpec::anyFingerTapBound({{"4", "picker"}}));
    EXPECT_EQ(HyperKeySpec::defaultModifierHolds(), (Table{{"command", "main"}}));
}

TEST(HyperKeySpec, EffectiveModifierHolds) {
    const Table keyTable{{"command", "alternates"}, {"option", "main"}};
    struct Case {
        const char* name;
        Table own;
        bool sameAsKeys;
        Table expected;
    };
    // When merging, the key table decides which modifiers appear and the own table can only
    // replace their values, so the own "control" entry vanishes in the first case. Entries that
    // end up as "off" or "alternates" are then dropped: with nothing of its own, command is still
    // "alternates" and only option remains. Without merging, the own table is used and keyTable
    // plays no part.
    const Case cases[] = {
        {"own binding replaces alternates",
         {{"command", "window"}, {"control", "context"}},
         true,
         {{"command", "window"}, {"option", "main"}}},
        {"own off drops the key", {{"command", "off"}}, true, {{"option", "main"}}},
        {"own alternates drops the key", {{"command", "alternates"}}, true, {{"option", "main"}}},
        {"nothing of its own", {}, true, {{"option", "main"}}},
        {"not merged", {{"control", "context"}}, false, {{"control", "context"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HyperKeySpec::effectiveModifierHolds(c.own, c.sameAsKeys, keyTable), c.expected)
            << c.name;
}

}  // namespace
}  // namespace kestramond
