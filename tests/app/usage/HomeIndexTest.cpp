// The home index: where each configured pill lives, by id, identity, script and hotkey, and which
// pills sit in the menu being arranged.

#include <gtest/gtest.h>

#include "Kestramond/usage/HomeIndex.h"
#include "Kestramond/usage/LibraryIdentity.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "LibraryFixture.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

class HomeIndexTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        put("history.json", "[]");
        desktop().launch({0, "com.example.editor", "Editor", "", ""});
    }
    static std::string where(const std::optional<PillHome>& home) {
        return home ? home->title() : "nowhere";
    }
};

// This test verifies the lookups: the first home met wins (universal before window before the
// context menus), the id before the identity, an alternative found with its carrier's home,
// scripts kept exactly, hotkeys by their chord.
TEST_F(HomeIndexTest, FirstHomeMetWinsForEveryKey) {
    SliceConfig shot = libPill("Shot", "hotkey");
    shot.hotkey = "cmd+shift+4";
    SliceConfig link = libPill("Docs", "url", "https://docs.example");
    link.setAltAction([] {
        SliceConfig alt = libPill("Alt", "url", "https://alt.example");
        alt.hotkey = "ctrl+k";
        return alt;
    }());
    SliceConfig odd = libPill("Odd", "hotkey");
    odd.hotkey = "Hyper-Thing";
    SliceConfig shotInWindow = shot;  // the same pill again: same id, other home
    SliceConfig shotCopy = shot;
    shotCopy.id = platform::Uuid::random();
    useMenus({
        {"ctx:com.example.editor", libMenu({{"", {shotCopy}}})},
        {"window", libMenu({{"", {libPill("w", "url"), shotInWindow}}})},
        {"universal", libMenu({{"", {shot, link, odd}}})},
    });
    const HomeIndex index(ConfigManager::shared().config(), [](const PillHome&) { return false; });

    EXPECT_EQ(where(index.home(shotInWindow)), "Main · slot 1") << "the first occurrence of an id";
    EXPECT_EQ(where(index.home(shotCopy)), "Editor · Context menu · slot 1") << "by its own id";
    SliceConfig third = shot;
    third.id = platform::Uuid::random();
    third.icon = "camera";
    EXPECT_EQ(where(index.home(third)), "Main · slot 1") << "by identity, first in walk order";
    EXPECT_EQ(where(index.home(libPill("unknown", "url"))), "nowhere");

    EXPECT_EQ(where(index.home(*link.altAction())), "Main · slot 2") << "an alternative by its id";
    SliceConfig altCopy = *link.altAction();
    altCopy.id = platform::Uuid::random();
    EXPECT_EQ(where(index.home(altCopy)), "Main · slot 2") << "and by its identity";
    ASSERT_TRUE(index.byScript.contains("https://alt.example"));
    EXPECT_EQ(index.byScript.at("https://alt.example").slot, 2);
    EXPECT_FALSE(index.byScript.contains("https://docs.example "));
    EXPECT_FALSE(index.byScript.contains("https://DOCS.example"));
    EXPECT_EQ(index.byHotkey.at(RecommendationEngine::normalized("shift+cmd+4")).slot, 1);
    EXPECT_EQ(index.byHotkey.at(RecommendationEngine::normalized("ctrl+k")).slot, 2);
    EXPECT_EQ(index.byHotkey.at("hyper-thing").slot, 3) << "an unparsed hotkey, lower-cased";
    EXPECT_EQ(index.byHotkey.count(""), 0u);
    EXPECT_TRUE(index.identitiesHere.empty());
}

// This test verifies "here": the menu named by the published arrange context, never before one
// is published; only carriers enter, their alternatives never.
TEST_F(HomeIndexTest, HereIsTheMenuTheArrangeContextNames) {
    SliceConfig mail = libPill("Mail", "launch");
    mail.setAltAction(libPill("Compose", "hotkey"));
    SliceConfig notes = libPill("Notes", "launch");
    useMenus({
        {"universal", libMenu({{"", {mail}}, {"Work", {notes}}})},
        {"window", libMenu({{"", {libPill("Tile", "window", "left-half")}}})},
    });
    EXPECT_TRUE(HomeIndex::makeHomeIndex().identitiesHere.empty()) << "no context published yet";
    const PillHome mainHome{{PillHome::Menu::Kind::universal, ""}, 1, "", 1, std::nullopt};
    EXPECT_FALSE(HomeIndex::isHere(mainHome));

    PillLibrary::ArrangeContext context;
    context.menu = "Main";
    library().context = context;
    EXPECT_TRUE(HomeIndex::isHere(mainHome));
    EXPECT_EQ(HomeIndex::makeHomeIndex().identitiesHere, std::set<std::string>{libraryIdentity(mail)});

    context.menu = "Work";
    library().context = context;
    EXPECT_FALSE(HomeIndex::isHere(mainHome));
    EXPECT_EQ(HomeIndex::makeHomeIndex().identitiesHere, std::set<std::string>{libraryIdentity(notes)});

    std::vector<std::string> all;
    for (const HomeIndex::MenuSlice& s : HomeIndex::allConfigSlices()) all.push_back(s.menu + ":" + s.slice.label);
    EXPECT_EQ(all, (std::vector<std::string>{"Main:Mail", "Work:Notes", "Window:Tile"}));
}

TEST_F(HomeIndexTest, AnEmptyConfigurationKnowsNothing) {
    useMenus({});
    const HomeIndex index = HomeIndex::makeHomeIndex();
    EXPECT_TRUE(index.byID.empty() && index.byIdentity.empty() && index.byScript.empty() &&
                index.byHotkey.empty() && index.identitiesHere.empty());
    EXPECT_FALSE(index.home(libPill("Mail", "launch")));
    EXPECT_TRUE(HomeIndex::allConfigSlices().empty());
}

}  // namespace
}  // namespace kestramond::testing
