#include <algorithm>
#include <cmath>

#include "Platform/appkit/Screen.h"
#include "Platform/network/ServiceAdvertiser.h"
#include "Platform/sim/Desktop.h"
#include "tests/app/phone/PhoneStreamFixture.h"

namespace {

using kestramond::PhoneDisplayStream;
using kestramond::testing::PhoneStreamTest;
using nlohmann::json;
using platform::sim::SimScreen;

std::optional<SimScreen> streamScreenOf(const platform::sim::Desktop& desktop, std::uint32_t id) {
    for (const auto& s : desktop.screens())
        if (s.displayID == id) return s;
    return std::nullopt;
}

// This test verifies a start clamps the phone's size, describes a 460 ppi display with one HiDPI
// mode of half the pixels, lets the display join the screens, listens and advertises the video
// service, and that a stop takes all of it away again (twice is harmless).
TEST_F(PhoneStreamTest, StartMakesTheClampedVirtualDisplayAndTheListenerAndStopTakesThemAway) {
    struct Case {
        std::int64_t w, h;
        std::int64_t targetW, targetH;
        int modeW, modeH;
    } cases[] = {
        {1179, 2556, 1179, 2556, 589, 1278},
        {100, 5000, 320, 3000, 160, 1500},
        {-4, 3001, 320, 3000, 160, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        virtualDisplays->descriptors.clear();
        virtualDisplays->settingsApplied.clear();
        startStream(c.w, c.h);
        EXPECT_EQ(stream().targetW(), c.targetW);
        EXPECT_EQ(stream().targetH(), c.targetH);
        ASSERT_EQ(virtualDisplays->descriptors.size(), 1u);
        const auto& d = virtualDisplays->descriptors.front();
        EXPECT_EQ(d.name, "Kestramond Phone");
        EXPECT_EQ(d.maxPixelsWide, c.targetW);
        EXPECT_EQ(d.maxPixelsHigh, c.targetH);
        EXPECT_NEAR(d.sizeInMillimeters.width, c.targetW / 460.0 * 25.4, 1e-9);
        EXPECT_EQ(d.serialNum, 1u);
        ASSERT_EQ(virtualDisplays->settingsApplied.size(), 1u);
        const auto& settings = virtualDisplays->settingsApplied.front();
        EXPECT_TRUE(settings.hiDPI);
        ASSERT_EQ(settings.modes.size(), 1u);
        EXPECT_EQ(settings.modes[0], (platform::VirtualDisplayMode{c.modeW, c.modeH, 60}));

        ASSERT_TRUE(stream().virtualDisplayID());
        const std::uint32_t id = *stream().virtualDisplayID();
        auto screen = streamScreenOf(desktop(), id);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->frame.size, platform::Size(c.modeW, c.modeH));
        EXPECT_EQ(platform::Screen::localizedName(id), "Kestramond Phone");
        EXPECT_TRUE(capture->contains("[DISPLAY] virtual display up (id " + std::to_string(id) +
                                      ")"));
        EXPECT_TRUE(capture->contains("[DISPLAY] screen recording granted"));
        EXPECT_TRUE(capture->contains("[DISPLAY] video listener on :" +
                                      std::to_string(stream().boundPort())));
        ASSERT_EQ(advertiser.live().size(), 1u);
        EXPECT_EQ(advertiser.live()[0], (platform::ServiceAdvert{"Kestramond Video",
                                                                 "_kestramond-video._tcp",
                                                                 stream().boundPort()}));

        const std::uint16_t port = stream().boundPort();
        settle();
        capture->clear();
        stream().stop();
        stream().stop();
        settle();
        EXPECT_FALSE(stream().running());
        EXPECT_FALSE(stream().hasVirtualDisplay());
        EXPECT_FALSE(streamScreenOf(desktop(), id));
        EXPECT_TRUE(virtualDisplays->live().empty());
        EXPECT_TRUE(advertiser.live().empty());
        std::string error;
        EXPECT_FALSE(platform::TcpConnection::connect("127.0.0.1", port, error))
            << "the listener still takes connections";
        EXPECT_EQ(countLines("[DISPLAY] stopped"), 2u);
        capture->clear();
    }
}

// This test verifies screen recording: without it the start fails, says where to allow it, and a
// session already running is left as it was; a user who grants it when asked gets the stream.
TEST_F(PhoneStreamTest, WithoutScreenRecordingTheStartFailsAndLeavesARunningSessionAlone) {
    startStream(1179, 2556);
    const auto id = stream().virtualDisplayID();
    desktop().screenCaptureAllowed = false;
    EXPECT_FALSE(stream().start(800, 1600));
    EXPECT_EQ(configuration->accessRequests, 1);
    EXPECT_TRUE(logged(
        "[DISPLAY] screen recording NOT granted — the display stays off; System Settings › "
        "Privacy & Security › Screen & System Audio Recording"));
    EXPECT_TRUE(stream().running());
    EXPECT_EQ(stream().virtualDisplayID(), id);
    EXPECT_EQ(stream().targetW(), 1179);

    configuration->grantsOnRequest = true;
    EXPECT_TRUE(stream().start(800, 1600));
    EXPECT_EQ(stream().targetW(), 800);
    EXPECT_NE(stream().virtualDisplayID(), id);
    EXPECT_FALSE(streamScreenOf(desktop(), *id)) << "a restart removes the old display";
}

// This test verifies a virtual display the system will not make (the class throws, or the
// settings are refused) leaves the session mirroring the main display, with a silent cursor.
TEST_F(PhoneStreamTest, WithoutAVirtualDisplayTheSessionMirrorsTheMainDisplay) {
    for (bool throwing : {true, false}) {
        SCOPED_TRACE(throwing ? "throws" : "settings refused");
        if (throwing)
            virtualDisplays->throwOnCreate = "no such class";
        else
            virtualDisplays->refuseSettings = true;
        std::vector<json> sent;
        stream().sendControl = [&sent](const json& message) { sent.push_back(message); };
        startStream();
        EXPECT_TRUE(stream().running());
        EXPECT_FALSE(stream().hasVirtualDisplay());
        EXPECT_TRUE(logged("[DISPLAY] virtual display unavailable — mirroring instead"));
        EXPECT_EQ(stream().captureDisplay(), platform::Screen::primary()->displayID);
        EXPECT_EQ(desktop().screens().size(), 1u);
        advance(0.5);
        EXPECT_TRUE(sent.empty()) << "the cursor channel stays silent while mirroring";
        stream().stop();
        virtualDisplays->throwOnCreate.reset();
        virtualDisplays->refuseSettings = false;
        capture->clear();
    }
}

// This test verifies the mirror check: a display the system mirrors at once is set to mirror
// nothing, permanently, half a second later; a mirror set up after the sixth look (3 s) stays.
TEST_F(PhoneStreamTest, AMirrorOfTheNewDisplayIsBrokenWithinThreeSecondsAndALaterOneStays) {
    virtualDisplays->mirrorNewDisplays = true;
    startStream();
    const std::uint32_t id = *stream().virtualDisplayID();
    EXPECT_NE(configuration->mirrorsDisplay(id), 0u);
    advance(0.49);
    EXPECT_NE(configuration->mirrorsDisplay(id), 0u);
    advance(0.02);
    EXPECT_EQ(configuration->mirrorsDisplay(id), 0u);
    ASSERT_EQ(configuration->completed.size(), 1u);
    EXPECT_EQ(configuration->completed[0].option,
              platform::DisplayConfiguration::ConfigureOption::permanently);
    EXPECT_TRUE(logged("[DISPLAY] mirror broken — extended mode enforced"));

    // Mirrored again at 2 s: the look at 2.5 s breaks it. A configuration that cannot begin does
    // nothing, and the next look still comes.
    advance(1.5);
    configuration->setMirror(id, 1);
    configuration->beginError = 1000;
    advance(0.5);
    EXPECT_NE(configuration->mirrorsDisplay(id), 0u);
    configuration->beginError = 0;
    advance(0.5);
    EXPECT_EQ(configuration->mirrorsDisplay(id), 0u);
    configuration->setMirror(id, 1);
    advance(5);
    EXPECT_NE(configuration->mirrorsDisplay(id), 0u) << "no look after the sixth";
    EXPECT_EQ(configuration->completed.size(), 2u);
}

// This test verifies the topology watch: a burst of screen changes restarts the capture once,
// 1 s after the last one; and iPad or Sidecar displays count, the stream's own display never.
TEST_F(PhoneStreamTest, ABurstOfScreenChangesRestartsTheCaptureOnceAndIPadsAreSeen) {
    startStream();
    const std::uint32_t id = *stream().virtualDisplayID();
    EXPECT_FALSE(stream().sidecarLikeDisplayPresent());
    const std::int64_t before = stream().countersForTesting().captureGeneration;
    auto screens = desktop().screens();
    for (int i = 0; i < 5; ++i) {
        desktop().setScreens(screens);
        advance(0.2);
    }
    EXPECT_EQ(stream().countersForTesting().captureGeneration, before);
    advance(0.79);
    EXPECT_EQ(stream().countersForTesting().captureGeneration, before);
    advance(0.02);
    EXPECT_EQ(stream().countersForTesting().captureGeneration, before + 1);
    advance(3);
    EXPECT_EQ(stream().countersForTesting().captureGeneration, before + 1);

    for (const char* name : {"Sidecar Display", "Jo's iPad", "IPAD PRO"}) {
        SimScreen pad = platform::sim::Desktop::screen({-1000, 0}, {1000, 700}, 2);
        pad.displayID = 77;
        pad.localizedName = name;
        auto with = screens;
        with.push_back(pad);
        desktop().setScreens(with);
        EXPECT_TRUE(stream().sidecarLikeDisplayPresent()) << name;
        capture->clear();
        advance(1.1);
        EXPECT_TRUE(logged("[DISPLAY] scanout skipped: iPad/Sidecar display present")) << name;
    }
    desktop().setScreens(screens);
    EXPECT_FALSE(stream().sidecarLikeDisplayPresent());
    EXPECT_TRUE(streamScreenOf(desktop(), id));
}

// This test verifies the video listener takes only the paired phone's address, and that a newer
// connection replaces the older one, which is closed.
TEST_F(PhoneStreamTest, TheVideoListenerTakesOnlyThePairedPhoneAndTheNewestConnection) {
    startStream();
    stream().setPeerAddress("192.0.2.7");
    {
        kestramond::testing::VideoClient stranger(queue, stream().boundPort());
        EXPECT_TRUE(waitUntil([&] { return stranger.closed(); }, 10));
        EXPECT_TRUE(logged("[DISPLAY] video connection refused: not the paired phone"));
        EXPECT_FALSE(stream().countersForTesting().hasConnection);
    }
    stream().setPeerAddress("127.0.0.1");
    auto first = videoClient();
    auto second = videoClient();
    EXPECT_TRUE(waitUntil([&] { return first->closed(); }, 10));
    EXPECT_FALSE(second->closed());
    stream().stop();
    EXPECT_TRUE(waitUntil([&] { return second->closed(); }, 10));
}

// This test verifies the control server drives the stream: "display" from the paired phone
// starts it at the requested size (again at the same size does nothing), without access the phone
// is told why, and losing the phone stops it.
TEST_F(PhoneStreamTest, ThePairedPhoneStartsAndStopsTheStream) {
    turnOn();
    auto phone = pairedPhone();
    phone->send({{"t", "display"}, {"on", true}});
    ASSERT_TRUE(waitUntil([this] { return stream().running(); }, 10));
    EXPECT_EQ(stream().targetW(), 1179);
    EXPECT_EQ(stream().targetH(), 2556);
    const auto id = stream().virtualDisplayID();
    phone->send({{"t", "display"}, {"on", true}, {"w", 1179}, {"h", 2556}});
    phone->send({{"t", "display"}, {"on", true}, {"w", 100}, {"h", 3000}});
    ASSERT_TRUE(waitUntil([this] { return stream().targetW() == 320; }, 10));
    EXPECT_NE(stream().virtualDisplayID(), id);
    EXPECT_EQ(virtualDisplays->descriptors.size(), 2u) << "the same size again restarts nothing";
    // The same size once clamped: nothing either.
    phone->send({{"t", "display"}, {"on", true}, {"w", 5}, {"h", 9000}});
    phone->send({{"t", "display"}, {"on", false}});
    ASSERT_TRUE(waitUntil([this] { return !stream().running(); }, 10));
    EXPECT_EQ(virtualDisplays->descriptors.size(), 2u);

    desktop().screenCaptureAllowed = false;
    phone->send({{"t", "display"}, {"on", true}});
    json refusal;
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& line : phone->lines)
                if (json m = json::parse(line, nullptr, false); m.contains("type")) refusal = m;
            return !refusal.is_null();
        },
        10));
    EXPECT_EQ(refusal["type"], "display");
    EXPECT_EQ(refusal["on"], false);
    EXPECT_EQ(refusal["reason"],
              "Allow Screen Recording for Kestramond in System Settings › Privacy & Security to "
              "mirror this Mac");
    EXPECT_FALSE(stream().running());

    desktop().screenCaptureAllowed = true;
    phone->send({{"t", "display"}, {"on", true}});
    ASSERT_TRUE(waitUntil([this] { return stream().running(); }, 10));
    phone->close();
    EXPECT_TRUE(waitUntil([this] { return !stream().running(); }, 10));
}

}  // namespace
