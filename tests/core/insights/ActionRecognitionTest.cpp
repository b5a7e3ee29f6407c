// Recognising a recording, and the chord and app-name texts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/insights/ActionRecognition.h"

namespace kestramond {
namespace {

// The braces fill the fields by position: chord, app, title, then the flag that marks an app
// switch, which is false for a chord.
ActionObservation chordIn(const std::string& chord, const std::string& app,
                          std::optional<std::string> title = std::nullopt) {
    return {chord, app, std::move(title), false};
}
// A switch has neither chord nor title, and its app may be missing.
ActionObservation switchTo(std::optional<std::string> app) { return {std::nullopt, std::move(app), std::nullopt, true}; }

// The number of chords decides the proposal. Exactly one gives a hotkey for that chord's own app,
// whatever switches surround it, labelled with the menu title or, if that is missing or empty,
// with the chord's glyphs. No chord but a last switch that names an app gives a launch. Other
// recordings with a chord or a switch give a draft without a kind, labelled by the chord count and
// the last app. With neither chord nor switch there is no proposal.
TEST(ActionRecognitionTest, ARecordingBecomesOneProposal) {
    const std::string safari = "com.apple.Safari";
    struct Case {
        const char* name;
        std::vector<ActionObservation> observed;
        std::optional<RecognisedAction> expected;
    } cases[] = {
        {"one chord with its menu title", {chordIn("cmd+t", safari, "New Tab")},
         RecognisedAction{"hotkey", "New Tab", "cmd+t", safari}},
        {"one chord without a title", {chordIn("cmd+t", safari)},
         RecognisedAction{"hotkey", "⌘T", "cmd+t", safari}},
        {"an empty title", {chordIn("cmd+t", safari, "")},
         RecognisedAction{"hotkey", "⌘T", "cmd+t", safari}},
        {"switches around one chord",
         {switchTo("com.a"), chordIn("cmd+t", safari), switchTo("com.b")},
         RecognisedAction{"hotkey", "⌘T", "cmd+t", safari}},
        {"switches only", {switchTo("com.a"), switchTo(safari)},
         RecognisedAction{"launch", "Safari", "", safari}},
        {"two chords", {chordIn("cmd+t", safari), chordIn("cmd+l", safari)},
         RecognisedAction{std::nullopt, "2 steps in Safari", "", std::nullopt}},
        {"the last observation names the app",
         {chordIn("cmd+t", safari), chordIn("cmd+l", safari), switchTo("com.apple.finder")},
         RecognisedAction{std::nullopt, "2 steps in Finder", "", std::nullopt}},
        {"a last switch without an app", {switchTo("com.a"), switchTo(std::nullopt)},
         RecognisedAction{std::nullopt, "0 steps", "", std::nullopt}},
        {"a title alone", {{std::nullopt, safari, "New Tab", false}}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ActionRecognition::recognise(c.observed), c.expected) << c.name;
    // Two chords cannot become one hotkey, so the proposal must report itself as a draft.
    EXPECT_TRUE(ActionRecognition::recognise({chordIn("cmd+t", safari), chordIn("cmd+l", safari)})
                    ->isDraft());
}

TEST(ActionRecognitionTest, ChordGlyphsAndAppNames) {
    struct Case {
        // Modifier names turn into glyphs whatever their case, and both short and long names work.
        // An unknown modifier such as hyper leaves no trace. The key has each word capitalised, so
        // "page down" becomes "Page Down", and a chord of modifiers alone is valid.
        const char* chord;
        const char* glyphs;
    } chords[] = {
        {"ctrl+alt+shift+cmd+k", "⌃⌥⇧⌘K"}, {"cmd+return", "⌘Return"}, {"cmd+pageup", "⌘Pageup"},
        {"cmd+f12", "⌘F12"},               {"ctrl+alt", "⌃⌥"},        {"hyper+k", "K"},
        {"Control+Option+x", "⌃⌥X"},       {"caps+cmd+page down", "⇪⌘Page Down"},
    };
    for (const Case& c : chords) EXPECT_EQ(ActionRecognition::prettyChord(c.chord), c.glyphs) << c.chord;
    // The name is the last non-empty part between dots with its first letter raised. The trailing
    // dot of "com.example." is therefore skipped and gives "Example", and an empty id stays empty.
    EXPECT_EQ(ActionRecognition::appName("com.apple.finder"), "Finder");
    EXPECT_EQ(ActionRecognition::appName("notes"), "Notes");
    EXPECT_EQ(ActionRecognition::appName("com.example."), "Example");
    EXPECT_EQ(ActionRecognition::appName(""), "");
    EXPECT_EQ(ActionRecognition::draftLabel({"cmd+a"}, std::nullopt), "1 steps");
}

}  // namespace
}  // namespace kestramond
