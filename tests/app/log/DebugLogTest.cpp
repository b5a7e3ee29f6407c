/*
 * Exercises the debug log from the opt-in gate to the finished file: what gets written, how lines
 * are stamped, when the old log is rotated, and who sees a line live. A write hands its line to a
 * log queue, so most tests write, call runUntilIdle and then read the file back; the live hook
 * gets its lines later still, on the main queue. Gate, existing files and stored settings are
 * prepared before the first write, because removal, rotation and the probe list are settled once
 * per run. The last tests add threads and reused buffers, and check that lines stay whole and in
 * order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/log/DiagnosticLog.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/Semaphore.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::Files;

class DebugLogTest : public platform::testing::PlatformFixture {
protected:
    void optIn() { platform::UserDefaults::standard().set(DiagnosticLog::optInKey, true); }

    // A missing or unreadable file counts as empty text, so a test that expects lines fails on its
    // comparison.
    std::string logText() {
        auto contents = Files::read(DebugLog::logFile());
        return contents.ok() ? contents.bytes : std::string();
    }

    // The final newline adds no empty entry: "a\nb\n" gives "a" and "b", while a blank line in the
    // middle is kept. Line counts therefore match the number of writes.
    static std::vector<std::string> splitLines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
};

// "[HH:mm:ss.SSS] " at the start of a line.
bool stamped(const std::string& line) {
    // A 0 in the shape stands for a digit and the other characters must match exactly. The shape
    // is 15 characters long, which is why the tests take substr(15) to get the bare message.
    const std::string shape = "[00:00:00.000] ";
    if (line.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == '0' ? !digit : line[i] != shape[i]) return false;
    }
    return true;
}

// The message is passed as a function so that a closed gate can skip building it; the counter
// proves it did not run, even after the queue is drained.
TEST_F(DebugLogTest, ClosedGateBuildsNothingAndCreatesNothing) {
    int built = 0;
    DebugLog::write([&] {
        ++built;
        return std::string("[TEST] never");
    });
    runUntilIdle();
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(Files::exists(platform::Paths::caches()));
}

// Without opt-in, the current and the previous log are both deleted, and the second write must not
// bring either back.
TEST_F(DebugLogTest, OptingOutRemovesBothOldFilesForTheWholeRun) {
    Files::createDirectories(platform::Paths::caches());
    Files::write(DebugLog::logFile(), "old\n");
    Files::write(DebugLog::previousLogFile(), "older\n");

    DebugLog::write("[TEST] first");
    DebugLog::write("[TEST] second");
    runUntilIdle();

    EXPECT_FALSE(Files::exists(DebugLog::logFile()));
    EXPECT_FALSE(Files::exists(DebugLog::previousLogFile()));
    EXPECT_TRUE(Files::exists(platform::Paths::caches())) << "the folder itself stays";
}

// The existing line has to survive in front of the new ones, so opening the log appends. The two
// writes use the plain string and the function form, which must give the same layout.
TEST_F(DebugLogTest, OptedInLinesAreStampedAndAppendedInOrder) {
    optIn();
    Files::createDirectories(platform::Paths::caches());
    Files::write(DebugLog::logFile(), "kept\n");

    DebugLog::write("[CONFIG] one");
    DebugLog::write([] { return std::string("[HOVER] two — ·"); });
    runUntilIdle();

    auto lines = splitLines(logText());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "kept");
    EXPECT_TRUE(stamped(lines[1])) << lines[1];
    EXPECT_EQ(lines[1].substr(15), "[CONFIG] one");
    EXPECT_EQ(lines[2].substr(15), "[HOVER] two — ·");
}

TEST_F(DebugLogTest, DeveloperBuildWritesWithoutOptIn) {
    platform::Bundle::main().setDeveloperBuild(true);
    DebugLog::write("[DEV] on");
    runUntilIdle();
    // The search text starts with the end of the stamp and ends with the newline, so it matches a
    // complete line and not a fragment.
    EXPECT_NE(logText().find("] [DEV] on\n"), std::string::npos);
}

// An installed hook is enough to get lines built while the file gate stays closed: the line
// arrives, yet no log file appears.
TEST_F(DebugLogTest, TheHookGetsLinesWithoutNewlineOnTheMainThreadAndNoFileIsMade) {
    std::vector<std::string> seen;
    bool onMain = true;
    DebugLog::setOnLine([&](const std::string& line) {
        onMain = onMain && platform::MainQueue::isCurrent();
        seen.push_back(line);
    });
    DebugLog::write("[LIVE] hello");
    EXPECT_TRUE(seen.empty()) << "delivery waits for the log queue and the main queue";
    runUntilIdle();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(stamped(seen[0])) << seen[0];
    EXPECT_EQ(seen[0].substr(15), "[LIVE] hello");
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(Files::exists(DebugLog::logFile()));
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    DebugLog::setOnLine(nullptr);
}

// A line reaches the hook if one is installed both when write is called and when the line is
// delivered. Each half of the test breaks one of these conditions.
TEST_F(DebugLogTest, HookTimingDecidesWhichLinesItSees) {
    std::vector<std::string> seen;
    auto hook = [&](const std::string& line) { seen.push_back(line.substr(15)); };

    optIn();  // so the line before the hook still goes somewhere
    DebugLog::write("[T] before the hook");
    DebugLog::setOnLine(hook);
    runUntilIdle();
    EXPECT_TRUE(seen.empty()) << "a hook installed after a call misses that line";

    DebugLog::write("[T] cleared before delivery");
    DebugLog::setOnLine(nullptr);
    runUntilIdle();
    EXPECT_TRUE(seen.empty()) << "a hook cleared before delivery drops the line";
    EXPECT_NE(logText().find("[T] cleared before delivery"), std::string::npos)
        << "the file still gets it";
}

// One starting size for the log, and whether the first write of the run should move that log
// aside.
struct RotationCase {
    const char* name;
    std::uint64_t size;
    bool rotates;
};

class DebugLogRotationTest : public DebugLogTest,
                             public ::testing::WithParamInterface<RotationCase> {};

// The previous log starts with known text, so the test can tell a replaced file from an untouched
// one. The message has 27 characters, so its line takes 15 + 27 + 1 = 43 bytes: after a rotation
// the new log is 43 bytes long, otherwise the old one grows by 43.
TEST_P(DebugLogRotationTest, HappensOnlyAboveTheThresholdBeforeTheFirstLine) {
    const RotationCase& c = GetParam();
    optIn();
    Files::createDirectories(platform::Paths::caches());
    Files::write(DebugLog::logFile(), std::string(c.size, 'x'));
    Files::write(DebugLog::previousLogFile(), "stale generation");

    const std::string message = "[ROT] first line of the run";
    DebugLog::write(message);
    runUntilIdle();

    const std::string current = logText();
    const auto previous = Files::read(DebugLog::previousLogFile());
    if (c.rotates) {
        EXPECT_EQ(previous.bytes.size(), c.size) << "the old log became debug.log.1";
        EXPECT_EQ(current.size(), 15 + message.size() + 1) << "the line starts a new log";
    } else {
        EXPECT_EQ(previous.bytes, "stale generation");
        EXPECT_EQ(current.size(), c.size + 15 + message.size() + 1);
    }
}

// The two sizes sit on either side of the limit: a log of exactly kRotationBytes stays, and one
// more byte moves it.
INSTANTIATE_TEST_SUITE_P(Sizes, DebugLogRotationTest,
                         ::testing::Values(RotationCase{"exactly", DebugLog::kRotationBytes, false},
                                           RotationCase{"oneMore", DebugLog::kRotationBytes + 1,
                                                        true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebugLogTest, StampIsLocalTimeOfDayWithTruncatedMilliseconds) {
    const double day = 20000.0 * 86400;  // midnight UTC of some day
    struct Case {
        const char* name;
        double utcSeconds;
        std::int64_t offset;
        const char* stamp;
    };
    // The offset is added in seconds and the result wraps within a day. 86399.5 + 3600 is 89999.5,
    // less 86400 leaves 3599.5, or 00:59:59.500. Going west, 10800.25 - 18000 is -7199.75, plus
    // 86400 gives 79200.25, or 22:00:00.250. The 0.9996 case would round up to a full second, so
    // .999 shows that digits are cut off.
    const Case cases[] = {
        {"half a second past midnight", day + 0.5, 0, "00:00:00.500"},
        {"one hour east", day + 0.5, 3600, "01:00:00.500"},
        {"wraps past midnight", day + 86399.5, 3600, "00:59:59.500"},
        {"west of GMT", day + 3 * 3600 + 0.25, -18000, "22:00:00.250"},
        {"milliseconds truncate", day + 0.9996, 0, "00:00:00.999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DebugLog::stamp(platform::Date{c.utcSeconds}, c.offset), c.stamp) << c.name;
}

// An empty optional leaves the key unset, which is a different case from storing an empty string,
// though both must give no channels.
struct ProbeCase {
    const char* name;
    std::optional<std::string> stored;
    std::set<std::string> channels;
};

class DebugLogProbeTest : public DebugLogTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(DebugLogProbeTest, ChannelsAreTrimmedUpperCasedAndReadOnce) {
    const ProbeCase& c = GetParam();
    if (c.stored) platform::UserDefaults::standard().set(DebugLog::kProbesKey, *c.stored);
    EXPECT_EQ(DebugLog::probeChannels(), c.channels);
    // The key is changed after the first read, so an equal second result proves that the stored
    // set is used again.
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("LATER"));
    EXPECT_EQ(DebugLog::probeChannels(), c.channels) << "read once per process";
}

// The text is split at commas, spaces and tabs around a part are dropped, and parts left empty are
// skipped. A line break is not trimmed, so "zones\n" becomes "ZONES\n".
INSTANTIATE_TEST_SUITE_P(
    Values, DebugLogProbeTest,
    ::testing::Values(ProbeCase{"absent", std::nullopt, {}}, ProbeCase{"empty", "", {}},
                      ProbeCase{"commasAndSpacesOnly", " , ,\t,", {}},
                      ProbeCase{
                          "spacesTrimmed", " arrangeprobe, ,cursor", {"ARRANGEPROBE", "CURSOR"}},
                      ProbeCase{"lineBreaksKept", "\tTrail\t,zones\n", {"TRAIL", "ZONES\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebugLogTest, LinesFromTwoThreadsStayWholeAndKeepEachThreadsOrder) {
    optIn();
    constexpr int kPerThread = 300;
    auto writer = [](char tag) {
        for (int i = 0; i < kPerThread; ++i)
            DebugLog::write([&] { return std::string("[MT] ") + tag + " " + std::to_string(i); });
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    runUntilIdle();

    auto lines = splitLines(logText());
    ASSERT_EQ(lines.size(), 2u * kPerThread);
    // The threads may interleave freely, so there is one counter per thread. Each line must carry
    // its own thread's next number, which exposes a lost, repeated or swapped line.
    int next[2] = {0, 0};
    for (const std::string& line : lines) {
        ASSERT_TRUE(stamped(line)) << line;
        const std::string message = line.substr(15);
        ASSERT_EQ(message.rfind("[MT] ", 0), 0u) << line;
        // In "[MT] a 12" the thread's letter is at index 5 and its number starts at index 7.
        const int who = message[5] == 'a' ? 0 : 1;
        EXPECT_EQ(message.substr(7), std::to_string(next[who]++)) << line;
    }
}

// Lines are written into pooled buffers that the log queue hands back: a burst larger than the
// pool, long lines, short lines in buffers a long one used, and both ways of writing a message
// all come out whole and in order.
TEST_F(DebugLogTest, PooledLinesKeepTheirTextAndOrderPastThePoolAndAcrossReuse) {
    optIn();
    const std::string longText(100'000, 'L');
    std::vector<std::string> expected;
    // Alternates between the form that returns a string and the one that appends to a given line.
    // The second must use +=, because the line may already hold text such as the stamp.
    const auto writeBoth = [&](const std::string& message, int i) {
        if (i % 2 == 0) {
            DebugLog::write([&] { return message; });
        } else {
            DebugLog::write([&](std::string& line) { line += message; });
        }
        expected.push_back(message);
    };
    // Three rounds, drained in between: the later ones reuse the first one's buffers.
    const int rounds[] = {300, 40, 300};
    for (const int count : rounds) {
        for (int i = 0; i < count; ++i) {
            // Indexes 7, 57, 107 and so on get 100,000 extra characters. They are all odd, so the
            // long lines go through the appending form, and short ones follow them in the same
            // round.
            const std::string message =
                i % 50 == 7 ? "[POOL] " + longText + std::to_string(i)
                            : "[POOL] " + std::to_string(count) + "." + std::to_string(i);
            writeBoth(message, i);
        }
        runUntilIdle();
    }
    const std::vector<std::string> lines = splitLines(logText());
    ASSERT_EQ(lines.size(), expected.size());
    // One thread wrote everything, so the file must match expected position by position. A
    // leftover from a longer line in a reused buffer would show up here.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(stamped(lines[i])) << i;
        ASSERT_EQ(lines[i].substr(15), expected[i]) << "line " << i;
    }
}

// The log queue on its own thread hands buffers back while three threads take them.
TEST_F(DebugLogTest, WritersOnThreeThreadsWhileTheQueueRunsOnItsOwnLoseNoLine) {
    optIn();
    // Written before the queue is looked up by name, and so before it moves to its own thread;
    // this line must come first in the file.
    DebugLog::write("[MT] first");
    platform::SerialQueue* queue = platform::SerialQueue::named(DebugLog::kQueueLabel);
    ASSERT_NE(queue, nullptr);
    queue->setMode(platform::SerialQueue::Mode::thread);
    constexpr int kPerThread = 400;
    auto writer = [](char tag) {
        for (int i = 0; i < kPerThread; ++i) {
            DebugLog::write([&](std::string& line) {
                line += "[MT] ";
                line += tag;
                line += ' ';
                line += std::to_string(i);
            });
        }
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    // The test's own thread is the third writer, working alongside the other two.
    writer('c');
    a.join();
    b.join();
    platform::Semaphore done;
    // The queue runs its jobs in order, so this marker, added after both joins, runs once the
    // writers' earlier jobs are done. The file can then be read without runUntilIdle.
    queue->async([&] { done.signal(); });
    ASSERT_TRUE(done.wait(30));
    queue->setMode(std::nullopt);

    const std::vector<std::string> lines = splitLines(logText());
    ASSERT_EQ(lines.size(), 3u * kPerThread + 1);
    EXPECT_EQ(lines[0].substr(15), "[MT] first");
    int next[3] = {0, 0, 0};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string message = lines[i].substr(15);
        ASSERT_EQ(message.rfind("[MT] ", 0), 0u) << lines[i];
        const int who = message[5] - 'a';
        // Checked before who is used as an index, so a garbled letter stops the test instead of
        // reading outside next.
        ASSERT_TRUE(who >= 0 && who < 3) << lines[i];
        EXPECT_EQ(message.substr(7), std::to_string(next[who]++)) << lines[i];
    }
}

}  // namespace
}  // namespace kestramond
