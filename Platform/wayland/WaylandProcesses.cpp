#include "Platform/wayland/WaylandProcesses.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace platform::wayland {

namespace fs = std::filesystem;

namespace {

// The most of a command line read, and of its arguments kept.
constexpr std::size_t kProcessesCommandBytes = 4096;
constexpr std::size_t kProcessesArguments = 64;
// The kernel keeps this many characters of a program's name.
constexpr std::size_t kProcessesNameLength = 15;

std::string processesLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string processesBase(const std::string& path) {
    return processesLower(fs::path(path).filename().string());
}

std::string processesRead(const fs::path& file, std::size_t most) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string bytes(most, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(most));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The name, parent and start of a process from its `stat` line; false when it is malformed.
bool processesParseStat(const std::string& line, ProcessFacts& facts) {
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    facts.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    // After the name: the state (3), the parent (4), ..., the start time (22).
    for (int index = 3; index <= 22 && rest >> field; ++index) {
        if (index == 4) facts.parent = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
        if (index == 22) {
            facts.started = std::strtoull(field.c_str(), nullptr, 10);
            return true;
        }
    }
    return false;
}

// Whether a process's program is named like `name` (already in lower case).
bool processesNamed(const ProcessFacts& p, const std::string& name) {
    if (name.empty()) return false;
    if (processesLower(p.name) == name.substr(0, kProcessesNameLength)) return true;
    if (!p.executable.empty() && processesBase(p.executable) == name) return true;
    return !p.arguments.empty() && processesBase(p.arguments.front()) == name;
}

}  // namespace

std::vector<ProcessFacts> readProcesses(uid_t uid) {
    std::vector<ProcessFacts> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(),
                                         [](unsigned char c) { return std::isdigit(c); }))
            continue;
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != uid) continue;
        ProcessFacts facts;
        facts.pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
        if (!processesParseStat(processesRead(entry.path() / "stat", 1024), facts)) continue;
        std::error_code linkError;
        facts.executable = fs::read_symlink(entry.path() / "exe", linkError).string();
        const std::string command = processesRead(entry.path() / "cmdline", kProcessesCommandBytes);
        for (std::size_t start = 0; start < command.size() &&
                                    facts.arguments.size() < kProcessesArguments;) {
            std::size_t end = command.find('\0', start);
            if (end == std::string::npos) end = command.size();
            facts.arguments.push_back(command.substr(start, end - start));
            start = end + 1;
        }
        found.push_back(std::move(facts));
    }
    return found;
}

std::vector<pid_t> processesForAppId(const std::string& appId, const std::string& entryProgram,
                                     const std::vector<ProcessFacts>& processes) {
    if (appId.empty()) return {};
    const std::string lower = processesLower(appId);
    const auto dot = lower.rfind('.');
    const std::string last = dot == std::string::npos ? std::string() : lower.substr(dot + 1);
    const std::string program = processesBase(entryProgram);
    const std::function<bool(const ProcessFacts&)> tiers[] = {
        // Started with the app id as an argument.
        [&](const ProcessFacts& p) {
            for (std::size_t i = 1; i < p.arguments.size(); ++i) {
                const std::string& a = p.arguments[i];
                if (a == appId || (a.size() > appId.size() &&
                                   a.compare(a.size() - appId.size(), appId.size(), appId) == 0 &&
                                   a[a.size() - appId.size() - 1] == '='))
                    return true;
            }
            return false;
        },
        // Its program named like the app id ("org.gnome.Nautilus": "nautilus").
        [&](const ProcessFacts& p) { return processesNamed(p, lower) || processesNamed(p, last); },
        // It runs the program of the app id's desktop entry.
        [&](const ProcessFacts& p) { return processesNamed(p, program); },
    };
    for (const auto& tier : tiers) {
        std::vector<const ProcessFacts*> chosen;
        for (const auto& p : processes)
            if (tier(p)) chosen.push_back(&p);
        if (chosen.empty()) continue;
        std::set<pid_t> pids;
        for (const auto* p : chosen) pids.insert(p->pid);
        std::erase_if(chosen, [&](const ProcessFacts* p) { return pids.count(p->parent) > 0; });
        std::sort(chosen.begin(), chosen.end(), [](const ProcessFacts* a, const ProcessFacts* b) {
            return a->started != b->started ? a->started < b->started : a->pid < b->pid;
        });
        std::vector<pid_t> out;
        for (const auto* p : chosen) out.push_back(p->pid);
        return out;
    }
    return {};
}

