#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A program to run: the executable's path and its arguments, passed as they are (never through a
// shell, so no text in them can become a command).
struct ProcessRequest {
    ProcessRequest() = default;
    ProcessRequest(std::string executablePath, std::vector<std::string> argumentList = {})
        : executable(std::move(executablePath)), arguments(std::move(argumentList)) {}

    std::string executable;
    std::vector<std::string> arguments;
    // Extra environment entries ("NAME=value") on top of this process's environment.
    std::vector<std::string> environment;
    std::optional<std::filesystem::path> workingDirectory;
    // Starts the program in a session of its own (an app launched for the user outlives us).
    bool newSession = false;
    // `run` only: seconds the program may take; past them it is killed, with what it started
    // (its process group). A program that ends in time is reported as it ended, and what it
    // started and left running goes with its group then: its output is what it wrote, with what
    // those wrote before they were killed. 0: as long as it takes, output open to the end.
    double timeLimit = 0;
    bool operator==(const ProcessRequest&) const = default;
};

struct ProcessResult {
    // Empty when the program ran; otherwise why it could not be started or waited for.
    std::string launchError;
    int exitStatus = -1;  // the exit status, or -1 when the program did not exit normally
    int signal = 0;       // the signal that ended it, if one did
    std::string standardOutput;
    std::string standardError;
    // Killed at the request's time limit; the output is what it wrote until then.
    bool timedOut = false;

    bool launched() const { return launchError.empty(); }
    bool succeeded() const { return launched() && exitStatus == 0; }
};

// Runs other programs. The real backend spawns them (posix_spawn); tests install the simulated
// desktop's, which records each request and answers as told.
class Process {
public:
    virtual ~Process() = default;

    // Runs the program to its end and returns its status and output. Standard input is empty.
    virtual ProcessResult run(const ProcessRequest& request) = 0;
    // Starts the program and returns at once; nobody waits for it or reads its output. It shares
    // this process's standard input, output and error, environment and working folder (the
    // request's entries apply on top). Returns why it could not start, or nothing.
    virtual std::optional<std::string> start(const ProcessRequest& request) = 0;

    static Process& shared();
    // Installs a backend (not owned); null restores the real one.
    static void install(Process* backend);
};

// posix_spawn with the argument vector; the child starts with default signal dispositions and an
// empty signal mask, whatever this process blocks, and none of this process's descriptors beyond
// its standard input, output and error (a socket or file opened without close-on-exec, the X
// connection, stays ours). A started child is reaped when it ends, so it never lingers as a
// zombie.
class SpawnProcess final : public Process {
public:
    ProcessResult run(const ProcessRequest& request) override;
    std::optional<std::string> start(const ProcessRequest& request) override;
    static SpawnProcess& shared();

    // Children started by `start` that have not ended and been reaped yet (all instances).
    static int unreapedChildren();
};

// The seam through which tests make the wait on a run program's output fail, as `poll` fails
// when the kernel is short of memory: after `passing` more waits on this thread have worked,
// each later one fails with `error`, until `clear()`.
struct ProcessFaults {
    static void failWaits(int error, int passing = 0);
    static void clear();
    // Consulted by `SpawnProcess::run` before each wait; the errno to fail with, or 0.
    static int check();
};

}  // namespace platform
