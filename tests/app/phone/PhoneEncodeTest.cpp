#include <algorithm>

#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Paths.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/sim/SimVideoEncoders.h"
#include "tests/app/phone/FakeUsbmuxd.h"
#include "tests/app/phone/PhoneStreamFixture.h"

namespace {

using kestramond::PhoneDisplayStream;
using kestramond::testing::FrameMessage;
using kestramond::testing::PhoneStreamTest;
using kestramond::testing::VideoClient;
using nlohmann::json;
using platform::VideoCodec;

// Whether a sample's length-prefixed NAL units hold one a decoder can start from (an HEVC IRAP
// picture, an H.264 IDR picture).
bool encodeHoldsKeyframe(const std::vector<std::uint8_t>& sample, bool hevc) {
    std::size_t at = 0;
    while (at + 4 < sample.size()) {
        const std::size_t length = (std::size_t(sample[at]) << 24) | (std::size_t(sample[at + 1]) << 16) |
                                   (std::size_t(sample[at + 2]) << 8) | sample[at + 3];
        if (length == 0 || at + 4 + length > sample.size()) return false;
        const std::uint8_t header = sample[at + 4];
        const int type = hevc ? (header >> 1) & 0x3F : header & 0x1F;
        if (hevc ? (type >= 16 && type <= 21) : type == 5) return true;
        at += 4 + length;
    }
    return false;
}

class PhoneEncodeTest : public PhoneStreamTest {
protected:
    void SetUp() override {
        PhoneStreamTest::SetUp();
        platform::VideoEncoders::install(&encoders);
        // Window-list capture, without the screenshot path.
        displayStreams.setMissing(platform::DisplayStreams::kCreate, true);
        for (std::uint32_t made = 0; made < 4; ++made)
            appKit().setScreenshotShows(platform::sim::SimVirtualDisplays::kFirstDisplayID + made, 1);
    }
    void TearDown() override {
        PhoneStreamTest::TearDown();
        platform::VideoEncoders::install(nullptr);
    }
    // Runs the block on the session queue and waits for the frames it hands the encoder.
    void onQueue(std::function<void()> block) {
        stream().queue().async(std::move(block));
        settle();
    }
    bool encoderIdle() { return stream().countersForTesting().pendingEncodes == 0; }
    // Advances in capture ticks until the client holds `count` messages.
    bool heard(VideoClient& client, std::size_t count) {
        for (int tick = 0; tick < 200 && client.messages().size() < count; ++tick) {
            advance(0.034);
            waitUntil([&] { return encoderIdle() && client.messages().size() >= count; }, 2);
        }
        return client.messages().size() >= count;
    }
    std::shared_ptr<platform::PixelBuffer> buffer(int w, int h) {
        auto made = platform::PixelBuffer::create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) made->mutableBaseAddress()[y * made->bytesPerRow() + x * 4] = std::uint8_t(x * 3 + y);
        return made;
    }
    platform::sim::SimVideoEncoders encoders;
};

// This test verifies what a new video client hears: the parameter sets first (type 2 with three
// sets for HEVC, type 0 with two when HEVC cannot be had), then a keyframe; the encoder line names
// the codec, and the encoder gets the settings of the network route.
TEST_F(PhoneEncodeTest, ANewClientHearsTheParameterSetsThenAKeyframe) {
    for (bool hevc : {true, false}) {
        SCOPED_TRACE(hevc ? "HEVC" : "H.264");
        encoders.setUnavailable(VideoCodec::hevc, !hevc);
        startStream();
        auto client = videoClient();
        ASSERT_TRUE(heard(*client, 2));
        const FrameMessage& parameters = client->messages()[0];
        EXPECT_EQ(parameters.type, hevc ? 2 : 0);
        auto entries = kestramond::testing::parameterEntries(parameters.payload);
        ASSERT_TRUE(entries);
        EXPECT_EQ(entries->size(), hevc ? 3u : 2u);
        const FrameMessage& first = client->messages()[1];
        EXPECT_EQ(first.type, 1);
        EXPECT_TRUE(encodeHoldsKeyframe(first.payload, hevc));
        EXPECT_EQ(countLines(std::string("[DISPLAY] encoder ") + (hevc ? "HEVC 589x1278" : "H.264 589x1278")), 1u);
        // HEVC is asked to keep up with 30 frames a second; H.264, the last resort, with nothing.
        const auto requests = encoders.requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front().codec, VideoCodec::hevc);
        EXPECT_EQ(requests.front().options.keepUpFramesPerSecond, 30);
        if (!hevc) {
            EXPECT_EQ(requests.back().options.keepUpFramesPerSecond, 0);
        }
        const auto settings = encoders.settings();
        const std::string codec = hevc ? "HEVC" : "H.264";
        for (const std::string& wanted :
             {codec + " RealTime true", codec + " AverageBitRate 14000000",
              codec + " DataRateLimit 2100000/1", codec + " MaxKeyFrameInterval 600",
              codec + " MaxKeyFrameIntervalDuration 10", codec + " AllowFrameReordering false",
              codec + " ExpectedFrameRate 60"})
            EXPECT_NE(std::find(settings.begin(), settings.end(), wanted), settings.end()) << wanted;
        EXPECT_EQ(std::count(settings.begin(), settings.end(), codec + " ProfileLevel High_AutoLevel"),
                  hevc ? 0 : 1);
        stream().stop();
        settle();
        capture->clear();
    }
}

