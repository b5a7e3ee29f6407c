// The process entry: the launch date, the menu-scan query, the desktop, the launch line, the
// polite quit request to older instances, then the application and its delegate. The simulated
// desktop answers every port; where an X server answers (or `--desktop x11` says so), the X11
// desktop takes over the screens, the pointer, the event taps and the borderless windows.
#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "Kestramond/actions/MenuBarScanner.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/app/FloorHooks.h"
#include "Kestramond/app/InstanceGuard.h"
#include "Kestramond/app/LaunchOptions.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/TerminationSignals.h"
#include "Platform/audio/AlsaOutput.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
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
#include "Platform/x11/AvahiAdvertiser.h"
#include "Platform/x11/X11Desktop.h"

namespace {

// The one application delegate, kept for the life of the process.
kestramond::AppDelegate* delegate = nullptr;
// The X11 desktop when it backs the ports, and the simulated input it stands in for: both kept
// for the life of the process.
platform::x11::X11Desktop* x11Desktop = nullptr;
platform::sim::SimInput* simInput = nullptr;

// Puts the X11 desktop in place where `--desktop` asks for it or, without the flag, where an X
// server answers, and says on the console which desktop runs; false when the flag cannot be
// honoured.
bool chooseDesktop(const std::vector<std::string>& arguments, platform::sim::Desktop& desktop,
                   platform::sim::SimAppKit& appKit) {
    using kestramond::LaunchOptions;
    const auto choice = LaunchOptions::desktop(arguments);
    if (choice == LaunchOptions::Desktop::invalid) {
        platform::Console::write(
            "Kestramond: Unknown desktop; use --desktop sim or --desktop x11.");
        return false;
    }
    if (choice == LaunchOptions::Desktop::sim) {
        platform::Console::write("Kestramond: Desktop: simulated");
        return true;
    }
    std::string why;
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
    // The simulated desktop's other answers agree with the real screens.
    std::vector<platform::sim::SimScreen> screens;
    for (const auto& screen : x11Desktop->screens())
        screens.push_back(
            {screen.frame, screen.visibleFrame, screen.backingScaleFactor, screen.displayID});
    desktop.setScreens(std::move(screens));
    x11Desktop->install(appKit);
    // The machine's own backlight, where it has one.
    platform::BrightnessBackend::install(new platform::SysBrightness);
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
    // Pictures and window buffers (megabytes each) are mapped and given back on their own, never
    // kept in the heap: the allocator's moving threshold would otherwise keep them there once
    // one was freed, and the idle program would hold tens of megabytes it no longer uses.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);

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
    // Kept here: the X11 desktop installs the machine's own backlight over it.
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
