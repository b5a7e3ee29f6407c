/*
 * Starts and stops real X programs for tests, and reads back what standard X tools say about the
 * windows on a display. XProgram owns one child process from start() until its destructor ends and
 * reaps it; startWindowManager() and startWindows() both build on it. startWindows() runs this
 * same executable again with a window list in an environment variable, and a static initialiser in
 * the child sees that variable and shows the windows instead of running the tests. PlainWindow
 * instead draws from within the test process, and waits for the server after each change.
 */
#include "Platform/x11/testing/XPrograms.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "Platform/foundation/Process.h"
#include "Platform/foundation/Spawn.h"
#include "Platform/x11/X11Clients.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/freedesktop/DesktopEntries.h"

extern char** environ;

namespace platform::x11::testing {

namespace {

// This process's environment with DISPLAY replaced.
std::vector<std::string> xProgramsEnvironment(const std::string& display) {
    std::vector<std::string> entries;
    // Searching backwards from position 0 matches only at the start of the entry, so a variable
    // whose name merely ends in DISPLAY is kept.
    for (char** e = environ; e && *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) entries.emplace_back(*e);
    entries.push_back("DISPLAY=" + display);
    return entries;
}

// Takes the first occurrence of the label and skips the blanks after it: "Width: 480" gives 480.
// Base 0 also accepts hexadecimal with 0x. A label with no number behind it gives 0, not none.
std::optional<long> xProgramsNumberAfter(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    if (at == std::string::npos) return std::nullopt;
    return std::strtol(text.c_str() + at + label.size(), nullptr, 0);
}

}  // namespace

// Each failure returns null with the reason in `why`. The program is looked up first, so that one
// that is not installed is reported apart from one that fails to start.
std::unique_ptr<XProgram> XProgram::start(const std::vector<std::string>& argv,
                                          const std::string& display, std::string& why,
                                          const std::vector<std::string>& environment) {
    if (argv.empty()) {
        why = "nothing to run";
        return nullptr;
    }
    auto program = freedesktop::findExecutable(argv.front());
    if (!program) {
        why = argv.front() + " is not installed";
        return nullptr;
    }
    std::vector<std::string> words = argv;
    words.front() = program->string();
    auto entries = xProgramsEnvironment(display);
    entries.insert(entries.end(), environment.begin(), environment.end());
    // These pointers lead into the strings of `entries`, which must stay alive and unchanged until
    // the child is spawned. The list ends with a null, as the environment of a new process
    // requires.
    std::vector<char*> rawEnvironment;
    for (auto& e : entries) rawEnvironment.push_back(e.data());
    rawEnvironment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::unique_ptr<XProgram> made(new XProgram);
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

XProgram::~XProgram() {
    // ended() reaps a child that has finished, and its pid may then pass to another process, so no
    // signal may be sent after that.
    if (pid_ <= 0 || ended()) return;
    ::kill(pid_, SIGTERM);
    // Its end is waited for as an event (its process descriptor turns readable), for 2 s at most.
    if (const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)); fd >= 0) {
        pollfd end{fd, POLLIN, 0};
        ::poll(&end, 1, 2000);
        ::close(fd);
    }
    // Reaps the program if it obeyed SIGTERM. Otherwise SIGKILL follows, which no program can
    // catch or ignore, so the blocking wait after it comes to an end. Without a process descriptor
    // there was no pause before this check.
    if (ended()) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

bool XProgram::ended() {
    if (ended_ || pid_ <= 0) return true;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs and its pid once it has ended, which
    // also reaps it. The result is remembered because a second waitpid on a reaped child fails and
    // would read as still running.
    ended_ = ::waitpid(pid_, &status, WNOHANG) == pid_;
    return ended_;
}

// `rgb` is passed on unconverted as a pixel value, so the colour is right only on a screen whose
// pixels are laid out as 0xRRGGBB.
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

// Closing the connection also makes the server destroy the window, if destroy() has not done so
// already.
PlainWindow::~PlainWindow() { xcb_disconnect(connection_); }

void PlainWindow::paint(std::uint32_t rgb) {
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXEL, &rgb);
    // A new background pixel alone does not repaint what is shown. Clearing does, and a width and
    // height of 0 reach to the window's far edges, so the whole window is covered.
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    sync();
}

void PlainWindow::destroy() {
    xcb_destroy_window(connection_, window_);
    sync();
}