// This test verifies a machine without a video encoder says so once, with why, instead of for
// every frame: frames of that size are not offered to the encoders again (their completions still
// run), a new size is tried once more, and a new stream starts afresh.
TEST_F(PhoneEncodeTest, WithoutAnEncoderItSaysWhyOnceAndStopsAsking) {
    encoders.setUnavailable(VideoCodec::hevc, true);
    encoders.setUnavailable(VideoCodec::h264, true);
    startStream();
    auto said = [&](const std::string& size) {
        std::size_t count = 0;
        for (const std::string& line : capture->startingWith("[DISPLAY] encoder create failed"))
            if (line.find(" at " + size + " ") != std::string::npos) ++count;
        return count;
    };
    auto asked = [&](int width) {
        const auto all = encoders.requests();
        return std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.width == width; });
    };
    int done = 0;
    onQueue([&] {
        for (int i = 0; i < 30; ++i) stream().encodeAndShip(buffer(64, 48), i, [&] { ++done; });
    });
    EXPECT_EQ(done, 30);
    EXPECT_EQ(said("64x48"), 1u);
    EXPECT_EQ(asked(64), 2) << "HEVC, then H.264, once";
    const auto lines = capture->startingWith("[DISPLAY] encoder create failed");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("libx265 and libx264"), std::string::npos) << lines.back();

    onQueue([&] { stream().encodeAndShip(buffer(32, 24), 31, [&] { ++done; }); });
    EXPECT_EQ(said("32x24"), 1u);
    stream().stop();
    settle();
    startStream();
    onQueue([&] { stream().encodeAndShip(buffer(64, 48), 32, [&] { ++done; }); });
    EXPECT_EQ(said("64x48"), 2u) << "a new stream tries again";
    EXPECT_EQ(done, 32);
}

// This test verifies the limits on work in flight: a frame that comes while one is inside the
// encoder is dropped and counted, a frame the encoder refuses is released, each frame's
// completion runs exactly once, and a frame of a new size starts again with parameter sets and
// a keyframe.
TEST_F(PhoneEncodeTest, BusyFramesAreDroppedAndANewSizeStartsAgainWithParameterSets) {
    startStream();
    auto client = videoClient();
    ASSERT_TRUE(heard(*client, 2));
    const std::size_t before = client->messages().size();
    const auto dropped = stream().countersForTesting().dropped;
    int firstDone = 0, secondDone = 0;
    onQueue([&] {
        stream().encodeAndShip(buffer(64, 48), 1, [&] { ++firstDone; });
        stream().encodeAndShip(buffer(64, 48), 2, [&] { ++secondDone; });
    });
    EXPECT_TRUE(waitUntil([&] { return firstDone == 1 && encoderIdle(); }, 30));
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(stream().countersForTesting().dropped, dropped + 1);
    ASSERT_TRUE(waitUntil([&] { return client->messages().size() >= before + 2; }, 30));
    EXPECT_EQ(client->messages()[before].type, 2) << "a new size begins with parameter sets";
    EXPECT_TRUE(encodeHoldsKeyframe(client->messages()[before + 1].payload, true));
    EXPECT_EQ(encoders.requests().size(), 2u);

    encoders.setRefusesFrames(true);
    int refusedDone = 0;
    const std::size_t heardNow = client->messages().size();
    onQueue([&] { stream().encodeAndShip(buffer(64, 48), 3, [&] { ++refusedDone; }); });
    EXPECT_EQ(refusedDone, 1);
    EXPECT_TRUE(encoderIdle());
    EXPECT_EQ(client->messages().size(), heardNow);
}

// This test verifies the statistics line comes once a second has passed since the last, with the
// counters of that second, which then start again from zero.
TEST_F(PhoneEncodeTest, TheStatisticsLineComesOnceASecondAndResetsTheCounters) {
    startStream();
    auto client = videoClient();
    ASSERT_TRUE(heard(*client, 2));
    EXPECT_EQ(countLines("[DISPLAY] stat sent="), 0u);
    // An unchanged screen sends nothing for a second; the next send or drop writes the line.
    advance(1.0);
    onQueue([&] { stream().tickStats(); });
    const auto lines = capture->startingWith("[DISPLAY] stat sent=");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Mbps inFlight="), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("shotMax=0ms"), std::string::npos) << lines[0];
    const auto counters = stream().countersForTesting();
    EXPECT_LE(counters.sent, 2);
}

