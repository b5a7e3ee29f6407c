// The process entry: the launch date, the menu-scan query, the desktop, the launch line, the
// polite quit request to older instances, then the application and its delegate. The simulated
// desktop answers every port; under a Wayland compositor (or `--desktop wayland`) the Wayland
// desktop, else where an X server answers (or `--desktop x11` says so) the X11 desktop, takes
// over the screens, the pointer, the event taps and the borderless windows, and the Linux
// desktop's own services the system pills and dials. `--trigger LANE` and
// `--release LANE` only hand the lane's trigger to the running copy and end.
#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Kestramond/actions/MenuBarScanner.h"
#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/app/FloorHooks.h"
#include "Kestramond/app/InstanceGuard.h"
#include "Kestramond/app/LaunchOptions.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/InstanceChannel.h"
#include "Platform/appkit/TerminationSignals.h"
#include "Platform/audio/AlsaOutput.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/linux/LinuxServices.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/sim/SimAppleScript.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/sim/SimBrightness.h"
#include "Platform/sim/SimCursorControl.h"
#include "Platform/sim/SimHid.h"
#include "Platform/sim/SimInput.h"
#include "Platform/sim/SimKeyboardLayouts.h"
#include "Platform/sim/SimMultitouch.h"
#include "Platform/sim/SimStatusBar.h"
#include "Platform/sim/SimUpdater.h"
#include "Platform/sim/SimWindowServer.h"
#include "Platform/sim/ToolRouter.h"
#include "Platform/wayland/WaylandDesktop.h"
#include "Platform/x11/AvahiAdvertiser.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11TitledWindows.h"

namespace {

// The one application delegate, kept for the life of the process.
kestramond::AppDelegate* delegate = nullptr;
// The X11 desktop when it backs the ports, and the simulated input it stands in for: both kept
// for the life of the process.
platform::x11::X11Desktop* x11Desktop = nullptr;
platform::wayland::WaylandDesktop* waylandDesktop = nullptr;
platform::sim::SimInput* simInput = nullptr;

// `--trigger LANE` / `--release LANE`: the command for the running copy of this session; the
// exit status says whether it took it.
int sendLaneCommand(const std::string& verb, const std::string& lane) {
    using platform::InstanceChannel;
    if (!InstanceChannel::isCommandWord(lane)) {
        platform::Console::write("Kestramond: Unknown lane '" + lane +
                                 "'; use main, context, window, switcher or picker.");
        return 2;
    }
    bool refused = false;
    for (const auto& peer : InstanceChannel::peers()) {
        const auto answer = InstanceChannel::sendCommand(peer.pid, verb, lane);
        if (answer == InstanceChannel::Answer::taken) return 0;
        refused = refused || answer == InstanceChannel::Answer::refused;
    }
    platform::Console::write(refused ? "Kestramond: The running copy did not take the " + verb +
                                           " of '" + lane + "'."
                                     : std::string("Kestramond: No running copy to ") + verb + ".");
    return 1;
}

// The simulated desktop's other answers agree with the real screens.
void mirrorScreens(platform::sim::Desktop& desktop, const std::vector<platform::Screen>& real) {
    std::vector<platform::sim::SimScreen> screens;
    for (const auto& screen : real)
        screens.push_back(
            {screen.frame, screen.visibleFrame, screen.backingScaleFactor, screen.displayID});
    desktop.setScreens(std::move(screens));
}

// The desktop's own services behind the system pills and dials, on either real desktop; what
// they cannot do is said in the pill's toast.
void installLinuxServices() {
    platform::linux::LinuxServices::install([](const std::string& line) {
        kestramond::FiredToast::showInfo(line, kestramond::SystemAction::kToastHold, false);
    });
}

// Puts the Wayland desktop in place; false (with why) where no compositor can back it.
bool chooseWayland(platform::sim::Desktop& desktop, platform::sim::SimAppKit& appKit,
                   std::string& why) {
    auto opened = platform::wayland::WaylandDesktop::open(std::nullopt, why);
    if (!opened) return false;
    waylandDesktop = opened.release();
    mirrorScreens(desktop, waylandDesktop->screens());
    waylandDesktop->install(appKit);
    installLinuxServices();
    platform::Console::write("Kestramond: Desktop: Wayland (display " +
                             waylandDesktop->displayName() + ": " +
                             waylandDesktop->offeredSummary() + ")");
    return true;
}

// Puts the X11 desktop in place where `--desktop` asks for it or, without the flag, where an X
// server answers, and says on the console which desktop runs; false when the flag cannot be
// honoured.
bool chooseDesktop(const std::vector<std::string>& arguments, platform::sim::Desktop& desktop,
                   platform::sim::SimAppKit& appKit) {
    using kestramond::LaunchOptions;
    const auto choice = LaunchOptions::desktop(arguments);
    if (choice == LaunchOptions::Desktop::invalid) {
        platform::Console::write(
            "Kestramond: Unknown desktop; use --desktop sim, --desktop x11 or --desktop wayland.");
        return false;
    }
    if (choice == LaunchOptions::Desktop::sim) {
        platform::Console::write("Kestramond: Desktop: simulated");
        return true;
    }
    std::string why;
    // Under a Wayland session DISPLAY may name Xwayland too: Wayland comes first.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (choice == LaunchOptions::Desktop::wayland ||
        (choice == LaunchOptions::Desktop::automatic && wayland && *wayland)) {
        if (chooseWayland(desktop, appKit, why)) return true;
        if (choice == LaunchOptions::Desktop::wayland) {
            platform::Console::write("Kestramond: Cannot use the Wayland desktop: " + why + ".");
            return false;
        }
        platform::Console::write("Kestramond: Not on the Wayland desktop: " + why + ".");
    }
    auto opened = platform::x11::X11Desktop::open(std::nullopt, why);
    if (!opened) {
        if (choice == LaunchOptions::Desktop::x11) {
            platform::Console::write("Kestramond: Cannot use the X11 desktop: " + why + ".");
            return false;
        }
        platform::Console::write("Kestramond: Desktop: simulated (" + why + ")");
        return true;
    }
    x11Desktop = opened.release();
    mirrorScreens(desktop, x11Desktop->screens());
    x11Desktop->install(appKit);
    // A titled window drawn again turn after turn with nothing typed or clicked costs a core: the
    // trace says which one and why.
    x11Desktop->titledWindows().setRestlessHook(
        [](const std::string& line) { kestramond::DebugLog::write(line); });
    installLinuxServices();
    platform::Console::write("Kestramond: Desktop: X11 (display " + x11Desktop->displayName() +
                             ")");
    return true;
}

