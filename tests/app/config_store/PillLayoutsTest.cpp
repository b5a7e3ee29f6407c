/*
 * Exercises PillLayouts, the store of saved menu cards kept in menu-layouts.json, and the step
 * that turns old menu scopes into layer scopes. The first group saves and lists cards and checks
 * that a file which cannot be decoded is copied aside before a save replaces it. The second group
 * plants old cards beside a legacy config and lets store().load() supply the layers that the
 * scopes must name. Tests that plant a card file do so before first using PillLayouts::shared(),
 * since the cards are read from disk through it. Copies kept aside carry a stamp from the
 * fixture's clock, so their names can be predicted while the time stands still.
 */
#include <gtest/gtest.h>

#include "Kestramond/config/PillLayouts.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "tests/app/config_store/StoreFixture.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;
using platform::FileOperation;
using platform::Files;

class PillLayoutsTest : public StoreTest {
protected:
    // The configuration folder exists once the store has loaded, long before any card is saved.
    void SetUp() override {
        StoreTest::SetUp();
        Files::createDirectories(configDir());
    }

    std::filesystem::path layoutsFile() const { return configDir() / "menu-layouts.json"; }
    // The same stamp ends both the "-decodefail-" and the "-layers-" names, so a test can plant a
    // file under the very name a backup will want.
    std::string stampNow() { return ConfigManager::backupStamp(clock().now()); }
};

TEST_F(PillLayoutsTest, FirstSavedCardCreatesTheFile) {
    PillLayouts& layouts = PillLayouts::shared();
    EXPECT_TRUE(layouts.all().empty());
    EXPECT_FALSE(Files::exists(layoutsFile()));

    // One real pill and one blank seat. The seat is stored with the card, so the file holds 2
    // slices and the log says pills=2, while pillCount() gives 1.
    MenuLayout card = layouts.save("Work", "universal#0B8D2A5C-1F1E-4C77-9D5A-2E8A7C1B9F00",
                                   {pill("Copy"), SliceConfig::blank(platform::Uuid::random())});
    EXPECT_EQ(card.pillCount(), 1) << "blank seats are not counted";

    auto json = platform::parseJson(*read(layoutsFile()));
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["id"], card.id.toString());
    EXPECT_EQ(json[0]["name"], "Work");
    // The date is stored as a plain number of reference seconds, not as a text date.
    EXPECT_DOUBLE_EQ(json[0]["savedAt"].get<double>(), clock().now().referenceSeconds());
    EXPECT_EQ(json[0]["slices"].size(), 2u);

    runUntilIdle();
    EXPECT_TRUE(log().contains(
        "[LAYOUTS] saved 'Work' scope=universal#0B8D2A5C-1F1E-4C77-9D5A-2E8A7C1B9F00 pills=2"))
        << "the save line counts blank seats";
}

TEST_F(PillLayoutsTest, OneBadCardReadsAsNoCardsAndTheFileIsKeptAsideBeforeItIsReplaced) {
    const std::string original = fixture("menu-layouts-one-bad-card.json");
    writeFile(layoutsFile(), original);
    // A copy made in the same second by an earlier run must survive.
    writeFile(configDir() / ("menu-layouts.json.bak-decodefail-" + stampNow()), "earlier");

    PillLayouts& layouts = PillLayouts::shared();
    EXPECT_TRUE(layouts.all().empty()) << "one malformed card empties the whole file";
    EXPECT_EQ(*read(layoutsFile()), original) << "reading changes nothing";

    // The first save after a failed read is what triggers the copy: the unreadable original must
    // be kept before the new contents take its place.
    layouts.save("New", "window", {pill("A")});

    // The plain name is already taken by the "earlier" file, so the copy gets the suffix "-2"
    // instead of overwriting it.
    const std::string keptName = "menu-layouts.json.bak-decodefail-" + stampNow() + "-2";
    EXPECT_EQ(read(configDir() / keptName), original);
    EXPECT_EQ(read(configDir() / ("menu-layouts.json.bak-decodefail-" + stampNow())), "earlier");
    // Only the new card is in the file now; the old ones survive just in the copy kept aside.
    EXPECT_EQ(platform::parseJson(*read(layoutsFile())).size(), 1u);
    runUntilIdle();
    EXPECT_TRUE(log().contains("[LAYOUTS] menu-layouts.json could not be read — kept as " +
                               keptName + " before it is replaced"));

    layouts.save("Again", "window", {});
    // The two files are the planted "earlier" one and the "-2" copy. The second save adds none,
    // because the file it replaces was written by the first save.
    EXPECT_EQ(filesStartingWith("menu-layouts.json.bak-").size(), 2u) << "kept aside once";
}

