/*
 * Detects that an earlier run ended without its normal shutdown and offers to send a diagnostic
 * report. At launch, leftover flag files in the caches folder are judged and cleared before this
 * process writes its own flag; a normal quit or a handled termination signal deletes that flag
 * again. A leftover flag leads, at most once per prompt interval, to a delayed alert whose first
 * button composes the report. The report joins version and machine details, a recent crash record
 * if there is one and the tail of the log. It goes out as an email draft, or through the file
 * viewer and pasteboard when no draft can be made.
 */
#include "Kestramond/app/CrashReporter.h"

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/app/InstanceGuard.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/SystemDialog.h"
#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/appkit/SharingService.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/TerminationSignals.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace fs = std::filesystem;

namespace {

// The holder is allocated once and never deleted, so the pointer captured by the reset hook stays
// valid until the process ends. A reset only empties it, and the next call to shared() fills it
// again.
std::shared_ptr<CrashReporter>& reporterInstance() {
    static auto& holder = []() -> std::shared_ptr<CrashReporter>& {
        auto* created = new std::shared_ptr<CrashReporter>;
        // The flag's path follows HOME; each test starts with a reporter of its own.
        platform::ResetHooks::add("kestramond.CrashReporter", [created] { created->reset(); });
        return *created;
    }();
    return holder;
}

std::string text(std::string_view view) {
    return std::string(view);
}

// "2026-03-02 09:30:00 +0000": the date's default description, in UTC.
std::string describe(platform::Date date) {
    // The explicit UTC zone is what makes the fixed "+0000" suffix true. A four-digit year gives
    // 25 characters, well within the buffer.
    auto p = platform::dateParts(date, platform::TimeZone::utc());
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d +0000", p.year, p.month,
                  p.day, p.hour, p.minute, p.second);
    return buffer;
}

}  // namespace

// The reporter has to be owned by a shared_ptr: appDidLaunch takes a weak pointer to it for the
// delayed prompt, and without such an owner that pointer would be empty and the prompt would never
// appear.
CrashReporter& CrashReporter::shared() {
    auto& holder = reporterInstance();
    if (!holder) holder = std::make_shared<CrashReporter>();
    return *holder;
}

// Creates the caches folder first, so that the flag can be written there later. The flag itself is
// not written until appDidLaunch.
CrashReporter::CrashReporter() {
    fs::path folder = platform::Paths::caches();
    platform::Files::createDirectories(folder);
    const pid_t self = platform::ProcessTable::shared().currentProcessId();
    flagURL_ = folder / (flagPrefix() + std::to_string(self) + ".flag");
}

// The trailing dash separates the identifier from the pid and keeps the per-copy names distinct
// from the shared flag, which has ".flag" in that place.
std::string CrashReporter::flagPrefix() {
    return "running-" + InstanceGuard::ownBundleIdentifier() + "-";
}

// Returns true if at least one flag was left by a copy that is gone. The loop doesn't stop at the
// first one, so a single launch clears them all. It must run before this process writes its flag,
// because a flag already at that path counts as a crash.
bool CrashReporter::takeLeftoverFlags() {
    const fs::path folder = flagURL_.parent_path();
    const std::string prefix = flagPrefix();
    // The one flag of every copy before flags were per copy.
    const std::string shared = "running-" + InstanceGuard::ownBundleIdentifier() + ".flag";
    auto& table = platform::ProcessTable::shared();
    bool crashed = false;
    for (const std::string& name :
         platform::Files::list(folder).value_or(std::vector<std::string>{})) {
        const bool own = folder / name == flagURL_;
        if (name != shared && !own) {
            if (!name.starts_with(prefix) || !name.ends_with(".flag")) continue;
            // The 5 is the length of ".flag". The subtraction can't wrap: the prefix ends in a
            // dash, so prefix and suffix never overlap in a name that has both.
            const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 5);
            // Skips files of another identifier that merely begins with this one: a remainder such
            // as "beta-412" isn't all digits. The limit of nine digits keeps std::stol and the
            // cast to pid_t in range.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
                digits.size() > 9)
                continue;
            // A copy still running keeps its flag: it was started by the same pid at the time
            // its flag names (a pid taken over by another program since does not count).
            const auto running = table.info(static_cast<pid_t>(std::stol(digits)));
            const auto stored = platform::Files::read(folder / name, 64);
            const std::string started = stored.ok() ? stored.bytes : std::string();
            // With the pid in use, the flag is left alone if either start time is unknown, so
            // doubt never counts as a crash. A flag for pid 412 stays while its text equals the
            // present start of 412; if 412 now has another start, the flag is a leftover. The
            // texts are compared as strings, so this must format the time just as appDidLaunch
            // does when writing it.
            if (running && (started.empty() || !running->startTime ||
                            started == std::to_string(*running->startTime)))
                continue;
        }
        // This copy's own pid with a flag already there is a crashed copy's too (its pid since
        // reused).
        crashed = true;
        // Removing the flag keeps the same crash from being counted again at the next launch.
        platform::Files::remove(folder / name);
    }
    return crashed;
}

