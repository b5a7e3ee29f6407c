// The Linux services against the real ones: PulseAudio read back with pactl, mpv read back with
// playerctl, GNOME's settings read back with dconf; logind, UPower, NetworkManager and BlueZ are
// stand-ins on the private bus. Each action is also tried with its service gone.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <latch>
#include <mutex>
#include <thread>

#include "Platform/audio/AudioHardware.h"
#include "Platform/linux/LinuxAppearance.h"
#include "Platform/linux/LinuxCommand.h"
#include "Platform/linux/LinuxDesktop.h"
#include "Platform/linux/LinuxKeys.h"
#include "Platform/linux/LinuxLights.h"
#include "Platform/linux/LinuxLogin.h"
#include "Platform/linux/LinuxMedia.h"
#include "Platform/linux/LinuxRadios.h"
#include "Platform/linux/LinuxServices.h"
#include "Platform/linux/LinuxSound.h"
#include "Platform/linux/LinuxTools.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/platform/linux/LinuxDesk.h"
#include "tests/platform/linux/LinuxStandIns.h"

namespace platform::linux::testing {

namespace {

constexpr double kWait = 20;

using platform::testing::waitUntil;

// What the services said to the user, through the main queue.
struct Heard {
    std::mutex mutex;
    std::vector<std::string> lines;
    Notice notice() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    }
    bool said(const std::string& line) {
        std::lock_guard lock(mutex);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return lines.size();
    }
};

// A poster that keeps what reaches it.
struct KeptPoster final : EventPost {
    std::vector<Event> posted;
    void postEvent(const Event& event, Location) override { posted.push_back(event); }
};

// A runner that keeps what reaches it and answers success.
struct KeptProcess final : Process {
    std::vector<ProcessRequest> ran;
    ProcessResult run(const ProcessRequest& request) override {
        ran.push_back(request);
        ProcessResult result;
        result.exitStatus = 0;
        return result;
    }
    std::optional<std::string> start(const ProcessRequest& request) override {
        ran.push_back(request);
        return std::nullopt;
    }
};

Event linuxTestMediaKey(std::int32_t type, bool down, std::uint64_t modifiers = 0) {
    const std::int64_t state = down ? 0xA00 : 0xB00;
    Event event;
    event.type = EventType::systemDefined;
    event.subtype = 8;
    event.flags = modifiers | static_cast<std::uint64_t>(state);
    event.data1 = (std::int64_t{type} << 16) | state;
    event.data2 = -1;
    return event;
}

// One press (down and up) of a media key through the poster.
void linuxTestPress(EventPost& poster, std::int32_t type, std::uint64_t modifiers = 0) {
    poster.postEvent(linuxTestMediaKey(type, true, modifiers), EventPost::Location::hid);
    poster.postEvent(linuxTestMediaKey(type, false, modifiers), EventPost::Location::hid);
}

std::optional<int> sinkPercent() {
    return pactlPercent(LinuxDesk::client({"pactl", "get-sink-volume", "@DEFAULT_SINK@"}));
}

std::string sinkMute() {
    return LinuxDesk::client({"pactl", "get-sink-mute", "@DEFAULT_SINK@"});
}

std::string playerStatus() {
    return LinuxDesk::client({"playerctl", "status"});
}

std::string dconfRead(const char* key) {
    return LinuxDesk::client({"dconf", "read", key});
}

}  // namespace

class LinuxServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (LinuxDesk::shared().missing())
            GTEST_SKIP() << "the Linux services are not tested: " << *LinuxDesk::shared().missing();
    }
    LinuxDesk& desk() { return LinuxDesk::shared(); }
};

