#include <gtest/gtest.h>

#include <future>

#include "Kestramond/phone/UsbmuxTunnel.h"
#include "Platform/network/LocalSocket.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/phone/FakeUsbmuxd.h"

namespace kestramond {
namespace {

using testing::FakeUsbmuxd;
using testing::LoopbackDevicePort;

class UsbmuxTunnelTest : public ::testing::Test {
protected:
    void SetUp() override { UsbmuxTunnel::setSocketPath(daemon.path()); }
    void TearDown() override {
        UsbmuxTunnel::setSocketPath(UsbmuxTunnel::kDefaultSocketPath);
        for (int fd : opened) platform::LocalSocket::close(fd);
    }

    // `connect` on a thread of its own, so a client that waits where it should not fails the
    // test instead of hanging it.
    std::optional<int> connectWithin(double seconds) {
        auto attempt = std::async(std::launch::async,
                                  [] { return UsbmuxTunnel::connect(47818); });
        EXPECT_TRUE(platform::testing::waitUntil(
            [&] { return attempt.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            seconds))
            << "connect still waiting";
        // Unblocks a client still waiting: the daemon's sockets close.
        if (attempt.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            daemon.shutDown();
        auto fd = attempt.get();
        if (fd) opened.push_back(*fd);
        return fd;
    }

    LoopbackDevicePort device;
    FakeUsbmuxd daemon{device.port()};
    std::vector<int> opened;
};

// A phone on the cable: the list request, then the connect request for the first cabled device
// with the port's bytes swapped, both with the client's keys and the header the daemon expects;
// then the socket carries bytes both ways until the phone hangs up.
TEST_F(UsbmuxTunnelTest, opensATunnelToTheFirstCabledDevice) {
    daemon.setDevices({{3, "Network"}, {7, "USB"}, {9, "USB"}});
    auto fd = connectWithin(20);
    ASSERT_TRUE(fd);

    auto requests = daemon.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.length, 16 + r.body.size());
        EXPECT_EQ(r.version, 1u);
        EXPECT_EQ(r.type, 8u);
        EXPECT_EQ(r.tag, 1u);
        EXPECT_EQ(r.body.rfind("<?xml", 0), 0u) << "an XML property list";
        EXPECT_EQ(r.plist.value("ClientVersionString", ""), "kestramond-remote");
        EXPECT_EQ(r.plist.value("ProgName", ""), "Kestramond");
    }
    EXPECT_EQ(requests[0].plist.value("MessageType", ""), "ListDevices");
    EXPECT_EQ(requests[1].plist.value("MessageType", ""), "Connect");
    EXPECT_EQ(requests[1].plist.value("DeviceID", 0), 7);
    EXPECT_EQ(requests[1].plist.value("PortNumber", 0), 51898);

    ASSERT_TRUE(platform::testing::waitUntil([&] { return device.connected(); }, 20));
    const std::vector<std::uint8_t> frame = {2, 0, 0, 0, 3, 'a', 'b', 'c'};
    ASSERT_TRUE(platform::LocalSocket::writeAll(*fd, frame));
    ASSERT_TRUE(platform::testing::waitUntil([&] { return device.received() == frame; }, 20));
    EXPECT_EQ(platform::LocalSocket::peek(*fd), platform::LocalSocket::Peek::nothing);
    ASSERT_TRUE(device.write({'o', 'k'}));
    auto back = UsbmuxTunnel::read(*fd, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<std::uint8_t>{'o', 'k'}));

