// Chord identity, awkwardness, the top and the most recent shortcuts, and the setup proposals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "tests/app/insights/InsightsFixture.h"

namespace kestramond::testing {
namespace {

using Engine = RecommendationEngine;

// The id is random, so two pills with the same hotkey stay separate slices. The tests therefore
// compare pills by hotkey and not by id.
SliceConfig hotkeyPill(const std::string& hotkey) {
    SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
    pill.hotkey = hotkey;
    return pill;
}
// Puts pills one level down inside a submenu. A test that passes its configured pills this way
// succeeds only if the engine also looks into a folder's children.
SliceConfig folderOf(std::vector<SliceConfig> children) {
    SliceConfig folder = SliceConfig::blank(platform::Uuid::random());
    folder.actionType = "submenu";
    folder.children = std::move(children);
    return folder;
}
// Keeps the order of the stats, so comparing the result with a list checks the ranking as well as
// the members.
std::vector<std::string> ids(const std::vector<ShortcutStat>& stats) {
    std::vector<std::string> out;
    for (const ShortcutStat& s : stats) out.push_back(s.id);
    return out;
}
std::vector<std::string> hotkeys(const std::vector<SliceConfig>& pills) {
    std::vector<std::string> out;
    // A launch pill has no hotkey and is shown by its bundle id instead. The optional is read
    // without a check, so a pill given to this helper must have one of the two.
    for (const SliceConfig& p : pills) out.push_back(p.hotkey.empty() ? *p.bundleId : p.hotkey);
    return out;
}

class RecommendationEngineTest : public InsightsFixture {};

// A chord that parses becomes key code, bar and modifier mask, so order, case and outer spaces no
// longer matter: cmd is 1048576, shift adds 131072, and both together give 1179648. Text that does
// not parse is only lower-cased and keeps its spaces, as " Cmd+Foo " shows. A trailing "x2" also
// stops the parse, so "Cmd+K x2" does not equal "cmd+k".
TEST_F(RecommendationEngineTest, CanonicalChordKeys) {
    struct Case {
        const char* text;
        const char* key;
    } cases[] = {
        {"cmd+c", "8|1048576"},
        {"cmd+shift+k", "40|1179648"},
        {"shift+cmd+K", "40|1179648"},
        {"  Cmd+Shift+K ", "40|1179648"},
        {"hyper+k", "40|1966080"},
        {"ctrl+alt+shift+cmd+k", "40|1966080"},
        {"cmd+foo", "cmd+foo"},
        {"Cmd+K x2", "cmd+k x2"},
        {" Cmd+Foo ", " cmd+foo "},
    };
    for (const Case& c : cases) EXPECT_EQ(Engine::normalized(c.text), c.key) << c.text;
}

// The rows fit a sum of modifier and key costs. cmd+k costs 0.25, shift adds 0.75, ctrl, alt and
// shift together add 3.75, and f12 adds 2.5. All four modifiers with f12 would reach 6.5, but 6 is
// expected, so the score stops at 1. An unknown modifier such as "caps" adds nothing, and "fx"
// costs the same as return, not as a function key.
TEST_F(RecommendationEngineTest, AwkwardnessWeighsModifiersAndReach) {
    struct Case {
        const char* chord;
        // The expected score times six, which keeps the table in short decimals; the loop divides
        // it again before comparing.
        double sixths;
    } cases[] = {
        {"cmd+;", 0.25},       {"cmd+f", 0.25},          {"cmd+k", 0.25},
        {"shift+cmd+k", 1},    {"shift+k", 0.75},        {"cmd+q", 0.75},
        {"cmd+m", 1.25},       {"cmd+1", 1.75},          {"cmd+f5", 2.25},
        {"cmd+f7", 2.75},      {"cmd+f12", 2.75},        {"cmd+fx", 1.75},
        {"cmd+return", 1.75},  {"cmd+space", 1.75},      {"ctrl+alt+shift+cmd+k", 4},
        {"alt+shift+cmd+f12", 4.75}, {"ctrl+alt+shift+cmd+f12", 6}, {"caps+cmd+k", 0.25},
        {"", 0},               {"+", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Engine::awkwardness(c.chord), c.sixths / 6) << c.chord;
}

// This test verifies what the top shortcuts leave out, and their order by use weight.
TEST_F(RecommendationEngineTest, TopShortcutsLeaveOutBlockedOwnAndConfiguredChords) {
    editConfig([](RadialConfig& config) {
        config.trigger = "ctrl+alt+shift+cmd+tab";
        // The spaces, the capital X and the press suffix are deliberate: the trigger must still
        // block the plain chord cmd+j in the snapshot below, although normalizing the whole text
        // would not give that chord's key.
        config.contextTrigger = " cmd+j X2 ";
    });
    UsageSnapshot snap;
    // Keys are app, bar and chord. Left out are cmd+c as a blocked chord, the presses of the app
    // "unknown", both trigger chords, and "no bar", which has no separator to split at. Their
    // counts are mostly high, so one that slipped through would show near the top of the list.
    snap.chords = {
        {"com.a|cmd+k", 10},        {"com.a|ctrl+alt+shift+cmd+k", 4}, {"com.a|alt+shift+cmd+f12", 3},
        {"com.a|cmd+c", 50},        {"com.a|shift+cmd+z", 2},          {"com.a|ctrl+c", 2},
        {"unknown|cmd+l", 40},      {"com.a|ctrl+alt+shift+cmd+tab", 30}, {"com.a|cmd+j", 30},
        {"com.a|shift+cmd+p", 1},   {"com.b|shift+cmd+o", 1},          {"no bar", 9},
    };
    // The capital P and the folder both matter: the pill must be found inside the submenu and
    // match the recorded shift+cmd+p by chord, not by spelling.
    const Engine::PillLists everywhere = {{folderOf({hotkeyPill("shift+cmd+P")})}};
    // This pill belongs to com.a alone, so com.b's shift+cmd+o stays in the result. A per-app pill
    // hides a chord only in its own app.
    const Engine::PerApp contextual = {{"com.a", {hotkeyPill("cmd+shift+o")}}};
    EXPECT_EQ(ids(Engine::topShortcuts(snap, everywhere, contextual, 20, false)),
              (std::vector<std::string>{"com.a|cmd+k", "com.a|ctrl+alt+shift+cmd+k",
                                        "com.a|alt+shift+cmd+f12", "com.a|ctrl+c",
                                        "com.a|shift+cmd+z", "com.b|shift+cmd+o"}));
    // The limit cuts the ranked list, so two entries means the two heaviest.
    EXPECT_EQ(ids(Engine::topShortcuts(snap, everywhere, contextual, 2, false)),
              (std::vector<std::string>{"com.a|cmd+k", "com.a|ctrl+alt+shift+cmd+k"}));
    // The last flag lets configured chords back in, which adds just shift+cmd+p to the six above.
    // Blocked chords, triggers and unusable keys stay out.
    const std::vector<std::string> all = ids(Engine::topShortcuts(snap, everywhere, contextual, 20, true));
    EXPECT_EQ(all.size(), 7u);
    EXPECT_NE(std::find(all.begin(), all.end(), "com.a|shift+cmd+p"), all.end());

    // The triggers of a copy of the configuration, when given, are the ones left out.
    RadialConfig copy = ConfigManager::shared().config();
    // Only the copy loses its context trigger; the shared configuration still has it. So cmd+j can
    // appear only if the engine reads the triggers from the copy it is handed.
    copy.contextTrigger = "";
    const std::vector<std::string> fromCopy =
        ids(Engine::topShortcuts(snap, everywhere, contextual, 20, false, &copy));
    // With 30 presses cmd+j now outranks cmd+k with 10.
    EXPECT_EQ(fromCopy.front(), "com.a|cmd+j");
}

TEST_F(RecommendationEngineTest, HotkeyScopesSplitEverywhereFromPerApp) {
    RadialConfig config = ConfigManager::builtInDefault();
    config.setSlices({hotkeyPill("cmd+1")}, *config.editableStartRef("universal"));
    config.setSlices({hotkeyPill("cmd+2")}, *config.editableStartRef("window"));
    // The pill on the "apps" wheel must land in neither scope: cmd+3 is missing from both
    // expectations below.
    config.setSlices({hotkeyPill("cmd+3")}, *config.editableStartRef("apps"));
    config.setSlices({hotkeyPill("cmd+4")}, *config.editableStartRef("ctx:com.a"));
    // A second layer of the same context wheel joins the app's list after the first layer, so
    // com.a gets cmd+4 and then cmd+5 under one key.
    config.addLayer("ctx:com.a", "Two", {hotkeyPill("cmd+5")});
    const Engine::HotkeyScopes scopes = Engine::hotkeyScopes(config);
    // The comparison is exact, so it also fails if hotkeys of the built-in configuration remain on
    // these wheels after the slices are set.
    EXPECT_EQ(Engine::universalHotkeys(scopes.everywhere),
              (std::set<std::string>{Engine::normalized("cmd+1"), Engine::normalized("cmd+2")}));
    ASSERT_EQ(scopes.perApp.size(), 1u);
    EXPECT_EQ(hotkeys(scopes.perApp.at("com.a")), (std::vector<std::string>{"cmd+4", "cmd+5"}));
}

// Each pair of neighbours is decided by a different rule. cmd+3 and cmd+4 share a last use, and
// two presses today beat nine yesterday. cmd+6 and cmd+5 have no last use and are split by today's
// count, then cmd+9 leads the rest by weight.
TEST_F(RecommendationEngineTest, RecentFirstOrdersByLastUseThenTodayThenWeekThenWeight) {
    // One reading of the clock serves the day keys and the call, so "today" means the same day in
    // the data and in the engine.
    const platform::Date now = platform::Clock::shared().now();
    const std::string today = UsageObserver::dayKey(now);
    const std::string yesterday = UsageObserver::dayKey(now.adding(-86400));
    // Eight days back lies outside the week, so the 50 presses of cmd+7 do not lift it above
    // cmd+9.
    const std::string longAgo = UsageObserver::dayKey(now.adding(-8 * 86400));
    UsageSnapshot snap;
    snap.lastUsed = {{"a|cmd+1", now.secondsSince1970 - 300}, {"a|cmd+2", now.secondsSince1970 - 86400},
                     {"a|cmd+3", 5}, {"a|cmd+4", 5}};
    snap.chordsByDay = {{today, {{"a|cmd+4", 2}, {"a|cmd+6", 1}}},
                        {yesterday, {{"a|cmd+3", 9}, {"a|cmd+5", 3}}},
                        {longAgo, {{"a|cmd+7", 50}}}};
    std::vector<ShortcutStat> stats;
    for (int i = 1; i <= 9; ++i) {
        const std::string chord = "cmd+" + std::to_string(i);
        // The large count of 1000 on cmd+2 must not move it above cmd+1, which was used more
        // recently.
        stats.push_back({"a|" + chord, "a", chord, i == 9 ? 100 : (i == 2 ? 1000 : 1)});
    }
    EXPECT_EQ(ids(Engine::recentFirst(stats, snap, now)),
              (std::vector<std::string>{"a|cmd+1", "a|cmd+2", "a|cmd+4", "a|cmd+3", "a|cmd+6",
                                        "a|cmd+5", "a|cmd+9", "a|cmd+7", "a|cmd+8"}));
}

// The usage of one app: chords and their counts, spread over `days` days.
UsageSnapshot appUsage(const std::string& app, const std::vector<std::pair<std::string, int>>& chords,
                       int days) {
    UsageSnapshot snap;
    for (const auto& [chord, count] : chords) {
        const std::string key = app + "|" + chord;
        snap.chords[key] += count;
        // Each day gets a single press per chord whatever the total is. The daily entries give the
        // number of days and the steadiness, while the press counts come from the totals.
        for (int d = 0; d < days; ++d) snap.chordsByDay["2026-03-0" + std::to_string(d + 1)][key] = 1;
    }
    return snap;
}

// This test verifies a worked per-app proposal and the cases that make none.
TEST_F(RecommendationEngineTest, APerAppRingIsProposedForSteadyChords) {
    // The fifth chord, cmd+c, is blocked. It appears in no pill and is missing from the evidence:
    // 30 + 20 + 10 + 5 = 65.
    const std::vector<std::pair<std::string, int>> four = {
        {"cmd+k", 30}, {"cmd+j", 20}, {"shift+cmd+p", 10}, {"ctrl+alt+t", 5}, {"cmd+c", 99}};
    std::vector<SetupProposal> made = Engine::proposals(appUsage("com.a", four, 3), {}, {});
    ASSERT_EQ(made.size(), 1u);
    const SetupProposal& p = made[0];
    const std::string name = AppName::display("com.a");
    EXPECT_EQ(p.id, "app:com.a");
    EXPECT_EQ(p.title, name + " ring");
    EXPECT_EQ(p.bundleId, "com.a");
    // With the weights worked out in the steadiness test below, the first three terms are 25 ×
    // 65/65 + 30 × 65/115 + 20 × 3/14, about 46.2. The expected 59 leaves about 12.5, half of the
    // steadiness term, although the same chords are pressed on all three days.
    EXPECT_EQ(p.confidence, 59);
    EXPECT_EQ(p.evidence, "3 days of data · 65 shortcut presses");
    EXPECT_EQ(p.reason, "You press these 4 shortcuts constantly in " + name +
                            " — a context ring puts them one flick away.");
    EXPECT_EQ(hotkeys(p.slices),
              (std::vector<std::string>{"cmd+k", "cmd+j", "shift+cmd+p", "ctrl+alt+t"}));
    EXPECT_EQ(p.slices[0].label, HotkeyDisplay::format("cmd+k"));
    // A proposed hotkey pill carries no action type.
    EXPECT_FALSE(p.slices[0].actionType);

    EXPECT_TRUE(Engine::proposals(appUsage("com.a", four, 2), {}, {}).empty()) << "two days";
    // cmd+j is taken by a pill in a folder and cmd+k by a pill of com.a, which leaves shift+cmd+p
    // and ctrl+alt+t. Two chords are too few for a ring.
    EXPECT_TRUE(Engine::proposals(appUsage("com.a", four, 3), {{folderOf({hotkeyPill("cmd+J")})}},
                                  {{"com.a", {hotkeyPill("cmd+k")}}})
                    .empty())
        << "two picks left";
    EXPECT_TRUE(Engine::proposals({}, {}, {}).empty());

    // Twelve unconfigured chords: the eight of the highest use weight, in that order.
    std::vector<std::pair<std::string, int>> twelve;
    const char* keys = "asdghjklyuer";
    // Counts rise with the position, from 20 for cmd+a to 31 for cmd+r, so the expected ring runs
    // backwards through the string and drops a, s, d and g.
    for (int i = 0; i < 12; ++i) twelve.push_back({std::string("cmd+") + keys[i], 20 + i});
    made = Engine::proposals(appUsage("com.b", twelve, 14), {}, {});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(hotkeys(made[0].slices), (std::vector<std::string>{"cmd+r", "cmd+e", "cmd+u", "cmd+y",
                                                                 "cmd+l", "cmd+k", "cmd+j", "cmd+h"}));
}

// This test verifies how steady an app's chords are over its days: the ten most pressed of the
// first half of its days against those of the second half. Two apps whose names share a start
// are told apart; chords first pressed in the later days sort between the earlier ones, and a
// blocked chord pressed every day counts for neither.
TEST_F(RecommendationEngineTest, SteadinessComparesTheTopChordsOfEachHalfOfTheDays) {
    UsageSnapshot snap;
    // Raises the day's count and the total together, so here, unlike in appUsage, the daily counts
    // add up to the totals.
    const auto press = [&snap](int day, const std::string& app, const std::string& chord, int n) {
        const std::string key = app + "|" + chord;
        snap.chordsByDay["2026-01-0" + std::to_string(day)][key] += n;
        snap.chords[key] += n;
    };
    for (int day = 1; day <= 8; ++day) {
        // These five chords reach 80 presses each and belong to the top ten of both halves.
        for (const char* k : {"b", "g", "k", "o", "t"}) press(day, "com.s", std::string("cmd+") + k, 10);
        // The lighter chords change after day 4 and reach 12 presses each. The app's total is 5 ×
        // 80 + 10 × 12 = 520, and its best eight chords give 5 × 80 + 3 × 12 = 436.
        for (const char* k : day <= 4 ? std::vector<const char*>{"d", "i", "m", "r", "y"}
                                      : std::vector<const char*>{"e", "h", "l", "n", "u"})
            press(day, "com.s", std::string("cmd+") + k, 3);
        press(day, "com.s", "cmd+c", 50);
        // Its 200 presses are missing from the 520 in the evidence. If it were counted, it would
        // push a chord out of the second half's top ten and change the score.
        if (day > 4) press(day, "com.s", "cmd+f", 50);
        // The same ten chords every day make both halves equal, so the steadiness of com.sa is 1.
        // Its name begins with "com.s", so matching keys on the app name without the bar would mix
        // the two apps.
        for (const char* k : {"b", "d", "g", "i", "k", "m", "o", "r", "t", "y"})
            press(day, "com.sa", std::string("cmd+") + k, 3);
    }
    const std::vector<SetupProposal> made = Engine::proposals(snap, {}, {});
    ASSERT_EQ(made.size(), 2u);
    // Every day alike: 100 × (0.25 × 192/240 + 0.3 × 240/290 + 0.2 × 8/14 + 0.25 × 1).
    EXPECT_EQ(made[0].id, "app:com.sa");
    EXPECT_EQ(made[0].confidence, 81);
    // Five of the fifteen chords in both halves' top ten: 100 × (0.25 × 436/520 + 0.3 × 520/570
    // + 0.2 × 8/14 + 0.25 × 5/15).
    EXPECT_EQ(made[1].id, "app:com.s");
    EXPECT_EQ(made[1].confidence, 68);
    EXPECT_EQ(made[1].evidence, "8 days of data · 520 shortcut presses");
}

// This test verifies a worked quick-launch proposal, its limits, and its place after a per-app
// proposal of equal confidence.
TEST_F(RecommendationEngineTest, AQuickLaunchRingIsProposedForFrequentSwitches) {
    UsageSnapshot snap;
    // The program's own 500 activations must not count: the evidence below is 40 + 30 + 20 + 10 +
    // 5 = 105.
    snap.appActivations = {{"com.kestramond.app", 500}, {"com.e", 5},  {"com.a", 40},
                           {"com.b", 30},              {"com.c", 20}, {"com.d", 10}};
    // Days without chords still count as days of data, and they give no app a ring of its own, so
    // the quick-launch proposal stands alone.
    for (int d = 1; d <= 7; ++d) snap.chordsByDay["2026-03-0" + std::to_string(d)] = {};
    std::vector<SetupProposal> made = Engine::proposals(snap, {}, {});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].id, "general");
    EXPECT_EQ(made[0].title, "Quick-launch ring");
    EXPECT_FALSE(made[0].bundleId);
    EXPECT_EQ(made[0].confidence, 68);
    EXPECT_EQ(made[0].evidence, "7 days of data · 105 app switches");
    EXPECT_EQ(made[0].reason,
              "These are the 5 apps you switch to most — launch or focus any of them with one flick.");
    EXPECT_EQ(hotkeys(made[0].slices),
              (std::vector<std::string>{"com.a", "com.b", "com.c", "com.d", "com.e"}));
    EXPECT_EQ(made[0].slices[0].actionType, "launch");