TEST_F(LinuxServicesTest, TheDefaultSinksVolumeAndMuteAreTheServersBothWays) {
    LinuxSound sound;
    ASSERT_TRUE(sound.setVolume(0.4));
    EXPECT_TRUE(waitUntil([] { return sinkPercent() == 40; }, kWait));
    ASSERT_TRUE(sound.stepVolume(0.25));
    EXPECT_TRUE(waitUntil([] { return sinkPercent() == 65; }, kWait));
    ASSERT_TRUE(sound.toggleMute());
    EXPECT_TRUE(waitUntil([] { return sinkMute() == "Mute: yes\n"; }, kWait));
    // A volume step unmutes, as the volume keys do.
    ASSERT_TRUE(sound.stepVolume(-0.25));
    EXPECT_TRUE(waitUntil([] { return sinkMute() == "Mute: no\n" && sinkPercent() == 40; }, kWait));

    // Another program's change reaches the cache through the server's events.
    LinuxDesk::client({"pactl", "set-sink-volume", "@DEFAULT_SINK@", "70%"});
    EXPECT_TRUE(waitUntil([&] { return sound.volume() && std::fabs(*sound.volume() - 0.7) < 0.01; },
                          kWait));
    LinuxDesk::client({"pactl", "set-sink-mute", "@DEFAULT_SINK@", "1"});
    EXPECT_TRUE(waitUntil([&] { return sound.muted() == true; }, kWait));
    LinuxDesk::client({"pactl", "set-sink-mute", "@DEFAULT_SINK@", "0"});

    // The microphone: the default source's mute.
    const std::optional<bool> before = sound.sourceMuted();
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(sound.toggleSourceMute());
    const std::string expected = *before ? "Mute: no\n" : "Mute: yes\n";
    EXPECT_TRUE(waitUntil(
        [&] {
            return LinuxDesk::client({"pactl", "get-source-mute", "@DEFAULT_SOURCE@"}) == expected;
        },
        kWait));

    // As the audio port: the default output device is the null sink.
    AudioObjectID device = kAudioObjectUnknown;
    ASSERT_EQ(sound.defaultOutputDevice(device), kAudioHardwareNoError);
    std::optional<std::string> uid;
    ASSERT_EQ(sound.deviceUID(device, uid), kAudioHardwareNoError);
    EXPECT_EQ(uid, "null");
    ASSERT_EQ(sound.setVirtualMainVolume(device, 0.3f), kAudioHardwareNoError);
    EXPECT_TRUE(waitUntil([] { return sinkPercent() == 30; }, kWait));
    float level = 0;
    ASSERT_EQ(sound.virtualMainVolume(device, level), kAudioHardwareNoError);
    EXPECT_NEAR(level, 0.3, 0.01);
}

// Threads that first use the same sound service at once (a dial's glance, a key, an app's tap
// ending, the per-app volume's census) share one library, one main loop and one connection.
TEST_F(LinuxServicesTest, FirstUsesFromSeveralThreadsAtOnceMeetOneConnection) {
    LinuxSound sound;
    std::latch go(1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            go.wait();
            std::vector<AudioObjectID> objects;
            switch (i) {
                case 0:
                    sound.volume();
                    break;
                case 1:
                    // No such proc: it says so, under the main loop's lock when there is one.
                    EXPECT_EQ(sound.deviceStop(0, 99), kAudioHardwareBadObjectError);
                    sound.available();
                    break;
                case 2:
                    EXPECT_EQ(sound.destroyIOProcID(0, 99), kAudioHardwareBadObjectError);
                    sound.muted();
                    break;
                default:
                    sound.processObjectList(objects);
            }
        });
    go.count_down();
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(waitUntil([&] { return sound.volume().has_value(); }, kWait));
    auto clients = [] {
        const std::string said = LinuxDesk::client({"pactl", "list", "clients"});
        int count = 0;
        for (std::size_t at = said.find("application.name = \"Kestramond\"");
             at != std::string::npos;
             at = said.find("application.name = \"Kestramond\"", at + 1))
            ++count;
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { return clients() == 1; }, kWait)) << clients();
}

