// The process entry until the application shell takes over: the simulated desktop, one console
// line, the main loop, and a clean exit on SIGTERM or SIGINT.
#include <csignal>

#include "Platform/foundation/Console.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/SignalSource.h"
#include "Platform/sim/Desktop.h"

int main() {
    // Before any thread starts, so that every thread leaves these signals to the loop.
    platform::SignalSource stopSignals({SIGTERM, SIGINT},
                                       [](int) { platform::RunLoop::main().stop(); });

    auto& desktop = platform::sim::Desktop::current();
    auto front = desktop.frontApp();
    platform::Console::write("Kestramond: running on the simulated desktop (front app " +
                             (front ? front->localizedName : std::string("none")) + ")");
    platform::RunLoop::main().run();
    return 0;
}
