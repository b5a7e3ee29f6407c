/*
 * Checks how LaunchOptions turns an argument list into choices and a menu scan into printable
 * lines. Its functions are called directly on literal values, so no fixture or launched
 * application is needed. Much of the weight is on telling an absent option from one with a missing
 * or unknown value.
 */
#include <gtest/gtest.h>

#include "Kestramond/app/LaunchOptions.h"

namespace kestramond {
namespace {

TEST(LaunchOptions, SettingsTabMatchesTitleOrCaseNameIgnoringCase) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Kept apart from the tab because an empty tab has two meanings: "--tab nothing" gives
        // true with no tab, while a list without a usable --tab gives false.
        bool given;
        std::optional<SettingsTab> tab;
    } cases[] = {
        {"sidebar title", {"K", "--settings", "--tab", "look"}, true, SettingsTab::appearance},
        {"case name", {"K", "--settings", "--tab", "appearance"}, true, SettingsTab::appearance},
        {"upper case", {"K", "--settings", "--tab", "LOOK"}, true, SettingsTab::appearance},
        {"suggestions", {"K", "--tab", "Suggestions"}, true, SettingsTab::recommendations},
        {"unknown name clears", {"K", "--settings", "--tab", "nothing"}, true, std::nullopt},
        {"--tab last is ignored", {"K", "--settings", "--tab"}, false, std::nullopt},
        {"no --tab", {"K", "--settings"}, false, std::nullopt},
        {"first --tab counts", {"K", "--tab", "debug", "--tab", "look"}, true, SettingsTab::debug},
    };
    for (const auto& c : cases) {
        auto choice = LaunchOptions::settingsTab(c.args);
        EXPECT_EQ(choice.given, c.given) << c.name;
        EXPECT_EQ(choice.tab, c.tab) << c.name;
    }
}

TEST(LaunchOptions, ValueAfterFlagNeedsAFollowingArgument) {
    EXPECT_EQ(LaunchOptions::valueAfter({"K", "--snap-cards", "/tmp/out"}, "--snap-cards"), "/tmp/out");
    EXPECT_EQ(LaunchOptions::valueAfter({"K", "--snap-cards"}, "--snap-cards"), std::nullopt);
    // With the flag given twice the first value is returned, so "a" and not "b".
    EXPECT_EQ(LaunchOptions::valueAfter({"K", "--dump-menuscan", "a", "--dump-menuscan", "b"},
                                        "--dump-menuscan"),
              "a");
}

// Names match exactly, unlike the settings tabs: "x11" is accepted and "X11" is invalid. A flag
// with no value is invalid too; automatic is the result when the flag is absent.
TEST(LaunchOptions, DesktopIsForcedByNameOnly) {
    using D = LaunchOptions::Desktop;
    struct Case {
        std::vector<std::string> args;
        D desktop;
    } cases[] = {
        {{"K"}, D::automatic},
        {{"K", "--desktop", "sim"}, D::sim},
        {{"K", "--settings", "--desktop", "x11"}, D::x11},
        {{"K", "--desktop", "X11"}, D::invalid},
        {{"K", "--desktop", "wayland"}, D::wayland},
        {{"K", "--desktop", "Wayland"}, D::invalid},
        {{"K", "--desktop"}, D::invalid},
    };
    // The last argument labels a failure, so each list needs at least one element.
    for (const auto& c : cases) EXPECT_EQ(LaunchOptions::desktop(c.args), c.desktop) << c.args.back();
}

TEST(LaunchOptions, MenuScanLines) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // No list at all means the application is not running; an empty list, as in the next check,
    // means it was scanned and had no shortcuts, which gives a heading with a count of 0.
    EXPECT_EQ(LaunchOptions::menuScanLines("com.example.gone", std::nullopt),
              std::vector<std::string>{"com.example.gone: not running"});
    EXPECT_EQ(LaunchOptions::menuScanLines("com.example.empty", Entries{}),
              std::vector<std::string>{"0 named shortcuts in com.example.empty:"});
    // Passed as b, a, c and expected back as a, b, c, so the lines come out sorted and not in scan
    // order.
    Entries three{{"cmd+b", "Bold"}, {"cmd+a", "All"}, {"cmd+c", "Copy"}};
    EXPECT_EQ(LaunchOptions::menuScanLines("com.apple.TextEdit", three),
              (std::vector<std::string>{"3 named shortcuts in com.apple.TextEdit:",
                                        "  cmd+a  All", "  cmd+b  Bold", "  cmd+c  Copy"}));
}

}  // namespace
}  // namespace kestramond