TEST_F(LinuxServicesTest, TheMediaKeysReachTheSoundServerThePlayerAndLogind) {
    LoginStandIn login(desk().busAddress(), desk().sysfs());
    ASSERT_TRUE(login.start());
    Heard heard;
    LinuxServices services(heard.notice());
    KeptPoster before;
    LinuxKeys keys(&before, services.sound(), services.media(), services.login(),
                   services.notice());
    ASSERT_TRUE(services.sound().setVolume(0.5));
    EXPECT_TRUE(waitUntil([] { return sinkPercent() == 50; }, kWait));

    // Volume up by a sixteenth; with Shift and Option (as the volume dial taps it) a quarter of
    // that; twice quick, each from where the one before left it.
    linuxTestPress(keys, 0);
    EXPECT_TRUE(waitUntil([] { return sinkPercent() == 56; }, kWait));
    linuxTestPress(keys, 1, 0xA0000);
    linuxTestPress(keys, 1, 0xA0000);
    EXPECT_TRUE(waitUntil([] { return sinkPercent() == 53; }, kWait));
    linuxTestPress(keys, 7);
    EXPECT_TRUE(waitUntil([] { return sinkMute() == "Mute: yes\n"; }, kWait));
    linuxTestPress(keys, 7);
    EXPECT_TRUE(waitUntil([] { return sinkMute() == "Mute: no\n"; }, kWait));

    linuxTestPress(keys, 16);
    EXPECT_TRUE(waitUntil([] { return playerStatus() == "Paused\n"; }, kWait));
    linuxTestPress(keys, 16);
    EXPECT_TRUE(waitUntil([] { return playerStatus() == "Playing\n"; }, kWait));

    // Control-Command-Q: the session locks; its key-up goes nowhere either.
    for (bool down : {true, false}) {
        Event q;
        q.type = down ? EventType::keyDown : EventType::keyUp;
        q.keyCode = 12;
        q.flags = 0x140000;
        keys.postEvent(q, EventPost::Location::hid);
    }
    EXPECT_TRUE(waitUntil([&] { return login.locked() == std::vector<std::string>{"auto"}; }, kWait));

    // Everything else is the poster's before.
    Event a;
    a.type = EventType::keyDown;
    a.keyCode = 0;
    keys.postEvent(a, EventPost::Location::hid);
    keys.postEvent(linuxTestMediaKey(14, true), EventPost::Location::hid);
    ASSERT_EQ(before.posted.size(), 2u);
    EXPECT_EQ(before.posted[0].keyCode, 0);
    EXPECT_EQ(before.posted[1].subtype, 8);
    EXPECT_EQ(heard.count(), 0u);
}

TEST_F(LinuxServicesTest, PlayPauseNextPreviousAndSeekGoToThePlayerAsPlayerctlSeesIt) {
    Heard heard;
    LinuxMedia media(heard.notice());
    EXPECT_EQ(media.chosen(), "org.mpris.MediaPlayer2.mpv");
    auto title = [] {
        return LinuxDesk::client({"playerctl", "metadata", "--format", "{{xesam:url}}"});
    };
    ASSERT_NE(title().find("first.wav"), std::string::npos) << title();
    media.send(LinuxMedia::Command::next);
    EXPECT_TRUE(waitUntil([&] { return title().find("second.wav") != std::string::npos; }, kWait));
    media.send(LinuxMedia::Command::previous);
    EXPECT_TRUE(waitUntil([&] { return title().find("first.wav") != std::string::npos; }, kWait));

    media.send(LinuxMedia::Command::playPause);
    EXPECT_TRUE(waitUntil([] { return playerStatus() == "Paused\n"; }, kWait));
    // The cache follows the player's own word.
    EXPECT_TRUE(waitUntil([&] { return media.status("org.mpris.MediaPlayer2.mpv") == "Paused"; },
                          kWait));
    // Paused near the start of a ten-second file: two seconds on.
    const double from = std::atof(LinuxDesk::client({"playerctl", "position"}).c_str());
    ASSERT_LT(from, 6);
    media.seek(2);
    std::string at;
    EXPECT_TRUE(waitUntil(
        [&] {
            at = LinuxDesk::client({"playerctl", "position"});
            return std::fabs(std::atof(at.c_str()) - from - 2) < 0.2;
        },
        kWait))
        << "from " << from << " to " << at;
    media.send(LinuxMedia::Command::playPause);
    EXPECT_TRUE(waitUntil([] { return playerStatus() == "Playing\n"; }, kWait));
    EXPECT_EQ(heard.count(), 0u);
}