    device.hangUp();
    EXPECT_TRUE(platform::testing::waitUntil(
        [&] { return platform::LocalSocket::peek(*fd) == platform::LocalSocket::Peek::ended; },
        20));
}

// Every way the daemon can fail to give a tunnel gives nothing, and the socket to it is closed
// (the daemon sees the client go). A reply too long is refused from its header alone.
TEST_F(UsbmuxTunnelTest, givesNothingAndClosesTheSocketWhenNoTunnelOpens) {
    struct Case {
        const char* name;
        std::vector<FakeUsbmuxd::Device> devices;
        std::int64_t connectNumber;
        std::vector<std::uint8_t> rawListReply;
        std::string listBody;
        std::size_t requests;
    };
    std::vector<std::uint8_t> tooLong = FakeUsbmuxd::message(std::string(100, ' '));
    tooLong[0] = 0x00, tooLong[1] = 0x00, tooLong[2] = 0x10, tooLong[3] = 0x00;  // 1,048,576
    std::vector<std::uint8_t> tooShort = FakeUsbmuxd::message("");
    const std::vector<std::uint8_t> none;
    const std::vector<FakeUsbmuxd::Device> cabled = {{7, "USB"}};
    const Case cases[] = {
        {"no cabled device", {{3, "Network"}}, 0, none, "", 1},
        {"an empty list", {}, 0, none, "", 1},
        {"connect answered 3", cabled, 3, none, "", 2},
        {"a reply of 1,048,576 bytes", cabled, 0, tooLong, "", 1},
        {"a reply of only its header", cabled, 0, tooShort, "", 1},
        {"no device list", {}, 0, none,
         FakeUsbmuxd::plistXml("<key>Number</key><integer>0</integer>"), 1},
        {"an entry that is not a dictionary", {}, 0, none,
         FakeUsbmuxd::plistXml("<key>DeviceList</key><array><string>USB</string></array>"), 1},
        {"a device id that is a string", {}, 0, none,
         FakeUsbmuxd::plistXml("<key>DeviceList</key><array><dict><key>DeviceID</key>"
                               "<string>7</string><key>Properties</key><dict>"
                               "<key>ConnectionType</key><string>USB</string></dict></dict>"
                               "</array>"),
         1},
        {"a body that is not a property list", {}, 0, FakeUsbmuxd::message("not a plist"), "", 1},
    };
    int closedBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        daemon.setDevices(c.devices);
        daemon.setConnectNumber(c.connectNumber);
        daemon.setRawListReply(c.rawListReply);
        daemon.setListBody(c.listBody);
        const std::size_t before = daemon.requests().size();
        EXPECT_FALSE(connectWithin(20));
        EXPECT_EQ(daemon.requests().size() - before, c.requests);
        EXPECT_TRUE(platform::testing::waitUntil(
            [&] { return daemon.closedConnections() == closedBefore + 1; }, 20));
        closedBefore = daemon.closedConnections();
    }
    EXPECT_FALSE(device.connected());
}

TEST_F(UsbmuxTunnelTest, noDaemonGivesNothing) {
    UsbmuxTunnel::setSocketPath(daemon.path() + "-absent");
    EXPECT_FALSE(UsbmuxTunnel::dial());
    EXPECT_FALSE(connectWithin(20));
    UsbmuxTunnel::setSocketPath(std::string(200, 'x'));
    EXPECT_FALSE(UsbmuxTunnel::dial()) << "a path too long for the address";
}

// The reply parser's pieces: the header's length bounds, and bodies that are not string-keyed
// dictionaries or nest too deep.
TEST(UsbmuxReplyTest, acceptsOnlyRepliesItCanUse) {
    struct LengthCase {
        std::uint32_t length;
        bool accepted;
    };
    for (const auto& c : {LengthCase{0, false}, LengthCase{16, false}, LengthCase{17, true},
                          LengthCase{1048575, true}, LengthCase{1048576, false},
                          LengthCase{0xFFFFFFFF, false}}) {
        std::uint8_t header[16] = {};
        for (int i = 0; i < 4; ++i) header[i] = static_cast<std::uint8_t>(c.length >> (8 * i));
        EXPECT_EQ(UsbmuxTunnel::replyLength(header).has_value(), c.accepted) << c.length;
    }

    auto parse = [](const std::string& xml) {
        return UsbmuxTunnel::parseBody(reinterpret_cast<const std::uint8_t*>(xml.data()),
                                       xml.size());
    };
    EXPECT_FALSE(parse("<plist version=\"1.0\"><array><integer>1</integer></array></plist>"));
    EXPECT_FALSE(parse("<plist><dict><key>a</key>"));
    EXPECT_FALSE(parse(""));
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "<key>k</key><dict>";
    for (int i = 0; i < 40; ++i) deep += "</dict>";
    EXPECT_FALSE(parse(FakeUsbmuxd::plistXml(deep))) << "nested past the cap";
    auto mixed = parse(FakeUsbmuxd::plistXml(
        "<key>Number</key><integer>0</integer><key>When</key><date>2020-01-01T00:00:00Z</date>"
        "<key>Blob</key><data>AAEC</data><key>Ok</key><true/><key>Name</key><string>x</string>"));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(*mixed, (nlohmann::json{{"Number", 0}, {"Ok", true}, {"Name", "x"}}));
}

// A request to a daemon that went away fails without the broken-pipe signal ending the process.
TEST(UsbmuxSendTest, aClosedPeerFailsTheWriteWithoutASignal) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::close(pair[1]);
    EXPECT_FALSE(UsbmuxTunnel::send(pair[0], {{"MessageType", "ListDevices"}}));
    EXPECT_FALSE(platform::LocalSocket::writeAll(pair[0], std::vector<std::uint8_t>(10, 1)));
    EXPECT_FALSE(UsbmuxTunnel::read(pair[0], 1));
    EXPECT_EQ(platform::LocalSocket::peek(pair[0]), platform::LocalSocket::Peek::ended);
    ::close(pair[0]);
    EXPECT_FALSE(UsbmuxTunnel::send(-1, nlohmann::json::array())) << "not a dictionary";
}

}  // namespace
}  // namespace kestramond