// Makes a round trip: the server answers this request only after handling the earlier ones, so
// other clients can see the change when it returns.
void PlainWindow::sync() {
    Reply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::unique_ptr<XProgram> startWindowManager(const std::string& display, std::string& why,
                                             double seconds) {
    // From here `manager` owns the running openbox, so each return of null below also stops it.
    auto manager = XProgram::start({"openbox", "--sm-disable"}, display, why);
    if (!manager) return nullptr;
    auto connection = Connection::open(display, why);
    if (!connection) return nullptr;
    const auto deadline = waitDeadline(seconds);
    while (WaitClock::now() < deadline) {
        if (windowManagerAnswers(*connection, deadline)) return manager;
        // A manager that has already ended will never answer, so the rest of the time is not
        // waited out.
        if (manager->ended()) break;
        waitReadable(connection->fd(), deadline, 0.05);
    }
    why = "openbox did not take the screen";
    return nullptr;
}

std::optional<std::string> runXTool(const std::vector<std::string>& argv,
                                    const std::string& display) {
    // `argv` must hold at least the tool's name. None stands both for a tool that is not installed
    // and for one that failed.
    auto program = freedesktop::findExecutable(argv.front());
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
    // When the window has no frame extents, the output has no "= ", the four stay 0 and the frame
    // equals the window's own area.
    if (const auto at = extents->find("= "); at != std::string::npos)
        std::sscanf(extents->c_str() + at + 2, "%ld, %ld, %ld, %ld", &left, &right, &top, &bottom);
    // xwininfo measures the window without its frame, so the extents (left, right, top, bottom)
    // are added around it. A window at 101,120 of 480x320 with extents 1, 1, 20, 5 gives a frame
    // at 100,100 of 482x345.
    return ToolFrame{static_cast<int>(*x - left), static_cast<int>(*y - top),
                     static_cast<int>(*width + left + right),
                     static_cast<int>(*height + top + bottom)};
}

std::vector<ToolWindow> toolWindows(const std::string& display) {
    std::vector<ToolWindow> windows;
    auto listed = runXTool({"wmctrl", "-l", "-p"}, display);
    // An empty list can mean that wmctrl is missing or failed as well as that there are no
    // windows.
    if (!listed) return windows;
    std::istringstream lines(*listed);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string id, host;
        ToolWindow window;
        // Each line holds id, desktop, pid, host and title: "0x01400003 0 1234 host My page" gives
        // pid 1234 and title "My page". A line whose first four fields do not parse is skipped.
        if (!(words >> id >> window.desktop >> window.pid >> host)) continue;
        window.id = static_cast<unsigned>(std::stoul(id, nullptr, 16));
        std::getline(words, window.title);
        // The rest of the line begins with the blank that separates it from the host; only that
        // one is removed, so a title's own leading blanks stay.
        if (!window.title.empty() && window.title.front() == ' ') window.title.erase(0, 1);
        windows.push_back(std::move(window));
    }
    return windows;
}

// ---- A program of several windows -------------------------------------------------------------