TEST_F(LinuxServicesTest, AnAppsTapScalesItsStreamsAndGivesTheirVolumeBack) {
    LinuxSound sound;
    std::vector<AudioObjectID> objects;
    ASSERT_EQ(sound.processObjectList(objects), kAudioHardwareNoError);
    std::optional<AudioObjectID> player;
    for (AudioObjectID id : objects) {
        std::optional<std::string> app;
        std::int32_t pid = 0;
        std::uint32_t running = 0;
        if (sound.processBundleID(id, app) == 0 && app == "mpv" && sound.processPID(id, pid) == 0 &&
            pid > 0 && sound.processIsRunningOutput(id, running) == 0 && running == 1)
            player = id;
    }
    ASSERT_TRUE(player) << "mpv's stream is not among the process objects";

    // As the per-app volume builds it: a tap, a private aggregate device, an IO proc halving.
    TapDescription description;
    description.processes = {*player};
    description.uuid = Uuid::random();
    AudioObjectID tap = 0, aggregate = 0;
    ASSERT_EQ(sound.createProcessTap(description, tap), kAudioHardwareNoError);
    const Json aggregateDescription = {
        {kAudioAggregateDeviceTapListKey,
         Json::array({{{kAudioSubTapUIDKey, description.uuid.toString()}}})}};
    ASSERT_EQ(sound.createAggregateDevice(aggregateDescription, aggregate), kAudioHardwareNoError);
    AudioStreamFormat format;
    ASSERT_EQ(sound.streamFormat(aggregate, AudioScope::input, format), kAudioHardwareNoError);
    EXPECT_EQ(format, AudioStreamFormat::float32(2));
    auto gain = std::make_shared<std::atomic<float>>(0.5f);
    AudioIOProcID proc = 0;
    ASSERT_EQ(sound.createIOProcIDWithBlock(
                  aggregate,
                  [gain](const AudioBufferList& in, AudioBufferList& out) {
                      const auto* from = static_cast<const float*>(in.buffers[0].data);
                      auto* to = static_cast<float*>(out.buffers[0].data);
                      for (std::uint32_t i = 0; i < out.buffers[0].numberChannels; ++i)
                          to[i] = from[i] * gain->load();
                  },
                  proc),
              kAudioHardwareNoError);
    ASSERT_EQ(sound.deviceStart(aggregate, proc), kAudioHardwareNoError);
    // Half the samples' amplitude: the server's cubic 79 %.
    EXPECT_TRUE(waitUntil([] { return pactlStreamPercent("mpv") == 79; }, kWait))
        << pactlStreamPercent("mpv").value_or(-1);
    // A new gain reaches the stream with the next cycles.
    gain->store(0.125f);
    EXPECT_TRUE(waitUntil([] { return pactlStreamPercent("mpv") == 50; }, kWait));

    sound.deviceStop(aggregate, proc);
    sound.destroyIOProcID(aggregate, proc);
    sound.destroyAggregateDevice(aggregate);
    sound.destroyProcessTap(tap);
    EXPECT_TRUE(waitUntil([] { return pactlStreamPercent("mpv") == 100; }, kWait));
}

TEST_F(LinuxServicesTest, TheLightsAreSetThroughLogindAndUPower) {
    LoginStandIn loginService(desk().busAddress(), desk().sysfs());
    ASSERT_TRUE(loginService.start());
    UPowerStandIn upower(desk().busAddress(), 4, 2);
    ASSERT_TRUE(upower.start());
    Heard heard;
    LinuxLogin login(heard.notice());
    LinuxLights lights(login, desk().sysfs());

    auto display = lights.loadDisplay();
    ASSERT_TRUE(display);
    float level = 0;
    ASSERT_EQ(display->brightness(0, level), 0);
    EXPECT_FLOAT_EQ(level, 0.5f);
    const auto file = desk().sysfs() / "backlight/acpi_video0/brightness";
    auto written = [&] {
        std::ifstream in(file);
        int value = -1;
        in >> value;
        return value;
    };
    ASSERT_EQ(display->setBrightness(0, 0.8f), 0);
    EXPECT_TRUE(waitUntil([&] { return written() == 80; }, kWait));
    ASSERT_EQ(display->brightness(0, level), 0);
    EXPECT_FLOAT_EQ(level, 0.8f);

    auto keyboard = lights.loadKeyboard();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->ids(), std::vector<std::uint64_t>{1});
    EXPECT_FLOAT_EQ(keyboard->brightness(1), 0.5f);
    ASSERT_TRUE(keyboard->setBrightness(0.25f, 1));
    EXPECT_TRUE(waitUntil([&] { return upower.level() == 1; }, kWait));
    upower.press(desk().busAddress(), 3);
    EXPECT_TRUE(waitUntil([&] { return keyboard->brightness(1) == 0.75f; }, kWait));

    // No backlight folder: no display control, and the dial for it is left out.
    LinuxLights bare(login, desk().folder() / "home");
    EXPECT_FALSE(bare.loadDisplay());
    EXPECT_EQ(heard.count(), 0u);
}

