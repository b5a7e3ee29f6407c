#pragma once

// The whole application launched on the X11 desktop of an Xvfb of its own, for the benchmarks
// that time the ring on a real X server: with a compositing manager (xcompmgr) running or
// without one, its ring's panel warmed and parked. `why` says what stopped it where it could not
// start; the session undoes all it set when it goes.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11Windows.h"
#include "Platform/x11/testing/Xvfb.h"
#include "bench/ScratchHome.h"
#include "bench/SessionEnd.h"

namespace bench {

using X11BenchClock = std::chrono::steady_clock;

// One frame at the ring's fastest pace.
inline constexpr double kX11FrameMs = 1000.0 / 120;

// Turns the main loop until `done` holds or `seconds` pass; returns whether it held.
inline bool x11TurnUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline =
        X11BenchClock::now() +
        std::chrono::duration_cast<X11BenchClock::duration>(std::chrono::duration<double>(seconds));
    while (!done()) {
        if (X11BenchClock::now() > deadline) return false;
        platform::RunLoop::main().runOnce(0.002);
    }
    return true;
}

// A compositing manager on `display` while it lives.
class X11Compositor {
public:
    explicit X11Compositor(const std::string& display) {
        const std::string variable = "DISPLAY=" + display;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).substr(0, 8) != "DISPLAY=") env.push_back(*e);
        env.push_back(const_cast<char*>(variable.c_str()));
        env.push_back(nullptr);
        char name[] = "xcompmgr";
        char* argv[] = {name, nullptr};
        if (::posix_spawn(&pid_, "/usr/bin/xcompmgr", nullptr, nullptr, argv, env.data()) != 0)
            pid_ = 0;
    }
    ~X11Compositor() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    X11Compositor(const X11Compositor&) = delete;
    X11Compositor& operator=(const X11Compositor&) = delete;
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

class X11RingSession {
public:
    explicit X11RingSession(bool composited) {
        server_ = platform::x11::testing::Xvfb::start(why);
        if (!server_) {
            why = "no X server: " + why;
            return;
        }
        if (composited) {
            compositor_.emplace(server_->display());
            auto watcher = platform::x11::testing::Client::open(server_->display());
            if (!compositor_->started() || !watcher ||
                !x11TurnUntil([&] { return watcher->composited(); }, 30)) {
                why = "xcompmgr did not start: bash scripts/setup installs it";
                return;
            }
        }
        useScratchHome();
        desktop_ = platform::sim::Desktop::makeStandard();
        platform::sim::Desktop::install(desktop_.get());
        appKit_.emplace(*desktop_);
        appKit_->install();
        x11_ = platform::x11::X11Desktop::open(server_->display(), why);
        client_ = platform::x11::testing::Client::open(server_->display());
        if (!x11_ || !client_) {
            why = "the X11 desktop cannot start: " + why;
            return;
        }
        x11_->install(*appKit_);
        client_->moveTo(960, 540);
        if (x11_->windows().composited() != composited) {
            why = "the server's compositing manager is not as asked";
            return;
        }
        platform::Application::setExitHandler([](int) {});
        // A user past the first run, as a person who uses the ring every day: no intro or
        // onboarding window animating beside the ring while it is timed.
        auto& configs = kestramond::ConfigManager::shared();
        configs.load();
        kestramond::RadialConfig config = configs.config();
        config.onboardingDone = true;
        config.onboardingVersion = 1;
        configs.save(std::move(config));
        delegate_ =
            std::make_unique<kestramond::AppDelegate>(std::vector<std::string>{"Kestramond"});
        auto& app = platform::Application::shared();
        app.setDelegate(delegate_.get());
        app.finishLaunching();
        launchedAt_ = X11BenchClock::now();
        // Launched once the panel was warmed and parked.
        if (!x11TurnUntil([&] { return parked(); }, 60)) {
            why = "the ring's panel was never parked";
            return;
        }
        ready_ = true;
    }
    ~X11RingSession() {
        if (x11_) x11_->windows().onCopy = nullptr;
        if (delegate_) {
            // As the program quits: the trigger's tap stopped and the running flag taken down.
            // Left up, the next session's launch in this process took it for a crash and, two
            // seconds in, stopped every repetition after the first on the modal report prompt.
            delegate_->applicationWillTerminate();
            platform::Application::shared().setDelegate(nullptr);
            delegate_.reset();
            platform::Application::setExitHandler(nullptr);
        }
        x11_.reset();
        if (desktop_) platform::sim::Desktop::install(nullptr);
    }
    X11RingSession(const X11RingSession&) = delete;
    X11RingSession& operator=(const X11RingSession&) = delete;

    // Whether it started; if not, `why`.
    bool ready() const { return ready_; }
    std::string why;

    kestramond::RadialMenuController& ring() { return delegate_->menuController(); }
    platform::x11::X11Desktop& x11() { return *x11_; }
    platform::x11::testing::Client& client() { return *client_; }

    // Seconds since the application finished launching.
    double sinceLaunch() const {
        return std::chrono::duration<double>(X11BenchClock::now() - launchedAt_).count();
    }
    // The ring closed and its panel parked, invisible.
    bool parked() {
        return ring().panel() && !ring().isVisible() && ring().panel()->alphaValue() == 0 &&
               x11_->windows().xWindow(ring().panel()->windowNumber());
    }
    // The main lane's chord, typed through XTest.
    void typeChord() {
        client_->chord(
            {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_Super_L, XKB_KEY_Tab});
    }
    // Escape, and the ring parked again with its X window unmapped, as a person's next open
    // finds it; false when it stayed open. (Turning only until it was parked left the window
    // mapped for the next chord: the loop had no sync between them.)
    bool close() {
        client_->key(XKB_KEY_Escape, true);
        client_->key(XKB_KEY_Escape, false);
        return x11TurnUntil(
            [&] { return parked() && !x11_->windows().mapped(ring().panel()->windowNumber()); },
            10);
    }

private:
    std::unique_ptr<platform::x11::testing::Xvfb> server_;
    std::optional<X11Compositor> compositor_;
    std::unique_ptr<platform::sim::Desktop> desktop_;
    std::optional<platform::sim::SimAppKit> appKit_;
    std::unique_ptr<platform::x11::X11Desktop> x11_;
    std::unique_ptr<platform::x11::testing::Client> client_;
    std::unique_ptr<kestramond::AppDelegate> delegate_;
    bool ready_ = false;
    X11BenchClock::time_point launchedAt_ = X11BenchClock::now();
};

// The session the X11 benchmarks share: the program launched once and kept, with the ring
// parked between them, for as long as they ask for the same compositing; what a benchmark sets
// on it (`onCopy`) it clears, and it leaves the ring parked. A launch after another in one
// process finds the first one's windows and process-wide values still there (its panels go on
// drawing), so a fresh session only comes when the compositing changes or the kept one is not
// parked (it did not start, or a benchmark stopped with the ring open).
inline X11RingSession& x11Session(bool composited) {
    static std::unique_ptr<X11RingSession> kept;
    static bool keptComposited = false;
    if (kept && keptComposited == composited && kept->ready() && kept->parked()) return *kept;
    kept.reset();
    kept = std::make_unique<X11RingSession>(composited);
    keptComposited = composited;
    static const bool endsAfterRun = (endAfterRun([] { kept.reset(); }), true);
    (void)endsAfterRun;
    return *kept;
}

}  // namespace bench