// Before any library's initialiser runs: a thread one starts as it loads inherits the block, so
// an early SIGTERM waits for the main loop instead of ending the process by its default action.
void blockTerminationSignalsAtLoad() {
    platform::TerminationSignals::blockEarly();
}
[[gnu::used, gnu::section(".preinit_array")]] void (*terminationSignalsAtLoad)() =
    blockTerminationSignalsAtLoad;

}  // namespace

int main(int argc, char** argv) {
    using namespace kestramond;
    // Before any thread starts, so that every thread leaves these signals to the main loop.
    auto terminationSignals = platform::TerminationSignals::route();
    // What the lower floors ask of the higher ones, before anything asks.
    installFloorHooks();

    appLaunchDate = platform::Clock::shared().now();
    std::vector<std::string> arguments(argv, argv + argc);
    for (const char* verb : {"trigger", "release"})
        if (auto lane = LaunchOptions::valueAfter(arguments, std::string("--") + verb))
            return sendLaneCommand(verb, *lane);
    // Pictures and window buffers (megabytes each) are mapped and given back on their own, never
    // kept in the heap: the allocator's moving threshold would otherwise keep them there once
    // one was freed, and the idle program would hold tens of megabytes it no longer uses.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // One arena for every thread: the workers allocate seldom and briefly (a small block from
    // each thread's own cache takes no lock), and an arena of each thread would keep its pages
    // at idle, where the heap trim does not reach the end of another arena's heap.
    mallopt(M_ARENA_MAX, 1);

    // Every port starts on the simulated desktop; the X11 desktop takes over its own below.
    auto& desktop = platform::sim::Desktop::current();
    auto* appKit = new platform::sim::SimAppKit(desktop);
    appKit->install();
    (new platform::sim::SimStatusBar(desktop))->install();
    (new platform::sim::SimUpdateFramework)->install();
    auto* keyboards = new platform::sim::SimHid(desktop);
    keyboards->install();
    (new platform::sim::SimAx(desktop))->install();
    (new platform::sim::SimAppleScript(desktop))->install();
    (new platform::sim::SimAudio(desktop))->install();
    // Kept here: on a real desktop the Linux services install the machine's own lights over it.
    static auto* simLights = new platform::sim::SimBrightness(desktop);
    simLights->install();
    // The macOS tools are answered by the simulated desktop; a user's own script really runs.
    platform::Process::install(new platform::sim::ToolRouter(
        *new platform::sim::SimProcess(desktop), platform::SpawnProcess::shared()));
    simInput = new platform::sim::SimInput(desktop);
    simInput->install();
    (new platform::sim::SimKeyboardLayouts)->install();
    (new platform::sim::SimWindowServer(desktop))->install();
    // The simulated trackpad gives touch frames but no haptic actuator: pulses drop silently.
    auto* multitouch = new platform::sim::SimMultitouch(desktop);
    for (const char* symbol :
         {"MTActuatorCreateFromDeviceID", "MTActuatorOpen", "MTActuatorActuate"})
        multitouch->setSymbolMissing(symbol, true);
    multitouch->install();
    // Sound is real: ALSA's default output.
    platform::AudioOutput::install(new platform::AlsaOutput);
    (new platform::sim::SimCursorControl(desktop))->install();
    // The network is real too: services are advertised by the machine's Avahi daemon.
    platform::ServiceAdvertiser::install(new platform::x11::AvahiAdvertiser);

    // The query runs before the guard, so it leaves a running instance alone.
    if (auto bundleId = LaunchOptions::valueAfter(arguments, "--dump-menuscan")) {
        // Other apps run on the X11 desktop where a server answers: their menus are read there.
        std::unique_ptr<platform::x11::X11Desktop> queries;
        if (LaunchOptions::desktop(arguments) != LaunchOptions::Desktop::sim) {
            std::string why;
            queries = platform::x11::X11Desktop::open(std::nullopt, why);
            if (queries) queries->installForQueries();
        }
        std::optional<std::vector<std::pair<std::string, std::string>>> entries;
        if (auto labels = MenuBarScanner::quickLabels(*bundleId))
            entries.emplace(labels->begin(), labels->end());
        for (const auto& line : LaunchOptions::menuScanLines(*bundleId, entries))
            std::cout << line << '\n';
        std::cout.flush();
        return 0;
    }

    if (!chooseDesktop(arguments, desktop, *appKit)) return 1;

    InstanceGuard::logLaunch(arguments);
    InstanceGuard::tellOlderInstancesToQuit();

    // Other programs of this user reach the developer hooks through their notifications.
    platform::DistributedNotificationCenter::default_().startTransport();

    auto& app = platform::Application::shared();
    delegate = new AppDelegate(arguments);
    app.setDelegate(delegate);
    return app.run();
}
