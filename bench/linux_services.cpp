// The Linux services against the real ones, on a private D-Bus daemon, PulseAudio with a null sink
// and mpv with its MPRIS plugin, all started here (skipped, saying why, where one is missing).
// BM_LinuxVolumeNudge: one notch of the volume dial (the volume key with Shift and Option, as the
// dial taps it) until the server reports the new level. BM_LinuxMediaToggle: the play/pause key
// until the player says it paused (or plays again).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/linux/LinuxCommand.h"
#include "Platform/linux/LinuxKeys.h"
#include "Platform/linux/LinuxLogin.h"
#include "Platform/linux/LinuxMedia.h"
#include "Platform/linux/LinuxSound.h"

// Measures how long a volume or media key takes to show its effect in a real sound server or
// player. The first benchmark to run builds a shared desk: it makes a temporary folder, points the
// environment at it, and starts the bus, then the sound server, then the player. Each step relies
// on the one before, because children inherit the environment as it stands when they are spawned.
// The benchmarks then post key events through LinuxKeys and poll LinuxSound or LinuxMedia until
// the change is reported, and hand that interval over as manual time.
extern char** environ;

namespace {

using namespace platform::linux;
using LinuxBenchClock = std::chrono::steady_clock;

// A program of the benchmark's, killed when the value goes; `out` is its standard output.
struct LinuxBenchChild {
    // 0 means no process was started. The destructor tests for it because kill with pid 0 would
    // signal the benchmark's whole process group.
    pid_t pid = 0;
    int out = -1;
    LinuxBenchChild(const std::vector<std::string>& argv, bool readOut) {
        int fds[2] = {-1, -1};
        // Close-on-exec keeps both pipe ends from leaking into this and later children. The
        // duplicate made on descriptor 1 below does not inherit the flag, so the child's output
        // survives the exec.
        if (readOut && ::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (readOut)
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        // The program is looked up on PATH and gets the current environment, so any setenv it
        // depends on must come first. The pid is put back to 0 on failure because its value is
        // then unspecified.
        if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end, or a child that exits would never produce end of
        // file and firstLine would wait out its whole limit.
        if (readOut) {
            ::close(fds[1]);
            out = fds[0];
        }
    }
    ~LinuxBenchChild() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }
    // The first line it wrote, waiting at most `seconds`.
    std::string firstLine(double seconds) {
        // Returns the text before the newline and drops what was read after it. If the child
        // closes its output or time runs out first, the result is whatever arrived, possibly
        // nothing.
        std::string line;
        const auto until = LinuxBenchClock::now() + std::chrono::duration_cast<LinuxBenchClock::duration>(
                                                        std::chrono::duration<double>(seconds));
        while (line.find('\n') == std::string::npos && LinuxBenchClock::now() < until) {
            // Waits in slices of 100 ms so that the deadline is checked again even when the child
            // stays silent.
            pollfd fd{out, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) continue;
            char c[256];
            const ssize_t n = ::read(out, c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<std::size_t>(n));
        }
        return line.substr(0, line.find('\n'));
    }
};

// Polls until the condition holds, and returns false once the time is up. It yields rather than
// sleeps, so no sleep interval is added to the measured times. A condition that is already running
// is not interrupted, so a slow one can overrun the limit.
template <class Condition>
bool linuxBenchUntil(Condition condition, double seconds) {
    const auto until = LinuxBenchClock::now() + std::chrono::duration_cast<LinuxBenchClock::duration>(
                                                    std::chrono::duration<double>(seconds));
    while (LinuxBenchClock::now() < until) {
        if (condition()) return true;
        std::this_thread::yield();
    }
    return false;
}

// The private bus, sound server and player, started once for both benchmarks.
struct LinuxBenchDesk {
    // Empty once the bus and the sound server are up, otherwise the reason the benchmarks give for
    // skipping.
    std::string missing;
    std::filesystem::path folder;
    // The player may be null even when nothing is reported missing, so it needs its own check.
    std::unique_ptr<LinuxBenchChild> bus, pulse, player;

    static LinuxBenchDesk& shared() {
        static LinuxBenchDesk& desk = *new LinuxBenchDesk;
        return desk;
    }

