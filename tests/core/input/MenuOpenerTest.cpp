/*
 * Checks the value that records what opened a menu: the source label, the optional modifier id and
 * the log text derived from it, and how two such values compare. Each factory fills in only the
 * payload its case needs, and both the derived strings and equality depend on the case first.
 */
#include "KestramondCore/input/MenuOpener.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

TEST(MenuOpener, SourceModifierIdAndLogName) {
    struct Case {
        const char* name;
        MenuOpener opener;
        std::string source;
        std::optional<std::string> modifierID;
        std::string logName;
    };
    // Only a modifier key yields an id; chords and "other" share the source "hotkey". In the log
    // text the key code is decimal but the flags are lower-case hex without a prefix, so 0x100000
    // reads as 100000. The largest values make sure nothing is cut to fewer bits or printed as
    // negative.
    const Case cases[] = {
        {"modifier key", MenuOpener::key("capslock"), "control", "capslock", "capslock"},
        {"chord with command", MenuOpener::chord(40, 0x100000), "hotkey", std::nullopt,
         "chord kc=40 flags=100000"},
        {"chord without flags", MenuOpener::chord(49, 0), "hotkey", std::nullopt,
         "chord kc=49 flags=0"},
        {"hex is lower case", MenuOpener::chord(0, 0x1E0000ABCDEFull), "hotkey", std::nullopt,
         "chord kc=0 flags=1e0000abcdef"},
        {"every flag bit", MenuOpener::chord(65535, ~0ull), "hotkey", std::nullopt,
         "chord kc=65535 flags=ffffffffffffffff"},
        {"hyper fingers", MenuOpener::hyperFingers(3), "hyper", std::nullopt,
         "Caps Lock + 3 fingers"},
        {"pad", MenuOpener::pad(), "pad", std::nullopt, "four-finger pad"},
        {"other", MenuOpener::other(), "hotkey", std::nullopt, "other"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.opener.source(), c.source) << c.name;
        EXPECT_EQ(c.opener.modifierID(), c.modifierID) << c.name;
        EXPECT_EQ(c.opener.logName(), c.logName) << c.name;
    }
}

TEST(MenuOpener, EqualityComparesCaseAndPayload) {
    EXPECT_EQ(MenuOpener::chord(40, 0x100000), MenuOpener::chord(40, 0x100000));
    EXPECT_NE(MenuOpener::chord(40, 0x100000), MenuOpener::chord(40, 0x80000));
    EXPECT_NE(MenuOpener::chord(40, 0), MenuOpener::chord(41, 0));
    // Same source, different cases.
    EXPECT_NE(MenuOpener::other(), MenuOpener::chord(0, 0));
    EXPECT_EQ(MenuOpener::key("option"), MenuOpener::key("option"));
    // Key ids are compared with their case, so two spellings are two openers.
    EXPECT_NE(MenuOpener::key("option"), MenuOpener::key("Option"));
    EXPECT_NE(MenuOpener::hyperFingers(2), MenuOpener::hyperFingers(3));
    EXPECT_EQ(MenuOpener::pad(), MenuOpener::pad());
    // A payload left over in a field the case does not use is ignored.
    MenuOpener pad = MenuOpener::pad();
    pad.keyCode = 7;
    EXPECT_EQ(pad, MenuOpener::pad());
}

}  // namespace
}  // namespace kestramond