TEST_F(LinuxServicesTest, TheAppearanceAndDoNotDisturbAreGnomesOwnSettings) {
    Heard heard;
    LinuxServices services(heard.notice());
    LinuxDesktop& desktop = services.desktop();
    ASSERT_EQ(desktop.kind(), LinuxDesktop::Kind::gnome);
    LinuxAppearance appearance(desktop);
    EXPECT_TRUE(appearance.hasDarkThemeSetter());
    EXPECT_EQ(appearance.darkTheme(), false);
    ASSERT_TRUE(appearance.setDarkTheme(true));
    EXPECT_EQ(dconfRead("/org/gnome/desktop/interface/color-scheme"), "'prefer-dark'\n");
    EXPECT_EQ(appearance.darkTheme(), true);
    ASSERT_TRUE(appearance.setDarkTheme(false));
    EXPECT_EQ(dconfRead("/org/gnome/desktop/interface/color-scheme"), "'default'\n");

    // A Focus pill's shortcut: do not disturb, one way then the other, each said.
    KeptProcess before;
    LinuxTools tools(before, services.radios(), desktop);
    EXPECT_TRUE(tools.run({"/usr/bin/shortcuts", {"run", "Work"}}).succeeded());
    EXPECT_EQ(dconfRead("/org/gnome/desktop/notifications/show-banners"), "false\n");
    EXPECT_TRUE(waitUntil([&] { return heard.said(LinuxDesktop::kDoNotDisturbOn); }, kWait));
    EXPECT_TRUE(tools.run({"/usr/bin/shortcuts", {"run", "Work"}}).succeeded());
    EXPECT_EQ(dconfRead("/org/gnome/desktop/notifications/show-banners"), "true\n");
    EXPECT_TRUE(waitUntil([&] { return heard.said(LinuxDesktop::kDoNotDisturbOff); }, kWait));

    // No GNOME Shell on this bus: the overview says so.
    tools.run({"/usr/bin/open", {"-a", "Mission Control"}});
    tools.run({"/usr/bin/open", {"-a", "Apps"}});
    EXPECT_TRUE(waitUntil(
        [&] {
            return heard.said("Mission Control: this desktop has no overview to open") &&
                   heard.said("Launchpad: this desktop has no overview to open");
        },
        kWait));
    // Other programs go to the runner before.
    tools.run({"/usr/bin/open", {"-a", "Mail"}});
    tools.run({"/bin/echo", {"hi"}});
    ASSERT_EQ(before.ran.size(), 2u);
    EXPECT_EQ(before.ran[1].executable, "/bin/echo");
}

TEST_F(LinuxServicesTest, WiFiAndBluetoothAreNetworkManagersAndBluezs) {
    NetworkStandIn network(desk().busAddress());
    ASSERT_TRUE(network.start());
    BluezStandIn bluez(desk().busAddress());
    ASSERT_TRUE(bluez.start());
    Heard heard;
    LinuxServices services(heard.notice());
    KeptProcess before;
    LinuxTools tools(before, services.radios(), services.desktop());

    // networksetup's own words, as the Wi-Fi toggle reads them.
    const auto ports = tools.run({"/usr/sbin/networksetup", {"-listallhardwareports"}});
    ASSERT_TRUE(ports.launched()) << ports.launchError;
    EXPECT_NE(ports.standardOutput.find("Hardware Port: Wi-Fi\nDevice: wlan0\n"),
              std::string::npos);
    EXPECT_EQ(tools.run({"/usr/sbin/networksetup", {"-getairportpower", "wlan0"}}).standardOutput,
              "Wi-Fi Power (wlan0): On\n");
    EXPECT_TRUE(
        tools.run({"/usr/sbin/networksetup", {"-setairportpower", "wlan0", "off"}}).succeeded());
    EXPECT_FALSE(network.wireless());
    EXPECT_EQ(tools.run({"/usr/sbin/networksetup", {"-getairportpower", "wlan0"}}).standardOutput,
              "Wi-Fi Power (wlan0): Off\n");

    std::string why;
    EXPECT_EQ(services.radios().bluetoothPowered(why), false);
    EXPECT_TRUE(services.radios().setBluetoothPowered(true, why)) << why;
    EXPECT_TRUE(bluez.powered());
    EXPECT_TRUE(before.ran.empty());
}

