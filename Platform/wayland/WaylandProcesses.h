#pragma once

// Which process shows a Wayland window. The compositor's list of windows names each window's
// app id but not its process, so the process is guessed from the compositor's user's processes
// (`/proc`): first those started with the app id as an argument ("--app-id foot", "--class=X"),
// else those whose program (its file, its name, its first argument) is named like the app id,
// else those running the program of the app id's desktop entry; of several, those whose parent
// is not among them (a browser's main process, not its helpers). A window keeps the process it
// was given while that process lives. Of several candidates, windows known at once go to them in
// the order both came; a window that comes later goes to the newest candidate that shows no
// window yet, else to the process that already shows the app's windows. A window no process can
// be found for gets a synthetic number, the same for every window of its app id, above any
// number the kernel gives a process (`kSyntheticPidBase`), so it never names a real one.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::wayland {

// What a window's process is guessed by.
struct ProcessFacts {
    pid_t pid = 0;
    pid_t parent = 0;
    std::uint64_t started = 0;  // clock ticks since boot
    std::string name;           // the kernel's short name (`comm`)
    std::string executable;     // the file it runs
    std::vector<std::string> arguments;
    bool operator==(const ProcessFacts&) const = default;
};

// The processes of user `uid`, as `/proc` lists them now.
std::vector<ProcessFacts> readProcesses(uid_t uid);

// The processes that may show windows of `appId`, oldest first; `entryProgram` is the program
// the app id's desktop entry runs (empty: none).
std::vector<pid_t> processesForAppId(const std::string& appId, const std::string& entryProgram,
                                     const std::vector<ProcessFacts>& processes);

class WindowProcesses {
public:
    // Above the kernel's highest process number (2^22).
    static constexpr pid_t kSyntheticPidBase = pid_t{1} << 30;
    static bool isSynthetic(pid_t pid) { return pid >= kSyntheticPidBase; }

    struct Window {
        int number = 0;  // in the order the windows came
        std::string appId;
    };
    // The processes of the compositor's user, and the program of an app id's desktop entry.
    using ReadProcesses = std::function<std::vector<ProcessFacts>()>;
    using EntryProgram = std::function<std::string(const std::string& appId)>;
    WindowProcesses(ReadProcesses read, EntryProgram entryProgram);

    // The process of each of `windows` (all the windows there are now), by number. The
    // processes are read again only when the windows are not those of the last call.
    std::map<int, pid_t> assign(const std::vector<Window>& windows);

private:
    ReadProcesses read_;
    EntryProgram entryProgram_;
    std::vector<int> numbers_;                   // the windows of the last call
    std::map<int, pid_t> given_;                 // window number → process
    std::map<int, std::uint64_t> givenStarted_;  // the given process's start (0: synthetic)
    std::map<std::string, pid_t> synthetic_;     // app id → its number
    bool first_ = true;
};

}  // namespace platform::wayland
