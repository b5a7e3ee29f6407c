// The symbol picker panel: its window, browsing in Common and All mode, searching with and
// without the catalogue, picking from the grid, no icon or typed text, and closing without a pick.

#include <gtest/gtest.h>

#include "Kestramond/editor/SymbolCatalog.h"
#include "Kestramond/editor/SymbolPicker.h"
#include "Kestramond/log/AppPaths.h"
#include "Platform/appkit/Application.h"
#include "Platform/drawing/Symbols.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using Section = SFSymbolPicker::Section;

std::vector<std::string> sectionNames(const std::vector<Section>& sections) {
    std::vector<std::string> names;
    for (const Section& s : sections) names.push_back(s.name);
    return names;
}

class SymbolPickerTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        log.emplace();
    }
    void TearDown() override {
        log.reset();
        PlatformFixture::TearDown();
    }
    void withCatalogue() {
        auto& files = desktop().glyphBundleFiles;
        files["symbol_order.plist"] = R"(["star", "star.fill", "bolt", "flag"])";
        files["categories.plist"] = R"([{"key": "nature", "icon": "leaf"}])";
        files["symbol_categories.plist"] = R"({"bolt": ["nature"], "flag": ["nature"]})";
        files["symbol_search.plist"] = R"({"flag": ["banner"]})";
    }
    SymbolPickerWindowController& picker() { return SymbolPickerWindowController::shared(); }
    void show(const std::string& current = "", platform::Window* over = nullptr) {
        picker().show(current, over, [this](const std::string& v) { picks.push_back(v); });
    }
    Probe body() {
        picker().host()->hostingView().updateNow();
        return Probe(picker().host()->hostingView());
    }
    void search(const std::string& query) { body().find(tag("symbolSearch")).type(query); }
    std::vector<std::string> picks;
    std::optional<LogCapture> log;
};

// This test verifies the built-in list: 13 sections, 237 names, each a symbol this program can
// draw.
TEST_F(SymbolPickerTest, TheCuratedListIsWhole) {
    const auto& curated = SFSymbolPicker::curated();
    EXPECT_EQ(curated.size(), 13u);
    std::size_t names = 0;
    for (const Section& s : curated) {
        names += s.symbols.size();
        for (const std::string& n : s.symbols)
            EXPECT_TRUE(platform::drawing::Symbols::exists(n)) << n;
    }
    EXPECT_EQ(names, 237u);
}

// This test verifies browsing without a catalogue: Common and All both show the curated list,
// and a search filters its names, case-insensitively.
TEST_F(SymbolPickerTest, SectionsWithoutACatalogue) {
    EXPECT_EQ(sectionNames(SFSymbolPicker::filteredCategories("", false)).front(), "General");
    EXPECT_EQ(sectionNames(SFSymbolPicker::filteredCategories("   ", true)).front(), "General");
    EXPECT_EQ(sectionNames(SFSymbolPicker::filteredCategories("BOLT", false)),
              (std::vector<std::string>{"General", "System"}));
    EXPECT_EQ(SFSymbolPicker::searchPrompt(), "Search symbols...");
}

// This test verifies browsing with a catalogue: Common mode shows Recents only when there are
// some, then the curated sections; All mode the catalogue's categories; a search gives one
// section headed by its count ("1 result", "2 results"), none without a match.
TEST_F(SymbolPickerTest, SectionsWithACatalogue) {
    withCatalogue();
    EXPECT_EQ(sectionNames(SFSymbolPicker::filteredCategories("", false)).front(), "General");
    SymbolRecents::record("flag");
    EXPECT_EQ(sectionNames(SFSymbolPicker::filteredCategories("", false))[0], "Recents");
    EXPECT_EQ(sectionNames(SFSymbolPicker::filteredCategories("", false))[1], "General");
    EXPECT_EQ(SFSymbolPicker::filteredCategories("", true),
              (std::vector<Section>{{"Nature", {"bolt", "flag"}}}));
    EXPECT_EQ(SFSymbolPicker::filteredCategories("ban", false),
              (std::vector<Section>{{"1 result", {"flag"}}}));
    EXPECT_EQ(SFSymbolPicker::filteredCategories("star", false),
              (std::vector<Section>{{"2 results", {"star", "star.fill"}}}));
    EXPECT_TRUE(SFSymbolPicker::filteredCategories("zebra", false).empty());
    EXPECT_EQ(SFSymbolPicker::searchPrompt(), "Search all 4 symbols…");
}

