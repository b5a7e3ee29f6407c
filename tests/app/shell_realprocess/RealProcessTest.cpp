// Real Kestramond processes on a temporary HOME: start-up, SIGTERM, a newer instance's quit
// request, and the menu-scan query. Each test has a home of its own (the program's guard leaves
// copies in other homes alone); they wait on the processes with deadlines, never with sleeps.
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/input/Event.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;

// One started Kestramond, its output going to files.
class Program : public platform::testing::ChildProgram {
public:
    Program(const fs::path& folder, const std::string& name, std::vector<std::string> args = {})
        : ChildProgram(KESTRAMOND_EXECUTABLE, folder, name, std::move(args)) {}
};

class RealProcessTest : public platform::testing::PlatformFixture {
protected:
    static constexpr double kDeadline = 60;  // sanitizers on a busy machine are slow

    // A copy's running flag, named by its pid.
    fs::path flag(pid_t pid) {
        return home() /
               (".cache/Kestramond/running-com.kestramond.app-" + std::to_string(pid) + ".flag");
    }
    // The quit sequence stores the open folder strips first; SIGTERM skips it.
    bool quitSequenceRan() {
        auto defaults = home() / ".local/share/Kestramond/Preferences/com.kestramond.app.json";
        return platform::Files::read(defaults).bytes.find("\"stripSession\"") != std::string::npos;
    }
    bool launched(Program& p) {
        return waitUntil([&] { return p.err().find("Kestramond: Launched.") != std::string::npos; },
                         kDeadline);
    }
    bool ends(Program& p) {
        return waitUntil([&] { return p.ended(); }, kDeadline);
    }
};

// This test verifies the two command-line renderers in a real process: pictures into the named
// folder (a relative one from the current folder), the report on standard output, exit status 0
// and no launch.
TEST_F(RealProcessTest, TheCommandLineRenderersWriteTheirPicturesAndExit) {
    Program cards(home(), "cards", {"--snap-cards", (home() / "out" / "cards").string()});
    ASSERT_TRUE(ends(cards)) << cards.err();
    EXPECT_EQ(cards.exitStatus(), 0) << cards.err();
    std::size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(home() / "out" / "cards")) {
        auto image = platform::drawing::Image::load(entry.path());
        ASSERT_TRUE(image) << entry.path();
        EXPECT_EQ(image->pixelWidth(), 416);
        EXPECT_EQ(image->pixelHeight(), 236);
        ++pictures;
    }
    EXPECT_EQ(pictures, 84u);
    EXPECT_EQ(cards.err().find("Kestramond: Launched."), std::string::npos) << cards.err();

    const fs::path current = fs::current_path();
    const fs::path executable = fs::absolute(KESTRAMOND_EXECUTABLE);
    fs::current_path(home());
    platform::testing::ChildProgram flip(executable.string(), home(), "flip",
                                         {"--flip-probe", "flip"});
    fs::current_path(current);
    ASSERT_TRUE(waitUntil([&] { return flip.ended(); }, kDeadline)) << flip.err();
    EXPECT_EQ(flip.exitStatus(), 0) << flip.err();
    EXPECT_NE(flip.out().find("flip probe \u2192 " + (home() / "flip").string() + "\n"),
              std::string::npos)
        << flip.out();
    const std::string table = platform::Files::read(home() / "flip" / "frames.txt").bytes;
    EXPECT_EQ(table.substr(0, table.find('\n')), "flip probe \u2014 44 frames simulated, 24 sampled");
    for (const char* strip : {"strip-plain.png", "strip-folder.png"}) {
        auto image = platform::drawing::Image::load(home() / "flip" / strip);
        ASSERT_TRUE(image) << strip;
        EXPECT_EQ(image->pixelWidth(), 4608);
        EXPECT_EQ(image->pixelHeight(), 192);
    }
}