// Call once launching is under way, with appWillTerminate as its counterpart on a normal quit. The
// flag and the signal handler are set up on every launch; only the prompt depends on a leftover
// flag.
void CrashReporter::appDidLaunch() {
    // Each copy has a flag of its own, keyed by its pid and holding its start: a copy's clean
    // quit removes only its own, and a flag whose copy is gone is a crash.
    const bool existed = takeLeftoverFlags();
    auto& table = platform::ProcessTable::shared();
    const auto self = table.info(table.currentProcessId());
    // An unknown start time is stored as empty text, which takeLeftoverFlags treats as still
    // running for as long as the pid is in use.
    platform::Files::write(
        flagURL_, self && self->startTime ? std::to_string(*self->startTime) : std::string());

    // The process ends on SIGTERM, SIGINT or SIGHUP without the quit sequence; the flag goes
    // first, so the next launch does not take this exit for a crash.
    platform::TerminationSignals::setHandler([flag = flagURL_](int) {
        ::unlink(flag.c_str());
        platform::Application::shared().exit(0);
    });

    if (!existed) return;
    auto& defaults = platform::UserDefaults::standard();
    // A missing value reads as 0, so the first crash found is not held back by the interval.
    const double last = defaults.doubleValue(kPromptAtKey).value_or(0);
    const double now = platform::Clock::shared().now().secondsSince1970;
    if (now - last <= kPromptInterval) return;
    // Stored before the alert is shown, so a launch that ends during the delay still uses up this
    // interval's prompt.
    defaults.set(kPromptAtKey, now);
    platform::MainQueue::asyncAfter(kPromptDelay, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->promptAfterCrash();
    });
}

// Without this removal, the next launch would take a normal quit for a crash.
void CrashReporter::appWillTerminate() {
    platform::Files::remove(flagURL_);
}

void CrashReporter::promptAfterCrash() {
    platform::Alert alert;
    alert.alertStyle = platform::AlertStyle::warning;
    alert.messageText = text(BuildInfo::kEditionName) + " quit unexpectedly";
    alert.informativeText = "Last time " + text(BuildInfo::kProductName) +
                            " didn't shut down cleanly. You can send " +
                            text(BuildInfo::kSupportAddresseeName) +
                            " a report — it opens as an email draft with the diagnostic file "
                            "attached, so you see exactly what is shared before sending.";
    alert.addButton("Send Report…");
    alert.addButton("Not Now");
    platform::Application::shared().activate(true);
    auto response = runSystemDialog([&] { return alert.runModal(); });
    // The empty message makes mailBody choose its template, which asks the user to describe what
    // happened.
    if (response == platform::ModalResponses::alertFirstButton) composeReport("crash", "", true);
}

// The crash record section is left out when none is found, while the log section is always
// present.
std::string CrashReporter::buildReport(const std::string& kind) const {
    auto& system = platform::SystemInfo::shared();
    std::string report;
    report += text(BuildInfo::kProductName) + " " + kind + " report\n";
    report += "Reporter: " + system.fullUserName() + "\n";
    report += "Version:  " + UpdaterManager::currentVersion() + " (" +
              text(BuildInfo::kBuildStamp) + ")\n";
    report += "macOS:    " + system.operatingSystemVersionString() + "\n";
    report += "Hardware: " + system.hardwareModel().value_or("unknown") + "\n";
    report += "Date:     " + describe(platform::Clock::shared().now()) + "\n";
    if (auto record = latestCrashRecord())
        report += "\n===== Latest crash record =====\n" + *record + "\n";
    report += "\n===== Recent app log =====\n" + logTail(kLogTailLines) + "\n";
    return report;
}

