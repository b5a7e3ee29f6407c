#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A started connection to a loopback port; null (and a test failure) when it cannot be made.
inline std::shared_ptr<platform::TcpConnection> loopbackConnection(platform::SerialQueue& queue,
                                                                   std::uint16_t port) {
    std::string error;
    auto connection = platform::TcpConnection::connect("127.0.0.1", port, error);
    EXPECT_TRUE(connection) << error;
    if (connection) connection->start(queue);
    return connection;
}

// A started connection to the loopback port from the loopback address `from`.
inline std::shared_ptr<platform::TcpConnection> loopbackConnectionFrom(
    platform::SerialQueue& queue, std::uint16_t port, const std::string& from) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ADD_FAILURE() << "no connection from " << from;
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    auto connection = std::make_shared<platform::TcpConnection>(fd);
    connection->start(queue);
    return connection;
}

// Hands every received piece to `onData` until the peer closes or the connection goes, then
// calls `onClosed` once. What the handlers keep must outlive the connection.
inline void keepReading(const std::shared_ptr<platform::TcpConnection>& connection,
                        std::function<void(const std::string&)> onData,
                        std::function<void()> onClosed) {
    std::weak_ptr<platform::TcpConnection> weak = connection;
    connection->receive(1, 1 << 20,
                        [weak, onData, onClosed](std::string data, bool complete,
                                                 std::optional<std::string> error) {
                            onData(data);
                            auto strong = weak.lock();
                            if (complete || error || !strong)
                                onClosed();
                            else
                                keepReading(strong, onData, onClosed);
                        });
}

// A phone on loopback and the fixture that pairs it with the remote.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/phone/PhoneRemote.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/sim/SimServiceAdvertiser.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {

using nlohmann::json;

// A phone on loopback: sends lines, collects the lines it is sent and whether the Mac closed.
// What it hears is kept apart, so a receive that completes after the phone is gone is harmless.
class PhoneClient {
    struct Heard {
        std::vector<std::string> lines;
        bool closed = false;
        std::string pending;
    };

public:
    // From 127.0.0.1, or from another loopback address (the remote sees a peer of its own).
    PhoneClient(platform::SerialQueue& queue, std::uint16_t port, const std::string& from = {})
        : connection_(from.empty() ? loopbackConnection(queue, port)
                                   : loopbackConnectionFrom(queue, port, from)) {
        if (!connection_) return;
        auto heard = heard_;
        keepReading(
            connection_,
            [heard](const std::string& data) {
                heard->pending += data;
                for (std::size_t feed; (feed = heard->pending.find('\n')) != std::string::npos;) {
                    heard->lines.push_back(heard->pending.substr(0, feed));
                    heard->pending.erase(0, feed + 1);
                }
            },
            [heard] { heard->closed = true; });
    }
    ~PhoneClient() {
        if (connection_) connection_->cancel();
    }
    void sendRaw(const std::string& bytes) { connection_->send(bytes, nullptr); }
    void send(const json& message) { sendRaw(message.dump() + "\n"); }
    void close() { connection_->cancel(); }

private:
    std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();

public:
    std::vector<std::string>& lines = heard_->lines;
    bool& closed = heard_->closed;

private:
    std::shared_ptr<platform::TcpConnection> connection_;
};

class PhoneRemoteTest : public platform::testing::PlatformFixture {
public:
    using PhoneRemote = kestramond::PhoneRemote;

protected:
    PhoneRemote& remote() { return PhoneRemote::shared(); }
    std::string code() { return remote().store().code; }
    void turnOn() {
        remote().setPortForTesting(0);
        remote().setEnabled(true);
        ASSERT_NE(remote().boundPort(), 0);
    }
    std::unique_ptr<PhoneClient> phone(const std::string& from = {}) {
        return std::make_unique<PhoneClient>(queue, remote().boundPort(), from);
    }
    // Waits for the phone's `count`-th line and returns it.
    std::string lineOf(PhoneClient& p, std::size_t count = 1) {
        EXPECT_TRUE(waitUntil([&] { return p.lines.size() >= count; }, 10));
        return p.lines.size() >= count ? p.lines[count - 1] : "";
    }
    // The user opens pairing (the code shows) and the phone says hello with the code.
    std::unique_ptr<PhoneClient> pairedPhone(const std::string& name = "Pixel") {
        remote().setCodeShowing(true);
        auto p = phone();
        p->send({{"t", "hello"}, {"code", code()}, {"name", name}});
        EXPECT_EQ(json::parse(lineOf(*p))["t"], "welcome");
        return p;
    }
    // The phone's `count`-th line as JSON.
    json messageOf(PhoneClient& p, std::size_t count) {
        const std::string line = lineOf(p, count);
        return json::parse(line, nullptr, false);
    }
    // A finished swipe: the phone's next line (its `count`-th) as JSON.
    json swipe(PhoneClient& p, double deg, double mag = 100) {
        const std::size_t next = p.lines.size() + 1;
        p.send({{"t", "swipe"}, {"deg", deg}, {"mag", mag}, {"phase", "end"}});
        return messageOf(p, next);
    }
    // Whether the log has the line, once the queues have run.
    bool logged(const std::string& line) {
        return waitUntil([&] { return capture->contains(line); }, 10);
    }
    void SetUp() override {
        PlatformFixture::SetUp();
        platform::ServiceAdvertiser::install(&advertiser);
        capture.emplace();
    }
    void TearDown() override {
        advertiser.holdAdverts(false);
        capture.reset();
        PlatformFixture::TearDown();
        platform::ServiceAdvertiser::install(nullptr);
    }
    platform::sim::SimServiceAdvertiser advertiser;
    platform::SerialQueue queue{"phone-test-client"};
    std::optional<LogCapture> capture;
};

}  // namespace kestramond::testing
