#include "KestramondCore/model/PresetPolicy.h"

#include <gtest/gtest.h>

#include "KestramondCore/model/ActionType.h"

namespace kestramond {
namespace {

TEST(PresetPolicy, WhichPillsTravel) {
    using Kinds = std::vector<std::string>;
    struct Case {
        const char* name;
        std::optional<std::string_view> type;
        Kinds steps;
        bool exportable;
    };
    const Case cases[] = {
        {"absent counts as a hotkey", std::nullopt, {}, true},
        {"empty does not", "", {}, false},
        {"a link", "url", {}, true},
        {"a wait", "wait", {}, true},
        {"sequence of shareable steps", "sequence", {"key", "text", "wait", "app"}, true},
        {"sequence without steps", "sequence", {}, true},
        {"sequence running a pill", "sequence", {"key", "pill"}, false},
        {"sequence step in another case", "sequence", {"Key"}, false},
        {"steps ignored for other kinds", "hotkey", {"pill"}, true},
        {"run pill", "runPill", {}, false},
        {"type text", "typeText", {}, false},
        {"go to window", "focusWindow", {}, false},
        {"shell", "shell", {}, false},
        {"not a kind", "teleport", {}, false},
        {"kind in another case", "Hotkey", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetPolicy::isExportable(c.type, c.steps), c.exportable) << c.name;

    // Every action kind is either allowed or blocked, never both.
    for (ActionType t : ActionType::allCases()) {
        bool allowed = PresetPolicy::allowedActionTypes().count(t.rawValue()) > 0;
        bool blocked = PresetPolicy::blockedActionTypes().count(t.rawValue()) > 0;
        EXPECT_NE(allowed, blocked) << t.rawValue();
    }
    EXPECT_EQ(PresetPolicy::allowedActionTypes().size(), 16u);
    EXPECT_EQ(PresetPolicy::blockedActionTypes().size(), 10u);
    EXPECT_TRUE(PresetPolicy::blockedActionTypes().count("setupContextual"));
}

TEST(PresetPolicy, Reasons) {
    struct Case {
        std::optional<std::string_view> type;
        const char* reason;
    };
    const Case cases[] = {
        {"shell", "runs a shell command"},
        {"applescript", "runs a script"},
        {"file", "points at a file on this Mac"},
        {"sequence", "a macro step is not shareable"},
        {"typeText", "types keys into the app in front"},
        {"runPill", "runs another pill of this Mac"},
        {"settings", "not shareable"},
        {std::nullopt, "not shareable"},
        {"", "not shareable"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetPolicy::reason(c.type), c.reason) << c.type.value_or("(absent)");
}

TEST(PresetPolicy, EndpointsShareOneBase) {
    const std::string& base = PresetPolicy::presetBaseURL();
    EXPECT_TRUE(base.starts_with("https://"));
    EXPECT_TRUE(base.ends_with("/"));
    EXPECT_FALSE(base.ends_with("//"));
    EXPECT_EQ(PresetPolicy::indexURL(), base + "index.json");
    EXPECT_TRUE(PresetPolicy::submitURL().starts_with("https://"));
    EXPECT_TRUE(PresetPolicy::submitURL().ends_with("/issues/new?template=preset.md"));
    EXPECT_EQ(PresetPolicy::schema, 1);
}

}  // namespace
}  // namespace kestramond
