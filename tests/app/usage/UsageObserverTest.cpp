// Counting chords and app switches, and keeping them in usage.json.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Kestramond/usage/UsageObserver.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/SerialQueue.h"
#include "tests/app/insights/InsightsFixture.h"

namespace kestramond::testing {
namespace {

constexpr std::uint64_t kCmd = ModifierFlags::command;
constexpr std::uint64_t kShift = ModifierFlags::shift;
constexpr std::uint64_t kCtrl = ModifierFlags::control;
constexpr std::uint64_t kAlt = ModifierFlags::option;
constexpr std::uint16_t kK = 40;

class UsageObserverTest : public InsightsFixture {
protected:
    UsageObserver& usage() { return UsageObserver::shared(); }
    void chord(std::uint16_t key, std::uint64_t flags, int times = 1) {
        for (int i = 0; i < times; ++i) usage().recordChord(key, flags);
        runUntilIdle();
    }
    std::string today() { return UsageObserver::dayKey(platform::Clock::shared().now()); }
};

// This test verifies which chords count and how they are named, per app and per day.
TEST_F(UsageObserverTest, ChordsCountUnderTheFrontAppByTheirChordText) {
    struct Case {
        const char* name;
        std::uint16_t key;
        std::uint64_t flags;
        std::optional<std::string> chord;
    } cases[] = {
        {"command", kK, kCmd, "cmd+k"},
        {"shift command", kK, kShift | kCmd, "shift+cmd+k"},
        {"all four", kK, kCtrl | kAlt | kShift | kCmd, "ctrl+alt+shift+cmd+k"},
        {"preferred key name", 36, kCmd, "cmd+return"},
        {"caps lock is never named", kK, kCmd | ModifierFlags::capsLock, "cmd+k"},
        {"shift alone is typing", kK, kShift, std::nullopt},
        {"no modifier", kK, 0, std::nullopt},
        {"a key without a name", 200, kCmd, std::nullopt},
    };
    for (const Case& c : cases) {
        const UsageSnapshot before = usage().snapshot();
        const double at = platform::Clock::shared().now().secondsSince1970;
        chord(c.key, c.flags);
        const UsageSnapshot after = usage().snapshot();
        if (!c.chord) {
            EXPECT_EQ(after, before) << c.name;
            continue;
        }
        const std::string key = front() + "|" + *c.chord;
        EXPECT_EQ(after.chords.at(key), before.chords.contains(key) ? before.chords.at(key) + 1 : 1)
            << c.name;
        EXPECT_GE(after.chordsByDay.at(today()).at(key), 1) << c.name;
        EXPECT_EQ(after.lastUsed.at(key), at) << c.name;
        advance(1);
    }
}

// This test verifies the fifth use of a usage key reaches the reminders once, per app.
TEST_F(UsageObserverTest, TheFifthUseOfAChordInAnAppIsReported) {
    chord(kK, kCmd, 4);
    EXPECT_TRUE(messagesStartingWith("[NUDGE] shortcut").empty());
    chord(kK, kCmd);
    EXPECT_EQ(messagesStartingWith("[NUDGE] shortcut").size(), 1u);
    chord(kK, kCmd, 3);
    EXPECT_EQ(messagesStartingWith("[NUDGE] shortcut").size(), 1u);
    desktop().activate(launchApp("com.example.notes"));
    chord(kK, kCmd, 5);
    EXPECT_EQ(messagesStartingWith("[NUDGE] shortcut").size(), 2u);
    EXPECT_EQ(usage().snapshot().chords,
              (std::map<std::string, std::int64_t>{{"com.apple.TextEdit|cmd+k", 8},
                                                   {"com.example.notes|cmd+k", 5}}));
}

// This test verifies activations and pairs: our own activations neither count nor pair, and
// with tracking off nothing moves.
TEST_F(UsageObserverTest, ActivationsCountAndPairAroundOurOwnApp) {
    (void)usage();  // activations before the first use are not counted
    const pid_t a = launchApp("com.example.a");
    const pid_t b = launchApp("com.example.b");
    const pid_t own = launchApp("com.kestramond.app");
    const pid_t c = launchApp("com.example.c");
    for (pid_t pid : {a, own, b, own, a}) desktop().activate(pid);
    runUntilIdle();
    UsageSnapshot snap = usage().snapshot();
    EXPECT_EQ(snap.appActivations,
              (std::map<std::string, std::int64_t>{{"com.example.a", 2}, {"com.example.b", 1}}));
    EXPECT_EQ(snap.appPairs, (std::map<std::string, std::int64_t>{{"com.example.a>com.example.b", 1},
                                                                  {"com.example.b>com.example.a", 1}}));

    editConfig([](RadialConfig& config) { config.usageTracking = false; });
    desktop().activate(c);
    chord(kK, kCmd);
    runUntilIdle();
    EXPECT_EQ(usage().snapshot(), snap);

    editConfig([](RadialConfig& config) { config.usageTracking = true; });
    desktop().activate(b);
    runUntilIdle();
    snap = usage().snapshot();
    EXPECT_EQ(snap.appPairs.at("com.example.a>com.example.b"), 2);
    EXPECT_FALSE(snap.appActivations.contains("com.example.c"));
}

// This test verifies the file: written at the minute only when something changed, at once at
// quit, with the six keys.
TEST_F(UsageObserverTest, TheFileIsWrittenAtTheMinuteAndAtQuitOnlyWhenChanged) {
    chord(kK, kCmd);
    advance(59);
    EXPECT_FALSE(usageJson());
    advance(1);
    std::optional<platform::Json> json = usageJson();
    ASSERT_TRUE(json);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json->items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"appActivations", "appPairs", "chords",
                                              "chordsByDay", "lastUsed", "since"}));
    EXPECT_EQ((*json)["chords"]["com.apple.TextEdit|cmd+k"], 1);

    ASSERT_TRUE(platform::Files::remove(usageFile()).ok());
    advance(60);
    EXPECT_FALSE(usageJson()) << "nothing changed, nothing written";

    chord(kK, kCmd);
    platform::NotificationCenter::default_().post(platform::kApplicationWillTerminateNotification);
    json = usageJson();
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["chords"]["com.apple.TextEdit|cmd+k"], 2);
}

