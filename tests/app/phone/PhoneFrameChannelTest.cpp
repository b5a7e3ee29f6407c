#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Paths.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/sim/SimVideoEncoders.h"
#include "Platform/windows/WindowList.h"
#include "tests/app/phone/FakeUsbmuxd.h"
#include "tests/app/phone/PhoneStreamFixture.h"

namespace {

using kestramond::PhoneDisplayStream;
using kestramond::testing::FakeUsbmuxd;
using kestramond::testing::PhoneStreamTest;
using nlohmann::json;

// This test verifies the framing: one type byte, the payload's length in four big-endian bytes,
// the payload; 70,000 bytes get the length bytes 00 01 11 70.
TEST(PhoneFrameChannel, AMessageIsItsTypeItsBigEndianLengthAndItsPayload) {
    struct Case {
        std::uint8_t type;
        std::size_t size;
        std::uint8_t length[4];
    } cases[] = {
        {1, 70000, {0x00, 0x01, 0x11, 0x70}},
        {2, 0, {0, 0, 0, 0}},
        {0, 0x1FF, {0, 0, 0x01, 0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> payload(c.size);
        for (std::size_t i = 0; i < c.size; ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
        const std::string message = PhoneDisplayStream::frame(c.type, payload);
        ASSERT_EQ(message.size(), 5 + c.size);
        EXPECT_EQ(std::uint8_t(message[0]), c.type);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(std::uint8_t(message[1 + i]), c.length[i]) << i;
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), message.begin() + 5,
                               [](std::uint8_t a, char b) { return a == std::uint8_t(b); }));
    }
}

class PhoneCursorTest : public PhoneStreamTest {
protected:
    // Puts the pointer at a point of the top-left display space.
    void pointAt(platform::Point displayPoint) {
        const double top = platform::Screen::primary()->frame.maxY();
        desktop().setPointer({displayPoint.x, top - displayPoint.y});
    }
};

// This test verifies the cursor channel: the pointer at the centre of the virtual display sends
// 0.5, 0.5 and visible once, a move under 0.0005 of the display sends nothing, leaving the display
// says so, and stopping sends one message that only says invisible.
TEST_F(PhoneCursorTest, ThePointerIsSentRelativeToTheVirtualDisplayWhenItMoves) {
    std::vector<json> sent;
    startStream();
    stream().sendControl = [&sent](const json& message) { sent.push_back(message); };
    const platform::Rect bounds = PhoneDisplayStream::displayBounds(*stream().virtualDisplayID());
    ASSERT_GT(bounds.width(), 1);
    pointAt({bounds.midX(), bounds.midY()});
    advance(0.1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (json{{"t", "cur"}, {"x", 0.5}, {"y", 0.5}, {"v", true}}));
    pointAt({bounds.midX() + bounds.width() * 0.0004, bounds.midY()});
    advance(0.1);
    EXPECT_EQ(sent.size(), 1u);
    pointAt({bounds.minX() + bounds.width() * 0.25, bounds.minY()});
    advance(0.1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_DOUBLE_EQ(sent[1]["x"].get<double>(), 0.25);
    EXPECT_DOUBLE_EQ(sent[1]["y"].get<double>(), 0.0);
    pointAt({bounds.minX() - 10, bounds.midY()});
    advance(0.1);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2]["v"], false);
    EXPECT_LT(sent[2]["x"].get<double>(), 0);
    stream().stop();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3], (json{{"t", "cur"}, {"v", false}}));
    advance(0.5);
    EXPECT_EQ(sent.size(), 4u);
}

