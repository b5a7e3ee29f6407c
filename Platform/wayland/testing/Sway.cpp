/*
 * Runs a headless sway in a temporary folder and drives it for tests. `Sway::start` prepares the
 * user, folder and configuration, starts the compositor and waits until it lists its output; after
 * that `run`, `message` and `screen` start client programs through `command`, which sets their
 * user and environment. When the tests run as root, sway and its clients run as a separate user,
 * so folders and programs have to be made reachable for it. `Hand` is a Wayland client of its own
 * that moves a virtual pointer and presses virtual keys, with a round trip after each action.
 */
#include "Platform/wayland/testing/Sway.h"

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/mman.h>
#include <xkbcommon/xkbcommon.h>

#include "wayland/virtual-keyboard-unstable-v1-client.h"
#include "wayland/wlr-virtual-pointer-unstable-v1-client.h"

#include "Platform/foundation/Spawn.h"

namespace platform::wayland::testing {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

namespace {

constexpr const char* kSwayUser = "kestramond-test";

// Never negative, because `poll` takes a negative time as "wait for ever". Fractions are dropped:
// 1.9 milliseconds left gives 1.
int swayMillisecondsLeft(Steady::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Starts `argv` with its output into `out` (appended); 0 when it cannot start.
pid_t swaySpawn(const std::vector<std::string>& argv, const fs::path& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty input keeps the child from reading the terminal of the test run.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The order counts: standard error is copied from standard output after that has been opened
    // on the file, so both end up in it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    SpawnOptions options;
    // Asks for a child that ends together with this process, so that an aborted test leaves no
    // compositor running.
    options.tied = true;
    if (spawnChild(pid, argv, actions, options) != 0) pid = 0;
    return pid;
}

// Waits for `pid` to end, at most until `deadline`; its exit status, or none (then it is killed).
std::optional<int> swayWait(pid_t pid, Steady::time_point deadline) {
    // A process descriptor becomes readable when the process ends, which lets `poll` wait for it
    // with a time limit. Where the kernel offers none, the plain `waitpid` below does the waiting.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, swayMillisecondsLeft(deadline));
        ::close(fd);
        // Covers both a timeout and a failed poll. The child is reaped after the kill, so no
        // zombie remains and its id is not used again by mistake.
        if (n <= 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
    }
    // A process ended by a signal has no exit status and counts as none.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

// A file that cannot be opened gives an empty string, so the result can go straight into an error
// text.
std::string swayRead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The test user's ids, made once when missing.
bool swayUser(uid_t& uid, gid_t& gid, std::string& why) {
    passwd* found = ::getpwnam(kSwayUser);
    if (!found) {
        const fs::path log = fs::temp_directory_path() / "kestramond-useradd.log";
        const pid_t pid = swaySpawn({"/usr/sbin/useradd", "--system", "--no-create-home",
                                     "--shell", "/usr/sbin/nologin", kSwayUser},
                                    log);
        const auto status = pid ? swayWait(pid, Steady::now() + std::chrono::seconds(30))
                                : std::nullopt;
        // The second lookup decides, not the exit status: the user may exist even when the command
        // failed, for instance because another test run created it at the same moment.
        found = ::getpwnam(kSwayUser);
        if (!found) {
            why = "cannot make the test user " + std::string(kSwayUser) + " (" +
                  (status ? "useradd exited " + std::to_string(*status) : "no useradd") +
                  "): " + swayRead(log);
            return false;
        }
    }
    uid = found->pw_uid;
    gid = found->pw_gid;
    return true;
}

}  // namespace

// Each failure sets `why` and returns null. The object destroyed on the way stops the compositor
// if it runs and removes the folder.
std::unique_ptr<Sway> Sway::start(std::string& why, const std::string& config) {
    if (::access("/usr/bin/sway", X_OK) != 0) {
        why = "/usr/bin/sway is missing: `bash scripts/setup` installs the sway package";
        return nullptr;
    }
    std::unique_ptr<Sway> made(new Sway);
    made->uid_ = ::getuid();
    made->gid_ = ::getgid();
    // Only root may run programs as another user, so without root sway runs as the present one.
    made->asOther_ = made->uid_ == 0;
    if (made->asOther_ && !swayUser(made->uid_, made->gid_, why)) return nullptr;
    // `mkdtemp` replaces the X's in this very string, which is why it has to be writable and why
    // the folder is taken from it afterwards.
    std::string pattern = (fs::temp_directory_path() / "kestramond-sway-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        why = "cannot make the compositor's folder";
        return nullptr;
    }
    made->folder_ = pattern;
    // Set up before anything is put into the folder, so later failures remove it too.
    made->folderRemoval_ = std::make_unique<TiedRemoval>(pattern);
    made->runtime_ = made->folder_ / "runtime";
    fs::create_directories(made->runtime_);
    fs::create_directories(made->folder_ / "home");
    ::chmod(made->runtime_.c_str(), 0700);
    {
        // The block closes the file before sway reads it. The test's own lines come last, so they
        // can override the settings above them.
        std::ofstream out(made->folder_ / "config");
        out << "output HEADLESS-1 resolution " << kWidth << "x" << kHeight << " position 0 0\n"
            << "xwayland disable\n"
            << "default_border pixel 2\n"
            << "focus_follows_mouse no\n"
            << "mouse_warping none\n"
            << config << "\n";
    }
    // Comes after the folders and the configuration are in place, since only what exists by then
    // changes its owner.
    made->handOver(made->folder_);
    // What the compositor's user runs goes through the tied-child helper in the build folder.
    if (const auto tied = tiedChildPrefix(); !tied.empty())
        made->letThrough(fs::path(tied.front()).parent_path());
    // The watch is placed before sway starts, so the creation of its socket cannot slip by. It is
    // only a means to wake early: without it `poll` gets -1, ignores it and simply sleeps for its
    // time.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0) ::inotify_add_watch(watch, made->runtime_.c_str(), IN_CREATE);
    // The settings choose a backend without a screen, drawing in software and a start without
    // input devices, so neither graphics hardware nor a seat is needed.
    made->pid_ = swaySpawn(
        made->command({"/usr/bin/sway", "-c", (made->folder_ / "config").string()},
                      {{"HOME", (made->folder_ / "home").string()},
                       {"WLR_BACKENDS", "headless"},
                       {"WLR_RENDERER", "pixman"},
                       {"WLR_LIBINPUT_NO_DEVICES", "1"}}),
        made->folder_ / "sway.log");
    if (!made->pid_) {
        if (watch >= 0) ::close(watch);
        why = "cannot start sway";
        return nullptr;
    }
    // Its socket appears in the runtime folder once it listens.
    const auto deadline = Steady::now() + std::chrono::seconds(30);
    // Each turn looks for the socket first, then for the time, then for an early end of sway, and
    // only then sleeps.
    for (;;) {
        for (const auto& entry : fs::directory_iterator(made->runtime_)) {
            const std::string name = entry.path().filename().string();
            // The socket "wayland-1" has a lock file "wayland-1.lock" beside it, which is not a
            // display.
            if (name.starts_with("wayland-") && !name.ends_with(".lock")) made->display_ = name;
        }
        if (!made->display_.empty() || swayMillisecondsLeft(deadline) == 0) break;
        int status = 0;
        // The process has been reaped here, so its id is forgotten; the destructor would otherwise
        // signal a number that may belong to another process.
        if (::waitpid(made->pid_, &status, WNOHANG) == made->pid_) {
            made->pid_ = 0;
            break;
        }
        // The sleep is capped at 200 milliseconds because an early end of sway creates no file and
        // so would not wake it.
        pollfd p{watch, POLLIN, 0};
        ::poll(&p, 1, std::min(swayMillisecondsLeft(deadline), 200));
        char buffer[4096];
        // Events left unread would make the next `poll` return at once. The descriptor does not
        // block, so the loop ends when nothing is left.
        while (watch >= 0 && ::read(watch, buffer, sizeof buffer) > 0) {
        }
    }
    if (made->display_.empty()) {
        if (watch >= 0) ::close(watch);
        why = "sway did not start: " + made->log();
        return nullptr;
    }
    // The display's socket comes before the control socket and before the backend starts: it
    // is ready once it answers on the control socket with its output listed.
    bool ready = false;
    // The deadline set before the first loop covers both stages together, 30 seconds in all.
    while (!ready && swayMillisecondsLeft(deadline) > 0) {
        int status = 0;
        if (::waitpid(made->pid_, &status, WNOHANG) == made->pid_) {
            made->pid_ = 0;
            break;
        }
        if (made->controlSocket()) {
            const auto outputs = made->message({"-t", "get_outputs"});
            // The name is searched with its quotes, as it stands in the JSON answer. An answer
            // without it means the backend has not brought up the output yet, so the loop goes on.
            ready = outputs && outputs->find("\"HEADLESS-1\"") != std::string::npos;
            if (ready) break;
        }
        pollfd p{watch, POLLIN, 0};
        ::poll(&p, 1, std::min(swayMillisecondsLeft(deadline), 100));
        char buffer[4096];
        while (watch >= 0 && ::read(watch, buffer, sizeof buffer) > 0) {
        }
    }
    if (watch >= 0) ::close(watch);
    if (!ready) {
        why = "sway does not answer with its output: " + made->log();
        return nullptr;
    }
    return made;
}

Sway::~Sway() {
    // The wait reaps it however it ends, killing it when it outstays the deadline; nothing is
    // signalled after that, since its id may by then be another process's.
    if (pid_) {
        ::kill(pid_, SIGTERM);
        // A sway that has not ended ten seconds after the request is killed in here.
        swayWait(pid_, Steady::now() + std::chrono::seconds(10));
        pid_ = 0;
    }
    // The folder goes last, when the compositor no longer writes its log or holds its sockets
    // there.
    folderRemoval_.reset();
}

// Does nothing unless another user is in play. Symbolic links change owner themselves, not what
// they point at, so nothing outside the folder is touched by the walk. The folders above it then
// need to be passable as well.
void Sway::handOver(const fs::path& folder) const {
    if (!asOther_) return;
    std::error_code ignored;
    ::chown(folder.c_str(), uid_, gid_);
    for (auto it = fs::recursive_directory_iterator(folder, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        ::lchown(it->path().c_str(), uid_, gid_);
    letThrough(folder.parent_path());
}

// Walks from the folder up to the root and adds the search permission for others where it is
// missing: 0700 becomes 0701. That lets the user pass through to a known path but not list the
// folder.
void Sway::letThrough(const fs::path& folder) const {
    if (!asOther_) return;
    for (fs::path up = fs::absolute(folder); !up.empty(); up = up.parent_path()) {
        struct stat st {};
        if (::stat(up.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) == 0)
            ::chmod(up.c_str(), (st.st_mode & 07777) | S_IXOTH);
        // The root is its own parent, so the walk would not end without this.
        if (up == up.parent_path()) break;
    }
}

// Builds a chain of programs, each starting the next: `setpriv` changes the user, the helper ties
// the child, `env` sets the variables, and `argv` comes last. Without another user the chain
// starts at `env`.
std::vector<std::string> Sway::command(const std::vector<std::string>& argv,
                                       const std::map<std::string, std::string>& environment) const {
    std::vector<std::string> out;
    if (asOther_) {
        out = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid_),
               "--regid=" + std::to_string(gid_), "--clear-groups", "--"};
        // The new user's credentials clear the request to end with this process: the helper
        // asks again as that user.
        const std::vector<std::string> tied = tiedChildPrefix();
        out.insert(out.end(), tied.begin(), tied.end());
    }
    out.push_back("/usr/bin/env");
    std::map<std::string, std::string> all = {{"XDG_RUNTIME_DIR", runtime_.string()},
                                              {"WAYLAND_DISPLAY", display_}};
    if (!environment.contains("HOME")) all["HOME"] = (folder_ / "home").string();
    // The caller's values go in last and replace defaults of the same name.
    for (const auto& [name, value] : environment) all[name] = value;
    // A display of another session must not be reached.
    out.push_back("-u");
    out.push_back("DISPLAY");
    // The assignments follow the `-u` option, because `env` stops reading options at the first of
    // them.
    for (const auto& [name, value] : all) out.push_back(name + "=" + value);
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

// Gives what the program wrote, errors included, and only if it exited with 0 in time. The counter
// gives each call its own output file, since output is appended.
std::optional<std::string> Sway::run(const std::vector<std::string>& argv, double seconds,
                                     const std::map<std::string, std::string>& environment) const {
    static int counter = 0;
    const fs::path out = folder_ / ("client-" + std::to_string(++counter) + ".out");
    const pid_t pid = swaySpawn(command(argv, environment), out);
    if (!pid) return std::nullopt;
    const auto status = swayWait(
        pid, Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                 std::chrono::duration<double>(seconds)));
    std::string text = swayRead(out);
    std::error_code ignored;
    fs::remove(out, ignored);
    // An empty status also differs from 0, so a timeout, a kill and a failing exit all end here.
    if (status != 0) return std::nullopt;
    return text;
}

std::optional<std::string> Sway::message(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"/usr/bin/swaymsg"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // swaymsg finds the compositor through its socket's variable.
    const std::optional<fs::path> socket = controlSocket();
    if (!socket) return std::nullopt;
    return run(argv, 15, {{"SWAYSOCK", socket->string()}});
}

// The rest of the socket's name varies, so only its start is compared. The runtime folder belongs
// to this one compositor, so the first match is taken.
std::optional<fs::path> Sway::controlSocket() const {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(runtime_, ignored))
        if (entry.path().filename().string().starts_with("sway-ipc.")) return entry.path();
    return std::nullopt;
}

std::optional<drawing::Bitmap> Sway::screen() const {
    // The picture goes into the home folder, which was handed over to the user that runs `grim`
    // and is therefore writable for it.
    const fs::path file = folder_ / "home" / "screen.png";
    if (!run({"/usr/bin/grim", file.string()})) return std::nullopt;
    auto image = drawing::Image::load(file);
    std::error_code ignored;
    fs::remove(file, ignored);
    if (!image || !image->bitmap) return std::nullopt;
    return *image->bitmap;
}

std::string Sway::log() const {
    return swayRead(folder_ / "sway.log");
}

// ---- The hand ----

namespace {

void handGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                std::uint32_t version) {
    static_cast<Hand*>(data)->global(name, interface, version);
}
void handGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kHandRegistry = {handGlobal, handGlobalRemove};

}  // namespace

std::unique_ptr<Hand> Hand::open(const Sway& sway) {
    const std::string path = (sway.runtimeDir() / sway.display()).string();
    wl_display* display = wl_display_connect(path.c_str());
    if (!display) return nullptr;
    std::unique_ptr<Hand> made(new Hand);
    made->display_ = display;
    made->registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(made->registry_, &kHandRegistry, made.get());
    // The globals are announced during this round trip and `global` binds them; until then the
    // seat and both managers are null.
    wl_display_roundtrip(display);
    if (!made->manager_) return nullptr;
    made->pointer_ =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(made->manager_, made->seat_);
    if (made->keyboards_ && made->seat_) {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        // Null names select the library's default layout. The compositor needs a keymap from a
        // virtual keyboard before it accepts keys.
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (keymap) {
            const auto mask = [&](const char* name) {
                // Turns a modifier's index into its bit: index 0 gives 1, index 2 gives 4. A
                // modifier the keymap lacks gives 0, which `keys` treats like an ordinary key.
                const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
                return index == XKB_MOD_INVALID ? 0u : 1u << index;
            };
            made->shiftMask_ = mask(XKB_MOD_NAME_SHIFT);
            made->controlMask_ = mask(XKB_MOD_NAME_CTRL);
            made->altMask_ = mask(XKB_MOD_NAME_ALT);
            made->logoMask_ = mask(XKB_MOD_NAME_LOGO);
        }
        char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
        if (text) {
            // The terminating zero belongs to the text that is shared, so it is counted in the
            // size.
            const std::size_t size = std::strlen(text) + 1;
            const int fd = ::memfd_create("hand-keymap", MFD_CLOEXEC);
            // A new memory file is empty; it must get its size before the mapping is written to,
            // or the write would fault.
            if (fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0) {
                if (void* mapped = ::mmap(nullptr, size, PROT_WRITE, MAP_SHARED, fd, 0);
                    mapped != MAP_FAILED) {
                    std::memcpy(mapped, text, size);
                    ::munmap(mapped, size);
                    // The keyboard is created only when its map could be stored. A null
                    // `keyboard_` is how `type` and `keys` know to return false.
                    made->keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
                        made->keyboards_, made->seat_);
                    zwp_virtual_keyboard_v1_keymap(made->keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1,
                                                   fd, static_cast<std::uint32_t>(size));
                }
            }
            // The request holds a duplicate of the descriptor, so this one can be closed before
            // anything is sent.
            if (fd >= 0) ::close(fd);
        }
        // The text was allocated for the caller, who frees it; null is fine here.
        std::free(text);
        if (keymap) xkb_keymap_unref(keymap);
        if (context) xkb_context_unref(context);
    }
    made->sync();
    return made;
}

