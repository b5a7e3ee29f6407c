/*
 * Starts one set of real desktop services in a temporary folder for the whole test program and
 * takes it down at the end. A global googletest environment calls setUp before the tests and
 * tearDown after them, both on the one shared desk. setUp builds the folder, points the process's
 * environment variables into it, then starts the bus, dconf's service, PulseAudio and mpv in that
 * order. The first failure is kept in missing_ and ends the setup. dconf, PulseAudio and mpv count
 * as started once their command-line clients get the expected answer.
 */
#include "tests/platform/linux/LinuxDesk.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>

#include "Platform/linux/LinuxCommand.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/platform/x11/PrivateBus.h"

namespace platform::linux::testing {

namespace {

// The limit for one wait, on a start or on an exit, not for the setup as a whole.
constexpr double kDeskStartSeconds = 30;

// Ten seconds of silence, 8 kHz mono 16-bit.
void linuxDeskWriteWave(const std::filesystem::path& file) {
    // 8000 frames a second for ten seconds is 80000 frames; at two bytes a frame, 160000 bytes of
    // samples.
    const std::uint32_t rate = 8000, frames = rate * 10, bytes = frames * 2;
    std::ofstream out(file, std::ios::binary);
    // Writes the integer as it lies in memory; WAV is little-endian, so this relies on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the eight bytes up to and including itself: 36 bytes of remaining
    // header plus the samples, 160036 here.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk in its fixed order: 16 bytes long, PCM, one channel, the rate, 16000 bytes
    // a second, two bytes a frame, 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    const std::string silence(bytes, '\0');
    out.write(silence.data(), bytes);
}

class LinuxDeskEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { LinuxDesk::shared().setUp(); }
    void TearDown() override { LinuxDesk::shared().tearDown(); }
};

// Registered during static initialisation, so no call from main is needed. googletest takes
// ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const linuxDeskEnvironment =
    ::testing::AddGlobalTestEnvironment(new LinuxDeskEnvironment);

}  // namespace

LinuxDesk& LinuxDesk::shared() {
    // Not deleted at exit, so the child programs are let go by tearDown and not by a destructor.
    static LinuxDesk& desk = *new LinuxDesk;
    return desk;
}

std::string LinuxDesk::client(const std::vector<std::string>& argv) {
    return Command::run(argv, 10).output;
}

// Walks back from the first percent sign over the digits before it: "65536 / 100% / 0.00 dB" gives
// 100.
std::optional<int> pactlPercent(const std::string& said) {
    const auto percent = said.find('%');
    if (percent == std::string::npos) return std::nullopt;
    std::size_t start = percent;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(said[start - 1]))) --start;
    // A percent sign with no digit before it would hand std::stoi an empty string, which throws.
    if (start == percent) return std::nullopt;
    return std::stoi(said.substr(start, percent - start));
}

// Cuts the listing into one block per stream, so that a volume is not taken from another program's
// stream. The first matching block with a volume line decides.
std::optional<int> pactlStreamPercent(const std::string& binary) {
    const std::string list = LinuxDesk::client({"pactl", "list", "sink-inputs"});
    std::size_t at = 0;
    while ((at = list.find("Sink Input #", at)) != std::string::npos) {
        const std::size_t next = list.find("Sink Input #", at + 1);
        const std::string block = list.substr(at, next == std::string::npos ? std::string::npos
                                                                              : next - at);
        if (block.find("application.process.binary = \"" + binary + "\"") != std::string::npos) {
            const auto volume = block.find("\tVolume:");
            if (volume != std::string::npos) return pactlPercent(block.substr(volume));
        }
        // After the last block this is npos, from which the next find also gives npos, and the
        // loop ends.
        at = next;
    }
    return std::nullopt;
}

