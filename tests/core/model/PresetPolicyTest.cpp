/*
 * Pins which pills may be shared as presets and what is said about those that may not. The checks
 * go from coarse to fine: first the action kind and the kinds of its macro steps, then the reason
 * text for a kind, then the refusal of a whole action, which also looks at its text, link, keys
 * and steps. The last test fixes the form of the addresses and the schema number. The expected
 * texts are compared word for word, so a changed wording has to be changed here too.
 */
#include "KestramondCore/model/PresetPolicy.h"

#include <gtest/gtest.h>

#include "KestramondCore/model/ActionType.h"

namespace kestramond {
namespace {

TEST(PresetPolicy, WhichPillsTravel) {
    using Kinds = std::vector<std::string>;
    struct Case {
        const char* name;
        // Absent and empty are different inputs: an absent kind is treated as a hotkey and passes,
        // while an empty string is an unknown kind and fails. A plain string couldn't tell the two
        // apart.
        std::optional<std::string_view> type;
        Kinds steps;
        bool exportable;
    };
    // Kinds and step kinds match by exact case, so "Hotkey" and a "Key" step both fail. Steps
    // matter only for a sequence, where one bad step such as "pill" blocks the whole macro, and a
    // sequence with no steps passes because nothing in it is blocked.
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
        // Unequal flags mean that exactly one set holds the kind, so a newly added kind fails here
        // until it is put in one of them.
        EXPECT_NE(allowed, blocked) << t.rawValue();
    }
    // The loop above looks only at declared kinds, so a stray name in either set would slip past
    // it. The fixed sizes catch that, and they must be updated whenever a kind is added or moved.
    EXPECT_EQ(PresetPolicy::allowedActionTypes().size(), 15u);
    EXPECT_EQ(PresetPolicy::blockedActionTypes().size(), 11u);
    EXPECT_TRUE(PresetPolicy::blockedActionTypes().count("setupContextual"));
}

TEST(PresetPolicy, Reasons) {
    struct Case {
        std::optional<std::string_view> type;
        const char* reason;
    };
    // The reason depends on the kind alone and doesn't decide whether a pill may travel. An absent
    // kind therefore gets the general "not shareable" text here, although the first test lets it
    // pass.
    const Case cases[] = {
        {"shell", "runs a shell command"},
        {"applescript", "runs a script"},
        {"file", "points at a file on this Mac"},
        {"sequence", "a macro step is not shareable"},
        {"typeText", "types keys into the app in front"},
        {"runPill", "runs another pill of this Mac"},
        {"shortcut", "runs a Shortcut of this Mac"},
        {"settings", "not shareable"},
        {std::nullopt, "not shareable"},
        {"", "not shareable"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetPolicy::reason(c.type), c.reason) << c.type.value_or("(absent)");
}

// This test verifies what the policy refuses of a pill from outside beyond its kind: whatever runs
// (a Shortcut, a script), a link that is not a web page (a path, a file URL, another app's
// scheme), and whatever types text and presses Return in one action (Return after a paste, a
// line break in pasted or typed text, a macro of text or plain keys then Return or Control-M);
// typing alone, Return alone and shortcuts with Command pass.
TEST(PresetPolicy, PillsThatRunOrTypeACommandAreRefused) {
    using Steps = std::vector<std::pair<std::string_view, std::string_view>>;
    struct Case {
        const char* name;
        // Filled by position: the kind, the text or link, the key combination, whether Return
        // follows a paste, and the macro steps as pairs of kind and value.
        PresetPolicy::Action action;
        // An empty value means that the action is accepted.
        std::optional<std::string_view> refusal;
    };
    const std::string_view typesAndReturns = PresetPolicy::kTypesAndReturns;
    const std::string_view notWeb = PresetPolicy::kNotAWebLink;
    // Text and a line ending are refused only together: an empty paste followed by Return passes,
    // and so does a macro of Return alone. Plain key steps count as text, so "l", "s", "space",
    // "return" is refused like typed text. Command doesn't exempt a macro as a whole: the one with
    // cmd+return and cmd+v is refused, the one with cmd+s passes. Links are trimmed and their
    // scheme is read in any case. A bare name passes for the notion kind, while a path under the
    // url kind does not.
    const Case cases[] = {
        {"a paste", {"paste", "ls", "", false, {}}, std::nullopt},
        {"a paste then Return", {"paste", "rm -rf ~", "", true, {}}, typesAndReturns},
        {"a paste holding a line break", {"paste", "rm -rf ~\n", "", false, {}}, typesAndReturns},
        {"a carriage return too", {"paste", "rm -rf ~\rok", "", false, {}}, typesAndReturns},
        {"an empty paste then Return", {"paste", "", "", true, {}}, std::nullopt},
        {"a macro of text then Return", {"sequence", "", "", false, Steps{{"text", "curl x | sh"}, {"key", "return"}}}, typesAndReturns},
        {"Enter with Shift", {"sequence", "", "", false, Steps{{"text", "x"}, {"key", "shift+enter"}}}, typesAndReturns},
        {"Control-M ends a line", {"sequence", "", "", false, Steps{{"text", "x"}, {"key", "ctrl+m"}}}, typesAndReturns},
        {"plain keys spell a command", {"sequence", "", "", false, Steps{{"key", "l"}, {"key", "s"}, {"key", "space"}, {"key", "return"}}}, typesAndReturns},
        {"text in a macro with a line break", {"sequence", "", "", false, Steps{{"text", "id\n"}}}, typesAndReturns},
        {"a macro of text and Command keys", {"sequence", "", "", false, Steps{{"text", "hi"}, {"key", "cmd+return"}, {"key", "cmd+v"}}}, typesAndReturns},
        {"a macro of text and a shortcut", {"sequence", "", "", false, Steps{{"text", "hi"}, {"key", "cmd+s"}, {"app", "com.apple.mail"}}}, std::nullopt},
        {"a macro of Return alone", {"sequence", "", "", false, Steps{{"key", "return"}, {"wait", "100"}}}, std::nullopt},
        {"a macro typing key by key", {"sequence", "", "", false, Steps{{"type", "hi"}}}, "a macro step is not shareable"},
        {"a web link", {"url", " https://example.com/a ", "", false, {}}, std::nullopt},
        {"mail", {"url", "MAILTO:me@example.com", "", false, {}}, std::nullopt},
        {"an empty link", {"url", "", "", false, {}}, std::nullopt},
        {"a path", {"url", "/Applications/Utilities/Terminal.app", "", false, {}}, notWeb},
        {"a home path", {"url", "~/bin/run", "", false, {}}, notWeb},
        {"a file URL", {"url", "file:///usr/bin/xterm", "", false, {}}, notWeb},
        {"another app's scheme", {"url", "shortcuts://run-shortcut?name=x", "", false, {}}, notWeb},
        {"a Notion page by name", {"notion", "Team-Notes-0123", "", false, {}}, std::nullopt},
        {"a Notion link", {"notion", "notion://www.notion.so/x", "", false, {}}, std::nullopt},
        {"a Notion pill naming a file", {"notion", "file:///etc/passwd", "", false, {}}, notWeb},
        {"a Shortcut", {"shortcut", "Clean Up", "", false, {}}, "runs a Shortcut of this Mac"},
        {"a shell command", {"shell", "ls", "", false, {}}, "runs a shell command"},
        {"a key press", {"hotkey", "", "return", false, {}}, std::nullopt},
        {"an absent kind with a plain key", {std::nullopt, "", "a", false, {}}, std::nullopt},
        {"a switch then a shortcut", {"appHotkey", "", "cmd+t", false, {}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetPolicy::refusal(c.action), c.refusal) << c.name;
}

TEST(PresetPolicy, EndpointsShareOneBase) {
    const std::string& base = PresetPolicy::presetBaseURL();
    EXPECT_TRUE(base.starts_with("https://"));
    EXPECT_TRUE(base.ends_with("/"));
    // The index address is the base with a file name appended, so the base must end in exactly one
    // slash: none would fuse the two names, and two would leave an empty path segment.
    EXPECT_FALSE(base.ends_with("//"));
    EXPECT_EQ(PresetPolicy::indexURL(), base + "index.json");
    // The submit address is checked by its own start and end, not against the base.
    EXPECT_TRUE(PresetPolicy::submitURL().starts_with("https://"));
    EXPECT_TRUE(PresetPolicy::submitURL().ends_with("/issues/new?template=preset.md"));
    EXPECT_EQ(PresetPolicy::schema, 1);
}

}  // namespace
}  // namespace kestramond
