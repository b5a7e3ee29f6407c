/*
 * Answers questions about processes from /proc and sends them signals, behind a table that can be
 * swapped as a whole. `shared` gives the installed table, or the /proc one when none is installed.
 * Each question reads its files afresh and keeps nothing, so a process may end between two calls,
 * or between two reads within `info`. Readers of a stat record first find the last ")" and count
 * fields from there, because the command before it is free text.
 */
#include "Platform/foundation/ProcessTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace platform {

namespace {

std::atomic<ProcessTable*> installedTable{nullptr};

constexpr std::string_view kDeletedMark = " (deleted)";

}  // namespace

ProcessTable& ProcessTable::shared() {
    // The pointer is loaded once, so an `install(nullptr)` on another thread cannot turn it null
    // between the test and the use.
    ProcessTable* table = installedTable.load();
    return table ? *table : ProcProcessTable::shared();
}

void ProcessTable::install(ProcessTable* backend) {
    installedTable.store(backend);
}

ProcProcessTable& ProcProcessTable::shared() {
    // Allocated once and never freed, so the table still works for code that runs during static
    // destruction.
    static ProcProcessTable& table = *new ProcProcessTable;
    return table;
}

std::vector<pid_t> ProcProcessTable::allProcessIds() const {
    std::vector<pid_t> pids;
    DIR* dir = ::opendir("/proc");
    if (!dir) return pids;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        pid_t pid = 0;
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // Only a name that is a number to its very end is a process: "1234" is taken, "self" does
        // not parse, and "12ab" would stop short of its end.
        if (error == std::errc() && end == name.data() + name.size() && pid > 0)
            pids.push_back(pid);
    }
    ::closedir(dir);
    return pids;
}

