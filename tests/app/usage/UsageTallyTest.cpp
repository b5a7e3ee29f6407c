// The chord tally the usage observer keeps as it counts: the setup proposals read from it equal
// those of a tally rebuilt from the same record, and the ones the rules give.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/usage/RecommendationEngine.h"
#include "Kestramond/usage/UsageObserver.h"
#include "Kestramond/usage/UsageTally.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/runtime/Clock.h"
#include "tests/app/insights/InsightsFixture.h"

namespace kestramond::testing {
namespace {

constexpr std::uint64_t kCommand = ModifierFlags::command;
constexpr std::uint16_t kKeyD = 2, kKeyH = 4, kKeyC = 8, kKeyL = 37, kKeyJ = 38, kKeyK = 40;

// What a proposal shows, its pills by their chords (their ids are new each time).
struct Shown {
    std::string id;
    int confidence = 0;
    std::string evidence;
    std::vector<std::string> chords;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown(const std::vector<SetupProposal>& proposals) {
    std::vector<Shown> out;
    for (const SetupProposal& p : proposals) {
        Shown s{p.id, p.confidence, p.evidence, {}};
        for (const SliceConfig& pill : p.slices) s.chords.push_back(pill.hotkey);
        out.push_back(std::move(s));
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    out << s.id << " " << s.confidence << " (" << s.evidence << ")";
    for (const std::string& chord : s.chords) out << " " << chord;
    return out;
}

// One step of a case: presses of one chord in one app at a moment, counted from the first local
// midnight after the clock's start; or the app quitting, or every count deleted.
struct Step {
    enum class Kind { press, quit, deleteAll } kind = Kind::press;
    double at = 0;
    const char* app = "com.apple.TextEdit";
    std::uint16_t key = kKeyK;
    int times = 1;
};
Step press(double at, const char* app, std::uint16_t key, int times) {
    return {Step::Kind::press, at, app, key, times};
}

constexpr double kDay = 86400;
constexpr double kNoon = 12 * 3600;

struct Case {
    const char* name;
    const char* stored;  // usage.json before the first count, or null
    std::vector<Step> steps;
    std::vector<Shown> expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> cases() {
    std::vector<Case> all;
    {
        // A second before and a second after midnight are two days; a third day qualifies the
        // app. 100 × (0.25 + 0.3 × 40/90 + 0.2 × 3/14 + 0.25 × 0.5) ≈ 55.12.
        Case c{"DayBoundary", nullptr, {}, {}};
        for (double at : {-1.0, 1.0, kDay + kNoon}) {
            const bool third = at > kDay;
            c.steps.push_back(press(at, "com.apple.TextEdit", kKeyK, third ? 6 : 7));
            c.steps.push_back(press(at, "com.apple.TextEdit", kKeyJ, 4));
            c.steps.push_back(press(at, "com.apple.TextEdit", kKeyL, third ? 2 : 3));
            c.steps.push_back(press(at, "com.apple.TextEdit", kKeyC, 9));  // blocked: never counts
        }
        c.expected = {{"app:com.apple.TextEdit", 55, "3 days of data · 40 shortcut presses",
                       {"cmd+k", "cmd+j", "cmd+l"}}};
        all.push_back(std::move(c));
    }
    {
        // The clock moved back: the days are still halved in date order, the first two days'
        // favourites {k, j, l} against the last three's {k, j, d}, two of four shared.
        // 100 × (0.25 + 0.3 × 30/80 + 0.2 × 5/14 + 0.25 × 0.5) ≈ 55.89; in the order counted
        // both halves would share all four (68).
        Case c{"DaysCountedOutOfOrder", nullptr, {}, {}};
        for (int day : {2, 0, 1, 4, 3}) {
            const double at = day * kDay + kNoon;
            c.steps.push_back(press(at, "com.apple.TextEdit", kKeyK, 3));
            c.steps.push_back(press(at, "com.apple.TextEdit", kKeyJ, 2));
            c.steps.push_back(press(at, "com.apple.TextEdit", day < 2 ? kKeyL : kKeyD, 1));
        }
        c.expected = {{"app:com.apple.TextEdit", 56, "5 days of data · 30 shortcut presses",
                       {"cmd+k", "cmd+j", "cmd+d", "cmd+l"}}};
        all.push_back(std::move(c));
    }
    {
        // An app renamed to a new identifier starts its own count; the old one, removed, keeps
        // its days. Each: 100 × (0.25 + 0.3 × 27/77 + 0.2 × 3/14 + 0.125) ≈ 52.30.
        Case c{"AppRenamedAndTheOldOneRemoved", nullptr, {}, {}};
        for (int day = 0; day < 6; ++day) {
            const char* app = day < 3 ? "com.example.notes" : "com.example.jotter";
            if (day == 3) c.steps.push_back({Step::Kind::quit, 0, "com.example.notes"});
            const double at = day * kDay + kNoon;
            c.steps.push_back(press(at, app, kKeyK, 4));
            c.steps.push_back(press(at, app, kKeyJ, 3));
            c.steps.push_back(press(at, app, kKeyL, 2));
        }
        const Shown each{"", 52, "3 days of data · 27 shortcut presses", {"cmd+k", "cmd+j", "cmd+l"}};
        Shown jotter = each, notes = each;
        jotter.id = "app:com.example.jotter";
        notes.id = "app:com.example.notes";
        c.expected = {jotter, notes};
        all.push_back(std::move(c));
    }
    {
        // The stored record: a blocked chord, the "unknown" app and a key without "|" count for
        // nothing, nor does a day of blocked presses only; a chord only the days hold is no pick.
        // Then a new day: 100 × (0.25 + 0.3 × 22/72 + 0.2 × 3/14 + 0.125) ≈ 50.95.
        Case c{"RebuiltFromAStoredRecord", R"({
            "chords": {"com.apple.TextEdit|cmd+k": 8, "com.apple.TextEdit|cmd+j": 5,
                       "com.apple.TextEdit|cmd+c": 40, "unknown|cmd+l": 30, "nobar": 3},
            "chordsByDay": {
                "2026-02-01": {"com.apple.TextEdit|cmd+k": 4, "com.apple.TextEdit|cmd+j": 2,
                               "com.apple.TextEdit|cmd+c": 20},
                "2026-02-02": {"com.apple.TextEdit|cmd+k": 4, "com.apple.TextEdit|cmd+j": 3,
                               "com.apple.TextEdit|cmd+h": 1, "unknown|cmd+l": 30},
                "2026-02-03": {"com.apple.TextEdit|cmd+c": 20}},
            "since": "2026-02-01T08:00:00Z"})",
               {press(kNoon, "com.apple.TextEdit", kKeyL, 3), press(kNoon, "com.apple.TextEdit", kKeyK, 6)},
               {{"app:com.apple.TextEdit", 51, "3 days of data · 22 shortcut presses",
                 {"cmd+k", "cmd+j", "cmd+l"}}}};
        all.push_back(std::move(c));
    }
    {
        // Deleting empties the tally too: only what is counted after it makes the proposal.
        // 100 × (0.25 + 0.3 × 9/59 + 0.2 × 3/14 + 0.125) ≈ 46.36: no proposal, where the days
        // before the deletion would have made one.
        Case c{"Deletion", nullptr, {}, {}};
        for (int day = 0; day < 6; ++day) {
            if (day == 3) c.steps.push_back({Step::Kind::deleteAll});
            const double at = day * kDay + kNoon;
            c.steps.push_back(press(at, "com.apple.TextEdit", kKeyK, day < 3 ? 20 : 1));
            c.steps.push_back(press(at, "com.apple.TextEdit", kKeyJ, 1));
            c.steps.push_back(press(at, "com.apple.TextEdit", kKeyH, 1));
        }
        all.push_back(std::move(c));
    }
    return all;
}

class UsageTallyTest : public InsightsFixture {
protected:
    // The first moment of the day after the clock's start, in the local zone.
    platform::Date nextMidnight() {
        const platform::Date start = platform::ManualClock::kStartDate;
        const std::string today = UsageObserver::dayKey(start);
        platform::Date at = start;
        while (UsageObserver::dayKey(at) == today) at = at.adding(60);
        while (UsageObserver::dayKey(at.adding(-1)) != today) at = at.adding(-1);
        return at;
    }
};

class KeptTallyTest : public UsageTallyTest, public ::testing::WithParamInterface<Case> {};

// This test verifies the tally the observer keeps as it counts, across days, apps, a stored
// record and a deletion: what it proposes is what the rules give, and what a tally rebuilt from
// the same counts, or from the file written for them, proposes.
TEST_P(KeptTallyTest, ProposesWhatTheRecordGives) {
    const Case& c = GetParam();
    if (c.stored) writeUsage(c.stored);
    UsageObserver& usage = UsageObserver::shared();
    const platform::Date midnight = nextMidnight();
    std::map<std::string, pid_t> running;
    for (const Step& step : c.steps) {
        if (step.kind == Step::Kind::deleteAll) {
            usage.deleteAll();
            continue;
        }
        if (step.kind == Step::Kind::quit) {
            desktop().terminate(running.at(step.app));
            running.erase(step.app);
            runUntilIdle();
            continue;
        }
        clock().setNow(midnight.adding(step.at));
        if (step.app != front()) {
            if (!running.contains(step.app)) running[step.app] = launchApp(step.app);
            desktop().activate(running.at(step.app));
        }
        for (int i = 0; i < step.times; ++i) usage.recordChord(step.key, kCommand);
        runUntilIdle();
    }
    std::shared_ptr<const UsageTally> kept;
    const UsageSnapshot snap = usage.snapshot(kept);
    ASSERT_TRUE(kept);
    const std::vector<Shown> fromKept = shown(RecommendationEngine::proposals(snap, *kept, {}, {}));
    EXPECT_EQ(fromKept, c.expected);
    EXPECT_EQ(shown(RecommendationEngine::proposals(snap, UsageTally(snap), {}, {})), fromKept);
    const UsageSnapshot reread = UsageSnapshot::read(snap.encoded()).snapshot;
    EXPECT_EQ(shown(RecommendationEngine::proposals(reread, {}, {})), fromKept);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptTallyTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// This test verifies a snapshot's tally stays as it was taken while the observer counts on.
TEST_F(UsageTallyTest, ATakenTallyIsNotChangedByLaterCounts) {
    UsageObserver& usage = UsageObserver::shared();
    usage.recordChord(kKeyK, kCommand);
    runUntilIdle();
    std::shared_ptr<const UsageTally> taken;
    (void)usage.snapshot(taken);
    for (int i = 0; i < 3; ++i) usage.recordChord(kKeyJ, kCommand);
    runUntilIdle();
    const UsageTally::App& app = taken->apps().at(front());
    EXPECT_EQ(app.chords, (std::vector<std::string>{"cmd+k"}));
    EXPECT_EQ(app.total, 1);
    std::shared_ptr<const UsageTally> now;
    (void)usage.snapshot(now);
    EXPECT_EQ(now->apps().at(front()).total, 4);
}

}  // namespace
}  // namespace kestramond::testing
