#include "Platform/testing/HarnessHolder.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "Platform/foundation/Files.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/EnvironmentChanges.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform::testing {

namespace {

namespace fs = std::filesystem;

// The holder's last line once it is ready, and the first line of its failure.
constexpr const char* kHolderReady = "ready";
constexpr const char* kHolderFailed = "failed: ";

// The processes below `root`, whatever started them (a server's own helpers), each listed once.
std::vector<pid_t> holderDescendants(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> parents;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = Files::read(entry.path() / "stat").bytes;
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
        parents.emplace_back(static_cast<pid_t>(std::stol(name)), static_cast<pid_t>(parent));
    }
    std::vector<pid_t> found{root};
    for (std::size_t at = 0; at < found.size(); ++at)
        for (const auto& [pid, parent] : parents)
            if (parent == found[at] && std::find(found.begin(), found.end(), pid) == found.end())
                found.push_back(pid);
    found.erase(found.begin());
    return found;
}

}  // namespace

void holdHarnessIf(const char* variable,
                   const std::function<std::optional<std::vector<pid_t>>(std::string& why)>& start) {
    const char* named = std::getenv(variable);
    if (!named || !*named) return;
    const fs::path file = named;
    std::optional<std::vector<pid_t>> pids;
    std::string why;
    // On a thread that ends before the ids are told: what it started must not go with it.
    std::thread([&] { pids = start(why); }).join();
    if (pids)
        for (pid_t pid : *pids)
            if (processEnded(pid)) {
                pids.reset();
                why = "process " + std::to_string(pid) + " ended with the thread that started it";
                break;
            }
    if (!pids) {
        Files::writeAtomically(file, kHolderFailed + why + "\n", Files::Sync::cached);
        std::_Exit(1);
    }
    // And whatever those started in turn.
    for (pid_t pid : holderDescendants(::getpid()))
        if (std::find(pids->begin(), pids->end(), pid) == pids->end()) pids->push_back(pid);
    std::string text;
    for (pid_t pid : *pids) text += std::to_string(pid) + "\n";
    Files::writeAtomically(file, text + kHolderReady + "\n", Files::Sync::cached);
    for (;;) ::pause();
}

HarnessHolder::HarnessHolder(const char* variable, const fs::path& folder)
    : file_(folder / "holder.pids") {
    std::error_code error;
    const auto self = fs::read_symlink("/proc/self/exe", error);
    EnvironmentChanges environment;
    environment.set(variable, file_.string());
    program_ = std::make_unique<ChildProgram>(self.string(), folder, "holder");
}

HarnessHolder::~HarnessHolder() = default;

std::optional<std::vector<pid_t>> HarnessHolder::started(double seconds, std::string& why) {
    const auto said = [&] {
        const std::string text = Files::read(file_).bytes;
        return text.starts_with(kHolderFailed) ||
               text.find(std::string(kHolderReady) + "\n") != std::string::npos;
    };
    if (!waitUntil([&] { return said() || program_->ended(); }, seconds) || !said()) {
        why = "the holder said nothing: " + program_->err();
        return std::nullopt;
    }
    const std::string text = Files::read(file_).bytes;
    if (text.starts_with(kHolderFailed)) {
        why = text.substr(std::string(kHolderFailed).size());
        return std::nullopt;
    }
    pids_.clear();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line) && line != kHolderReady;)
        pids_.push_back(static_cast<pid_t>(std::stol(line)));
    return pids_;
}

std::vector<std::string> HarnessHolder::outlivingItsKill(int signal, double seconds) {
    std::vector<std::string> names;
    for (pid_t pid : pids_) {
        std::string name = Files::read("/proc/" + std::to_string(pid) + "/comm").bytes;
        if (!name.empty() && name.back() == '\n') name.pop_back();
        names.push_back(name + " (process " + std::to_string(pid) + ")");
    }
    std::vector<std::string> outliving;
    program_->signal(signal);
    if (!waitUntil([&] { return program_->ended(); }, seconds)) outliving.push_back("the holder");
    const auto allEnded = [&] {
        for (pid_t pid : pids_)
            if (!processEnded(pid)) return false;
        return true;
    };
    waitUntil(allEnded, seconds);
    for (std::size_t i = 0; i < pids_.size(); ++i) {
        if (processEnded(pids_[i])) continue;
        outliving.push_back(names[i]);
        // It does not run on after the test.
        ::kill(pids_[i], SIGKILL);
    }
    return outliving;
}

std::optional<std::string> commandLineValue(pid_t pid, const std::string& flag) {
    const std::string line = Files::read("/proc/" + std::to_string(pid) + "/cmdline").bytes;
    std::vector<std::string> words;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = std::min(line.find('\0', start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    const auto it = std::find(words.begin(), words.end(), flag);
    if (it == words.end() || it + 1 == words.end()) return std::nullopt;
    return *(it + 1);
}

std::string holderSignalName(const ::testing::TestParamInfo<int>& info) {
    const char* name = sigabbrev_np(info.param);
    return name ? std::string("SIG") + name : std::to_string(info.param);
}


}  // namespace platform::testing
