/*
 * Stands in for running programs, the process table and HTTP, answering from the desktop's state
 * and from tables that tests fill beforehand. Programs, signals and requests go to the desktop's
 * journal, so a test can check what was asked as well as what came back. A result set for an
 * executable takes precedence over the built-in answers. The mutexes guard the lookup tables,
 * while the process table keeps no state of its own and asks the desktop each time.
 */
#include "Platform/sim/SimBackends.h"

#include <cerrno>
#include <csignal>

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

// ---- SimProcess -----------------------------------------------------------------------------

ProcessResult SimProcess::run(const ProcessRequest& request) {
    // Journaled before any lookup, so a run with a set result or a failing exit status still
    // leaves its record.
    desktop_.journal().record(ProcessRan{request.executable, request.arguments});
    std::lock_guard lock(mutex_);
    // Returning here also skips the side effects below: once networksetup has a set result,
    // "-setairportpower" no longer changes `wifiPower`.
    if (auto it = results_.find(request.executable); it != results_.end()) return it->second;
    ProcessResult success;
    success.exitStatus = 0;
    const auto& args = request.arguments;
    if (request.executable == "/usr/sbin/networksetup" && !args.empty()) {
        // networksetup's own words for the Wi-Fi ports and their power.
        if (args[0] == "-listallhardwareports") {
            std::string out = "\n";
            for (const auto& [port, device] : desktop_.hardwarePorts)
                out += "Hardware Port: " + port + "\nDevice: " + device +
                       "\nEthernet Address: 00:00:00:00:00:00\n\n";
            success.standardOutput = out;
        } else if (args[0] == "-getairportpower" && args.size() == 2) {
            // A preset answer replaces the whole text. Otherwise, with "en0" as the second
            // argument and the power on, the output is "Wi-Fi Power (en0): On" and a newline.
            success.standardOutput = desktop_.wifiPowerAnswer.value_or(
                "Wi-Fi Power (" + args[1] + "): " + (desktop_.wifiPower ? "On" : "Off") + "\n");
        } else if (args[0] == "-setairportpower" && args.size() == 3) {
            // A failed switch reports exit status 1 and leaves `wifiPower` as it was, so a later
            // query still gives the old state.
            if (desktop_.wifiSetFails) {
                success.exitStatus = 1;
                success.standardOutput = "Error: -3900  The operation couldn't be completed.\n";
            } else {
                // Only the exact word "on" turns the power on; any other third argument turns it
                // off.
                desktop_.wifiPower = args[2] == "on";
            }
        }
    }
    // The script is recognised by the phrase it contains, as the second of exactly two arguments,
    // and each run flips the mode, so two runs restore it.
    if (request.executable == "/usr/bin/osascript" && args.size() == 2 &&
        args[1].find("set dark mode to not dark mode") != std::string::npos)
        desktop_.darkMode = !desktop_.darkMode;
    return success;
}

std::optional<std::string> SimProcess::start(const ProcessRequest& request) {
    {
        // The lock covers just the lookup and is released before the journal is called. A failed
        // start returns from here, ahead of the record.
        std::lock_guard lock(mutex_);
        if (auto it = startFailures_.find(request.executable); it != startFailures_.end())
            return it->second;
    }
    desktop_.journal().record(ProcessRan{request.executable, request.arguments});
    return std::nullopt;
}

void SimProcess::failStart(const std::string& executable, std::string error) {
    std::lock_guard lock(mutex_);
    startFailures_[executable] = std::move(error);
}

void SimProcess::setResult(const std::string& executable, ProcessResult result) {
    std::lock_guard lock(mutex_);
    results_[executable] = std::move(result);
}

// ---- SimProcessTable ------------------------------------------------------------------------

std::vector<pid_t> SimProcessTable::allProcessIds() const {
    std::vector<pid_t> pids;
    for (const auto& p : desktop_.processes()) pids.push_back(p.pid);
    return pids;
}

std::optional<ProcessInfo> SimProcessTable::info(pid_t pid) const {
    // A process without an executable path yields none here, although `allProcessIds` still lists
    // its pid.
    for (const auto& p : desktop_.processes())
        if (p.pid == pid && !p.executablePath.empty()) return p;
    return std::nullopt;
}

std::optional<pid_t> SimProcessTable::parentOf(pid_t pid) const {
    return desktop_.parentOf(pid);
}

pid_t SimProcessTable::currentProcessId() const {
    return desktop_.ownPid();
}

uid_t SimProcessTable::currentUserId() const {
    return desktop_.userId();
}

bool SimProcessTable::sendSignal(pid_t pid, int signal) {
    std::optional<ProcessInfo> target;
    for (const auto& p : desktop_.processes())
        if (p.pid == pid) target = p;
    // Follows the `kill` convention of false plus `errno`: ESRCH for an unknown pid, EPERM for a
    // process that refuses signals. Zero and negative pids, which `kill` takes as groups, count as
    // unknown.
    if (!target || pid <= 0) {
        errno = ESRCH;
        return false;
    }
    if (desktop_.refusesSignals(pid)) {
        errno = EPERM;
        return false;
    }
    // Signal 0 only probes whether the process exists and may be signalled, so it is not
    // journaled.
    if (signal == 0) return true;
    desktop_.journal().record(ProcessSignalled{pid, signal});
    if (signal == SIGTERM || signal == SIGKILL) {
        // Where `terminate` reports false, the process is removed from the table instead.
        if (!desktop_.terminate(pid)) desktop_.removeProcess(pid);
    }
    return true;
}

// ---- SimHttp --------------------------------------------------------------------------------

HttpResult SimHttp::perform(const HttpRequest& request) {
    desktop_.journal().record(
        HttpRequested{request.method, request.url, request.headers, request.body});
    Handler handler;
    {
        // The handler is copied out under the lock and called after its release, so a handler may
        // itself add or replace routes without deadlocking.
        std::lock_guard lock(mutex_);
        if (auto it = routes_.find({request.method, request.url}); it != routes_.end())
            handler = it->second;
    }
    if (!handler)
        return HttpResult{std::nullopt, "no route for " + request.method + " " + request.url};
    return handler(request);
}

void SimHttp::route(const std::string& method, const std::string& url, HttpResponse response) {
    route(method, url, [response](const HttpRequest&) { return HttpResult{response, {}}; });
}

// Method and URL must match exactly, and a later call for the same pair replaces the earlier
// handler, including one set by `fail`.
void SimHttp::route(const std::string& method, const std::string& url, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[{method, url}] = std::move(handler);
}

void SimHttp::fail(const std::string& method, const std::string& url, std::string error) {
    route(method, url, [error](const HttpRequest&) { return HttpResult{std::nullopt, error}; });
}

}  // namespace platform::sim