TEST_F(RealProcessTest, FreshHomeStartsAndSigtermSkipsTheQuitSequence) {
    Program first(home(), "first");
    ASSERT_TRUE(launched(first)) << first.err();
    // The start-up console lines, in their order, after the store's own.
    std::string console = first.err();
    auto tap = console.find("Kestramond: Event tap started for trigger 'ctrl+alt+shift+cmd+tab'\n");
    auto done = console.find("Kestramond: Launched. Trigger: ctrl+alt+shift+cmd+tab\n");
    EXPECT_NE(tap, std::string::npos) << console;
    EXPECT_NE(done, std::string::npos) << console;
    EXPECT_LT(tap, done);
    // The configuration folder with the shipped defaults.
    EXPECT_TRUE(fs::exists(home() / ".config/kestramond-alpha/config.json"));
    EXPECT_TRUE(fs::exists(flag(first.pid())));
    EXPECT_TRUE(fs::exists(home() / ".config/kestramond-alpha/binary-stamp.txt"));
    auto stamp = platform::Files::read(home() / ".config/kestramond-alpha/binary-stamp.txt").bytes;

    first.signal(SIGTERM);
    ASSERT_TRUE(ends(first));
    EXPECT_EQ(first.exitStatus(), 0);
    EXPECT_FALSE(fs::exists(flag(first.pid())));
    EXPECT_FALSE(quitSequenceRan());
    const std::string said = first.err();
    EXPECT_NE(said.find("Kestramond: Quitting on SIGTERM.\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("Kestramond: Quitting on"), said.rfind("Kestramond: Quitting on")) << said;

    // SIGINT, as from a terminal, does the same; the launch after that runs the same executable.
    Program second(home(), "second");
    ASSERT_TRUE(launched(second)) << second.err();
    EXPECT_EQ(platform::Files::read(home() / ".config/kestramond-alpha/binary-stamp.txt").bytes,
              stamp);
    second.signal(SIGINT);
    ASSERT_TRUE(ends(second));
    EXPECT_EQ(second.exitStatus(), 0);
    EXPECT_FALSE(fs::exists(flag(second.pid())));
}

TEST_F(RealProcessTest, ANewerInstanceAsksTheOlderOneToQuit) {
    Program older(home(), "older");
    ASSERT_TRUE(launched(older)) << older.err();
    Program newer(home(), "newer");
    ASSERT_TRUE(ends(older));
    EXPECT_EQ(older.exitStatus(), 0);
    EXPECT_TRUE(quitSequenceRan());
    ASSERT_TRUE(launched(newer)) << newer.err();
    EXPECT_FALSE(newer.ended());
    // Each copy has its own running flag: the older one's quit took only its own.
    EXPECT_FALSE(fs::exists(flag(older.pid())));
    EXPECT_TRUE(fs::exists(flag(newer.pid())));
    // The older one's socket went with it.
    EXPECT_FALSE(fs::exists(*platform::Paths::privateTemporary() /
                            ("instance-" + std::to_string(older.pid()) + ".sock")));

    newer.signal(SIGTERM);
    ASSERT_TRUE(ends(newer));
    EXPECT_EQ(newer.exitStatus(), 0);
}

// This test verifies that a copy started with another home (a test's, a benchmark's) leaves the
// running one alone: neither the request at entry nor the sweep at launch reaches it.
TEST_F(RealProcessTest, ACopyInAnotherHomeLeavesTheRunningOneAlone) {
    Program running(home(), "running");
    ASSERT_TRUE(launched(running)) << running.err();
    const fs::path elsewhere = home() / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string ownHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", elsewhere.c_str(), 1);
    Program other(elsewhere, "other");
    ::setenv("HOME", ownHome.c_str(), 1);
    ASSERT_TRUE(launched(other)) << other.err();
    EXPECT_FALSE(running.ended()) << running.err();
    EXPECT_FALSE(other.ended()) << other.err();

    for (Program* p : {&running, &other}) {
        p->signal(SIGTERM);
        ASSERT_TRUE(ends(*p));
    }
}

TEST_F(RealProcessTest, ABrokenConfigurationStartsLatchedWithItsBackup) {
    auto folder = home() / ".config/kestramond-alpha";
    fs::create_directories(folder);
    const std::string broken = "{\"trigger\": \"cmd+space\",";
    ASSERT_TRUE(platform::Files::write(folder / "config.json", broken));

    Program program(home(), "latched");
    ASSERT_TRUE(launched(program)) << program.err();
    EXPECT_EQ(platform::Files::read(folder / "config.json").bytes, broken);
    auto names = platform::Files::list(folder).value_or(std::vector<std::string>{});
    auto backups = std::count_if(names.begin(), names.end(), [](const std::string& name) {
        return name.starts_with("config.json.bak-decodefail-");
    });
    EXPECT_EQ(backups, 1);
    for (const auto& name : names) {
        if (name.starts_with("config.json.bak-decodefail-")) {
            EXPECT_EQ(platform::Files::read(folder / name).bytes, broken);
        }
    }

    program.signal(SIGTERM);
    ASSERT_TRUE(ends(program));
    EXPECT_EQ(platform::Files::read(folder / "config.json").bytes, broken);
}

TEST_F(RealProcessTest, MenuScanAnswersWithoutDisturbingARunningInstance) {
    Program running(home(), "running");
    ASSERT_TRUE(launched(running)) << running.err();
    Program query(home(), "query", {"--dump-menuscan", "com.example.NotRunning"});
    ASSERT_TRUE(ends(query));
    EXPECT_EQ(query.exitStatus(), 0);
    EXPECT_EQ(query.out(), "com.example.NotRunning: not running\n");
    EXPECT_FALSE(running.ended());

    running.signal(SIGTERM);
    ASSERT_TRUE(ends(running));
}

}  // namespace
}  // namespace kestramond
