#pragma once

// Notices that a previous run ended without the quit sequence (a running-flag file per copy that
// its quit sequence and a termination signal remove), offers at most once a day to send a report,
// and composes every report that leaves the program: a text file with the version, the system,
// the newest crash record and the log's tail, attached to a mail draft the user reviews and sends.
// Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kestramond {

class CrashReporter : public std::enable_shared_from_this<CrashReporter> {
public:
    static constexpr const char* kPromptAtKey = "crashPromptAt";
    static constexpr double kPromptInterval = 86'400;
    static constexpr double kPromptDelay = 2.0;
    static constexpr double kCrashRecordWindow = 259'200;
    static constexpr std::size_t kCrashRecordCharacters = 20'000;
    static constexpr std::size_t kLogTailLines = 300;

    static CrashReporter& shared();

    // This copy's running flag: one per copy, named by its pid.
    const std::filesystem::path& flagURL() const { return flagURL_; }
    // The start of every copy's flag name ("running-<bundle id>-"), followed by its pid.
    static std::string flagPrefix();

    // Checks and rewrites the running flag, routes termination signals to removing it, and
    // schedules the crash prompt when the last run ended uncleanly and the last prompt is old.
    void appDidLaunch();
    // Removes the running flag: this exit is clean.
    void appWillTerminate();
    // Writes the report file and opens a mail draft with it, or reveals the file and copies the
    // mail body when no mail account can take it.
    void composeReport(const std::string& kind, const std::string& message,
                       bool includeDiagnostics);

    // The pieces of a report; public for tests.
    std::string buildReport(const std::string& kind) const;
    std::optional<std::string> latestCrashRecord() const;
    std::string logTail(std::size_t lines) const;
    // The last `lines` non-empty lines of the diagnostic log joined by line feeds; none when the
    // file cannot be read as text. Crash reports and the feedback relay both take it.
    static std::optional<std::string> tailOfLog(std::size_t lines);
    std::string mailBody(const std::string& message) const;
    // The report file for the current second; none without a private temporary folder.
    static std::optional<std::filesystem::path> reportFile();

    CrashReporter();

private:
    void promptAfterCrash();
    // Removes the flags of copies that are gone (and the one flag older versions shared);
    // true when there was one: a copy ended without its quit sequence.
    bool takeLeftoverFlags();

    std::filesystem::path flagURL_;
};

}  // namespace kestramond