    // Seven remaining apps give six pills; an app already launchable is skipped but counted.
    snap.appActivations["com.f"] = 4;
    snap.appActivations["com.g"] = 3;
    EXPECT_EQ(Engine::proposals(snap, {}, {})[0].slices.size(), 6u);
    // The launch pill for com.a sits in a folder and must still be found. com.g then moves up into
    // the sixth place, while the evidence keeps com.a's 40 in its 112.
    const Engine::PillLists launching = {{folderOf({SliceConfig::launch("com.a", false)})}};
    made = Engine::proposals(snap, launching, {});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(hotkeys(made[0].slices),
              (std::vector<std::string>{"com.b", "com.c", "com.d", "com.e", "com.f", "com.g"}));
    EXPECT_EQ(made[0].evidence, "7 days of data · 112 app switches");

    UsageSnapshot few;
    few.appActivations = {{"com.a", 40}, {"com.b", 30}, {"com.c", 20}};
    EXPECT_TRUE(Engine::proposals(few, {}, {}).empty()) << "three apps";
    // Four apps this time, but the sum of 20 + 20 + 10 + 9 switches is too low.
    few.appActivations = {{"com.a", 20}, {"com.b", 20}, {"com.c", 10}, {"com.d", 9}};
    EXPECT_TRUE(Engine::proposals(few, {}, {}).empty()) << "59 switches";
}

}  // namespace
}  // namespace kestramond::testing
