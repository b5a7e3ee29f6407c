// The touch monitor's devices: loading the framework, discovering and starting the trackpads,
// starting again after wake, letting go at quit and repairing on request. Main thread.

#include <algorithm>

#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TouchMonitorSupport.h"

namespace kestramond {

namespace {

constexpr double kRediscoverySeconds = 30;
// These functions are looked up by name in the framework, and has() is asked before the call that
// needs one, since a name may not resolve.
constexpr const char* kRegisterSymbol = "MTRegisterContactFrameCallback";
constexpr const char* kStartSymbol = "MTDeviceStart";
constexpr const char* kUnregisterSymbol = "MTUnregisterContactFrameCallback";
constexpr const char* kListSymbol = "MTDeviceCreateList";
constexpr const char* kDefaultSymbol = "MTDeviceCreateDefault";

}  // namespace

void TouchMonitor::start() {
    // With a device already started and a discovery at 100 s, a call at 120 s returns here and one
    // at 130 s looks again. Devices already in startedDevices are then skipped, so repeated calls
    // register no device twice.
    const double now = touch::uptime();
    // While no device ever started, every call looks again.
    if (available && now - lastDiscovery < kRediscoverySeconds) return;
    lastDiscovery = now;
    platform::Multitouch& framework = platform::Multitouch::shared();
    if (!framework.open() || !framework.has(kRegisterSymbol) || !framework.has(kStartSymbol))
        return;
    for (platform::MultitouchDevice device : discoverDevices(framework)) {
        if (std::find(startedDevices.begin(), startedDevices.end(), device) != startedDevices.end())
            continue;
        startedDevices.push_back(device);
        // The callback is registered before the device starts, so the first frames already have a
        // receiver.
        framework.registerCallback(device, frameCallback);
        framework.start(device);
        startedRefs.push_back(device);
        available = true;
    }
}

std::vector<platform::MultitouchDevice> TouchMonitor::discoverDevices(
    platform::Multitouch& framework) {
    std::vector<platform::MultitouchDevice> found;
    if (framework.has(kListSymbol)) {
        if (auto list = framework.createList()) {
            // Kept in the member so the list outlives this call, because the returned device
            // handles come out of it.
            deviceList = std::move(*list);
            for (platform::MultitouchDevice device : deviceList)
                if (device) found.push_back(device);
            if (!found.empty()) return found;
        }
    }
    // Reached when the list function is absent, fails or yields no non-null device; the default
    // device is then the one candidate.
    if (framework.has(kDefaultSymbol))
        if (platform::MultitouchDevice device = framework.createDefault()) found.push_back(device);
    return found;
}

void TouchMonitor::restart() {
    {
        // Emptying startedDevices is what lets start() register the same devices anew. The guard
        // ends before start(), so the framework is not called under the lock.
        std::lock_guard guard(lock);
        startedDevices.clear();
        startedRefs.clear();
        perDevice.clear();
        fingersDown = 0;
    }
    // `available` and `lastDiscovery` stay: within 30 s of the last discovery nothing restarts.
    start();
    DebugLog::write("[PADCLICK] touch monitor restarted (wake)");
}

void TouchMonitor::stop() {
    platform::Multitouch& framework = platform::Multitouch::shared();
    if (!framework.open()) return;
    // Unregistering comes before the clearing because it walks startedRefs, and it stays outside
    // the lock because a frame still in progress may need that lock.
    if (framework.has(kUnregisterSymbol))
        for (platform::MultitouchDevice device : startedRefs)
            framework.unregister(device, frameCallback);
    {
        std::lock_guard guard(lock);
        startedRefs.clear();
        startedDevices.clear();
        perDevice.clear();
        fingersDown = 0;
    }
    DebugLog::write("[PADCLICK] touch callbacks unregistered — device left running for the system");
}

// Starts again whatever discovery finds, without registering callbacks or changing startedDevices.
// The result counts the devices asked, not those that answered, and is 0 when the framework cannot
// be used.
int TouchMonitor::repairDevices() {
    platform::Multitouch& framework = platform::Multitouch::shared();
    if (!framework.open() || !framework.has(kStartSymbol)) return 0;
    const auto devices = discoverDevices(framework);
    for (platform::MultitouchDevice device : devices) framework.start(device);
    const int n = static_cast<int>(devices.size());
    DebugLog::write("[PADCLICK] repair: MTDeviceStart re-issued on " + std::to_string(n) +
                    " device(s)");
    return n;
}

}  // namespace kestramond