TEST_F(LinuxServicesTest, WithoutTheSystemServicesEachActionSaysWhyInOneLine) {
    Heard heard;
    LinuxServices services(heard.notice());
    KeptProcess beforeProcess;
    LinuxTools tools(beforeProcess, services.radios(), services.desktop());

    // No NetworkManager: the tool cannot be launched, and why is what the caller logs.
    const auto ports = tools.run({"/usr/sbin/networksetup", {"-listallhardwareports"}});
    EXPECT_EQ(ports.launchError, "NetworkManager is not running");
    EXPECT_EQ(tools.run({"/usr/sbin/networksetup", {"-setairportpower", "wlan0", "on"}}).exitStatus,
              1);
    std::string why;
    EXPECT_FALSE(services.radios().setBluetoothPowered(true, why));
    EXPECT_EQ(why, "BlueZ is not running");

    // No logind: locking says so; no backlight, no keyboard light: the keys say so.
    services.login().lock();
    EXPECT_TRUE(waitUntil(
        [&] { return heard.said("Cannot lock the screen: logind is not running"); }, kWait));
    LinuxLights lights(services.login(), desk().folder() / "home");
    EXPECT_FALSE(lights.loadDisplay());
    EXPECT_FALSE(lights.loadKeyboard());
    lights.install();
    KeptPoster before;
    LinuxKeys keys(&before, services.sound(), services.media(), services.login(),
                   services.notice());
    linuxTestPress(keys, 2);
    linuxTestPress(keys, 21);
    EXPECT_TRUE(waitUntil(
        [&] {
            return heard.said(LinuxKeys::kNoBacklight) && heard.said(LinuxKeys::kNoKeyboardLight);
        },
        kWait));
    BrightnessBackend::install(nullptr);
    // The same line twice in a row is said once.
    const std::size_t said = heard.count();
    linuxTestPress(keys, 2);
    platform::testing::runUntilIdle();
    EXPECT_EQ(heard.count(), said);

    // A desktop without GNOME's or KDE's settings: dark mode and do not disturb say so.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", "/nonexistent", 1);
    LinuxDesktop bare(services.notice());
    EXPECT_EQ(bare.kind(), LinuxDesktop::Kind::other);
    EXPECT_FALSE(bare.setDark(true));
    bare.toggleDoNotDisturb();
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(waitUntil(
        [&] {
            return heard.said(LinuxDesktop::kNoAppearance) &&
                   heard.said(LinuxDesktop::kNoNotifications);
        },
        kWait));
}

// Last: it stops the player and the sound server, and starts them again.
TEST_F(LinuxServicesTest, ASoundServerOrPlayerThatGoesIsNoticedAndTheServerComesBack) {
    Heard heard;
    LinuxServices services(heard.notice());
    KeptPoster before;
    LinuxKeys keys(&before, services.sound(), services.media(), services.login(),
                   services.notice());
    ASSERT_TRUE(services.sound().volume().has_value());

    desk().stopPlayer();
    linuxTestPress(keys, 16);
    EXPECT_TRUE(waitUntil([&] { return heard.said(LinuxMedia::kNoPlayer); }, kWait));

    desk().stopPulse();
    EXPECT_TRUE(waitUntil([&] { return !services.sound().connected(); }, kWait));
    EXPECT_FALSE(services.sound().volume());
    linuxTestPress(keys, 7);
    EXPECT_TRUE(waitUntil([&] { return heard.said(LinuxKeys::kNoSound); }, kWait));
    AudioObjectID device = 1;
    EXPECT_EQ(services.sound().defaultOutputDevice(device), kAudioHardwareNotRunningError);
    // The server that answered is dialled again unasked; one first asked now, while there is
    // none, is dialled only when asked again (no wake-ups for a machine without sound).
    EXPECT_TRUE(services.sound().redialDue());
    LinuxSound never;
    EXPECT_FALSE(never.connected());
    EXPECT_FALSE(never.volume());
    EXPECT_FALSE(never.redialDue());

    ASSERT_TRUE(desk().startPulse());
    LinuxDesk::client({"pactl", "set-sink-volume", "@DEFAULT_SINK@", "35%"});
    // Back without being asked (`connected` does not dial)...
    EXPECT_TRUE(waitUntil([&] { return services.sound().connected(); }, kWait));
    EXPECT_FALSE(never.connected());
    EXPECT_FALSE(never.redialDue());
    // ...and the other's first reading once asked is the server's level.
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::optional<double> level = never.volume();
            return level && std::fabs(*level - 0.35) < 0.01;
        },
        kWait));
    ASSERT_TRUE(services.sound().setVolume(0.2));
    EXPECT_TRUE(waitUntil([] { return sinkPercent() == 20; }, kWait));
    EXPECT_TRUE(desk().startPlayer());
}

// A desktop's command-line client gets standard input, output and error alone: a descriptor of
// ours without close-on-exec (a socket, the X connection) stays ours.
TEST(LinuxCommand, AClientGetsOnlyTheStandardDescriptors) {
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    const CommandResult listed = Command::run({"ls", "/proc/self/fd"});
    ::close(leaky);
    ASSERT_TRUE(listed.succeeded()) << listed.output;
    // 0, 1, 2 and the one `ls` opens to read the folder.
    EXPECT_EQ(listed.output, "0\n1\n2\n3\n");
}

}  // namespace platform::linux::testing
