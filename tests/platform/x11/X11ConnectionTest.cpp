// The connection's own round trips against a server that stops answering (an Xvfb of the test's
// own, stopped with SIGSTOP): each returns by its deadline instead of holding the thread.

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/testing/Xvfb.h"

namespace platform::x11 {
namespace {

// This test verifies an atom asked of a server that stopped answering: the call comes back
// unknown (0) within its deadline, and once the server answers again the atom is interned.
TEST(X11ConnectionTest, AnAtomOfAStoppedServerComesBackByItsDeadline) {
    std::string why;
    std::unique_ptr<testing::Xvfb> server = testing::Xvfb::start(why);
    if (!server && !testing::Xvfb::installed()) GTEST_SKIP() << why;
    ASSERT_TRUE(server) << why;
    std::string error;
    std::unique_ptr<Connection> connection = Connection::open(server->display(), error);
    ASSERT_TRUE(connection) << error;
    ASSERT_NE(connection->atom("WM_STATE"), xcb_atom_t{XCB_ATOM_NONE});

    ASSERT_EQ(::kill(server->pid(), SIGSTOP), 0);
    std::atomic<bool> answered{false};
    xcb_atom_t asked = 1;
    std::thread caller([&] {
        asked = connection->atom("_KESTRAMOND_TEST_STOPPED");
        answered = true;
    });
    // Generous beside the call's own deadline of a few seconds; without one it never returns.
    const bool back = platform::testing::waitUntil([&] { return answered.load(); }, 30);
    ::kill(server->pid(), SIGCONT);
    caller.join();
    EXPECT_TRUE(back) << "the call waited for the stopped server";
    EXPECT_EQ(asked, xcb_atom_t{XCB_ATOM_NONE});
    EXPECT_NE(connection->atom("_KESTRAMOND_TEST_STOPPED"), xcb_atom_t{XCB_ATOM_NONE})
        << "asked again once the server answers";
}

struct StoppedCase {
    const char* name;
    // Makes the round trip; true when an answer came.
    std::function<bool(Connection&)> call;
};

// This test verifies the connection's other round trips against a server that stopped
// answering: each says it got no answer by its deadline, caches nothing, and answers again once
// the server does.
TEST(X11ConnectionTest, RoundTripsToAStoppedServerComeBackByTheirDeadline) {
    std::string why;
    std::unique_ptr<testing::Xvfb> server = testing::Xvfb::start(why);
    if (!server && !testing::Xvfb::installed()) GTEST_SKIP() << why;
    ASSERT_TRUE(server) << why;
    std::string error;
    std::unique_ptr<Connection> reference = Connection::open(server->display(), error);
    ASSERT_TRUE(reference) << error;
    const bool offered = reference->sharedMemoryFds();
    const std::vector<StoppedCase> cases = {
        {"sync", [](Connection& c) { return c.sync(); }},
        {"pointer", [](Connection& c) { return c.pointer().has_value(); }},
        {"sharedMemoryFds",
         [offered](Connection& c) { return c.sharedMemoryFds() == offered && offered; }},
    };
    std::vector<std::unique_ptr<Connection>> connections;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        connections.push_back(Connection::open(server->display(), error));
        ASSERT_TRUE(connections.back()) << error;
    }

    ASSERT_EQ(::kill(server->pid(), SIGSTOP), 0);
    std::atomic<bool> finished{false};
    std::vector<bool> answered(cases.size(), true);
    std::thread caller([&] {
        for (std::size_t i = 0; i < cases.size(); ++i) answered[i] = cases[i].call(*connections[i]);
        finished = true;
    });
    const bool back = platform::testing::waitUntil([&] { return finished.load(); }, 30);
    ::kill(server->pid(), SIGCONT);
    caller.join();
    EXPECT_TRUE(back) << "a call waited for the stopped server";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(answered[i]) << cases[i].name << " answered a stopped server";
        if (std::string(cases[i].name) == "sharedMemoryFds" && !offered) continue;
        EXPECT_TRUE(cases[i].call(*connections[i])) << cases[i].name << " once it answers";
    }
}

}  // namespace
}  // namespace platform::x11