std::optional<ProcessInfo> ProcProcessTable::info(pid_t pid) const {
    if (pid <= 0) return std::nullopt;
    std::string base = "/proc/" + std::to_string(pid);
    struct stat st {};
    if (::stat(base.c_str(), &st) != 0) return std::nullopt;
    char buffer[4096];
    // `readlink` writes no terminating NUL, so the length it returns is what bounds the path
    // below.
    ssize_t n = ::readlink((base + "/exe").c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return std::nullopt;
    ProcessInfo info;
    info.pid = pid;
    info.owner = st.st_uid;
    info.executablePath.assign(buffer, static_cast<std::size_t>(n));
    // "/usr/bin/app (deleted)" becomes "/usr/bin/app" with the flag set, so the path can still be
    // compared with that of a newer process.
    if (info.executablePath.ends_with(kDeletedMark)) {
        info.executablePath.resize(info.executablePath.size() - kDeletedMark.size());
        info.executableReplaced = true;
    }
    const std::string statPath = base + "/stat";
    // From here on a file that cannot be read only leaves its fields unset; the process is still
    // reported.
    if (const int fd = ::open(statPath.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        char record[1024];
        const ssize_t got = ::read(fd, record, sizeof record);
        ::close(fd);
        if (got > 0)
            info.startTime =
                startInStatRecord(std::string_view(record, static_cast<std::size_t>(got)));
    }
    // Readable only for this user's processes; a larger environment than this is cut, which
    // at worst leaves HOME unread and the process alone.
    const std::string environPath = base + "/environ";
    if (const int fd = ::open(environPath.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        std::string record(64 * 1024, '\0');
        std::size_t size = 0;
        // One read may return less than the whole record, so reading goes on until the end, an
        // error or a full buffer.
        while (size < record.size()) {
            const ssize_t got = ::read(fd, record.data() + size, record.size() - size);
            if (got <= 0) break;
            size += static_cast<std::size_t>(got);
        }
        ::close(fd);
        const std::string_view text(record.data(), size);
        info.home = environmentValue(text, "HOME");
        info.runtimeDir = environmentValue(text, "XDG_RUNTIME_DIR");
    }
    return info;
}

std::optional<std::string> ProcProcessTable::environmentValue(std::string_view record,
                                                              std::string_view name) {
    while (!record.empty()) {
        const auto end = record.find('\0');
        const std::string_view entry = record.substr(0, end);
        // For "HOME", the entry "HOMEPAGE=x" is passed over because its fifth byte is not "=". The
        // first match wins, and "HOME=" yields an empty string, not none.
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return std::string(entry.substr(name.size() + 1));
        if (end == std::string_view::npos) break;
        record.remove_prefix(end + 1);
    }
    return std::nullopt;
}

bool sameUserSession(const ProcessInfo& a, const ProcessInfo& b) {
    return a.owner == b.owner && a.home && b.home && *a.home == *b.home &&
           a.runtimeDir == b.runtimeDir;
}

pid_t ProcProcessTable::currentProcessId() const {
    return ::getpid();
}

bool processEnded(pid_t pid) {
    if (pid <= 0) return true;
    // Signal 0 delivers nothing and only tests the pid. A refusal for lack of permission means the
    // process exists, so only ESRCH settles it here.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // The state follows the command, which may hold blanks and parentheses: the last ")" ends it.
    const std::string_view record(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    const auto close = record.rfind(')');
    if (close == std::string_view::npos || close + 2 >= record.size()) return true;
    // In "42 (sh) Z 1 …" the state stands two bytes after the ")": Z is a zombie and X a dead
    // process. A record that cannot be opened or is too short has already counted as ended above.
    const char state = record[close + 2];
    return state == 'Z' || state == 'X';
}

pid_t ProcProcessTable::parentProcessId() const {
    return ::getppid();
}

std::optional<pid_t> ProcProcessTable::parentOf(pid_t pid) const {
    if (pid <= 0) return std::nullopt;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    return parentInStatRecord(std::string_view(buffer, static_cast<std::size_t>(n)));
}

std::optional<pid_t> ProcProcessTable::parentInStatRecord(std::string_view record) {
    // The command may hold blanks and parentheses: the last ")" ends it.
    const auto close = record.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = record.substr(close + 1);
    // " S 1234 ..." : a blank, the state, a blank, the parent.
    if (rest.size() < 4 || rest[0] != ' ' || rest[2] != ' ') return std::nullopt;
    // What is left begins with the parent's digits, and the parse stops at the blank after them.
    // Zero is accepted, since the first process has no parent.
    rest.remove_prefix(3);
    pid_t parent = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
    if (error != std::errc() || end == rest.data() || parent < 0) return std::nullopt;
    return parent;
}

std::optional<std::uint64_t> ProcProcessTable::startInStatRecord(std::string_view record) {
    const auto close = record.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = record.substr(close + 1);
    // Fields from the state (the 3rd) on, each after one blank: the start time is the 22nd.
    for (int field = 3; field < 22; ++field) {
        if (rest.empty() || rest[0] != ' ') return std::nullopt;
        rest.remove_prefix(1);
        const auto blank = rest.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(blank);
    }
    if (rest.empty() || rest[0] != ' ') return std::nullopt;
    rest.remove_prefix(1);
    std::uint64_t start = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), start);
    if (error != std::errc() || end == rest.data()) return std::nullopt;
    return start;
}

uid_t ProcProcessTable::currentUserId() const {
    return ::getuid();
}

bool ProcProcessTable::sendSignal(pid_t pid, int signal) {
    // `kill` takes 0 and negative numbers as process groups or as every process it may signal, so
    // those never reach it.
    return pid > 0 && ::kill(pid, signal) == 0;
}

bool ProcProcessTable::awaitsSignal(pid_t pid, int signal) const {
    // The masks have 64 bits; this range keeps the shift below within 0 to 63.
    if (pid <= 0 || signal <= 0 || signal > 64) return false;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // Signal n is bit n - 1 of a mask: SIGTERM, 15, is bit 14, or 0x4000.
    const std::uint64_t bit = std::uint64_t{1} << (signal - 1);
    while (std::getline(status, line)) {
        for (std::string_view key : {"SigBlk:", "SigIgn:", "SigCgt:"}) {
            if (line.rfind(key, 0) != 0) continue;
            std::string_view hex = std::string_view(line).substr(key.size());
            while (!hex.empty() && (hex.front() == ' ' || hex.front() == '\t')) hex.remove_prefix(1);
            std::uint64_t mask = 0;
            std::from_chars(hex.data(), hex.data() + hex.size(), mask, 16);
            // One of the three masks is enough; a signal missing from one line may still be set in
            // a later one, so the loop goes on.
            if (mask & bit) return true;
        }
    }
    // Also reached when the status file cannot be opened, since then no line is read.
    return false;
}

}  // namespace platform
