/*
 * Builds one chain of processes for the whole test program (a temporary folder, an X server, a
 * window manager, an accessibility session) and keeps it in a single heap object that later suites
 * reuse. Each test then opens its own desktop connection to that server and drops it when it ends.
 * Apps start through one cached launcher, and scripts run in the session give the tests a second
 * view of the same apps. If a link of the chain fails, the object stays behind with the reason and
 * a null session, which makes each test skip.
 */
#include "tests/app/x11_atspi/AtspiAppsFixture.h"

#include <httplib.h>
#include <stdlib.h>

#include <fstream>
#include <map>

#include "Platform/appkit/Workspace.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/x11/X11Workspace.h"
#include "Platform/x11/testing/XPrograms.h"
#include "Platform/x11/testing/Xvfb.h"

namespace kestramond {

namespace {

namespace fs = std::filesystem;
using platform::atspi::testing::AtspiSession;
using platform::atspi::testing::SessionProgram;

struct AtspiAppsWorld {
    fs::path folder;
    std::unique_ptr<platform::x11::testing::Xvfb> server;
    std::unique_ptr<platform::x11::testing::XProgram> manager;
    std::unique_ptr<AtspiSession> session;
    std::unique_ptr<platform::testing::LoopbackHttpServer> pages;
    // A missing name was never tried, an empty value was tried without success, and a pid was up
    // when it was stored.
    std::map<std::string, std::optional<pid_t>> apps;  // by name, once tried
    std::string why;
};

AtspiAppsWorld* atspiAppsWorld = nullptr;

class AtspiAppsEnd final : public ::testing::Environment {
public:
    // GoogleTest runs this after the last test of the program, so no suite may stop the shared
    // processes itself.
    void TearDown() override { AtspiAppsFixture::stopAll(); }
};

// GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const atspiAppsEnd =
    ::testing::AddGlobalTestEnvironment(new AtspiAppsEnd);

// The title must stay equal to `kPageTitle`, which the browser test compares with the document's
// name.
constexpr const char* kAtspiPage =
    "<!DOCTYPE html><html><head><title>Kestrel field notes</title></head>"
    "<body><h1>Field notes</h1><p>Hovering over the meadow.</p>"
    "<input id=\"q\" value=\"kestrel\"></body></html>";

}  // namespace

// Resetting a null member does nothing, so a world that was only partly set up takes the same path
// as a full one.
void AtspiAppsFixture::stopAll() {
    if (!atspiAppsWorld) return;
    // The apps and the buses first, then the window manager and the server they show on.
    atspiAppsWorld->session.reset();
    atspiAppsWorld->pages.reset();
    atspiAppsWorld->manager.reset();
    atspiAppsWorld->server.reset();
    // With an error code `remove_all` reports instead of throwing, and a folder that can't be
    // removed is ignored.
    std::error_code ec;
    if (!atspiAppsWorld->folder.empty()) fs::remove_all(atspiAppsWorld->folder, ec);
    delete atspiAppsWorld;
    atspiAppsWorld = nullptr;
}

// GoogleTest calls this for each suite built on the fixture, but only the first call does the
// work. A failed attempt also leaves the world in place, so it isn't repeated; what had started is
// released in reverse order.
void AtspiAppsFixture::SetUpTestSuite() {
    if (atspiAppsWorld) return;
    atspiAppsWorld = new AtspiAppsWorld;
    AtspiAppsWorld& world = *atspiAppsWorld;
    // `mkdtemp` writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/kestramond-atspi-XXXXXX";
    if (!::mkdtemp(pattern)) {
        world.why = "no temporary folder";
        return;
    }
    world.folder = pattern;
    world.server = platform::x11::testing::Xvfb::start(world.why);
    if (!world.server) return;
    world.manager = platform::x11::testing::startWindowManager(world.server->display(), world.why);
    if (!world.manager) {
        world.server.reset();
        return;
    }
    world.session = AtspiSession::start(world.folder, world.server->display(), world.why);
    if (!world.session) {
        world.manager.reset();
        world.server.reset();
        return;
    }
    // As the desktop's setting turns it on: the toolkits that serve a tree only when asked
    // (Chromium, Qt) serve one too.
    world.session->setAccessibilityEnabled(true);
}

// Needs a session that started. Test bodies can rely on it because `SetUp` skips them otherwise.
AtspiSession& AtspiAppsFixture::session() {
    return *atspiAppsWorld->session;
}
const fs::path& AtspiAppsFixture::folder() {
    return atspiAppsWorld->folder;
}

void AtspiAppsFixture::SetUp() {
    PlatformFixture::SetUp();
    // The skip returns from `SetUp`, so the lines below may use the world and its session
    // unchecked.
    if (!atspiAppsWorld || !atspiAppsWorld->session)
        GTEST_SKIP() << "no accessibility bus for these tests: "
                     << (atspiAppsWorld ? atspiAppsWorld->why : std::string("not set up"));
    // Kestramond finds the accessibility bus as a session's program does: through the session bus.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", session().sessionAddress().c_str(), 1);
    std::string error;
    desktop_ = platform::x11::X11Desktop::open(atspiAppsWorld->server->display(), error);
    ASSERT_TRUE(desktop_) << error;
    desktop_->install(appKit());
}

void AtspiAppsFixture::TearDown() {
    // This also runs after a skip, when `desktop_` is still null.
    desktop_.reset();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    PlatformFixture::TearDown();
}

// `name` is only the cache key; `argv` decides what runs.
std::optional<pid_t> AtspiAppsFixture::app(const char* name, const std::vector<std::string>& argv) {
    AtspiAppsWorld& world = *atspiAppsWorld;
    if (auto it = world.apps.find(name); it != world.apps.end()) {
        if (!it->second) ADD_FAILURE() << name << " did not start earlier";
        return it->second;
    }
    // Stored as failed before the launch, so each early return below leaves that mark and a later
    // test fails at once instead of waiting up to 60 seconds again.
    world.apps[name] = std::nullopt;
    std::string why;
    SessionProgram* program = session().run(argv, why);
    if (!program) {
        ADD_FAILURE() << why;
        return std::nullopt;
    }
    const pid_t pid = program->pid();
    // Its window listed and its tree served.
    const bool shown = waitUntil(
        [&] {
            // An exit ends the wait early but isn't success; the second `ended()` check below
            // tells the two apart.
            if (program->ended()) return true;
            bool listed = false;
            for (const auto& window : x11().workspace().foreignWindows())
                listed = listed || (window.ownerPid == pid && window.onScreen);
            // The tree is asked for only once the window is listed.
            return listed && session().serves(pid);
        },
        kDeadline);
    if (!shown || program->ended()) {
        ADD_FAILURE() << name << " did not show a window serving its tree: " << program->err();
        return std::nullopt;
    }
    world.apps[name] = pid;
    return pid;
}

// `app` looks for a window owned by the very process it launched, so the editor must not hand the
// file to another instance.
std::optional<pid_t> AtspiAppsFixture::mousepad() {
    const fs::path file = folder() / "notes.txt";
    if (!fs::exists(file)) std::ofstream(file) << "kestrel\n";
    return app("mousepad", {"mousepad", "--disable-server", file.string()});
}

// The dialog stays open between tests, so text that one test writes into the entry is still there
// for the next.
std::optional<pid_t> AtspiAppsFixture::zenityEntry() {
    return app("zenity", {"zenity", "--entry", "--title=Bookmark", "--text=Name the bookmark",
                          "--entry-text=hello world"});
}

std::string AtspiAppsFixture::pageUrl() {
    AtspiAppsWorld& world = *atspiAppsWorld;
    if (!world.pages) {
        world.pages = std::make_unique<platform::testing::LoopbackHttpServer>();
        world.pages->server().Get("/notes.html", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(kAtspiPage, "text/html");
        });
        if (!world.pages->start()) return {};
    }
    return world.pages->url("/notes.html");
}