WindowProcesses::WindowProcesses(ReadProcesses read, EntryProgram entryProgram)
    : read_(std::move(read)), entryProgram_(std::move(entryProgram)) {}

std::map<int, pid_t> WindowProcesses::assign(const std::vector<Window>& windows) {
    std::vector<int> numbers;
    for (const auto& w : windows) numbers.push_back(w.number);
    std::sort(numbers.begin(), numbers.end());
    if (numbers == numbers_ && !first_) return given_;
    numbers_ = numbers;
    const bool first = first_;
    first_ = false;
    const std::vector<ProcessFacts> processes = read_();
    std::map<pid_t, std::uint64_t> started;
    for (const auto& p : processes) started[p.pid] = p.started;
    // What went, and processes that ended (or whose number another took).
    for (auto it = given_.begin(); it != given_.end();) {
        const bool shown = std::binary_search(numbers.begin(), numbers.end(), it->first);
        const auto now = started.find(it->second);
        const bool lives = isSynthetic(it->second) ||
                           (now != started.end() && now->second == givenStarted_[it->first]);
        if (shown && lives) {
            ++it;
        } else {
            givenStarted_.erase(it->first);
            it = given_.erase(it);
        }
    }
    // The windows that have none, by app id, in the order they came.
    std::map<std::string, std::vector<int>> needing;
    std::vector<std::string> order;
    std::vector<Window> sorted = windows;
    std::sort(sorted.begin(), sorted.end(),
              [](const Window& a, const Window& b) { return a.number < b.number; });
    std::map<int, std::string> appOf;
    for (const auto& w : sorted) {
        appOf[w.number] = w.appId;
        if (given_.count(w.number)) continue;
        if (!needing.count(w.appId)) order.push_back(w.appId);
        needing[w.appId].push_back(w.number);
    }
    auto give = [&](int number, pid_t pid) {
        given_[number] = pid;
        givenStarted_[number] = isSynthetic(pid) ? 0 : started[pid];
    };
    for (const auto& appId : order) {
        const auto& wanting = needing[appId];
        const auto candidates =
            processesForAppId(appId, entryProgram_ ? entryProgram_(appId) : std::string(), processes);
        if (candidates.empty()) {
            auto [it, made] = synthetic_.emplace(
                appId, kSyntheticPidBase + static_cast<pid_t>(synthetic_.size()));
            for (int number : wanting) give(number, it->second);
            continue;
        }
        std::set<pid_t> taken;
        pid_t showing = 0;  // the process showing the app's latest window
        for (const auto& [number, pid] : given_) {
            taken.insert(pid);
            if (appOf[number] == appId) showing = pid;
        }
        std::vector<pid_t> free;
        for (pid_t pid : candidates)
            if (!taken.count(pid)) free.push_back(pid);
        // Known at once: in the order both came; later, the newest free ones.
        if (!first && free.size() > wanting.size())
            free.erase(free.begin(), free.end() - static_cast<std::ptrdiff_t>(wanting.size()));
        for (std::size_t i = 0; i < wanting.size(); ++i) {
            const pid_t pid =
                i < free.size() ? free[i] : (showing != 0 ? showing : candidates.back());
            give(wanting[i], pid);
            showing = pid;
        }
    }
    return given_;
}

}  // namespace platform::wayland
