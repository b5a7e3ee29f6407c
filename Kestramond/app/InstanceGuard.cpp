#include "Kestramond/app/InstanceGuard.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <utility>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/ProcessTable.h"

namespace kestramond {

namespace {

// The system's process list holds at most this many identifiers per sweep.
constexpr std::size_t kMaxProcessIds = 4096;

// Copies are ordered by their start, then by pid: no two tie, so of copies started at the same
// moment exactly one is the newest, and every check of every copy agrees which.
bool instanceGuardStartedBefore(const platform::ProcessInfo& a, const platform::ProcessInfo& b) {
    return std::pair(*a.startTime, a.pid) < std::pair(*b.startTime, b.pid);
}

// Whether `pid` is known to be a newer copy than this process; false where either start cannot
// be read, so the older rule (every other copy is asked) holds there.
bool instanceGuardIsNewer(pid_t pid) {
    auto& table = platform::ProcessTable::shared();
    const auto own = table.info(table.currentProcessId());
    const auto other = table.info(pid);
    if (!own || !own->startTime || !other || !other->startTime) return false;
    return instanceGuardStartedBefore(*own, *other);
}

}  // namespace

std::string InstanceGuard::ownBundleIdentifier() {
    return AppPaths::ownBundleIdentifier();
}

void InstanceGuard::logLaunch(const std::vector<std::string>& arguments) {
    auto& table = platform::ProcessTable::shared();
    std::string args;
    for (std::size_t i = 1; i < arguments.size(); ++i) args += (i > 1 ? " " : "") + arguments[i];
    DebugLog::write("[GUARD] launch pid=" + std::to_string(table.currentProcessId()) +
                    " ppid=" + std::to_string(table.parentProcessId()) +
                    " path=" + platform::Bundle::main().bundlePath().string() + " args=" + args);
}

void InstanceGuard::tellOlderInstancesToQuit() {
    auto& workspace = platform::Workspace::shared();
    const pid_t self = platform::ProcessTable::shared().currentProcessId();
    for (const auto& app : workspace.runningApplications(ownBundleIdentifier())) {
        if (app.processIdentifier == self) continue;
        // A copy started after this one (at the same moment, by a higher pid) stays: it asks
        // this one to quit.
        if (instanceGuardIsNewer(app.processIdentifier)) {
            DebugLog::write("[GUARD] leaving newer instance pid=" +
                            std::to_string(app.processIdentifier) +
                            " running; it replaces this one");
            continue;
        }
        DebugLog::write(
            "[GUARD] telling older instance pid=" + std::to_string(app.processIdentifier) + " (" +
            app.bundlePath.value_or("?") + ") to quit");
        if (workspace.terminate(app)) continue;
        // A copy that is still starting does not listen yet: started just before this one, it
        // would otherwise stay beside it. SIGTERM ends it cleanly once it holds the signal for
        // its main loop, which it does before its first instruction of ours; a copy still being
        // loaded is waited for that long (at most 2 s), as the default action would kill it.
        const pid_t pid = app.processIdentifier;
        auto& table = platform::ProcessTable::shared();
        const auto own = table.info(self);
        const auto other = table.info(pid);
        if (!own || !own->startTime || !other || !other->startTime ||
            std::filesystem::path(other->executablePath).filename() != BuildInfo::kProgramName ||
            !sameUserSession(*other, *own) || !instanceGuardStartedBefore(*other, *own))
            continue;
        for (int look = 0; look < 200 && !table.awaitsSignal(pid, SIGTERM); ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        DebugLog::write("[GUARD] older instance pid=" + std::to_string(pid) +
                        " did not take the request — SIGTERM");
        table.sendSignal(pid, SIGTERM);
    }
}

void InstanceGuard::sweepIntruders() {
    auto& table = platform::ProcessTable::shared();
    auto pids = table.allProcessIds();
    if (pids.size() > kMaxProcessIds) pids.resize(kMaxProcessIds);
    const pid_t self = table.currentProcessId();
    const uid_t user = table.currentUserId();
    if (pids.empty()) return;
    // Without this process's own record nothing can be told apart: leave everyone alone.
    const auto own = table.info(self);
    if (!own || !own->startTime) return;
    for (pid_t pid : pids) {
        if (pid <= 0 || pid == self) continue;
        auto info = table.info(pid);
        if (!info || info->executablePath.empty()) continue;
        // Another user's program is none of ours, whatever its name.
        if (info->owner != user) continue;
        if (std::filesystem::path(info->executablePath).filename() != BuildInfo::kProgramName)
            continue;
        // A copy in another home or session keeps its own ring; a newer copy replaces this one,
        // never the other way round.
        if (!sameUserSession(*info, *own) || !info->startTime ||
            !instanceGuardStartedBefore(*info, *own))
            continue;
        // The pid may have been given to another process since it was read.
        const auto again = table.info(pid);
        if (!again || again->startTime != info->startTime) continue;
        DebugLog::write("[GUARD] INTRUDER pid=" + std::to_string(pid) +
                        " path=" + info->executablePath + " — SIGTERM");
        table.sendSignal(pid, SIGTERM);
    }
}

void InstanceGuard::checkLaunchedApplication(const platform::Notification& notification) {
    auto pid = notification.value<std::int64_t>(platform::kWorkspaceApplicationKey);
    if (!pid) return;
    auto& workspace = platform::Workspace::shared();
    auto app = workspace.application(static_cast<pid_t>(*pid));
    if (!app) return;
    if (app->processIdentifier == platform::ProcessTable::shared().currentProcessId()) return;
    const bool sameBundle = app->bundleIdentifier == std::optional(ownBundleIdentifier());
    const bool sameName = app->localizedName == std::optional(std::string(BuildInfo::kProgramName));
    if (!sameBundle && !sameName) return;
    // A newer copy replaces this one; only an older one that slipped past the entry is asked.
    if (instanceGuardIsNewer(app->processIdentifier)) return;
    DebugLog::write("[GUARD] INTRUDER pid=" + std::to_string(app->processIdentifier) +
                    " bundle=" + app->bundleIdentifier.value_or("nil") +
                    " exec=" + app->executablePath.value_or("?") + " — telling it to quit");
    workspace.terminate(*app);
}

}  // namespace kestramond
