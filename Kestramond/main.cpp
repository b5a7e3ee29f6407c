// The process entry: the launch date, the menu-scan query, the launch line, the polite quit
// request to older instances, then the application and its delegate on the simulated desktop.
#include <iostream>
#include <string>
#include <vector>

#include "Kestramond/AppDelegate.h"
#include "Kestramond/InstanceGuard.h"
#include "Kestramond/LaunchOptions.h"
#include "Kestramond/actions/MenuBarScanner.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/TerminationSignals.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/sim/SimAppleScript.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/sim/ToolRouter.h"
#include "Platform/sim/SimStatusBar.h"
#include "Platform/sim/SimUpdater.h"
#include "Platform/sim/SimHid.h"
#include "Platform/sim/SimInput.h"
#include "Platform/sim/SimKeyboardLayouts.h"
#include "Platform/sim/SimMultitouch.h"
#include "Platform/sim/SimWindowServer.h"

namespace {

// The one application delegate, kept for the life of the process.
kestramond::AppDelegate* delegate = nullptr;

}  // namespace

int main(int argc, char** argv) {
    using namespace kestramond;
    // Before any thread starts, so that every thread leaves these signals to the main loop.
    auto terminationSignals = platform::TerminationSignals::route();

    appLaunchDate = platform::Clock::shared().now();
    std::vector<std::string> arguments(argv, argv + argc);

    // This machine has no desktop of its own: the program runs on the simulated one.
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
    // The macOS tools are answered by the simulated desktop; a user's own script really runs.
    platform::Process::install(new platform::sim::ToolRouter(
        *new platform::sim::SimProcess(desktop), platform::SpawnProcess::shared()));
    (new platform::sim::SimInput(desktop))->install();
    (new platform::sim::SimKeyboardLayouts)->install();
    (new platform::sim::SimWindowServer(desktop))->install();
    (new platform::sim::SimMultitouch(desktop))->install();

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

    InstanceGuard::logLaunch(arguments);
    InstanceGuard::tellOlderInstancesToQuit();

    auto& app = platform::Application::shared();
    delegate = new AppDelegate(arguments);
    app.setDelegate(delegate);
    return app.run();
}
