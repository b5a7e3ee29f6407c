/*
 * Checks the static rules that steps and pills follow when run: whether a condition holds, how
 * long a gap lasts, which app a step addresses, when a chain loops, when undo is allowed, how old
 * steps convert and when a key may be sent. Most tests are tables of inputs and expected results
 * fed to one function, so a new rule usually means a new row. StepChain is the exception in style:
 * entering returns a new chain to be used for the next call. The tests share no state and need no
 * order among them.
 */
#include "KestramondCore/model/MacroSteps.h"

#include <gtest/gtest.h>

#include "KestramondCore/model/StepCondition.h"
#include "tests/core/model/TestPill.h"

namespace kestramond {
namespace {

using A = ActionType;
using testing::uid;

// A condition is a prefix plus a bundle id, both compared with case. Text without a known prefix
// holds, so the step is not blocked: "Front:com.b" passes with com.a in front, where a case-blind
// prefix match would have failed it.
TEST(StepCondition, HoldsAndBundle) {
    // An empty optional means the frontmost app is not known. Then front fails and notfront holds,
    // since neither can match.
    const std::optional<std::string_view> nobody;
    struct Case {
        const char* name;
        std::optional<std::string_view> condition;
        std::optional<std::string_view> frontmost;
        bool holds;
    };
    const Case cases[] = {
        {"no condition", std::nullopt, nobody, true},
        {"empty condition", "", "com.a", true},
        {"front, in front", "front:com.a", "com.a", true},
        {"front, other app", "front:com.a", "com.b", false},
        {"front, nobody known", "front:com.a", nobody, false},
        {"front, other case", "front:com.a", "com.A", false},
        {"notfront, in front", "notfront:com.a", "com.a", false},
        {"notfront, other app", "notfront:com.a", "com.b", true},
        {"notfront, nobody known", "notfront:com.a", nobody, true},
        {"unknown condition", "whenever", "com.a", true},
        {"prefix in another case", "Front:com.b", "com.a", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepCondition::holds(c.condition, c.frontmost), c.holds) << c.name;

    EXPECT_EQ(StepCondition::front("com.a"), "front:com.a");
    EXPECT_EQ(StepCondition::notFront("com.a"), "notfront:com.a");
    // bundle undoes front and notFront. A bare "front:" yields an empty string, which differs from
    // the nullopt given for a missing or unrecognised condition.
    EXPECT_EQ(StepCondition::bundle(StepCondition::notFront("com.a")), "com.a");
    EXPECT_EQ(StepCondition::bundle("front:"), "");
    EXPECT_EQ(StepCondition::bundle(std::nullopt), std::nullopt);
    EXPECT_EQ(StepCondition::bundle("whenever"), std::nullopt);
}

TEST(StepTiming, GapsByKind) {
    // Gaps are in seconds. Typing costs 0.15 plus 0.012 for each character, so ten characters give
    // 0.15 + 0.12 = 0.27. The emoji with its skin tone counts as one character and é as another,
    // giving 0.15 + 0.024 = 0.174. A wait value is read as milliseconds, and negative,
    // non-numeric, space-led, infinite, NaN or overflowing text gives 0 instead of a stalled or
    // undefined pause.
    struct Case {
        A kind;
        const char* value;
        double gap;
    };
    const Case cases[] = {
        {A::hotkey, "cmd+c", 0.12},
        {A::shell, "ls", 0.12},
        {A::system, "mute", 0.12},
        {A::paste, "hello", 0.3},
        {A::runPill, "", 0.3},
        {A::launch, "com.a", 0.35},
        {A::focusWindow, "", 0.35},
        {A::appSystem, "", 0.35},
        {A::typeText, "", 0.15},
        {A::typeText, "0123456789", 0.27},
        {A::typeText, "👍🏽é", 0.174},  // characters, not bytes
        {A::wait, "500", 0.5},
        {A::wait, "-20", 0},
        {A::wait, "half a second", 0},
        {A::wait, " 500", 0},
        {A::wait, "inf", 0},
        {A::wait, "nan", 0},
        {A::wait, "1e999", 0},
    };
    // The sums are not exact in binary floating point, hence the tolerance. A NaN result would
    // still fail, because no comparison with NaN is true.
    for (const auto& c : cases)
        EXPECT_NEAR(StepTiming::gap(c.kind, c.value), c.gap, 1e-12)
            << c.kind.rawValue() << " " << c.value;

    // Collecting over allCases makes a newly added kind show up here if it brings an app forward,
    // and fixes the order of the list as well.
    std::vector<A> forward;
    for (A t : A::allCases())
        if (StepTiming::bringsForward(t)) forward.push_back(t);
    EXPECT_EQ(forward, (std::vector<A>{A::launch, A::appContext, A::appHotkey, A::appSystem,
                                       A::focusWindow}));
}

// The search runs backwards from the step before the index, over two parallel lists. For index 4,
// the paste at 3 is passed over although it has a bundle, the launch at 2 has an empty one, the
// hotkey at 1 brings nothing forward, and the launch at 0 gives "com.first". An index past the end
// behaves like one just after the last step; a negative one gives the app the pill was fired from.
TEST(StepTarget, NearestEarlierStepThatBringsAnAppForward) {
    const std::vector<A> kinds{A::launch, A::hotkey, A::launch, A::paste, A::appHotkey};
    const std::vector<std::optional<std::string>> bundles{"com.first", std::nullopt, "",
                                                          "com.pasted", "com.switch"};
    const std::optional<std::string> fire = "com.fire";
    struct Case {
        int index;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {0, fire},        {1, "com.first"},  {3, "com.first"},  // the empty launch is skipped
        {4, "com.first"}, {5, "com.switch"}, {99, "com.switch"}, {-1, fire},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepTarget::app(c.index, kinds, bundles, fire), c.expected) << c.index;
    // The bundle list may be shorter than the kinds list; the absent entries count as having no
    // bundle.
    EXPECT_EQ(StepTarget::app(2, kinds, {}, std::nullopt), std::nullopt) << "no bundles at all";
}

TEST(StepChain, RefusesALoop) {
    StepChain chain{{uid("a")}};
    EXPECT_EQ(chain.entering(uid("a")), std::nullopt);
    auto next = chain.entering(uid("b"));
    // Asserted, not expected, because the lines below dereference the result.
    ASSERT_TRUE(next);
    EXPECT_EQ(next->ids, (std::vector<platform::Uuid>{uid("a"), uid("b")}));
    // The whole chain is searched, so a to b and back to a is refused, not just a step that enters
    // itself.
    EXPECT_EQ(next->entering(uid("a")), std::nullopt);
}

TEST(PillUndo, OnlyUndoableKindsWithoutStepsAndAWindow) {
    EXPECT_TRUE(PillUndo::mayWait(A::url, 0));
    EXPECT_FALSE(PillUndo::mayWait(A::url, 1));
    EXPECT_FALSE(PillUndo::mayWait(A::paste, 0));
    EXPECT_TRUE(PillUndo::allowed(A::hotkey, 0, 2));
    // No kind may be undone with a window of 0, nor with steps present even if the window is 5.
    // Sweeping allCases extends both rules to kinds added later.
    for (A t : A::allCases()) {
        EXPECT_FALSE(PillUndo::allowed(t, 0, 0)) << t.rawValue();
        EXPECT_FALSE(PillUndo::allowed(t, 2, 5)) << t.rawValue();
    }
    EXPECT_TRUE(StepPill::opensWindows(A::launch, 0));
    EXPECT_FALSE(StepPill::opensWindows(A::launch, 1));
    EXPECT_FALSE(StepPill::opensWindows(A::appContext, 0));
}

TEST(StepSeed, KindListsAndStarts) {
    auto raw = [](std::span<const A> kinds) {
        std::vector<std::string_view> out;
        for (A t : kinds) out.push_back(t.rawValue());
        return out;
    };
    using Names = std::vector<std::string_view>;
    // Order matters in these lists. rowKinds and firstKinds hold the same six kinds but lead with
    // different ones, and listKinds is firstKinds without launch.
    EXPECT_EQ(raw(StepSeed::rowKinds()),
              (Names{"paste", "typeText", "hotkey", "wait", "launch", "runPill"}));
    EXPECT_EQ(raw(StepSeed::firstKinds()),
              (Names{"hotkey", "paste", "typeText", "wait", "launch", "runPill"}));
    EXPECT_EQ(raw(StepSeed::listKinds()),
              (Names{"hotkey", "paste", "typeText", "wait", "runPill"}));
    EXPECT_EQ(raw(StepSeed::editorKinds()),
              (Names{"appHotkey", "appSystem", "url", "shell", "shortcut", "applescript", "notion",
                     "file", "window", "system"}));
    EXPECT_EQ(StepSeed::startValue(A::wait), "500");
    EXPECT_EQ(StepSeed::startValue(A::paste), "");
    EXPECT_EQ(StepSeed::firstLabel(A::hotkey), "Shortcut");
    EXPECT_EQ(StepSeed::firstLabel(A::paste), "Paste text");
    EXPECT_EQ(StepSeed::firstLabel(A::appHotkey), "Switch + Shortcut");
}

TEST(MacroConversion, OldStepsBecomeTypedSteps) {
    using Step = MacroConversion::Step;
    struct Kind {
        const char* old;
        std::optional<A> type;
    };
    // Old names match exactly: "Key" in another case, names outside the old set and the empty
    // string have no type.
    const Kind kinds[] = {{"key", A::hotkey},    {"text", A::paste},      {"type", A::typeText},
                          {"wait", A::wait},     {"app", A::launch},      {"pill", A::runPill},
                          {"Key", std::nullopt}, {"shell", std::nullopt}, {"", std::nullopt}};
    for (const auto& k : kinds) EXPECT_EQ(MacroConversion::type(k.old), k.type) << k.old;

    EXPECT_EQ(MacroConversion::convert({}), std::nullopt);
    // A list in which nothing converts gives no result at all, the same as an empty list.
    EXPECT_EQ(MacroConversion::convert({{"Key", "cmd+c", {}}, {"beep", "", {}}}), std::nullopt);

    // "Key" has no type and is counted as dropped, so the first result is the first step that
    // converts, here the second in the list. It keeps its condition, and the rest go to following
    // in their old order.
    auto result = MacroConversion::convert(
        {{"Key", "cmd+a", {}}, {"key", "cmd+c", "front:com.a"}, {"pill", "ID", {}}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->first, (Step{A::hotkey, "cmd+c", "front:com.a"}));
    EXPECT_EQ(result->following, (std::vector<Step>{{A::runPill, "ID", std::nullopt}}));
    EXPECT_EQ(result->dropped, 1);
}

TEST(TargetedKey, SendWaitRefuse) {
    using V = TargetedKey::Verdict;
    // A match between the frontmost app and the target sends however much time has passed. Without
    // a match the verdict is to wait below 1.5 and to refuse from exactly 1.5 on.
    EXPECT_EQ(TargetedKey::verdict("com.a", "com.a", 0), V::send);
    EXPECT_EQ(TargetedKey::verdict("com.a", "com.a", 9), V::send);
    EXPECT_EQ(TargetedKey::verdict("com.b", "com.a", 1.49), V::wait);
    EXPECT_EQ(TargetedKey::verdict("com.b", "com.a", 1.5), V::refuse);
    // An unknown frontmost app must not be treated as an empty string, or it would match an empty
    // target and send.
    EXPECT_EQ(TargetedKey::verdict(std::nullopt, "", 0), V::wait) << "nobody in front never sends";
    EXPECT_EQ(TargetedKey::verdict(std::nullopt, "com.a", 2), V::refuse);
}

}  // namespace
}  // namespace kestramond
