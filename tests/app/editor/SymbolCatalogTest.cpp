// The symbol catalogue from a glyph bundle fixture (or none), its search, and the recent
// symbols' file.

#include <gtest/gtest.h>

#include "Kestramond/editor/SymbolCatalog.h"
#include "Kestramond/log/AppPaths.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using Names = std::vector<std::string>;

class SymbolCatalogTest : public platform::testing::PlatformFixture {
protected:
    // A small bundle: the order, categories that test each rule, membership and search terms.
    void withBundle() {
        auto& files = desktop().glyphBundleFiles;
        files["symbol_order.plist"] =
            R"(["star", "star.fill", "bolt", "flag", "heart", "arrow.up", "Star.Shape"])";
        files["categories.plist"] = R"([
            {"key": "all", "label": "All", "icon": "square.grid.2x2"},
            {"key": "objectsandtools", "label": "", "icon": "hammer"},
            {"key": "multicolor", "label": "Multicolor"},
            {"key": "nature", "label": "Outdoors", "icon": 7},
            {"key": "nobody", "label": "Nobody"},
            {"label": "No key"},
            {"key": "custom"}
        ])";
        files["symbol_categories.plist"] = R"({
            "heart": ["custom"], "star": ["objectsandtools", "custom"],
            "bolt": ["nature", "multicolor"], "ghost": ["nature"], "flag": ["objectsandtools"]
        })";
        files["symbol_search.plist"] = R"({
            "arrow.up": ["Up", "STARboard"], "heart": ["love"], "flag": 5, "bolt": ["thunder", 3]
        })";
    }
    std::filesystem::path recentsFile() { return AppPaths::configDir() / "symbol-recents.json"; }
};

// This test verifies the categories: catalogue order inside each, every category a name lists,
// names outside the order in none; "all", "multicolor", empty ones and ones without a key
// skipped; labels from the file, else the built-in table, else the key capitalised; the default
// icon where the file gives no text.
TEST_F(SymbolCatalogTest, CategoriesFollowTheBundlesRules) {
    withBundle();
    EXPECT_EQ(SymbolCatalog::all(),
              (Names{"star", "star.fill", "bolt", "flag", "heart", "arrow.up", "Star.Shape"}));
    using Category = SymbolCatalog::Category;
    EXPECT_EQ(SymbolCatalog::categories(),
              (std::vector<Category>{
                  {"objectsandtools", "Objects & Tools", "hammer", {"star", "flag"}},
                  {"nature", "Outdoors", "square.grid.2x2", {"bolt"}},
                  {"custom", "Custom", "square.grid.2x2", {"star", "heart"}},
              }));
}

// This test verifies the search: case and blanks around the query do not matter, a blank query
// gives everything, names are compared as stored, direct matches come before term matches, and
// only whole lists of texts count as terms.
TEST_F(SymbolCatalogTest, SearchPutsDirectMatchesFirst) {
    withBundle();
    struct Case {
        const char* query;
        Names found;
    };
    const Case cases[] = {
        {"star", {"star", "star.fill", "arrow.up"}},
        {"  STAR\t", {"star", "star.fill", "arrow.up"}},
        {"   ", SymbolCatalog::all()},
        {"", SymbolCatalog::all()},
        {"lov", {"heart"}},
        {"thunder", {}},
        {"5", {}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(SymbolCatalog::search(c.query), c.found);
    }
}

// This test verifies the failures: no bundle leaves everything empty; an order that reads
// without category files keeps search and no categories.
TEST_F(SymbolCatalogTest, AMissingBundleIsEmpty) {
    EXPECT_TRUE(SymbolCatalog::all().empty());
    EXPECT_TRUE(SymbolCatalog::categories().empty());
    EXPECT_TRUE(SymbolCatalog::search("star").empty());
}

TEST_F(SymbolCatalogTest, AnOrderWithoutCategoryFiles) {
    desktop().glyphBundleFiles["symbol_order.plist"] = R"(["star", "bolt"])";
    desktop().glyphBundleFiles["categories.plist"] = "not a property list";
    EXPECT_EQ(SymbolCatalog::search("bo"), Names{"bolt"});
    EXPECT_TRUE(SymbolCatalog::categories().empty());
}

// This test verifies the recents: a pick moves to the front without a copy, the file holds at
// most 24 names in compact JSON, an empty name writes nothing, a malformed file reads as none.
TEST_F(SymbolCatalogTest, RecentsKeepTheLastPicks) {
    ASSERT_TRUE(platform::Files::createDirectories(AppPaths::configDir()).ok());
    ASSERT_TRUE(platform::Files::writeAtomically(recentsFile(), R"(["bolt","star","flag"])").ok());
    SymbolRecents::record("star");
    EXPECT_EQ(SymbolRecents::names(), (Names{"star", "bolt", "flag"}));
    EXPECT_EQ(platform::Files::read(recentsFile()).bytes, R"(["star","bolt","flag"])");

    SymbolRecents::record("");
    EXPECT_EQ(platform::Files::read(recentsFile()).bytes, R"(["star","bolt","flag"])");

    for (int i = 0; i < 24; ++i) SymbolRecents::record("s" + std::to_string(i));
    EXPECT_EQ(SymbolRecents::names().size(), 24u);
    EXPECT_EQ(SymbolRecents::names().front(), "s23");
    EXPECT_EQ(SymbolRecents::names().back(), "s0") << "the three older names are gone";
}

TEST(SymbolRecentsCoding, AnythingButAnArrayOfTextsReadsAsNone) {
    const std::pair<const char*, Names> cases[] = {
        {R"(["star","bolt"])", {"star", "bolt"}}, {R"({"star": 1})", {}}, {R"(["star", 3])", {}},
        {"9e4444", {}},  // a number past every range
        {"", {}},        {"[", {}},
    };
    for (const auto& [bytes, names] : cases) EXPECT_EQ(SymbolRecents::decode(bytes), names) << bytes;
    EXPECT_EQ(SymbolRecents::encode({"star", "bolt"}), R"(["star","bolt"])");
}

TEST_F(SymbolCatalogTest, AMalformedRecentsFileReadsAsNone) {
    ASSERT_TRUE(platform::Files::createDirectories(AppPaths::configDir()).ok());
    ASSERT_TRUE(platform::Files::writeAtomically(recentsFile(), R"({"star": 1})").ok());
    EXPECT_TRUE(SymbolRecents::names().empty());
    SymbolRecents::record("bolt");
    EXPECT_EQ(platform::Files::read(recentsFile()).bytes, R"(["bolt"])");
}

}  // namespace
}  // namespace kestramond