    LinuxBenchDesk() {
        for (const char* program : {"dbus-daemon", "pulseaudio", "pactl", "mpv"})
            if (!Command::exists(program)) {
                missing = std::string(program) + " is not installed";
                return;
            }
        // mkdtemp replaces the X characters in place, so it needs this writable string, which
        // afterwards holds the folder's real path.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kestramond-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            missing = "no temporary folder";
            return;
        }
        folder = pattern;
        std::filesystem::create_directories(folder / "run/pulse");
        std::filesystem::create_directories(folder / "home");
        ::chmod((folder / "run").c_str(), 0700);
        // The variables apply to this process as well as its children, so the clients created
        // later look for the same private server. PULSE_SERVER must name the very socket that the
        // protocol module is told to open below.
        const std::string run = (folder / "run").string();
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        ::setenv("PULSE_RUNTIME_PATH", (run + "/pulse").c_str(), 1);
        ::setenv("PULSE_STATE_PATH", (folder / "home/pulse").c_str(), 1);
        ::setenv("PULSE_SERVER", ("unix:" + run + "/pulse/native").c_str(), 1);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the daemon reads it.
        std::ofstream(folder / "bus.conf")
            << "<busconfig><type>session</type><listen>unix:tmpdir=" << folder.string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        // The daemon prints its address on descriptor 1, which is the pipe. Staying in the
        // foreground keeps the spawned pid the daemon's own.
        bus = std::make_unique<LinuxBenchChild>(
            std::vector<std::string>{"dbus-daemon", "--config-file=" + (folder / "bus.conf").string(),
                                     "--nofork", "--print-address=1"},
            true);
        const std::string address = bus->firstLine(30);
        if (address.empty()) {
            missing = "dbus-daemon did not start";
            return;
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        // The default startup script is left out, so the modules named here are what it loads. The
        // null sink provides a volume to change without any audio hardware.
        pulse = std::make_unique<LinuxBenchChild>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--disallow-exit", "--use-pid-file=no", "-L",
                                     "module-null-sink", "-L",
                                     "module-native-protocol-unix socket=" + run +
                                         "/pulse/native auth-anonymous=1"},
            false);
        // A started process may not be listening yet, so readiness is judged by a client command
        // that gets an answer.
        if (!linuxBenchUntil([] { return Command::run({"pactl", "info"}).succeeded(); }, 30)) {
            missing = "pulseaudio did not start";
            return;
        }
        // Half a minute of silence to play.
        {
            // 8,000 samples a second for 30 seconds at 2 bytes each gives 480,000 bytes. The RIFF
            // size adds 36 for the headers after it: 4 for WAVE, 24 for the format chunk and 8 for
            // the data chunk's header.
            const std::uint32_t rate = 8000, bytes = rate * 30 * 2;
            std::ofstream out(folder / "silence.wav", std::ios::binary);
            // Numbers are written as they lie in memory, which matches the WAV format on a
            // little-endian machine.
            auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
            auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
            out.write("RIFF", 4);
            u32(36 + bytes);
            out.write("WAVEfmt ", 8);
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
        // Without the plugin the player stays null, and only the media benchmark is skipped.
        if (std::filesystem::exists("/etc/mpv/scripts/mpris.so"))
            player = std::make_unique<LinuxBenchChild>(
                std::vector<std::string>{"mpv", "--no-config", "--no-video", "--ao=null",
                                         "--idle=yes", "--loop-file=inf",
                                         "--script=/etc/mpv/scripts/mpris.so",
                                         (folder / "silence.wav").string()},
                false);
    }
};

// Packs the key type above bit 16 and the press state below it. Type 16 going down gives 0x100A00
// in data1, and going up 0x100B00. The state bits are also merged into the flags beside the
// modifiers.
platform::Event linuxBenchKey(std::int32_t type, bool down, std::uint64_t modifiers) {
    const std::int64_t state = down ? 0xA00 : 0xB00;
    platform::Event event;
    event.type = platform::EventType::systemDefined;
    event.subtype = 8;
    event.flags = modifiers | static_cast<std::uint64_t>(state);
    event.data1 = (std::int64_t{type} << 16) | state;
    event.data2 = -1;
    return event;
}