// Picks the most recently modified entry whose name starts with the program name and which is
// newer than the cutoff. If that file can't be read or isn't valid UTF-8, the result is none;
// older records are not tried.
std::optional<std::string> CrashReporter::latestCrashRecord() const {
    const fs::path folder = platform::Paths::home() / "Library/Logs/DiagnosticReports";
    auto names = platform::Files::list(folder);
    if (!names) return std::nullopt;
    const double cutoff = platform::Clock::shared().now().secondsSince1970 - kCrashRecordWindow;
    std::optional<fs::path> newest;
    double newestDate = 0;
    for (const auto& name : *names) {
        if (!name.starts_with(BuildInfo::kProgramName)) continue;
        auto info = platform::Files::info(folder / name);
        if (!info) continue;
        const double modified = info->modified.secondsSince1970;
        if (modified <= cutoff) continue;
        if (!newest || modified > newestDate) {
            newest = folder / name;
            newestDate = modified;
        }
    }
    if (!newest) return std::nullopt;
    auto read = platform::Files::read(*newest);
    if (!read || !platform::text::isValidUtf8(read.bytes)) return std::nullopt;
    return platform::text::prefixCharacters(read.bytes, kCrashRecordCharacters);
}

std::string CrashReporter::logTail(std::size_t lines) const {
    return tailOfLog(lines).value_or("(no log)");
}

// Returns none if the log can't be read or isn't valid UTF-8; an empty log gives an empty text
// instead. Blank lines are dropped and don't count: for "a", "", "b", "c" and a limit of 2, three
// lines are kept, first is 1 and the result is "b" and "c".
std::optional<std::string> CrashReporter::tailOfLog(std::size_t lines) {
    auto read = platform::Files::read(DebugLog::logFile());
    if (!read || !platform::text::isValidUtf8(read.bytes)) return std::nullopt;
    // These views point into read.bytes, which must stay alive and unchanged until the tail has
    // been built.
    std::vector<std::string_view> kept;
    std::string_view rest = read.bytes;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty()) kept.push_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::size_t first = kept.size() > lines ? kept.size() - lines : 0;
    std::string tail;
    for (std::size_t i = first; i < kept.size(); ++i) {
        if (i > first) tail += '\n';
        tail += kept[i];
    }
    return tail;
}

std::string CrashReporter::mailBody(const std::string& message) const {
    if (!message.empty())
        return message + "\n\n— sent from " + text(BuildInfo::kEditionName) + " " +
               UpdaterManager::currentVersion();
    return "Hi " + text(BuildInfo::kSupportAddresseeName) + ",\n\nsomething went wrong with " +
           text(BuildInfo::kProductName) +
           " — the diagnostic file is attached.\n\nWhat I was doing when it happened:\n(please "
           "describe here)\n";
}

std::optional<fs::path> CrashReporter::reportFile() {
    // A folder of this user alone: the report holds the log's tail.
    auto folder = platform::Paths::privateTemporary();
    if (!folder) return std::nullopt;
    auto seconds =
        static_cast<long long>(std::floor(platform::Clock::shared().now().secondsSince1970));
    return *folder /
           (text(BuildInfo::kProgramName) + "-report-" + std::to_string(seconds) + ".txt");
}

// The report is written to disk before either route is tried, since both the attachment and the
// file viewer need a file. Without a private temporary folder there is no file, and only the body
// text is passed on.
void CrashReporter::composeReport(const std::string& kind, const std::string& message,
                                  bool includeDiagnostics) {
    const std::string report = buildReport(kind);
    const auto file = reportFile();
    if (file) platform::Files::writeAtomically(*file, report);

    const std::string body = mailBody(message);
    const std::string version = UpdaterManager::currentVersion();
    auto service = platform::SharingService::composeEmail();
    if (service) {
        service->recipients = {text(BuildInfo::kSupportAddress)};
        service->subject = text(BuildInfo::kEditionName) + " " + kind + " report (" + version + ")";
    }
    std::vector<platform::SharingItem> items{body};
    if (includeDiagnostics && file) items.emplace_back(*file);
    // The service is asked about the exact items it would get, so the fallback below also covers a
    // service that exists but can't take them.
    if (service && service->canPerformWithItems(items)) {
        service->performWithItems(items);
        return;
    }
    if (includeDiagnostics && file)
        platform::Workspace::shared().activateFileViewerSelecting({*file});
    auto& pasteboard = platform::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(body);
    DebugLog::write("[REPORT] no Mail account — file revealed, text copied");
}

}  // namespace kestramond
