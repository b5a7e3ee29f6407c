/*
 * Runs a real listener and client over loopback and checks receive bounds, send completions,
 * cancellation and reuse of the port. The fixture starts the listener and each connection on one
 * queue, so callbacks run while waitUntil drains it, and a test must wait before it looks at a
 * result. connectClient yields the server's end of the connection while the fixture keeps the
 * client's end. receiveInto turns a callback into a Got value that the waits can poll.
 */
#include "Platform/network/TcpListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/SerialQueue.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::SerialQueue;
using platform::TcpConnection;
using platform::TcpListener;

// A listener on a free loopback port and the connections it accepted, all on one manual queue
// that the waits drain.
class TcpTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        std::string error;
        // Port 0 asks the system for a free port, and listener->port() then tells which one it
        // chose.
        listener = TcpListener::create(0, error);
        ASSERT_TRUE(listener) << error;
        listener->setNewConnectionHandler([this](std::shared_ptr<TcpConnection> c) {
            // An accepted connection is started here, on the same queue, and then kept in the
            // vector so that it outlives the handler.
            c->start(queue);
            accepted.push_back(c);
        });
        listener->start(queue);
    }
    void TearDown() override {
        listener->cancel();
        for (auto& c : accepted) c->cancel();
        if (client) client->cancel();
        PlatformFixture::TearDown();
    }
    // Connects the client and waits up to 10 for the listener to hand over the other end,
    // returning null if it does not. The wait is met as soon as accepted holds anything, so this
    // suits one call per test.
    std::shared_ptr<TcpConnection> connectClient() {
        std::string error;
        client = TcpConnection::connect("127.0.0.1", listener->port(), error);
        EXPECT_TRUE(client) << error;
        client->start(queue);
        EXPECT_TRUE(waitUntil([&] { return !accepted.empty(); }, 10));
        return accepted.empty() ? nullptr : accepted.back();
    }
    struct Got {
        bool done = false;
        std::string data;
        bool complete = false;
        std::optional<std::string> error;
    };
    // The callback writes to got by reference, so got must outlive the receive. Clearing it first
    // keeps an earlier result's done flag from ending the next wait at once.
    void receiveInto(TcpConnection& c, std::size_t min, std::size_t max, Got& got) {
        got = {};
        c.receive(min, max, [&got](std::string d, bool complete, std::optional<std::string> e) {
            got = {true, std::move(d), complete, std::move(e)};
        });
    }

    SerialQueue queue{"tcp-test"};
    std::shared_ptr<TcpListener> listener;
    std::vector<std::shared_ptr<TcpConnection>> accepted;
    std::shared_ptr<TcpConnection> client;
};

TEST_F(TcpTest, BytesCrossBothWaysWithinTheReceiveBoundsAndSendsComplete) {
    ASSERT_NE(listener->port(), 0);
    auto server = connectClient();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->remoteAddress(), "127.0.0.1");
    EXPECT_NE(server->remotePort(), 0);
    EXPECT_EQ(client->remotePort(), listener->port());

    // A minimum gathers several sends; a maximum leaves the rest for the next receive.
    int completions = 0;
    // Adds 1 for a send without an error and 0 for a failed one, so a count of 2 means both
    // succeeded.
    client->send("abc", [&](std::optional<std::string> e) { completions += !e; });
    client->send("defgh", [&](std::optional<std::string> e) { completions += !e; });
    Got got;
    // The sends total 3 + 5 = 8 bytes. A minimum and maximum of 6 must wait for part of the second
    // send, give "abcdef" and leave "gh" for the next receive.
    receiveInto(*server, 6, 6, got);
    ASSERT_TRUE(waitUntil([&] { return got.done; }, 10));
    EXPECT_EQ(got.data, "abcdef");
    EXPECT_FALSE(got.complete);
    EXPECT_FALSE(got.error);
    receiveInto(*server, 1, 65536, got);
    ASSERT_TRUE(waitUntil([&] { return got.done; }, 10));
    EXPECT_EQ(got.data, "gh");
    EXPECT_TRUE(waitUntil([&] { return completions == 2; }, 10));

    // A large reply arrives whole over several receives.
    const std::string big(1 << 20, 'x');
    bool sent = false;
    server->send(big, [&](std::optional<std::string> e) { sent = !e; });
    std::string gathered;
    // The reply is 1,048,576 bytes and a receive takes at most 65,536, so at least 16 rounds are
    // needed. Each round's wait also drains the queue.
    while (gathered.size() < big.size()) {
        receiveInto(*client, 1, 65536, got);
        ASSERT_TRUE(waitUntil([&] { return got.done; }, 10));
        ASSERT_FALSE(got.error);
        ASSERT_LE(got.data.size(), 65536u);
        gathered += got.data;
    }
    EXPECT_EQ(gathered, big);
    EXPECT_TRUE(waitUntil([&] { return sent; }, 10));
}

TEST_F(TcpTest, CancelClosesThePeerAndFailsThePendingReceive) {
    auto server = connectClient();
    ASSERT_TRUE(server);
    std::vector<TcpConnection::State> states;
    server->setStateHandler([&](TcpConnection::State s, const std::string&) { states.push_back(s); });
    Got pending;
    receiveInto(*server, 1, 100, pending);
    Got atClient;
    receiveInto(*client, 1, 100, atClient);

    server->cancel();
    // A second cancel must change nothing: the states checked below hold a single cancelled entry.
    server->cancel();
    ASSERT_TRUE(waitUntil([&] { return pending.done && atClient.done; }, 10));
    // The two pending receives end differently: the cancelled side gets an error, while its peer
    // gets complete with empty data.
    EXPECT_TRUE(pending.error);
    EXPECT_EQ(states, std::vector{TcpConnection::State::cancelled});
    EXPECT_EQ(server->state(), TcpConnection::State::cancelled);
    // The peer reads the end of the stream.
    EXPECT_TRUE(atClient.complete);
    EXPECT_EQ(atClient.data, "");
    std::optional<std::string> late;
    bool lateDone = false;
    // A send on a cancelled connection must still call its completion, with an error, so a caller
    // waiting for it is not left hanging.
    server->send("x", [&](std::optional<std::string> e) { late = e, lateDone = true; });
    ASSERT_TRUE(waitUntil([&] { return lateDone; }, 10));
    EXPECT_TRUE(late);
}

TEST_F(TcpTest, ACancelledListenerTakesNoMoreConnectionsAndItsPortIsFree) {
    const auto port = listener->port();
    listener->cancel();
    std::string error;
    EXPECT_FALSE(TcpConnection::connect("127.0.0.1", port, error));
    auto again = TcpListener::create(port, error);
    EXPECT_TRUE(again) << error;
    // again still holds the port at this point, so a second listener on it must be refused with a
    // reason.
    auto taken = TcpListener::create(port, error);
    EXPECT_FALSE(taken);
    EXPECT_FALSE(error.empty());
}

}  // namespace