TEST_F(PillLayoutsTest, AnUnreadableFileThatCannotBeKeptAsideIsNotReplaced) {
    const std::string original = fixture("menu-layouts-one-bad-card.json");
    writeFile(layoutsFile(), original);
    PillLayouts& layouts = PillLayouts::shared();
    // Makes copying fail until the faults are cleared below, so the original cannot be kept aside
    // and the save must not touch it.
    platform::FileFaults::inject(FileOperation::copy);

    layouts.save("New", "window", {pill("A")});

    EXPECT_EQ(*read(layoutsFile()), original);
    EXPECT_EQ(layouts.all().size(), 1u) << "the card lives in memory";
    runUntilIdle();
    // The text inside the parentheses is the system's reason, so only the part before it is
    // compared.
    EXPECT_FALSE(log()
                     .startingWith("[LAYOUTS] menu-layouts.json could not be read and could not "
                                   "be kept aside (")
                     .empty());

    platform::FileFaults::clear();
    // With copying possible again, this save first keeps the original aside and then writes both
    // cards: "New", which had lived only in memory, and "Later".
    layouts.save("Later", "window", {});
    EXPECT_EQ(filesStartingWith("menu-layouts.json.bak-decodefail-").size(), 1u);
    EXPECT_EQ(platform::parseJson(*read(layoutsFile())).size(), 2u);
}

TEST_F(PillLayoutsTest, ListingIsExactNewestFirstAndStableForEqualDates) {
    PillLayouts& layouts = PillLayouts::shared();
    const std::string scope = "window#0B8D2A5C-1F1E-4C77-9D5A-2E8A7C1B9F00";
    MenuLayout a = layouts.save("A", scope, {});
    advance(10);
    MenuLayout b = layouts.save("B", scope, {});
    MenuLayout c = layouts.save("C", scope, {});  // the same moment as B
    // The same id in lower case counts as a different scope, because scopes are compared as exact
    // text; this card must not appear in the listing.
    layouts.save("lower", "window#0b8d2a5c-1f1e-4c77-9d5a-2e8a7c1b9f00", {});

    std::vector<std::string> names;
    for (const MenuLayout& card : layouts.layouts(scope)) names.push_back(card.name);
    // B and C share one date and keep the order in which they were saved; A is ten seconds older
    // and comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_TRUE(layouts.layouts("deck").empty());
    EXPECT_EQ(layouts.layout(c.id), c);
    EXPECT_FALSE(layouts.layout(platform::Uuid::random()).has_value());
}

TEST_F(PillLayoutsTest, PublishCountTicksOncePerChange) {
    PillLayouts& layouts = PillLayouts::shared();
    // Fetched before the first save so that counting starts at 0; each of the two saves then adds
    // one.
    PublishCount& count = layouts.publishCount();
    EXPECT_EQ(&count, &layouts.publishCount()) << "created once";
    EXPECT_EQ(count.value(), 0);
    layouts.save("A", "window", {});
    layouts.save("B", "window", {});
    EXPECT_EQ(count.value(), 2);
}

// Cards saved before menus had layers, as an old menu-layouts.json holds them.
std::string oldCards() {
    platform::Json cards = platform::Json::array();
    // Captures the array by reference, so each call appends one card. Five of the six scopes name
    // a menu only; the last already names a layer after "#" and needs no change.
    auto card = [&](const char* id, const char* name, const std::string& scope) {
        cards.push_back({{"id", id},
                         {"name", name},
                         {"scope", scope},
                         {"savedAt", 790000000.0},
                         {"slices", platform::Json::array()}});
    };
    card("11111111-1111-4111-8111-111111111111", "Focus", "universal:Work");
    card("22222222-2222-4222-8222-222222222222", "Gone layer", "universal:Nope");
    card("33333333-3333-4333-8333-333333333333", "Deck", "controldeck");
    card("44444444-4444-4444-8444-444444444444", "Browser", "ctx:com.apple.Safari");
    card("55555555-5555-4555-8555-555555555555", "Lost app", "ctx:com.example.gone");
    card("66666666-6666-4666-8666-666666666666", "Current",
         "window#0B8D2A5C-1F1E-4C77-9D5A-2E8A7C1B9F00");
    return platform::writeJsonCompact(cards);
}

class PillLayoutsAdoptionTest : public PillLayoutsTest {
protected:
    // Looks a card up by its name, which is unique among the old cards. A missing card yields a
    // text that matches no scope, so the comparison fails with a readable message.
    std::string scopeOf(const char* name) {
        for (const MenuLayout& card : PillLayouts::shared().all())
            if (card.name == name) return card.scope;
        return "(no card)";
    }
    // Builds the expected scope from the loaded configuration, as the layers' ids are not known in
    // advance. The menu and position must exist, since at() throws otherwise.
    std::string layerScope(const std::string& menu, std::size_t position) {
        const auto& layers = store().config().menus.at(menu).layers;
        return menu + "#" + layers.at(position).id.toString();
    }
    std::vector<std::string> layoutLines() {
        runUntilIdle();
        return log().startingWith("[LAYOUTS]");
    }
};

