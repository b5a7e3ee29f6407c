#pragma once

// A phone on loopback and the fixture that pairs it with the remote.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/phone/PhoneRemote.h"
#include "Platform/runtime/SerialQueue.h"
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
    PhoneClient(platform::SerialQueue& queue, std::uint16_t port) {
        std::string error;
        connection_ = platform::TcpConnection::connect("127.0.0.1", port, error);
        EXPECT_TRUE(connection_) << error;
        if (!connection_) return;
        connection_->start(queue);
        read(connection_, heard_);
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
    static void read(const std::shared_ptr<platform::TcpConnection>& connection,
                     const std::shared_ptr<Heard>& heard) {
        std::weak_ptr<platform::TcpConnection> weak = connection;
        connection->receive(
            1, 65536,
            [weak, heard](std::string data, bool complete, std::optional<std::string> error) {
                heard->pending += data;
                for (std::size_t feed; (feed = heard->pending.find('\n')) != std::string::npos;) {
                    heard->lines.push_back(heard->pending.substr(0, feed));
                    heard->pending.erase(0, feed + 1);
                }
                auto strong = weak.lock();
                if (complete || error || !strong)
                    heard->closed = true;
                else
                    read(strong, heard);
            });
    }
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
    std::unique_ptr<PhoneClient> phone() {
        return std::make_unique<PhoneClient>(queue, remote().boundPort());
    }
    // Waits for the phone's `count`-th line and returns it.
    std::string lineOf(PhoneClient& p, std::size_t count = 1) {
        EXPECT_TRUE(waitUntil([&] { return p.lines.size() >= count; }, 10));
        return p.lines.size() >= count ? p.lines[count - 1] : "";
    }
    std::unique_ptr<PhoneClient> pairedPhone(const std::string& name = "Pixel") {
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
        capture.emplace();
    }
    void TearDown() override {
        capture.reset();
        PlatformFixture::TearDown();
    }
    platform::SerialQueue queue{"phone-test-client"};
    std::optional<LogCapture> capture;
};

}  // namespace kestramond::testing