// This test verifies an unchanged screen is captured only every half second while the dirty gate
// is on and no keyframe is owed, and a change is captured at the next tick.
TEST_F(PhoneEncodeTest, AnUnchangedScreenIsCapturedOnlyEveryHalfSecond) {
    startStream();
    ASSERT_TRUE(stream().countersForTesting().dirtyGateActive);
    auto client = videoClient();
    ASSERT_TRUE(heard(*client, 2));
    const int start = encoders.framesSubmitted();
    for (int step = 0; step < 20; ++step) {
        advance(0.1);
        waitUntil([&] { return encoderIdle(); }, 5);
    }
    const int still = encoders.framesSubmitted() - start;
    EXPECT_GE(still, 3);
    EXPECT_LE(still, 4);
    advance(0.1);
    waitUntil([&] { return encoderIdle(); }, 5);
    const int quiet = encoders.framesSubmitted();
    displayStreams.refresh({PhoneDisplayStream::displayBounds(stream().captureDisplay())});
    advance(0.034);
    waitUntil([&] { return encoderIdle(); }, 5);
    EXPECT_EQ(encoders.framesSubmitted(), quiet + 1);
}

// This test verifies screenshots answered out of order: at most two are asked for at once, and an
// answer older than one already encoded is dropped.
TEST_F(PhoneEncodeTest, AScreenshotOvertakenByANewerOneIsNotEncoded) {
    displayStreams.setMissing(platform::DisplayStreams::kRegisterRefresh, true);
    for (std::uint32_t made = 0; made < 4; ++made)
        appKit().setScreenshotShows(platform::sim::SimVirtualDisplays::kFirstDisplayID + made, 0);
    startStream();
    ASSERT_TRUE(stream().countersForTesting().sckMode);
    appKit().holdScreenshots(true);
    auto client = videoClient();
    for (int tick = 0; tick < 4; ++tick) advance(0.034);
    ASSERT_EQ(appKit().heldScreenshots(), 2u) << "two at once at most";
    const int before = encoders.framesSubmitted();
    appKit().answerScreenshot(1);
    settle();
    EXPECT_TRUE(waitUntil([&] { return encoders.framesSubmitted() == before + 1 && encoderIdle(); }, 30));
    appKit().answerScreenshot(0);
    settle();
    EXPECT_TRUE(waitUntil([&] { return encoderIdle(); }, 30));
    EXPECT_EQ(encoders.framesSubmitted(), before + 1);
    ASSERT_TRUE(waitUntil([&] { return client->messages().size() >= 2; }, 30));
    EXPECT_EQ(client->messages()[0].type, 2);
    appKit().holdScreenshots(false);
}

class PhoneCableTest : public PhoneEncodeTest {
protected:
    void SetUp() override {
        PhoneEncodeTest::SetUp();
        usbmuxd.emplace(*platform::Paths::privateTemporary());
        kestramond::UsbmuxTunnel::setSocketPath(usbmuxd->path());
        usbmuxd->setDevices(json::array({kestramond::testing::FakeUsbmuxd::device(9, "USB")}));
    }
    void TearDown() override {
        PhoneEncodeTest::TearDown();
        usbmuxd.reset();
    }
    std::optional<kestramond::testing::FakeUsbmuxd> usbmuxd;
};

// This test verifies the cable: once the tunnel opens the encoder takes the cable's bit rate and
// the first frame through it is preceded by parameter sets and is a keyframe.
TEST_F(PhoneCableTest, TheFirstFrameOnTheCableComesWithParameterSetsAndIsAKeyframe) {
    startStream();
    auto client = videoClient();
    ASSERT_TRUE(heard(*client, 2));
    advance(2);
    ASSERT_TRUE(waitUntil([&] { return stream().usbOpen() && usbmuxd->tunnelOpen(); }, 10));
    const auto settings = encoders.settings();
    EXPECT_NE(std::find(settings.begin(), settings.end(), "HEVC AverageBitRate 25000000"), settings.end());
    EXPECT_NE(std::find(settings.begin(), settings.end(), "HEVC DataRateLimit 3750000/1"), settings.end());
    std::string bytes;
    std::vector<FrameMessage> messages;
    for (int tick = 0; tick < 200 && messages.size() < 2; ++tick) {
        advance(0.017);
        waitUntil([&] { return encoderIdle(); }, 2);
        bytes += usbmuxd->readTunnel();
        for (auto& m : kestramond::testing::cutFrames(bytes)) messages.push_back(std::move(m));
    }
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, 2);
    EXPECT_EQ(messages[1].type, 1);
    EXPECT_TRUE(encodeHoldsKeyframe(messages[1].payload, true));
}

}  // namespace
