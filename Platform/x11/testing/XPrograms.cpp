#include "Platform/x11/testing/XPrograms.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <sstream>

#include "Platform/foundation/Process.h"
#include "Platform/x11/X11Clients.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11DesktopEntries.h"

extern char** environ;

namespace platform::x11::testing {

namespace {

// This process's environment with DISPLAY replaced.
std::vector<std::string> xProgramsEnvironment(const std::string& display) {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) entries.emplace_back(*e);
    entries.push_back("DISPLAY=" + display);
    return entries;
}

std::optional<long> xProgramsNumberAfter(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    if (at == std::string::npos) return std::nullopt;
    return std::strtol(text.c_str() + at + label.size(), nullptr, 0);
}

}  // namespace

std::unique_ptr<XProgram> XProgram::start(const std::vector<std::string>& argv,
                                          const std::string& display, std::string& why) {
    if (argv.empty()) {
        why = "nothing to run";
        return nullptr;
    }
    auto program = findExecutable(argv.front());
    if (!program) {
        why = argv.front() + " is not installed";
        return nullptr;
    }
    std::vector<std::string> words = argv;
    words.front() = program->string();
    std::vector<char*> rawArgs;
    for (auto& w : words) rawArgs.push_back(w.data());
    rawArgs.push_back(nullptr);
    auto environment = xProgramsEnvironment(display);
    std::vector<char*> rawEnvironment;
    for (auto& e : environment) rawEnvironment.push_back(e.data());
    rawEnvironment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::unique_ptr<XProgram> made(new XProgram);
    const int failed = ::posix_spawn(&made->pid_, words.front().c_str(), &actions, &attributes,
                                     rawArgs.data(), rawEnvironment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        why = argv.front() + " cannot be started";
        return nullptr;
    }
    return made;
}

XProgram::~XProgram() {
    if (pid_ <= 0 || ended()) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 200 && !ended(); ++i) ::usleep(10'000);
    if (ended()) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

bool XProgram::ended() {
    if (ended_ || pid_ <= 0) return true;
    int status = 0;
    ended_ = ::waitpid(pid_, &status, WNOHANG) == pid_;
    return ended_;
}

PlainWindow::PlainWindow(const std::string& display, int x, int y, int width, int height,
                         std::uint32_t rgb) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root,
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &rgb);
    xcb_map_window(connection_, window_);
    sync();
}

PlainWindow::~PlainWindow() { xcb_disconnect(connection_); }

void PlainWindow::paint(std::uint32_t rgb) {
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    sync();
}

void PlainWindow::destroy() {
    xcb_destroy_window(connection_, window_);
    sync();
}

void PlainWindow::sync() {
    Reply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::unique_ptr<XProgram> startWindowManager(const std::string& display, std::string& why,
                                             double seconds) {
    auto manager = XProgram::start({"openbox", "--sm-disable"}, display, why);
    if (!manager) return nullptr;
    auto connection = Connection::open(display, why);
    if (!connection) return nullptr;
    const auto deadline = waitDeadline(seconds);
    while (WaitClock::now() < deadline) {
        if (windowManagerAnswers(*connection, deadline)) return manager;
        if (manager->ended()) break;
        waitReadable(connection->fd(), deadline, 0.05);
    }
    why = "openbox did not take the screen";
    return nullptr;
}

std::optional<std::string> runXTool(const std::vector<std::string>& argv,
                                    const std::string& display) {
    auto program = findExecutable(argv.front());
    if (!program) return std::nullopt;
    ProcessRequest request(program->string(), {argv.begin() + 1, argv.end()});
    request.environment = {"DISPLAY=" + display};
    auto result = SpawnProcess::shared().run(request);
    if (!result.succeeded()) return std::nullopt;
    return result.standardOutput;
}

std::optional<ToolFrame> toolFrame(const std::string& display, unsigned window) {
    const std::string id = std::to_string(window);
    auto info = runXTool({"xwininfo", "-id", id}, display);
    auto extents = runXTool({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}, display);
    if (!info || !extents) return std::nullopt;
    auto x = xProgramsNumberAfter(*info, "Absolute upper-left X:");
    auto y = xProgramsNumberAfter(*info, "Absolute upper-left Y:");
    auto width = xProgramsNumberAfter(*info, "Width:");
    auto height = xProgramsNumberAfter(*info, "Height:");
    if (!x || !y || !width || !height) return std::nullopt;
    long left = 0, right = 0, top = 0, bottom = 0;
    if (const auto at = extents->find("= "); at != std::string::npos)
        std::sscanf(extents->c_str() + at + 2, "%ld, %ld, %ld, %ld", &left, &right, &top, &bottom);
    return ToolFrame{static_cast<int>(*x - left), static_cast<int>(*y - top),
                     static_cast<int>(*width + left + right),
                     static_cast<int>(*height + top + bottom)};
}

std::vector<ToolWindow> toolWindows(const std::string& display) {
    std::vector<ToolWindow> windows;
    auto listed = runXTool({"wmctrl", "-l", "-p"}, display);
    if (!listed) return windows;
    std::istringstream lines(*listed);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string id, host;
        ToolWindow window;
        if (!(words >> id >> window.desktop >> window.pid >> host)) continue;
        window.id = static_cast<unsigned>(std::stoul(id, nullptr, 16));
        std::getline(words, window.title);
        if (!window.title.empty() && window.title.front() == ' ') window.title.erase(0, 1);
        windows.push_back(std::move(window));
    }
    return windows;
}

}  // namespace platform::x11::testing