std::optional<pid_t> AtspiAppsFixture::chromium() {
    const std::string url = pageUrl();
    // Checked before `app`, so a page server failure isn't cached as a browser that failed to
    // start.
    if (url.empty()) {
        ADD_FAILURE() << "no page server";
        return std::nullopt;
    }
    // A profile folder of its own keeps Chromium from passing the address to a running instance
    // and exiting.
    return app("chromium",
               {"chromium", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
                "--disable-gpu", "--disable-extensions", "--disable-component-update",
                "--disable-background-networking", "--password-store=basic",
                "--force-renderer-accessibility", "--window-size=1000,700",
                "--user-data-dir=" + (folder() / "chromium").string(), url});
}

// Waits for two views in turn: the platform's focused application, then the active state on the
// bus, which may lag behind. A failed ASSERT leaves only this function, so the calling test
// carries on.
void AtspiAppsFixture::bringForward(pid_t pid) {
    const platform::AxElement application = platform::AxElement::application(pid);
    application.setAttribute("AXFrontmost", true);
    const bool front = waitUntil(
        [&] {
            auto app = platform::AxElement::systemWide()
                           .copyAttribute("AXFocusedApplication")
                           .as<platform::AxElement>();
            return app && app->pid() == pid;
        },
        kDeadline);
    ASSERT_TRUE(front) << "the app of " << pid << " did not come to the front";
    // When no frame is active the script prints each frame's role, name and states, which then
    // appear in the failure message.
    const std::string active = pyatspiUntil(
        pid,
        "if any(f is not None and f.getState().contains(pyatspi.STATE_ACTIVE) for f in app):\n"
        "    print('active')\n"
        "else:\n"
        "    print([(f.getRoleName(), f.name, f.getState().getStates()) for f in app if f is not "
        "None])\n",
        "active\n");
    ASSERT_EQ(active, "active\n") << "the app's frame never became active";
}

namespace {
// Gives scripts the names `PID`, `desktop` and `app`. `next` has no default, so a script raises an
// error while the app isn't on the bus.
std::string atspiAppsPrelude(pid_t pid) {
    return "PID = " + std::to_string(pid) +
           "\n"
           "desktop = pyatspi.Registry.getDesktop(0)\n"
           "app = next(a for a in desktop if a is not None and a.get_process_id() == PID)\n";
}
}  // namespace

// An empty result can also mean that the script failed, which has then already been recorded as a
// test failure.
std::string AtspiAppsFixture::pyatspi(pid_t pid, const std::string& script) {
    std::string why;
    auto out = session().pyatspi(atspiAppsPrelude(pid) + script, why);
    if (!out) {
        ADD_FAILURE() << why;
        return {};
    }
    return *out;
}

// Records no failure itself, so callers must compare the result. A script error counts as "not
// yet" and is retried. The whole output has to match, including the newline from `print`:
// "open\n", not "open".
std::string AtspiAppsFixture::pyatspiUntil(pid_t pid, const std::string& script,
                                           const std::string& wanted) {
    std::string last;
    waitUntil(
        [&] {
            std::string why;
            auto out = session().pyatspi(atspiAppsPrelude(pid) + script, why);
            last = out ? *out : why;
            return out && *out == wanted;
        },
        kDeadline);
    return last;
}

}  // namespace kestramond