TEST_F(PillLayoutsAdoptionTest, AnAcceptedMoveGivesMenuScopesTheirLayer) {
    const std::string cards = oldCards();
    writeFile(layoutsFile(), cards);
    writeConfig(fixture("config-legacy.json"));
    store().load();
    ASSERT_FALSE(store().saveLatchedOff());

    const auto& universal = store().config().menus.at("universal").layers;
    // Finds the layer by name rather than assuming its position. If there is none, the index ends
    // at size() and the ASSERT below stops the test before it is used.
    std::size_t work = 0;
    while (work < universal.size() && universal[work].name != "Work") ++work;
    ASSERT_LT(work, universal.size());
    EXPECT_EQ(scopeOf("Focus"), layerScope("universal", work));
    EXPECT_EQ(scopeOf("Gone layer"), layerScope("universal", 0))
        << "a missing name: the first layer";
    // The old scope word "controldeck" becomes the menu key "deck" on the way.
    EXPECT_EQ(scopeOf("Deck"), layerScope("deck", 0));
    EXPECT_EQ(scopeOf("Browser"), layerScope("ctx:com.apple.Safari", 0));
    // No menu exists for this app, so there is no layer to name; the card keeps its old scope
    // instead of being dropped.
    EXPECT_EQ(scopeOf("Lost app"), "ctx:com.example.gone");
    EXPECT_EQ(scopeOf("Current"), "window#0B8D2A5C-1F1E-4C77-9D5A-2E8A7C1B9F00");

    EXPECT_EQ(read(configDir() / ("menu-layouts.json.bak-layers-" + stampNow())), cards);
    // The first card in the file is still "Focus", and its new scope has reached the disk, not
    // just memory.
    EXPECT_EQ(platform::parseJson(*read(layoutsFile()))[0]["scope"], scopeOf("Focus"));
    const auto lines = layoutLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[LAYOUTS] 'Focus' universal:Work → " + scopeOf("Focus")),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[LAYOUTS] 'Lost app' ctx:com.example.gone — its menu is gone; the card is "
                        "kept as it is"),
              lines.end());
    // The four are Focus, Gone layer, Deck and Browser. Lost app has no menu, and Current named
    // its layer already.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "[LAYOUTS] 4 card scope(s) now name their layer"),
        lines.end());
}

TEST_F(PillLayoutsAdoptionTest, CardsWaitUntilTheMenusHaveLoaded) {
    const std::string cards = oldCards();
    writeFile(layoutsFile(), cards);
    // The store is never loaded in this test, so there are no layers to map to. Reading the cards
    // must leave their scopes, and the file, as they are.
    EXPECT_EQ(scopeOf("Focus"), "universal:Work");
    EXPECT_EQ(layoutLines(), std::vector<std::string>{
                                 "[LAYOUTS] 5 card(s) still carry a menu scope — waiting for the "
                                 "menus to load"});
    EXPECT_EQ(*read(layoutsFile()), cards);
    EXPECT_TRUE(filesStartingWith("menu-layouts.json.bak-").empty());
}

TEST_F(PillLayoutsAdoptionTest, AFailedBackupKeepsEveryOldScope) {
    const std::string cards = oldCards();
    writeFile(layoutsFile(), cards);
    // A file under the backup's exact name makes the backup fail, and without a backup no scope
    // may be rewritten.
    writeFile(configDir() / ("menu-layouts.json.bak-layers-" + stampNow()), "taken");
    writeConfig(fixture("config-legacy.json"));
    store().load();

    EXPECT_EQ(scopeOf("Focus"), "universal:Work");
    EXPECT_EQ(*read(layoutsFile()), cards);
    const auto lines = layoutLines();
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("[LAYOUTS] backup FAILED (", 0), 0u);
    EXPECT_NE(lines.back().find(") — the cards keep their old scopes"), std::string::npos);
}

TEST_F(PillLayoutsAdoptionTest, CardsThatNameTheirLayerAreLeftAlone) {
    RadialConfig config;
    config.launcherSeeded = true;
    writeConfig(config);
    store().load();
    PillLayouts::shared().save("Current", "window#0B8D2A5C-1F1E-4C77-9D5A-2E8A7C1B9F00", {});
    const std::string written = *read(layoutsFile());

    // Called directly with the file's own text. The one card already has a "#" scope, so there is
    // nothing to change, hence no rewrite and no backup.
    PillLayouts::shared().adoptLayerScopes(written);
    EXPECT_EQ(*read(layoutsFile()), written);
    EXPECT_TRUE(filesStartingWith("menu-layouts.json.bak-").empty());
}

}  // namespace
}  // namespace kestramond
