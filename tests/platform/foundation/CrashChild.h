#pragma once

// Runs a piece of a test in a forked child process, so it can be stopped dead (a crash point of
// `FileFaults`) while the test itself goes on to look at what was left on disk.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "Platform/foundation/Files.h"

namespace platform::testing {

// What became of the child: its exit code, or minus the signal that ended it.
inline int runInChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);  // no test teardown, no leak report in the child
    }
    if (pid < 0) return -1000;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Runs `write` in a child that ends at `step` of the write to `path`; returns the exit code
// (`FileFaults::kCrashExitCode` when the crash point was reached).
inline int crashDuring(FileOperation step, const std::filesystem::path& path,
                       const std::function<void()>& write) {
    return runInChild([&] {
        FileFaults::crashAt(step, path);
        write();
    });
}

}  // namespace platform::testing
