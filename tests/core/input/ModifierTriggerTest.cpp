/*
 * Checks the list of modifier keys that can open menus, and the functions that read and edit a
 * table from key id to lane. Labels and masks come from the id alone, while bound, the lookups,
 * opening and changes take a table as an argument and return a result that is compared whole. Two
 * lane values are special: "off" stands for no menu, and "alternates" is found by its own lookup
 * and left out of the bound rows. Caps Lock has a name but no mask, so the table functions pass
 * over it.
 */
#include "KestramondCore/input/ModifierTrigger.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

using Table = ModifierTrigger::Table;
using Bound = ModifierTrigger::Bound;
using Change = ModifierTrigger::Change;

// Ids are matched exactly, so "Control" and "command+option" read as Off just like an empty id.
// The label is glyph, space, name, which gives "fn Fn"; with an empty glyph the space goes too.
// The key label is the name in lower case and not the id, hence "caps lock" for capslock.
TEST(ModifierTrigger, NamesGlyphsAndLabels) {
    struct Case {
        std::string id;
        std::optional<std::uint64_t> mask;
        std::string name, glyph, label, keyLabel;
    };
    const Case cases[] = {
        {"command", 0x100000, "Command", "⌘", "⌘ Command", "command"},
        {"option", 0x80000, "Option", "⌥", "⌥ Option", "option"},
        {"control", 0x40000, "Control", "⌃", "⌃ Control", "control"},
        {"fn", 0x800000, "Fn", "fn", "fn Fn", "fn"},
        {"shift", 0x20000, "Shift", "⇧", "⇧ Shift", "shift"},
        {"capslock", std::nullopt, "Caps Lock", "⇪", "⇪ Caps Lock", "caps lock"},
        {"off", std::nullopt, "Off", "", "Off", "off"},
        {"", std::nullopt, "Off", "", "Off", "off"},
        {"Control", std::nullopt, "Off", "", "Off", "off"},
        {"command+option", std::nullopt, "Off", "", "Off", "off"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModifierTrigger::mask(c.id), c.mask) << c.id;
        // Having an option and having a mask must go together; capslock is named above but has
        // neither.
        EXPECT_EQ(ModifierTrigger::option(c.id).has_value(), c.mask.has_value()) << c.id;
        EXPECT_EQ(ModifierTrigger::name(c.id), c.name) << c.id;
        EXPECT_EQ(ModifierTrigger::glyph(c.id), c.glyph) << c.id;
        EXPECT_EQ(ModifierTrigger::label(c.id), c.label) << c.id;
        EXPECT_EQ(ModifierTrigger::keyLabel(c.id), c.keyLabel) << c.id;
    }
    // The masks in the table above combine to 0x9E0000. A key added to the list without widening
    // the watched mask would fail here, and its flag changes would fall outside that mask.
    std::uint64_t masks = 0;
    for (const auto& o : ModifierTrigger::all) masks |= o.mask;
    EXPECT_EQ(masks, ModifierTrigger::watched);
}

// A key with an empty lane stays in the result, although changes treats empty like "off". Keys
// without a mask are dropped even if the table gives them a lane.
TEST(ModifierTrigger, BoundRows) {
    struct Case {
        const char* name;
        Table table;
        std::vector<Bound> expected;
    };
    const Case cases[] = {
        {"off and alternates skipped",
         {{"control", "main"}, {"option", "off"}, {"shift", "alternates"}},
         {{"control", 0x40000, "main"}}},
        {"all order, not table order",
         {{"fn", "context"}, {"command", "main"}},
         {{"command", 0x100000, "main"}, {"fn", 0x800000, "context"}}},
        {"empty lane kept, capslock and unknown keys never",
         {{"shift", ""}, {"capslock", "main"}, {"Control", "main"}},
         {{"shift", 0x20000, ""}}},
        {"default", ModifierTrigger::defaultMenus(), {{"control", 0x40000, "main"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ModifierTrigger::bound(c.table), c.expected) << c.name;
}

// Two keys share each lane here, so the lookups have to choose one: option is found before shift
// although shift is written first, and control before fn.
TEST(ModifierTrigger, LookupsInTable) {
    Table t{{"shift", "alternates"}, {"option", "alternates"}, {"control", "main"}, {"fn", "main"}};
    EXPECT_EQ(ModifierTrigger::alternatesKey(t)->id, "option");
    EXPECT_EQ(ModifierTrigger::alternatesKey(ModifierTrigger::defaultMenus()), std::nullopt);
    EXPECT_EQ(ModifierTrigger::key("main", t), "control");
    EXPECT_EQ(ModifierTrigger::key("window", t), std::nullopt);
    // The lane is in the table, but only under capslock, which does not count as a holder.
    EXPECT_EQ(ModifierTrigger::key("main", {{"capslock", "main"}}), std::nullopt);
}

// Giving a lane to a key is a trade: the former holder receives what the key had. With control on
// main and option on window, opening main with option yields control on window and option on main.
// If the key had nothing or "off", the holder's row is removed instead of being set to "off". A
// refused request returns the table unchanged.
TEST(ModifierTrigger, Opening) {
    struct Case {
        const char* name;
        std::string lane, key;
        Table table, expected;
    };
    const Case cases[] = {
        {"takes the lane from its holder",
         "main",
         "option",
         {{"control", "main"}},
         {{"option", "main"}}},
        {"swaps with the holder",
         "main",
         "option",
         {{"control", "main"}, {"option", "window"}},
         {{"control", "window"}, {"option", "main"}}},
        {"an off key leaves the holder empty",
         "main",
         "option",
         {{"control", "main"}, {"option", "off"}},
         {{"option", "main"}}},
        {"no holder",
         "context",
         "shift",
         {{"control", "main"}},
         {{"control", "main"}, {"shift", "context"}}},
        {"holder is the key", "main", "control", {{"control", "main"}}, {{"control", "main"}}},
        {"off is refused", "off", "control", {{"control", "main"}}, {{"control", "main"}}},
        {"empty lane is refused", "", "control", {{"control", "main"}}, {{"control", "main"}}},
        {"capslock is refused", "main", "capslock", {{"control", "main"}}, {{"control", "main"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModifierTrigger::opening(c.lane, c.key, c.table), c.expected) << c.name;
}

TEST(ModifierTrigger, Changes) {
    // An "off" lane is reported as an empty value, so a reader of the change need not know the
    // word.
    EXPECT_EQ(ModifierTrigger::changes({{"control", "main"}}, {{"control", "off"}}),
              (std::vector<Change>{{"control", "main", std::nullopt}}));
    // Absent, "off" and empty are alike; capslock and unknown keys are never reported.
    EXPECT_EQ(ModifierTrigger::changes({{"option", ""}, {"capslock", "main"}},
                                       {{"option", "off"}, {"capslock", "window"}, {"x", "main"}}),
              std::vector<Change>{});
    // A lane that moves between keys is reported per key, not as a move: main leaves shift in one
    // entry and arrives at fn in another. The entries come as command, fn, shift, whatever order
    // the tables were written in.
    EXPECT_EQ(ModifierTrigger::changes({{"shift", "main"}, {"command", "window"}},
                                       {{"shift", "context"}, {"fn", "main"}}),
              (std::vector<Change>{{"command", "window", std::nullopt},
                                   {"fn", std::nullopt, "main"},
                                   {"shift", "main", "context"}}));
}

}  // namespace
}  // namespace kestramond