Hand::~Hand() {
    if (!display_) return;
    if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
    if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
    // Frees only the local object and sends no request.
    if (keyboards_) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(keyboards_));
    if (manager_) zwlr_virtual_pointer_manager_v1_destroy(manager_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    // Makes the compositor handle the requests above before the connection is cut.
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
}

// Called once for each announced global. The first seat is kept if there are several, and version
// 1 of each interface is bound, whatever newer one is offered.
void Hand::global(std::uint32_t name, const char* interface, std::uint32_t) {
    const std::string_view which(interface);
    if (which == "wl_seat" && !seat_)
        seat_ = static_cast<wl_seat*>(wl_registry_bind(registry_, name, &wl_seat_interface, 1));
    if (which == "zwp_virtual_keyboard_manager_v1")
        keyboards_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry_, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    if (which == "zwlr_virtual_pointer_manager_v1")
        manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry_, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

// Milliseconds of the monotonic clock: 1 s and 500000000 ns give 1500. The cast wraps around after
// about 49 days, so only differences between times mean something.
std::uint32_t Hand::now() const {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1'000'000);
}

void Hand::moveTo(Point to, int steps) {
    const Point from = at_;
    // Moves along a straight line; the last step has t = 1 and lands on the target. From (0, 0) to
    // (100, 50) in 4 steps, the first point is (25, 12.5), sent as 25 and 12. Zero or negative
    // `steps` count as one jump.
    for (int i = 1; i <= std::max(1, steps); ++i) {
        const double t = static_cast<double>(i) / std::max(1, steps);
        const Point p(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        zwlr_virtual_pointer_v1_motion_absolute(pointer_, now(), static_cast<std::uint32_t>(p.x),
                                                static_cast<std::uint32_t>(p.y), Sway::kWidth,
                                                Sway::kHeight);
        zwlr_virtual_pointer_v1_frame(pointer_);
        wl_display_flush(display_);
    }
    // Remembered as the start of the next move, since the compositor does not report the pointer's
    // place here.
    at_ = to;
    sync();
}

void Hand::send(std::uint32_t button, bool down) {
    zwlr_virtual_pointer_v1_button(pointer_, now(), button,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED
                                        : WL_POINTER_BUTTON_STATE_RELEASED);
    // The frame marks the button event as complete, and clients may wait for it before they act.
    zwlr_virtual_pointer_v1_frame(pointer_);
    sync();
}

void Hand::click(std::uint32_t button) {
    send(button, true);
    send(button, false);
}
void Hand::press(std::uint32_t button) {
    send(button, true);
}
void Hand::release(std::uint32_t button) {
    send(button, false);
}

// Presses and releases the keys one after another without telling any modifier state, so a Shift
// in the list does not change the key after it. `holdKeys` is the way to a combination.
bool Hand::type(const std::vector<std::uint32_t>& keys) {
    if (!keyboard_) return false;
    for (std::uint32_t key : keys) {
        zwp_virtual_keyboard_v1_key(keyboard_, now(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard_, now(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    wl_display_flush(display_);
    sync();
    return true;
}

bool Hand::holdKeys(const std::vector<std::uint32_t>& keys) {
    // `this->` is needed because the parameter hides the method of the same name.
    return this->keys(keys, true);
}

bool Hand::releaseKeys(const std::vector<std::uint32_t>& keys) {
    return this->keys(keys, false);
}

bool Hand::keys(const std::vector<std::uint32_t>& keys, bool down) {
    if (!keyboard_) return false;
    for (std::uint32_t key : keys) {
        zwp_virtual_keyboard_v1_key(
            keyboard_, now(), key,
            down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        // A virtual keyboard's modifiers are told apart from its keys, as a keyboard's driver
        // tells them after each modifier key.
        std::uint32_t mask = 0;
        if (key == KEY_LEFTSHIFT || key == KEY_RIGHTSHIFT) mask = shiftMask_;
        if (key == KEY_LEFTCTRL || key == KEY_RIGHTCTRL) mask = controlMask_;
        if (key == KEY_LEFTALT || key == KEY_RIGHTALT) mask = altMask_;
        if (key == KEY_LEFTMETA || key == KEY_RIGHTMETA) mask = logoMask_;
        if (!mask) continue;
        // Holding a Shift of bit 1 and then a Control of bit 4 gives 1 and then 5; releasing the
        // Shift leaves 4. The whole mask is sent each time, not the change.
        heldMask_ = down ? heldMask_ | mask : heldMask_ & ~mask;
        zwp_virtual_keyboard_v1_modifiers(keyboard_, heldMask_, 0, 0, 0);
    }
    wl_display_flush(display_);
    sync();
    return true;
}

// Returns once the compositor has handled all requests sent before. It does not wait for other
// clients to react to the input; they have to read their own connections.
void Hand::sync() {
    wl_display_roundtrip(display_);
}

}  // namespace platform::wayland::testing
