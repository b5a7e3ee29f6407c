/*
 * Builds a private desktop session in layers, each found through the one before. start() spawns
 * the session bus and reads its address from that program's output file, spawns the launcher with
 * that address and asks it for the accessibility bus, then waits for that bus's registry and
 * learns its process id. The programs it starts itself go through spawn(), which sets their
 * environment and sends their output to files in the session's folder. Waiting is done by polling
 * a condition until it holds or its time is up. The destructor takes the layers down in reverse,
 * apps first and the session bus last.
 */
#include "Platform/atspi/testing/AtspiSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "Platform/atspi/AtspiBus.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/foundation/Spawn.h"

extern char** environ;

namespace platform::atspi::testing {

namespace {

namespace fs = std::filesystem;
using SessionClock = std::chrono::steady_clock;

// The variables a session's programs get from it rather than from this process.
constexpr const char* kSessionVariables[] = {"DISPLAY=",
                                             "DBUS_SESSION_BUS_ADDRESS=",
                                             "AT_SPI_BUS_ADDRESS=",
                                             "XDG_RUNTIME_DIR=",
                                             "NO_AT_BRIDGE=",
                                             "GTK_MODULES=",
                                             "GSETTINGS_BACKEND=",
                                             "QT_ACCESSIBILITY=",
                                             "HOME="};

// A name with a slash is checked as it stands; another is tried in the PATH directories in order,
// and the first executable match wins.
std::optional<fs::path> sessionExecutable(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        if (::access(program.c_str(), X_OK) == 0) return fs::path(program);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // With "/a:/b" the pieces end at 2 and 5; start then becomes 6, past the size of 5, and the
    // loop ends. A missing colon counts as the end of the string.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
        // An empty PATH entry leaves the bare program name, which has no parent path, so it is
        // skipped instead of meaning the current directory.
        if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// A file that cannot be opened reads as an empty string, the same as one with nothing written yet.
std::string sessionRead(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Asks `done` until it holds or `seconds` pass, looking again every 10 ms.
bool sessionWait(const std::function<bool()>& done, double seconds) {
    const auto deadline = SessionClock::now() + std::chrono::duration_cast<SessionClock::duration>(
                                                    std::chrono::duration<double>(seconds));
    for (;;) {
        // The condition is asked before the clock, so it is tried at least once even with 0
        // seconds, and once more after the last pause. A slow condition is not interrupted and can
        // run past the deadline.
        if (done()) return true;
        if (SessionClock::now() >= deadline) return false;
        ::poll(nullptr, 0, 10);
    }
}

// A method call's reply on a connection of its own, or null; `append` writes the arguments.
sd_bus_message* sessionCall(const std::string& address, const char* destination, const char* path,
                            const char* interface, const char* method,
                            const std::function<int(sd_bus_message*)>& append = {}) {
    sd_bus* bus = connectToBus(address);
    if (!bus) return nullptr;
    sd_bus_message* request = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{};
    // A message that cannot be built, an error reply or no answer within 5 seconds (the timeout is
    // in microseconds) all leave `reply` null.
    if (sd_bus_message_new_method_call(bus, &request, destination, path, interface, method) >= 0 &&
        (!append || append(request) >= 0))
        sd_bus_call(bus, request, 5'000'000, &error, &reply);
    if (request) sd_bus_message_unref(request);
    sd_bus_error_free(&error);
    // Only the connection ends here; the reply stays readable, and the caller must unref it.
    sd_bus_flush_close_unref(bus);
    return reply;
}

// `child` says whether the process is this one's to reap, which decides how its end is noticed.
void sessionEnd(pid_t pid, bool child) {
    // kill() with 0 would signal this process's whole group, and with -1 nearly every process it
    // may signal, so a pid that was never learnt must stop here.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const auto gone = [&] {
        if (child) return ::waitpid(pid, nullptr, WNOHANG) == pid;
        // Not ours to reap: once ended it may stay a zombie under a parent that never reaps.
        return processEnded(pid);
    };
    if (sessionWait(gone, 3)) return;
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be ignored, so this blocking wait only collects the child and leaves no
    // zombie.
    if (child) ::waitpid(pid, nullptr, 0);
}

}  // namespace

SessionProgram::~SessionProgram() {
    // ended() is asked first because a reaped child's pid may already belong to another process,
    // which must not be signalled.
    if (pid_ <= 0 || ended()) return;
    sessionEnd(pid_, true);
}

bool SessionProgram::ended() {
    // The end is remembered because a child can be reaped only once; asking waitpid again would
    // fail.
    if (ended_ || pid_ <= 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    ended_ = true;
    // An exit with code 3 gives 3, while death by a signal gives -1.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

std::string SessionProgram::out() const {
    return sessionRead(out_);
}
std::string SessionProgram::err() const {
    return sessionRead(err_);
}

std::unique_ptr<SessionProgram> AtspiSession::spawn(const std::vector<std::string>& argv,
                                                    const std::vector<std::string>& environment,
                                                    const std::string& name, std::string& why) {
    auto program = argv.empty() ? std::nullopt : sessionExecutable(argv.front());
    if (!program) {
        why = (argv.empty() ? std::string("nothing") : argv.front()) + " is not installed";
        return nullptr;
    }
    std::vector<std::string> words = argv;
    words.front() = program->string();
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        bool ours = false;
        // The listed names include "=", so "HOME=/root" is dropped but "HOMEPAGE=x" is kept. A
        // listed variable is dropped even when `environment` gives no new value for it.
        for (const char* variable : kSessionVariables) ours = ours || entry.rfind(variable, 0) == 0;
        if (!ours) entries.push_back(entry);
    }
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> rawEnvironment;
    // These pointers lead into the strings of `entries`, which must not change or go away until
    // the program is started.
    for (auto& e : entries) rawEnvironment.push_back(e.data());
    rawEnvironment.push_back(nullptr);
    std::unique_ptr<SessionProgram> made(new SessionProgram);
    made->out_ = folder_ / (name + ".out");
    made->err_ = folder_ / (name + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Output goes to files, not pipes, so a program cannot block on a full pipe nobody reads, and
    // its output can be read while it runs or after its end.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, made->out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, made->err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    SpawnOptions options;
    options.environment = rawEnvironment.data();
    options.tied = true;
    const int failed = spawnChild(made->pid_, words, actions, options);
    if (failed != 0) {
        why = argv.front() + " cannot be started";
        return nullptr;
    }
    return made;
}

std::unique_ptr<AtspiSession> AtspiSession::start(const fs::path& folder,
                                                  const std::string& display, std::string& why,
                                                  double seconds) {
    // From here on an early return destroys `made`, whose destructor ends whatever was already
    // started.
    std::unique_ptr<AtspiSession> made(new AtspiSession);
    made->folder_ = folder;
    made->display_ = display;
    std::error_code ec;
    fs::create_directories(folder / "runtime", ec);
    fs::create_directories(folder / "home", ec);
    ::chmod((folder / "runtime").c_str(), 0700);
    const fs::path config = folder / "session-bus.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // daemon opens it.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:dir="
                          << folder.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                             "</busconfig>\n";
    made->daemon_ = made->spawn(
        {"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"}, {},
        "session-bus", why);
    if (!made->daemon_) return nullptr;
    SessionProgram& daemon = *made->daemon_;
    // The newline shows that the whole address was written, not just its beginning. A daemon that
    // ends cuts the wait short, and it is asked again afterwards because the address of a dead
    // daemon is of no use.
    if (!sessionWait([&] { return daemon.out().find('\n') != std::string::npos || daemon.ended(); },
                     seconds) ||
        daemon.ended()) {
        why = "dbus-daemon did not start: " + daemon.err();
        return nullptr;
    }
    made->session_ = daemon.out().substr(0, daemon.out().find('\n'));
    const std::string launcherPath = sessionExecutable("/usr/libexec/at-spi-bus-launcher")
                                         ? "/usr/libexec/at-spi-bus-launcher"
                                         : "at-spi-bus-launcher";
    // environment() reads session_, so the address must be stored before this call.
    made->launcher_ = made->spawn({launcherPath, "--launch-immediately"}, made->environment(),
                                  "bus-launcher", why);
    if (!made->launcher_) return nullptr;
    // The launcher answers with the accessibility bus's address once that bus runs.
    const bool addressed = sessionWait(
        [&] {
            // An ended launcher also stops the wait with true; the empty bus_ tells this from
            // success below.
            if (made->launcher_->ended()) return true;
            sd_bus_message* reply = sessionCall(made->session_, "org.a11y.Bus", "/org/a11y/bus",
                                                "org.a11y.Bus", "GetAddress");
            const char* address = nullptr;
            // `address` points into the reply, so it is copied into bus_ before the reply is
            // released.
            if (reply && sd_bus_message_read(reply, "s", &address) > 0 && address && *address)
                made->bus_ = address;
            if (reply) sd_bus_message_unref(reply);
            return !made->bus_.empty();
        },
        seconds);
    if (!addressed || made->bus_.empty()) {
        why = "at-spi-bus-launcher did not start the accessibility bus: " + made->launcher_->err();
        return nullptr;
    }
    // The bus starts its registry on the first call for it.
    const bool registered = sessionWait(
        [&] {
            sd_bus_message* reply = sessionCall(made->bus_, "org.a11y.atspi.Registry",
                                                "/org/a11y/atspi/accessible/root",
                                                "org.a11y.atspi.Accessible", "GetChildren");
            // An answer of whatever content is enough. Each of the three waits in start() gets
            // `seconds` anew.
            if (!reply) return false;
            sd_bus_message_unref(reply);
            return true;
        },
        seconds);
    if (!registered) {
        why = "the accessibility bus's registry does not answer";
        return nullptr;
    }
    sd_bus_message* owner = sessionCall(
        made->bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID",
        [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "org.a11y.atspi.Registry"); });
    // When the id cannot be read registry_ stays 0, which sessionEnd() ignores.
    std::uint32_t pid = 0;
    if (owner && sd_bus_message_read(owner, "u", &pid) > 0)
        made->registry_ = static_cast<pid_t>(pid);
    if (owner) sd_bus_message_unref(owner);
    return made;
}

// Apps end newest first, while the buses they talk to still run. A program that ignores SIGTERM
// holds its step up for 3 seconds before it is killed.
AtspiSession::~AtspiSession() {
    while (!programs_.empty()) programs_.pop_back();
    // The registry outlives its bus: it is ended by its process id, learnt from the bus.
    sessionEnd(registry_, false);
    launcher_.reset();
    daemon_.reset();
}

// AT_SPI_BUS_ADDRESS is left out, and spawn() drops an inherited one, so apps have to ask the
// session bus for the accessibility bus.
std::vector<std::string> AtspiSession::environment() const {
    return {"DISPLAY=" + display_, "DBUS_SESSION_BUS_ADDRESS=" + session_,
            "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(),
            "HOME=" + (folder_ / "home").string(), "GSETTINGS_BACKEND=memory"};
}

SessionProgram* AtspiSession::run(const std::vector<std::string>& argv, std::string& why,
                                  const std::vector<std::string>& extra) {
    std::vector<std::string> environment = this->environment();
    environment.insert(environment.end(), extra.begin(), extra.end());
    // The first program writes program-0.out and program-0.err. A failed start is not stored, so
    // the next one takes its number and overwrites its files.
    const std::string name = "program-" + std::to_string(programs_.size());
    auto program = spawn(argv, environment, name, why);
    if (!program) return nullptr;
    programs_.push_back(std::move(program));
    // The pointer stays valid as the list grows, because only the unique_ptr moves, not the
    // program it owns.
    return programs_.back().get();
}

bool AtspiSession::setAccessibilityEnabled(bool on) {
    sd_bus_message* reply =
        sessionCall(session_, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                    "Set", [on](sd_bus_message* m) {
                        // The variant takes its own type string "b" before the value, and sd-bus
                        // reads a boolean argument as an int, hence the cast.
                        return sd_bus_message_append(m, "ssv", "org.a11y.Status", "IsEnabled", "b",
                                                     static_cast<int>(on));
                    });
    if (!reply) return false;
    sd_bus_message_unref(reply);
    return true;
}

// The registry lists its children by bus name, not by process, so the bus is asked for the process
// behind each name until one matches.
bool AtspiSession::serves(pid_t pid) {
    sd_bus_message* reply =
        sessionCall(bus_, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                    "org.a11y.atspi.Accessible", "GetChildren");
    if (!reply) return false;
    // The names are copied because the strings read from the reply end with it.
    std::vector<std::string> names;
    if (sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "(so)") > 0) {
        const char* name = nullptr;
        const char* path = nullptr;
        while (sd_bus_message_read(reply, "(so)", &name, &path) > 0)
            if (name) names.emplace_back(name);
    }
    sd_bus_message_unref(reply);
    for (const std::string& name : names) {
        sd_bus_message* owner = sessionCall(
            bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "GetConnectionUnixProcessID",
            [&](sd_bus_message* m) { return sd_bus_message_append(m, "s", name.c_str()); });
        std::uint32_t found = 0;
        // A connection that has gone since it was listed gives no reply and counts as no match.
        const bool match = owner && sd_bus_message_read(owner, "u", &found) > 0 &&
                           static_cast<pid_t>(found) == pid;
        if (owner) sd_bus_message_unref(owner);
        if (match) return true;
    }
    return false;
}

std::optional<std::string> AtspiSession::pyatspi(const std::string& script, std::string& why,
                                                 double seconds) {
    // The counter goes up first, so the first script is script-1.py with script-1.out and
    // script-1.err beside it.
    const fs::path file = folder_ / ("script-" + std::to_string(++scripts_) + ".py");
    // The import takes the first line, so line numbers in a Python error are one higher than in
    // `script`.
    std::ofstream(file) << "import pyatspi\n" << script;
    std::vector<std::string> environment = this->environment();
    environment.push_back("AT_SPI_BUS_ADDRESS=" + bus_);
    const std::string python =
        sessionExecutable("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    auto program =
        spawn({python, file.string()}, environment, "script-" + std::to_string(scripts_), why);
    if (!program) return std::nullopt;
    // On a timeout the error output is read first; leaving then destroys `program`, which ends the
    // script.
    if (!sessionWait([&] { return program->ended(); }, seconds)) {
        why = "the script did not end within " + std::to_string(seconds) + " s: " + program->err();
        return std::nullopt;
    }
    // A script killed by a signal has status -1 and fails here too.
    if (program->status() != 0) {
        why = "the script failed: " + program->err();
        return std::nullopt;
    }
    return program->out();
}

}  // namespace platform::atspi::testing
