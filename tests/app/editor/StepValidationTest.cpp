// The rules about steps behind the editor's save: a sequence step's check by kind, and when a
// save moves the first Then step up into an empty main action.

#include <gtest/gtest.h>

#include "Kestramond/editor/AddShortcutSheet.h"
#include "tests/app/editor/EditorFixture.h"

namespace kestramond::testing {
namespace {

using platform::Uuid;
using State = AddShortcutSheet::EditState;

class StepValidationTest : public EditorFixture {};

// This test verifies the sequence step check: six lower-case kinds, emptiness on the untrimmed
// value, a key that must name a key, a wait that must be a number over its whole text, a pill
// that must be a UUID.
TEST_F(StepValidationTest, SequenceStepsByKind) {
    struct Case {
        const char* kind;
        std::string value;
        bool valid;
    };
    const std::string id = Uuid::random().toString();
    std::string lower = id;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {"text", " ", true},
        {"text", "", false},
        {"type", "hello", true},
        {"type", "", false},
        {"app", "com.apple.Safari", true},
        {"app", "", false},
        {"key", "cmd+c", true},
        {"key", "cmd+nosuchkey", false},
        {"key", "", false},
        {"wait", "500", true},
        {"wait", "0.25", true},
        {"wait", "-3", true},
        {"wait", "1e3", true},
        {"wait", " 500", false},
        {"wait", "500ms", false},
        {"wait", "", false},
        {"wait", "\t5", false},
        {"pill", id, true},
        {"pill", lower, true},
        {"pill", "{" + id + "}", false},
        {"pill", "not-a-uuid", false},
        {"Wait", "500", false},
        {"TEXT", "x", false},
        {"paste", "x", false},
        {"", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddShortcutSheet::sequenceStepValid({Uuid::random(), c.kind, c.value, "front:x"}),
                  c.valid)
            << c.kind << " / '" << c.value << "'";
}

// This test verifies promotion and validity together, through the sheet: an incomplete main
// action with only complete Then steps is promoted (and valid) for kinds that take steps and are
// not list kinds, outside step mode.
TEST_F(StepValidationTest, PromotionAndValidity) {
    const SliceConfig done = editorStep("shell", "ls");
    const SliceConfig done2 = editorStep("url", "https://a.example");
    const SliceConfig open = editorStep("shell", "  ");
    struct Case {
        const char* what;
        std::string kind;
        std::string script;
        std::vector<SliceConfig> then;
        bool stepMode;
        bool promotes;
        bool valid;
    };
    const Case cases[] = {
        {"launch without app, two done", "launch", "", {done, done2}, false, true, true},
        {"launch without app, one open", "launch", "", {done, open}, false, false, false},
        {"launch without app, no steps", "launch", "", {}, false, false, false},
        {"url complete, steps done", "url", "https://b.example", {done}, false, false, true},
        {"hotkey lists actions", "hotkey", "", {done}, false, false, false},
        {"unknown kind reads as hotkey", "frobnicate", "", {done}, false, false, false},
        {"layout takes no steps", "layout", "", {done}, false, false, false},
        {"step mode", "url", "", {done}, true, false, false},
        {"step mode ignores open steps", "url", "https://c.example", {open}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddShortcutSheet s;
        s.stepMode = c.stepMode;
        State st = s.initialState();
        st.started = true;
        st.actionType = c.kind;
        st.script = c.script;
        st.thenSteps = c.then;
        EXPECT_EQ(s.promotesFirstStep(st), c.promotes);
        EXPECT_EQ(s.isValid(st), c.valid);
    }
}

// This test verifies the save of a launch pill without an app and two complete steps: the first
// step becomes the pill's action, the second stays its only Then step.
TEST_F(StepValidationTest, SaveMovesTheFirstStepUp) {
    std::vector<SliceConfig> saved;
    AddShortcutSheet s;
    s.onCommit = [&](const SliceConfig& p) { saved.push_back(p); };
    State st = s.initialState();
    st.started = true;
    st.actionType = "launch";
    const SliceConfig second = editorStep("url", "https://a.example");
    st.thenSteps = {editorStep("shell", "open ~/Downloads"), second};
    ASSERT_TRUE(s.saveEnabled(st));
    s.commit(st);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].actionType, "shell");
    EXPECT_EQ(saved[0].script, "open ~/Downloads");
    ASSERT_TRUE(saved[0].thenSteps);
    ASSERT_EQ(saved[0].thenSteps->size(), 1u);
    EXPECT_EQ(saved[0].thenSteps->front().id, second.id);
}

}  // namespace
}  // namespace kestramond::testing
