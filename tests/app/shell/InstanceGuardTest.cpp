#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

#include "Kestramond/app/InstanceGuard.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Process.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "ShellFixture.h"

namespace kestramond {
namespace {

using platform::sim::ProcessSignalled;
using platform::sim::QuitRequested;

class InstanceGuardTest : public testing::ShellFixture {
protected:
    uid_t otherUser() { return desktop().userId() + 1; }
};

// This test verifies that the sweep signals exactly the older processes of this user, session and
// home whose executable is named as the program, a replaced one included: a copy in another home
// or session, a newer copy and one without a readable home are left alone. Of copies started at
// the same moment the lower pid counts as the older, so exactly one of them stays.
TEST_F(InstanceGuardTest, SweepSignalsOnlyOlderCopiesOfThisSession) {
    const std::string home = "/home/me";
    const std::string run = "/run/user/1000";
    desktop().setOwnProcess(6000, desktop().userId());
    desktop().setOwnSession(500, home, run);
    struct Process {
        const char* name;
        pid_t pid;
        const char* path;
        bool replaced;
        bool otherUser;
        std::optional<std::uint64_t> start;
        std::optional<std::string> home;
        std::optional<std::string> runtimeDir;
        bool signalled;
    } processes[] = {
        {"another build", 5001, "/opt/builds/Kestramond", false, false, 100, home, run, true},
        {"replaced on disk", 5002, "/opt/app/Kestramond", true, false, 200, home, run, true},
        {"another user's copy", 5003, "/home/sam/Kestramond", false, true, 100, home, run, false},
        {"name as a folder", 5004, "/opt/Kestramond/helper", false, false, 100, home, run, false},
        {"longer name", 5005, "/opt/KestramondHelper", false, false, 100, home, run, false},
        {"unreadable path", 5006, "", false, false, 100, home, run, false},
        {"another home", 5007, "/opt/app/Kestramond", false, false, 100, "/tmp/test-home", run,
         false},
        {"another session", 5008, "/opt/app/Kestramond", false, false, 100, home,
         "/run/user/1000-2", false},
        {"unreadable home", 5009, "/opt/app/Kestramond", false, false, 100, std::nullopt, run,
         false},
        {"newer copy", 5010, "/opt/app/Kestramond", false, false, 900, home, run, false},
        {"same moment, lower pid", 5011, "/opt/app/Kestramond", false, false, 500, home, run,
         true},
        {"same moment, higher pid", 7011, "/opt/app/Kestramond", false, false, 500, home, run,
         false},
    };
    for (const auto& p : processes)
        desktop().addProcess({p.pid, p.path, p.replaced,
                              p.otherUser ? otherUser() : desktop().userId(), p.start, p.home,
                              p.runtimeDir});

    InstanceGuard::sweepIntruders();

    auto signalled = journal().effects<ProcessSignalled>();
    for (const auto& p : processes) {
        bool found =
            std::count(signalled.begin(), signalled.end(), ProcessSignalled{p.pid, SIGTERM}) == 1;
        EXPECT_EQ(found, p.signalled) << p.name;
        EXPECT_EQ(logged("[GUARD] INTRUDER pid=" + std::to_string(p.pid) + " path=" + p.path +
                         " — SIGTERM"),
                  p.signalled)
            << p.name;
    }
    for (const auto& s : signalled) EXPECT_NE(s.pid, desktop().ownPid());
}

// This test verifies that without its own record the sweep cannot tell copies apart and signals
// nobody.
TEST_F(InstanceGuardTest, SweepWithoutItsOwnRecordSignalsNobody) {
    desktop().addProcess({5001, "/opt/builds/Kestramond", false, desktop().userId(),
                          std::uint64_t{100}, std::string("/home/me"), std::nullopt});
    InstanceGuard::sweepIntruders();
    EXPECT_TRUE(journal().effects<ProcessSignalled>().empty());
}

TEST_F(InstanceGuardTest, EntryAsksOtherInstancesOfTheBundleToQuitButNotItself) {
    auto older = desktop().launch({0, "com.kestramond.app", "Kestramond", "/Applications/Old.app",
                                   "/Applications/Old.app/Contents/MacOS/Kestramond"});
    desktop().launch({desktop().ownPid(), "com.kestramond.app", "Kestramond", "/here", "/here/K"});
    auto bystander =
        desktop().launch({0, "com.example.Notes", "Notes", "/Applications/Notes.app", ""});

    InstanceGuard::tellOlderInstancesToQuit();

    auto requests = journal().effects<QuitRequested>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (QuitRequested{older.pid, "com.kestramond.app", true}));
    EXPECT_TRUE(logged("[GUARD] telling older instance pid=" + std::to_string(older.pid) +
                       " (/Applications/Old.app) to quit"));
    EXPECT_TRUE(desktop().app(bystander.pid).has_value());
    EXPECT_TRUE(desktop().app(desktop().ownPid()).has_value());
}

// This test verifies the launch watch: a copy with the program's bundle identifier or its
// display name is asked to quit; anything else, and this process, is left alone.
TEST_F(InstanceGuardTest, LaunchWatchAsksNewCopiesToQuit) {
    struct Case {
        const char* name;
        platform::sim::RunningApp app;
        bool intruder;
    } cases[] = {
        {"same bundle", {0, "com.kestramond.app", "Other Name", "/x/A.app", "/x/A.app/A"}, true},
        {"same display name", {0, "org.fork.thing", "Kestramond", "/x/B.app", ""}, true},
        {"unrelated", {0, "com.example.Mail", "Mail", "/x/M.app", "/x/M.app/Mail"}, false},
        {"no name", {0, "com.example.none", "", "", ""}, false},
    };
    auto token = platform::Workspace::shared().notificationCenter().addObserver(
        platform::kWorkspaceDidLaunchApplicationNotification,
        [](const platform::Notification& n) { InstanceGuard::checkLaunchedApplication(n); });
    std::vector<pid_t> pids;
    for (const auto& c : cases) {
        journal().clear();
        auto launched = desktop().launch(c.app);
        pids.push_back(launched.pid);
        EXPECT_EQ(journal().effects<QuitRequested>().size(), c.intruder ? 1u : 0u) << c.name;
        EXPECT_EQ(desktop().app(launched.pid).has_value(), !c.intruder) << c.name;
    }
    EXPECT_TRUE(logged("[GUARD] INTRUDER pid=" + std::to_string(pids[0]) +
                       " bundle=com.kestramond.app exec=/x/A.app/A — telling it to quit"));
    EXPECT_TRUE(logged("[GUARD] INTRUDER pid=" + std::to_string(pids[1]) +
                       " bundle=org.fork.thing exec=? — telling it to quit"));
    EXPECT_EQ(loggedCount("[GUARD] INTRUDER pid="), 2u);

    // This process's own launch notice is never an intruder.
    journal().clear();
    desktop().launch({desktop().ownPid(), "com.kestramond.app", "Kestramond", "/here", "/here/K"});
    EXPECT_TRUE(journal().effects<QuitRequested>().empty());
    platform::Workspace::shared().notificationCenter().removeObserver(token);
}

}  // namespace
}  // namespace kestramond