class PhoneUSBTest : public PhoneStreamTest {
protected:
    void SetUp() override {
        PhoneStreamTest::SetUp();
        // No frames: the route alone is under test here.
        encoders.setUnavailable(platform::VideoCodec::hevc, true);
        encoders.setUnavailable(platform::VideoCodec::h264, true);
        platform::VideoEncoders::install(&encoders);
        // Nor pictures: a capture tick costs nothing.
        platform::WindowServer::install(nullptr);
        usbmuxd.emplace(*platform::Paths::privateTemporary());
        ASSERT_TRUE(usbmuxd->ok());
        kestramond::UsbmuxTunnel::setSocketPath(usbmuxd->path());
        usbmuxd->setDevices(json::array({FakeUsbmuxd::device(3, "Network"),
                                         FakeUsbmuxd::device(9, "USB"),
                                         FakeUsbmuxd::device(12, "USB")}));
    }
    void TearDown() override {
        platform::WindowServer::install(&appKit());
        PhoneStreamTest::TearDown();
        platform::VideoEncoders::install(nullptr);
        usbmuxd.reset();
    }
    platform::sim::SimVideoEncoders encoders;
    std::optional<FakeUsbmuxd> usbmuxd;
};

// This test verifies the USB tunnel's session side: a probe tick opens the tunnel to the first
// cabled phone's port 47818 (sent swapped), a network video connection is then closed and new
// ones refused, the capture runs at the cable's period, and when the phone's end closes the next
// probe tick goes back to the network.
TEST_F(PhoneUSBTest, TheTunnelOpensOnAProbeTickAndClosesWhenThePhoneGoesAway) {
    platform::DisplayStreams::install(nullptr);
    startStream();
    auto network = videoClient();
    EXPECT_DOUBLE_EQ(stream().countersForTesting().captureInterval, 0.033);
    advance(1.9);
    EXPECT_TRUE(usbmuxd->requests().empty());
    advance(0.2);
    ASSERT_TRUE(waitUntil([&] { return stream().usbOpen() && usbmuxd->tunnelOpen(); }, 10));
    auto requests = usbmuxd->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["MessageType"], "ListDevices");
    EXPECT_EQ(requests[1]["MessageType"], "Connect");
    EXPECT_EQ(requests[1]["DeviceID"], 9);
    EXPECT_EQ(requests[1]["PortNumber"], 51898);
    EXPECT_TRUE(logged("[DISPLAY] USB tunnel open — video over cable"));
    EXPECT_TRUE(waitUntil([&] { return network->closed(); }, 10));
    settle();
    const auto counters = stream().countersForTesting();
    EXPECT_FALSE(counters.hasConnection);
    EXPECT_DOUBLE_EQ(counters.captureInterval, 0.016);
    {
        kestramond::testing::VideoClient refused(queue, stream().boundPort());
        EXPECT_TRUE(waitUntil([&] { return refused.closed(); }, 10));
    }

    usbmuxd->closeTunnel();
    // The next probe tick sees the end.
    EXPECT_TRUE(waitUntil(
        [&] {
            advance(2);
            return !stream().usbOpen();
        },
        10));
    EXPECT_TRUE(logged("[DISPLAY] USB tunnel closed — back to Wi-Fi"));
    EXPECT_FALSE(stream().usbOpen());
    settle();
    EXPECT_DOUBLE_EQ(stream().countersForTesting().captureInterval, 0.033);
    auto again = videoClient();
    EXPECT_FALSE(again->closed());
}

// This test verifies a daemon that gives no tunnel (no cabled phone, a refused connect) leaves
// the stream on the network, trying again every 2 s.
TEST_F(PhoneUSBTest, NoCabledPhoneOrARefusedConnectLeavesTheNetworkRoute) {
    usbmuxd->setDevices(json::array({FakeUsbmuxd::device(3, "Network")}));
    startStream();
    advance(2);
    EXPECT_FALSE(stream().usbOpen());
    ASSERT_EQ(usbmuxd->requests().size(), 1u);
    usbmuxd->setDevices(json::array({FakeUsbmuxd::device(5, "USB")}));
    usbmuxd->setConnectNumber(3);
    advance(2);
    EXPECT_FALSE(stream().usbOpen());
    EXPECT_EQ(usbmuxd->requests().size(), 3u);
    EXPECT_FALSE(capture->contains("[DISPLAY] USB tunnel open — video over cable"));
}

}  // namespace