// This test verifies loading: counts add to the file's, a wrong-shaped key empties only its map,
// and a file that did not read whole is kept aside before it is replaced.
TEST_F(UsageObserverTest, LoadingKeepsWhatReadsAndSetsAsideAFileThatDidNot) {
    const std::string bytes = R"({"chords": {"com.apple.TextEdit|cmd+k": 1.5},
        "appActivations": {"com.example.a": 3}, "lastUsed": {"x|cmd+j": 7},
        "since": "2026-01-02T03:04:05Z"})";
    writeUsage(bytes);
    chord(kK, kCmd);
    UsageSnapshot snap = usage().snapshot();
    EXPECT_EQ(snap.chords, (std::map<std::string, std::int64_t>{{"com.apple.TextEdit|cmd+k", 1}}));
    EXPECT_EQ(snap.appActivations, (std::map<std::string, std::int64_t>{{"com.example.a", 3}}));
    EXPECT_EQ(snap.lastUsed.at("x|cmd+j"), 7);
    EXPECT_EQ(snap.since, "2026-01-02T03:04:05Z");

    auto setAside = [&] {
        std::vector<std::string> names;
        const auto listed = platform::Files::list(usageFile().parent_path());
        for (const std::string& name : listed.value_or(std::vector<std::string>{}))
            if (name.starts_with("usage.json.bak-unreadable-")) names.push_back(name);
        return names;
    };
    advance(60);
    const std::vector<std::string> aside = setAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(platform::Files::read(usageFile().parent_path() / aside[0]).bytes, bytes);
    chord(kK, kCmd);
    advance(60);
    EXPECT_EQ((*usageJson())["chords"]["com.apple.TextEdit|cmd+k"], 2);
    EXPECT_EQ(setAside().size(), 1u) << "set aside once";
}

// This test verifies deleting: the counts and the file go, `since` restarts, and the next count
// brings the file back.
TEST_F(UsageObserverTest, DeleteAllEmptiesTheCountsAndTheFile) {
    chord(kK, kCmd);
    advance(60);
    ASSERT_TRUE(usageJson());
    advance(100);
    usage().deleteAll();
    EXPECT_FALSE(usageJson());
    const UsageSnapshot snap = usage().snapshot();
    EXPECT_TRUE(snap.chords.empty() && snap.chordsByDay.empty() && snap.lastUsed.empty());
    EXPECT_EQ(snap.since, platform::iso8601(platform::Clock::shared().now()));
    advance(60);
    EXPECT_FALSE(usageJson());
    chord(kK, kCmd);
    advance(60);
    EXPECT_EQ((*usageJson())["chords"]["com.apple.TextEdit|cmd+k"], 1);
}

// This test verifies the hand-over as the program runs it: the counters on their own thread, chords
// from another thread (the event tap's), snapshots and app switches from the main thread.
TEST_F(UsageObserverTest, ChordsFromTheTapThreadCountOnTheQueuesOwnThread) {
    chord(kK, kCmd);  // started, the file read
    platform::SerialQueue* queue = platform::SerialQueue::named(UsageObserver::kQueueLabel);
    ASSERT_NE(queue, nullptr);
    queue->setMode(platform::SerialQueue::Mode::thread);
    constexpr int kChords = 2000;
    std::thread tap([this] {
        for (int i = 0; i < kChords; ++i) usage().recordChord(kK, i % 2 ? kCmd : kCmd | kShift);
    });
    const pid_t notes = launchApp("com.example.notes");
    for (int i = 0; i < 20; ++i) {
        desktop().activate(i % 2 ? notes : desktop().app(platform::sim::Desktop::kFinderPid)->pid);
        (void)usage().snapshot();
    }
    tap.join();
    std::int64_t counted = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            counted = 0;
            for (const auto& [key, uses] : usage().snapshot().chords) counted += uses;
            return counted == kChords + 1;
        },
        60));
    EXPECT_EQ(counted, kChords + 1);
    queue->setMode(std::nullopt);
}

}  // namespace
}  // namespace kestramond::testing
