// Symbol names for menu commands and chords: table order, substrings, the chord's last key.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "KestramondCore/guides/CommandGlyph.h"

namespace kestramond {
namespace {

// Row order decides when a title could fit several rows: "Show Inspector" and "Show Sidebar" get
// their own symbols, and "Show All" gets the eye. Matching ignores case and word boundaries, so
// "Execute" gets the scissors through the "cut" inside it.
TEST(CommandGlyphTest, TitlesMatchTheFirstRowBySubstring) {
    struct Case {
        const char* title;
        std::optional<std::string> symbol;
    } cases[] = {
        {"Move to Trash", "trash"},
        {"Empty Trash", "trash"},
        {"Show Inspector", "sidebar.right"},
        {"Show Sidebar", "sidebar.left"},
        {"Show All", "eye"},
        {"Close Tab", "xmark.rectangle"},
        {"Execute", "scissors"},
        {"Table of Contents", "tablecells"},
        {"New Private Window", "eyeglasses"},
        {"ZOOM IN", "plus.magnifyingglass"},
        {"Select All", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandGlyph::symbolForTitle(c.title), c.symbol) << c.title;
    // The exact size means a row added or removed must change this number too.
    EXPECT_EQ(CommandGlyph::table().size(), 75u);
}

// Only the last key counts, in either case: "tab+cmd" ends in a modifier and gives nothing, while
// the trailing plus of "cmd+space+" is skipped and "space" still matches.
TEST(CommandGlyphTest, ChordsMapOnlyTheirLastNamedKey) {
    struct Case {
        const char* chord;
        std::optional<std::string> symbol;
    } cases[] = {
        {"ctrl+alt+shift+cmd+tab", "arrow.right.to.line"},
        {"cmd+Delete", "delete.left"},
        {"CTRL+LEFT", "arrow.left"},
        {"cmd+esc", "escape"},
        {"cmd+space+", "space"},
        {"cmd+k", std::nullopt},
        {"tab+cmd", std::nullopt},
        {"", std::nullopt},
        {"+++", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandGlyph::symbolForChord(c.chord), c.symbol) << c.chord;
    EXPECT_EQ(CommandGlyph::keyTable().size(), 13u);
}

}  // namespace
}  // namespace kestramond