void linuxBenchPress(LinuxKeys& keys, std::int32_t type, std::uint64_t modifiers = 0) {
    keys.postEvent(linuxBenchKey(type, true, modifiers), platform::EventPost::Location::hid);
    keys.postEvent(linuxBenchKey(type, false, modifiers), platform::EventPost::Location::hid);
}

void BM_LinuxVolumeNudge(benchmark::State& state) {
    // Has to come before the service objects, since it sets the environment they connect through.
    auto& desk = LinuxBenchDesk::shared();
    if (!desk.missing.empty()) {
        state.SkipWithError(("the sound server is not there: " + desk.missing).c_str());
        return;
    }
    LinuxSound sound;
    LinuxMedia media(nullptr);
    LinuxLogin login(nullptr);
    // Declared last, so it is destroyed before the sound, media and login objects it was given.
    LinuxKeys keys(nullptr, sound, media, login, nullptr);
    // Starts from the middle and waits for the server to confirm it, so the first notch is not
    // confused with this change.
    if (!sound.setVolume(0.5) ||
        !linuxBenchUntil([&] { return sound.reportedVolume() && std::fabs(*sound.reportedVolume() - 0.5) < 1e-3; }, 10)) {
        state.SkipWithError("the sound server did not take a volume");
        return;
    }
    bool up = true;
    for (auto _ : state) {
        const double from = *sound.volume();
        // A quarter of the normal step. The direction flips after each pass, so the level swings
        // between two neighbouring values and never drifts to either end of the range.
        const double to = from + (up ? 1 : -1) * LinuxKeys::kStep / 4;
        const auto start = LinuxBenchClock::now();
        // Type 0 raises the volume and 1 lowers it. 0xA0000 is Shift (0x20000) together with
        // Option (0x80000).
        linuxBenchPress(keys, up ? 0 : 1, 0xA0000);
        const bool heard = linuxBenchUntil(
            [&] {
                const auto reported = sound.reportedVolume();
                return reported && std::fabs(*reported - to) < 2e-3;
            },
            5);
        state.SetIterationTime(std::chrono::duration<double>(LinuxBenchClock::now() - start).count());
        if (!heard) {
            state.SkipWithError("the server never reported the new level");
            return;
        }
        up = !up;
    }
}

void BM_LinuxMediaToggle(benchmark::State& state) {
    auto& desk = LinuxBenchDesk::shared();
    if (!desk.missing.empty() || !desk.player) {
        state.SkipWithError(("no player: " + (desk.missing.empty() ? "mpv-mpris is not installed"
                                                                    : desk.missing))
                                .c_str());
        return;
    }
    LinuxSound sound;
    LinuxMedia media(nullptr);
    LinuxLogin login(nullptr);
    LinuxKeys keys(nullptr, sound, media, login, nullptr);
    const std::string mpv = "org.mpris.MediaPlayer2.mpv";
    // The player registers on the bus some time after it starts, so wait until it is the chosen
    // one and has a status to compare with.
    if (!linuxBenchUntil([&] { return media.chosen(0.5) == mpv && media.status(mpv); }, 30)) {
        state.SkipWithError("mpv did not come on the bus");
        return;
    }
    for (auto _ : state) {
        const std::string from = media.status(mpv).value_or("");
        const auto start = LinuxBenchClock::now();
        // The same key pauses and resumes, so each pass starts from the state the last one left
        // and needs no reset.
        linuxBenchPress(keys, 16);
        // A status that cannot be read falls back to the old value, so a gap in the answers is not
        // taken for a change.
        const bool heard = linuxBenchUntil(
            [&] { return media.status(mpv).value_or(from) != from; }, 5);
        state.SetIterationTime(std::chrono::duration<double>(LinuxBenchClock::now() - start).count());
        if (!heard) {
            state.SkipWithError("the player never said it changed");
            return;
        }
    }
}

}  // namespace

// Manual time leaves the reading of the starting state out of the result. The iteration counts are
// fixed because each pass waits on another process.
BENCHMARK(BM_LinuxVolumeNudge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_LinuxMediaToggle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
