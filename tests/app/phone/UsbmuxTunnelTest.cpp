#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <future>

#include "Kestramond/phone/UsbmuxTunnel.h"
#include "Platform/network/LocalSocket.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/phone/FakeUsbmuxd.h"

namespace kestramond {
namespace {

using testing::FakeUsbmuxd;
using testing::LoopbackDevicePort;

// A folder of the test's own for the daemon's socket.
std::filesystem::path usbmuxTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "usbmux-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::filesystem::temp_directory_path();
    return pattern;
}

class UsbmuxTunnelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(daemon.ok());
        UsbmuxTunnel::setSocketPath(daemon.path());
    }
    void TearDown() override {
        UsbmuxTunnel::setSocketPath(UsbmuxTunnel::kDefaultSocketPath);
        for (int fd : opened) platform::LocalSocket::close(fd);
        daemon.shutDown();
        std::filesystem::remove_all(folder);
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

    std::filesystem::path folder = usbmuxTestFolder();
    LoopbackDevicePort device;
    FakeUsbmuxd daemon{folder, device.port()};
    std::vector<int> opened;
};

// A phone on the cable: the list request, then the connect request for the first cabled device
// with the port's bytes swapped, both with the client's keys and the header the daemon expects;
// then the socket carries bytes both ways until the phone hangs up.
TEST_F(UsbmuxTunnelTest, opensATunnelToTheFirstCabledDevice) {
    daemon.setDevices({FakeUsbmuxd::device(3, "Network"), FakeUsbmuxd::device(7, "USB"),
                       FakeUsbmuxd::device(9, "USB")});
    auto fd = connectWithin(20);
    ASSERT_TRUE(fd);

    auto requests = daemon.rawRequests();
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
        nlohmann::json devices;
        std::int64_t connectNumber;
        std::vector<std::uint8_t> rawListReply;
        std::string listBody;
        std::size_t requests;
    };
    std::vector<std::uint8_t> tooLong = FakeUsbmuxd::message(std::string(100, ' '));
    tooLong[0] = 0x00, tooLong[1] = 0x00, tooLong[2] = 0x10, tooLong[3] = 0x00;  // 1,048,576
    std::vector<std::uint8_t> tooShort = FakeUsbmuxd::message("");
    const std::vector<std::uint8_t> none;
    const nlohmann::json cabled = nlohmann::json::array({FakeUsbmuxd::device(7, "USB")});
    const nlohmann::json empty = nlohmann::json::array();
    const Case cases[] = {
        {"no cabled device", nlohmann::json::array({FakeUsbmuxd::device(3, "Network")}), 0, none,
         "", 1},
        {"an empty list", empty, 0, none, "", 1},
        {"connect answered 3", cabled, 3, none, "", 2},
        {"a reply of 1,048,576 bytes", cabled, 0, tooLong, "", 1},
        {"a reply of only its header", cabled, 0, tooShort, "", 1},
        {"no device list", empty, 0, none,
         FakeUsbmuxd::plistXml("<key>Number</key><integer>0</integer>"), 1},
        {"an entry that is not a dictionary", empty, 0, none,
         FakeUsbmuxd::plistXml("<key>DeviceList</key><array><string>USB</string></array>"), 1},
        {"a device id that is a string", empty, 0, none,
         FakeUsbmuxd::plistXml("<key>DeviceList</key><array><dict><key>DeviceID</key>"
                               "<string>7</string><key>Properties</key><dict>"
                               "<key>ConnectionType</key><string>USB</string></dict></dict>"
                               "</array>"),
         1},
        {"a body that is not a property list", empty, 0, FakeUsbmuxd::message("not a plist"), "",
         1},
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

// Without a device port the daemon holds the tunnel's far end: the test reads what was written
// and hangs up, as the phone would.
TEST_F(UsbmuxTunnelTest, aHeldTunnelIsReadAndClosedByTheTest) {
    std::filesystem::create_directories(folder / "held");
    FakeUsbmuxd held(folder / "held");
    ASSERT_TRUE(held.ok());
    UsbmuxTunnel::setSocketPath(held.path());
    held.setDevices(nlohmann::json::array({FakeUsbmuxd::device(4, "USB")}));
    auto fd = UsbmuxTunnel::connect(47818);
    ASSERT_TRUE(fd);
    opened.push_back(*fd);
    EXPECT_TRUE(held.tunnelOpen());
    ASSERT_TRUE(platform::LocalSocket::writeAll(*fd, std::vector<std::uint8_t>{'h', 'i'}));
    std::string got;
    ASSERT_TRUE(platform::testing::waitUntil([&] { return (got += held.readTunnel()) == "hi"; }, 20));
    held.closeTunnel();
    EXPECT_TRUE(platform::testing::waitUntil(
        [&] { return platform::LocalSocket::peek(*fd) == platform::LocalSocket::Peek::ended; },
        20));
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
    // A NUL inside a string or key would abort the property-list library.
    for (const char* nul : {"&#0;", "&#x0;", "&#x000;", "&#00;"}) {
        EXPECT_FALSE(parse(FakeUsbmuxd::plistXml(std::string("<key>a</key><string>x") + nul +
                                                 "</string>")))
            << nul;
    }
    std::string rawNul = "<key>a";
    rawNul += '\0';
    rawNul += "b</key><string/>";
    EXPECT_FALSE(parse(FakeUsbmuxd::plistXml(rawNul)));
    EXPECT_TRUE(parse(FakeUsbmuxd::plistXml("<key>a</key><string>&#x41;&#10;</string>")));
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
