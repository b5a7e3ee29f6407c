#pragma once

// The one way a child process of ours starts (`SpawnProcess`, the command-line tools, the test
// harness's servers and programs): posix_spawn with the argument vector, the child's standard
// descriptors as the caller's file actions set them, and nothing else of this process's: its
// signals at their default dispositions and none blocked, whatever this process ignores or
// blocks, and none of its descriptors above the last one the caller sets (one opened without
// close-on-exec, an X connection, a socket, stays ours).
//
// A test harness's child (`SpawnOptions::tied`) ends with this process however it ends, a
// timeout's SIGKILL included: it starts through the helper beside this process's executable
// (`kTiedChildHelper`), which has the kernel send it SIGTERM once its parent goes and becomes the
// program only while that parent is still there. The kernel's parent is the thread that started
// the child, so tied children are all started from one thread that lasts as long as the process.
// Where the helper is missing they start as any other child.

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

struct SpawnOptions {
    // The child's environment, null-terminated; null: this process's.
    char* const* environment = nullptr;
    // The executable looked up in PATH instead of taken as a path.
    bool searchPath = false;
    // The highest descriptor the child keeps: the three standard ones, or one more the actions
    // put in place (a pipe a server writes its display to).
    int lastKept = 2;
    // Starts it in a session of its own, or else, with `newGroup`, in a process group of its own.
    bool newSession = false;
    bool newGroup = false;
    // Ends with this process (a test harness's server or program; never an app the user runs).
    bool tied = false;
};

// The helper's file name, beside the executable of the process that starts tied children.
inline constexpr const char* kTiedChildHelper = "kestramond-tied";

// The words to put before a program (a path) that a tied child becomes only after changing its
// credentials (`setpriv --reuid … --`), which clears the kernel's parent-death signal: the
// helper and this process's id, for it to ask again as the new user. None where it is missing.
std::vector<std::string> tiedChildPrefix();

// A test harness's temporary file or folder (a server's authority file, a compositor's folder)
// that goes with this process however it ends, as a tied child does: the helper, started as one
// (`kestramond-tied PARENT --remove PATH`), stays and removes it once this process is gone.
// Ended, it has the helper remove it now and waits for that (where the helper is missing, it
// removes it itself).
class TiedRemoval {
public:
    explicit TiedRemoval(std::string path);
    ~TiedRemoval();
    TiedRemoval(const TiedRemoval&) = delete;
    TiedRemoval& operator=(const TiedRemoval&) = delete;

    // The helper's process; 0 where it did not start.
    pid_t helper() const { return helper_; }

private:
    std::string path_;
    pid_t helper_ = 0;
};

// Spawns `argv` (the first names the executable) with `actions`, which are destroyed here.
// 0, or the error number; `pid` is the child's when it started.
int spawnChild(pid_t& pid, const std::vector<std::string>& argv,
               posix_spawn_file_actions_t& actions, const SpawnOptions& options = {});

}  // namespace platform