void LinuxDesk::setUp() {
    // Checked before anything is created, so a machine without these programs gets only a reason
    // in missing_, which the service tests skip on.
    for (const char* program : {"dbus-daemon", "pulseaudio", "pactl", "mpv", "playerctl", "dconf",
                                "gsettings"})
        if (!Command::exists(program)) {
            missing_ = std::string(program) + " is not installed";
            return;
        }
    if (!std::filesystem::exists("/usr/libexec/dconf-service") ||
        !std::filesystem::exists("/etc/mpv/scripts/mpris.so")) {
        missing_ = "dconf-service or mpv-mpris is not installed";
        return;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestramond-linux-XXXXXX").string();
    // mkdtemp writes the real name over the X's in pattern. folder_ is set only after it succeeds,
    // so an empty folder_ tells tearDown there is nothing to remove.
    if (!mkdtemp(pattern.data())) {
        missing_ = "no temporary folder";
        return;
    }
    folder_ = pattern;
    for (const char* dir : {"home", "config", "run/pulse", "tmp", "sys/backlight/acpi_video0"})
        std::filesystem::create_directories(folder_ / dir);
    ::chmod((folder_ / "run").c_str(), 0700);
    std::ofstream(folder_ / "sys/backlight/acpi_video0/brightness") << "50\n";
    std::ofstream(folder_ / "sys/backlight/acpi_video0/max_brightness") << "100\n";
    linuxDeskWriteWave(folder_ / "first.wav");
    linuxDeskWriteWave(folder_ / "second.wav");

    // Set for the whole test process, before the services start. TMPDIR changes only after
    // temp_directory_path() was read above, so the desk's folder lies in the usual temporary
    // place.
    const std::string run = (folder_ / "run").string();
    ::setenv("HOME", (folder_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
    ::setenv("PULSE_RUNTIME_PATH", (run + "/pulse").c_str(), 1);
    ::setenv("PULSE_STATE_PATH", (folder_ / "home/pulse").c_str(), 1);
    ::setenv("PULSE_SERVER", ("unix:" + run + "/pulse/native").c_str(), 1);
    // Removed so that the session the tests are run from does not decide which display or desktop
    // is found.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_ID"})
        ::unsetenv(name);

    std::string error;
    auto address = platform::x11::privateBusStart(*platform::x11::privateBusDaemon(), "session",
                                                  daemon_, error);
    if (!address) {
        missing_ = "dbus-daemon did not start: " + error;
        return;
    }
    bus_ = *address;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_.c_str(), 1);

    dconf_ = std::make_unique<platform::testing::ChildProgram>("/usr/libexec/dconf-service",
                                                                folder_, "dconf-service");
    // Writes with gsettings and reads back with dconf: gsettings can also succeed on a backend
    // that only keeps values in memory, so its exit status alone would not show that dconf's
    // service answers.
    const bool settings = platform::testing::waitUntil(
        [] {
            return Command::run({"gsettings", "set", "org.gnome.desktop.interface", "color-scheme",
                                 "default"})
                       .succeeded() &&
                   client({"dconf", "read", "/org/gnome/desktop/interface/color-scheme"}) ==
                       "'default'\n";
        },
        kDeskStartSeconds);
    if (!settings) {
        missing_ = "dconf did not answer: " + dconf_->err();
        return;
    }
    // A failure from here on leaves the services before it running; tearDown still lets them go.
    if (!startPulse()) {
        missing_ = "pulseaudio did not start: " + (pulse_ ? pulse_->err() : std::string());
        return;
    }
    if (!startPlayer()) missing_ = "mpv did not start: " + (player_ ? player_->err() : "");
}

// With -n the default configuration is not loaded, so the modules named here are what the server
// starts with, and the null sink becomes the default. The socket must be the path in PULSE_SERVER,
// or pactl would not find it.
bool LinuxDesk::startPulse() {
    const std::string socket = (folder_ / "run/pulse/native").string();
    pulse_ = std::make_unique<platform::testing::ChildProgram>(
        "/usr/bin/pulseaudio", folder_, "pulseaudio",
        std::vector<std::string>{"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                 "--use-pid-file=no", "--log-target=stderr", "-L",
                                 "module-null-sink", "-L",
                                 "module-native-protocol-unix socket=" + socket +
                                     " auth-anonymous=1"});
    return platform::testing::waitUntil(
        [] { return Command::run({"pactl", "info"}).succeeded(); }, kDeskStartSeconds);
}

// Does nothing when no server is held, so tearDown may follow a test that already stopped it. The
// wait lets the old server exit before another takes the same socket.
void LinuxDesk::stopPulse() {
    if (!pulse_) return;
    pulse_->signal(SIGTERM);
    platform::testing::waitUntil([&] { return pulse_->ended(); }, kDeskStartSeconds);
    pulse_.reset();
}

bool LinuxDesk::startPlayer() {
    player_ = std::make_unique<platform::testing::ChildProgram>(
        "/usr/bin/mpv", folder_, "mpv",
        std::vector<std::string>{"--no-config", "--no-video", "--ao=pulse", "--idle=yes",
                                 "--loop-file=inf", "--really-quiet",
                                 "--script=/etc/mpv/scripts/mpris.so",
                                 (folder_ / "first.wav").string(),
                                 (folder_ / "second.wav").string()});
    return platform::testing::waitUntil(
        [] {
            // "Playing" shows only that the MPRIS plugin answers; the volume tests also need mpv's
            // stream to exist at the sound server.
            return client({"playerctl", "status"}) == "Playing\n" &&
                   pactlStreamPercent("mpv").has_value();
        },
        kDeskStartSeconds);
}

void LinuxDesk::stopPlayer() {
    if (!player_) return;
    player_->signal(SIGTERM);
    platform::testing::waitUntil([&] { return player_->ended(); }, kDeskStartSeconds);
    player_.reset();
}

// Goes in reverse order of the start, so clients leave before the servers they use, and the folder
// is removed last. The error code keeps a failed removal from throwing.
void LinuxDesk::tearDown() {
    stopPlayer();
    stopPulse();
    dconf_.reset();
    daemon_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

}  // namespace platform::linux::testing
