#pragma once

// A test program killed from outside (a timeout's SIGKILL or SIGTERM) runs no destructor: what
// its harness started must end with it all the same. To see that they do, a test runs its own
// program again as a holder: the holder starts the servers and programs (from a thread that has
// ended by the time it reports), says their process ids, and waits to be killed; the test kills
// it as a timeout would and watches them go.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

class ChildProgram;

// In the program run again as a holder (call from a static initializer): when `variable` names
// a file, runs `start` on a thread of its own, which ends when it returns the ids of what it
// started (kept running), or none when something would not start (its complaint in the
// argument); then, once each is still there, writes them to that file, with whatever else runs
// below this process by then (what those started in turn), and waits to be killed.
// Otherwise returns at once.
void holdHarnessIf(const char* variable,
                   const std::function<std::optional<std::vector<pid_t>>(std::string& why)>& start);

// In the test: this program run again with `variable` set, a holder.
class HarnessHolder {
public:
    HarnessHolder(const char* variable, const std::filesystem::path& folder);
    ~HarnessHolder();
    HarnessHolder(const HarnessHolder&) = delete;
    HarnessHolder& operator=(const HarnessHolder&) = delete;

    // The ids of what it started, once it says them (at most `seconds`); none, with what it said
    // in `why`, when it failed or did not say in time.
    std::optional<std::vector<pid_t>> started(double seconds, std::string& why);
    // Kills it with `signal` and reaps it, then waits (at most `seconds`) for what it started to
    // end: what did not ("openbox (process 4242)"), and is ended now; "the holder" when it did not
    // end itself.
    std::vector<std::string> outlivingItsKill(int signal, double seconds);

private:
    std::filesystem::path file_;
    std::vector<pid_t> pids_;
    std::unique_ptr<ChildProgram> program_;
};

// The argument after `flag` on the command line of process `pid` (where a server was told its
// files are); none when it has no such argument or is gone.
std::optional<std::string> commandLineValue(pid_t pid, const std::string& flag);

// The name of a holder test's case by the signal it kills with ("SIGKILL", "SIGTERM").
std::string holderSignalName(const ::testing::TestParamInfo<int>& info);


}  // namespace platform::testing
