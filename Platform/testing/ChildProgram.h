#pragma once

// A program a test starts and watches: its output goes to files beside the test's HOME, and its
// end is read without blocking, so a test waits for it with a deadline (`waitUntil`). A child
// still running when the value goes is killed; one still running when the test program is killed
// from outside ends with it (`SpawnOptions::tied`).

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

class ChildProgram {
public:
    // Starts `executable` with `args`, its standard output and error going to
    // `<folder>/<name>.out` and `.err`; the environment is this process's.
    ChildProgram(const std::string& executable, const std::filesystem::path& folder,
                 const std::string& name, std::vector<std::string> args = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // 0 when it could not be started.
    pid_t pid() const { return pid_; }
    std::string out() const;
    std::string err() const;
    // Whether it ended (reaping it); never blocks.
    bool ended();
    // Sends `signal` while it runs; whether it was sent. A child that never started has no pid to
    // signal: kill() with 0 would reach this whole process group.
    bool signal(int signal) const;
    // Its exit status once it ended normally; none while it runs or after a signal.
    std::optional<int> exitStatus() const;

private:
    std::filesystem::path out_, err_;
    pid_t pid_ = 0;
    std::optional<int> status_;
};

}  // namespace platform::testing