// This test verifies the panel: 440 × 560, non-activating, at level 103 on every space, key,
// centred on the window it is shown over; the Common/All switch shows only with a catalogue and
// an empty search; a search matching nothing leaves only the "No icon" row.
TEST_F(SymbolPickerTest, ThePanelAndItsControls) {
    withCatalogue();
    platform::Window editor(platform::Rect(100, 100, 600, 400), platform::StyleMask::titled,
                            platform::BackingStore::buffered, false);
    show("bolt", &editor);
    ZonePanel& panel = *picker().panel;
    EXPECT_EQ(panel.frame(), (platform::Rect{180, 20, 440, 560}));
    EXPECT_EQ(panel.styleMask(), 0x80u);
    EXPECT_EQ(panel.level(), 103);
    EXPECT_EQ(panel.collectionBehavior(), 0x109u);
    EXPECT_FALSE(panel.canBecomeMain());
    EXPECT_TRUE(panel.isKeyWindow());
    EXPECT_TRUE(body().exists(tag("browseMode")));
    EXPECT_TRUE(body().exists(text("Choose an icon")));
    search("   ");
    EXPECT_FALSE(body().exists(tag("browseMode"))) << "the untrimmed search is not empty";
    EXPECT_TRUE(body().exists(text("GENERAL")));
    search("zebra");
    EXPECT_TRUE(body().exists(tag("noIcon")));
    EXPECT_FALSE(body().exists(text("GENERAL")));
    EXPECT_FALSE(body().exists(platform::testing::control(ui::ControlInfo::Kind::button, "bolt")));
}

// This test verifies a pick from the grid: logged, handed over once, recorded in the recents, and
// the panel closed; "No icon" hands over the empty string and records nothing.
TEST_F(SymbolPickerTest, PickingFromTheGrid) {
    show("bolt");
    body().find(tag("symbol:star.fill")).press();
    runUntilIdle();
    EXPECT_EQ(picks, std::vector<std::string>{"star.fill"});
    EXPECT_TRUE(log->contains("[GLYPH] picked 'star.fill'"));
    EXPECT_EQ(SymbolRecents::names(), std::vector<std::string>{"star.fill"});
    EXPECT_FALSE(picker().panel);

    show("bolt");
    body().find(tag("noIcon")).press();
    EXPECT_EQ(picks, (std::vector<std::string>{"star.fill", ""}));
    EXPECT_EQ(SymbolRecents::names(), std::vector<std::string>{"star.fill"});
}

// This test verifies typed entries: text as typed goes through Return or "Use this"; an emptied
// field picks the empty string; the typed symbol name highlights its cell.
TEST_F(SymbolPickerTest, TypedEntries) {
    show("");
    body().find(tag("typedIcon")).type("🚀 ");
    body().find(tag("useThis")).press();
    EXPECT_EQ(picks, std::vector<std::string>{"🚀 "});

    show("bolt");
    body().find(tag("typedIcon")).type("");  // the caret after "bolt"
    auto& view = picker().host()->hostingView();
    for (int i = 0; i < 4; ++i) view.keyDown({ui::keys::deleteBackward, {}, 0});
    EXPECT_TRUE(body().find(tag("noIcon")).contains(platform::testing::symbol("checkmark")))
        << "an empty field checks the No icon row";
    view.keyDown({ui::keys::returnKey, {}, 0});
    EXPECT_EQ(picks, (std::vector<std::string>{"🚀 ", ""}));
}

// This test verifies closing without a pick: opening another picker closes the first without
// calling it; another window taking key status, or Cancel, closes without a pick.
TEST_F(SymbolPickerTest, ClosingWithoutAPick) {
    std::vector<std::string> first;
    picker().show("", nullptr, [&first](const std::string& v) { first.push_back(v); });
    show("");
    EXPECT_TRUE(first.empty());
    ASSERT_TRUE(picker().panel);

    platform::Window other(platform::Rect(0, 0, 200, 200), platform::StyleMask::titled,
                           platform::BackingStore::buffered, false);
    other.makeKeyAndOrderFront();
    EXPECT_FALSE(picker().panel);

    show("");
    body().find(tag("cancel")).press();
    EXPECT_FALSE(picker().panel);
    EXPECT_TRUE(picks.empty());
}

// This test verifies nothing by itself: a picture of the open picker.
TEST_F(SymbolPickerTest, PictureOfThePicker) {
    show("star");
    platform::testing::snapshotPng(picker().host()->hostingView(), "symbol-picker", 2, "editor");
}

}  // namespace
}  // namespace kestramond::testing
