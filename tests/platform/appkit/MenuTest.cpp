#include "Platform/appkit/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

MenuItem::Action sends(const char* selector, std::vector<std::string>& log) {
    return {selector, [&log, selector](MenuItem& sender) {
                log.push_back(std::string(selector) + " from " + sender.title());
            }};
}

// This test verifies the text a menu dumps: separators, check marks, key equivalents with their
// modifiers, alternates, the enabled rule and submenus indented below their row.
TEST(MenuTest, DumpShowsEveryRowAsTheUserSeesIt) {
    std::vector<std::string> log;
    Menu menu;
    menu.addItem("Version 1");
    menu.addSeparator();
    menu.addItem("Check", sends("check", log)).setChecked(true);
    menu.addItem("Partly", sends("partly", log)).setState(ControlState::mixed);
    auto& off = menu.addItem("Off", sends("off", log));
    off.setChecked(true);
    off.setEnabled(false);
    auto& alternate = menu.addItem("Edit JSON...", sends("editConfig", log), ",");
    alternate.setKeyEquivalentModifierMask(KeyModifiers::option | KeyModifiers::command);
    alternate.setAlternate(true);
    menu.addItem("Hyper", sends("hyper", log), "h")
        .setKeyEquivalentModifierMask(KeyModifiers::control | KeyModifiers::option |
                                      KeyModifiers::shift | KeyModifiers::command);
    auto sub = std::make_shared<Menu>("More");
    sub->addItem("Inner", sends("inner", log));
    auto deeper = std::make_shared<Menu>();
    deeper->addItem("Deepest");
    sub->addItem("Deeper").setSubmenu(deeper);
    menu.addItem("More").setSubmenu(sub);

    EXPECT_EQ(menu.dump(),
              "Version 1  (disabled)\n"
              "---\n"
              "✓ Check  → check\n"
              "- Partly  → partly\n"
              "✓ Off  (disabled)  → off\n"
              "Edit JSON...  [⌥⌘,]  (alternate)  → editConfig\n"
              "Hyper  [⌃⌥⇧⌘h]  → hyper\n"
              "More\n"
              "  Inner  → inner\n"
              "  Deeper\n"
              "    Deepest  (disabled)\n");
}

TEST(MenuTest, OnlyEnabledRowsWithAnActionSendIt) {
    std::vector<std::string> log;
    Menu menu;
    auto& plain = menu.addItem("Plain", sends("plain", log));
    auto& off = menu.addItem("Off", sends("off", log));
    off.setEnabled(false);
    auto& none = menu.addItem("None");
    auto& folder = menu.addItem("Folder");
    folder.setSubmenu(std::make_shared<Menu>());
    auto separator = MenuItem::separator();

    EXPECT_TRUE(plain.isEnabled());
    EXPECT_FALSE(off.isEnabled());
    EXPECT_FALSE(none.isEnabled());
    EXPECT_TRUE(folder.isEnabled());
    EXPECT_FALSE(separator->isEnabled());
    EXPECT_EQ(plain.keyEquivalentModifierMask(), KeyModifiers::command);
    EXPECT_EQ(plain.target(), nullptr);

    EXPECT_TRUE(plain.performAction());
    EXPECT_FALSE(off.performAction());
    EXPECT_FALSE(none.performAction());
    EXPECT_FALSE(folder.performAction());
    EXPECT_EQ(log, std::vector<std::string>{"plain from Plain"});
}

// This test verifies that an action may rebuild the menu that holds its row.
TEST(MenuTest, AnActionMayRebuildItsMenu) {
    struct Rebuilder : MenuDelegate {
        int updates = 0;
        void menuNeedsUpdate(Menu& menu) override {
            ++updates;
            menu.removeAllItems();
            menu.addItem("Rebuild", MenuItem::Action{"rebuild", [&menu](MenuItem&) { menu.update(); }});
        }
    } rebuilder;
    Menu menu;
    menu.setDelegate(&rebuilder);
    menu.update();
    ASSERT_NE(menu.item("Rebuild"), nullptr);
    EXPECT_TRUE(menu.item("Rebuild")->performAction());
    EXPECT_EQ(rebuilder.updates, 2);
    EXPECT_EQ(menu.dump(), "Rebuild  → rebuild\n");
    EXPECT_EQ(menu.item("Missing"), nullptr);
}

}  // namespace
}  // namespace platform
