#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProcessInfo {
    pid_t pid = 0;
    // The executable's path; for an executable replaced or removed since the process started,
    // the path it had (without the system's " (deleted)" mark), with `executableReplaced` set.
    std::string executablePath;
    bool executableReplaced = false;
    uid_t owner = 0;
    // When the process started (the system's own unit, ticks since boot): with the pid, it tells
    // a process from a later one that was given the same pid. None where it cannot be read.
    std::optional<std::uint64_t> startTime = std::nullopt;
    // HOME and XDG_RUNTIME_DIR as the process was started with; none where its environment
    // cannot be read (another user's process) or does not set them.
    std::optional<std::string> home = std::nullopt;
    std::optional<std::string> runtimeDir = std::nullopt;
    bool operator==(const ProcessInfo&) const = default;
};

// Whether two processes run for one user in one login session with one home: the same owner,
// the same readable HOME and the same XDG_RUNTIME_DIR (or neither has one).
bool sameUserSession(const ProcessInfo& a, const ProcessInfo& b);

// Whether process `pid` has ended: gone, or ended and waiting for a parent to reap it (a process
// that is not our child, left to a parent that never reaps, stays a zombie).
bool processEnded(pid_t pid);

// The machine's processes: who runs, which program, for which user; and signals to them. The real
// backend reads /proc; tests install the simulated desktop's.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    virtual std::vector<pid_t> allProcessIds() const = 0;
    // None when the process is gone or its executable cannot be read (another user's, a kernel
    // thread).
    virtual std::optional<ProcessInfo> info(pid_t pid) const = 0;
    virtual pid_t currentProcessId() const = 0;
    virtual pid_t parentProcessId() const = 0;
    // The parent of any process; none when the process is gone or its record cannot be read.
    virtual std::optional<pid_t> parentOf(pid_t pid) const = 0;
    virtual uid_t currentUserId() const = 0;
    // Returns whether the signal was sent.
    virtual bool sendSignal(pid_t pid, int signal) = 0;
    // Whether `pid` blocks, catches or ignores `signal`, so that it does not die of it by the
    // default action (a program just started has not said so yet).
    virtual bool awaitsSignal(pid_t, int) const { return true; }

    static ProcessTable& shared();
    // Installs a backend (not owned); null restores the real one.
    static void install(ProcessTable* backend);
};

class ProcProcessTable final : public ProcessTable {
public:
    std::vector<pid_t> allProcessIds() const override;
    std::optional<ProcessInfo> info(pid_t pid) const override;
    pid_t currentProcessId() const override;
    pid_t parentProcessId() const override;
    // The fourth field of /proc/<pid>/stat.
    std::optional<pid_t> parentOf(pid_t pid) const override;
    uid_t currentUserId() const override;
    bool sendSignal(pid_t pid, int signal) override;
    // The SigBlk, SigIgn and SigCgt masks of /proc/<pid>/status.
    bool awaitsSignal(pid_t pid, int signal) const override;
    static ProcProcessTable& shared();
    // The parent named by the bytes of a stat record: the number after the state that follows
    // the command's closing ")"; none when the record does not have that shape.
    static std::optional<pid_t> parentInStatRecord(std::string_view record);
    // The start time of a stat record (its 22nd field); none when the record does not have it.
    static std::optional<std::uint64_t> startInStatRecord(std::string_view record);
    // The value of `name` in an environment record (NUL-separated NAME=value entries).
    static std::optional<std::string> environmentValue(std::string_view record,
                                                       std::string_view name);
};

}  // namespace platform