namespace {

// Carries the window list from startWindows() to the child; its presence is what turns the
// executable into the window program.
constexpr const char* kXProgramsWindowsVariable = "KESTRAMOND_TEST_X_WINDOWS";

void xProgramsSetText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                      xcb_atom_t type, const std::string& text) {
    // The length comes from the string object, so the nulls inside a WM_CLASS value are sent too.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

xcb_atom_t xProgramsAtom(xcb_connection_t* c, const std::string& name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The windows `spec` names ("class|title=RRGGBB|title=RRGGBB..."), each its colour with a dark
// header and side bar, shown until each is closed or the server goes; then the process ends.
[[noreturn]] void xProgramsRunWindows(const std::string& spec) {
    // A null name makes xcb use DISPLAY, which start() has set for this process.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) std::_Exit(1);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::vector<std::string> parts;
    std::stringstream list(spec);
    for (std::string part; std::getline(list, part, '|');) parts.push_back(part);
    // The first part is the class, so at least one window must follow it.
    if (parts.size() < 2) std::_Exit(1);
    const std::string windowClass = parts.front() + '\0' + parts.front() + '\0';
    const xcb_atom_t utf8 = xProgramsAtom(c, "UTF8_STRING");
    const xcb_atom_t netName = xProgramsAtom(c, "_NET_WM_NAME");
    const xcb_atom_t pidAtom = xProgramsAtom(c, "_NET_WM_PID");
    const xcb_atom_t protocols = xProgramsAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = xProgramsAtom(c, "WM_DELETE_WINDOW");
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    int open = 0;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // The last '=' divides title from colour, so a title may hold one itself: "a=b=FF0000" is
        // the title "a=b" in red. Without any, the whole part is the title and the window is
        // white. A '|' cannot be part of a title, since the list is split there first.
        const auto equals = parts[i].rfind('=');
        const std::string title = parts[i].substr(0, equals);
        const std::uint32_t rgb =
            equals == std::string::npos ? 0xFFFFFFu
                                        : static_cast<std::uint32_t>(
                                              std::stoul(parts[i].substr(equals + 1), nullptr, 16));
        // Its colour with a dark header and side bar, as an app's page: a picture of it is not a
        // blank one.
        const xcb_pixmap_t tile = xcb_generate_id(c);
        xcb_create_pixmap(c, screen->root_depth, tile, screen->root, 480, 320);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, tile, XCB_GC_FOREGROUND, &rgb);
        const xcb_rectangle_t page{0, 0, 480, 320};
        xcb_poly_fill_rectangle(c, tile, gc, 1, &page);
        const std::uint32_t ink = 0x303030;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &ink);
        // The header spans the full width, 60 high; the side bar is 100 wide and fills the
        // remaining 260 down to the bottom at 320.
        const xcb_rectangle_t bars[] = {{0, 0, 480, 60}, {0, 60, 100, 260}};
        xcb_poly_fill_rectangle(c, tile, gc, 2, bars);
        xcb_free_gc(c, gc);
        const xcb_window_t window = xcb_generate_id(c);
        // Each window is placed 160 further right and down than the one before: 120, 280, 440.
        const std::int16_t at = static_cast<std::int16_t>(120 + 160 * (i - 1));
        // With the tile as its background the server repaints the window by itself, so the loop
        // below needs no drawing code.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, at, at, 480, 320, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP,
                          &tile);
        // The server keeps the pixmap for as long as the window's background uses it; only the
        // name is given up here.
        xcb_free_pixmap(c, tile);
        xProgramsSetText(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
        xProgramsSetText(c, window, netName, utf8, title);
        xProgramsSetText(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, windowClass);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        // Announces that the window takes close requests as messages, so a window manager can ask
        // for one window to close without cutting off the whole program.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1,
                            &deleteWindow);
        xcb_map_window(c, window);
        ++open;
    }
    xcb_flush(c);
    while (open > 0) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        // A null event means the connection has broken, as when the server goes away.
        if (!event) break;
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == protocols && message->data.data32[0] == deleteWindow) {
                xcb_destroy_window(c, message->window);
                xcb_flush(c);
                --open;
            }
        }
        std::free(event);
    }
    std::_Exit(0);
}

// A test program started by `startWindows` is that program instead of its tests.
[[maybe_unused]] const bool xProgramsWindowsProgram = [] {
    // This runs during static initialisation, before main, and xProgramsRunWindows() does not
    // return, so the child never reaches its tests. In an ordinary run the variable is unset and
    // start-up goes on.
    if (const char* spec = std::getenv(kXProgramsWindowsVariable)) xProgramsRunWindows(spec);
    return false;
}();

}  // namespace

std::unique_ptr<XProgram> XProgram::startWindows(const std::string& windowClass,
                                                 const std::vector<ShownWindow>& windows,
                                                 const std::string& display, std::string& why) {
    std::string spec = windowClass;
    for (const auto& window : windows) {
        char colour[8];
        // The mask keeps the colour to six digits, which fit the buffer with their ending null.
        // Class "Editor" with a red window "Notes" gives "Editor|Notes=FF0000".
        std::snprintf(colour, sizeof colour, "%06X", window.rgb & 0xFFFFFFu);
        spec += "|" + window.title + "=" + colour;
    }
    std::error_code error;
    // The link leads to the executable now running, so the child is the same test program whatever
    // its name or the working directory.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        why = "this program's executable cannot be found";
        return nullptr;
    }
    return start({self.string()}, display, why, {std::string(kXProgramsWindowsVariable) + "=" + spec});
}

}  // namespace platform::x11::testing
