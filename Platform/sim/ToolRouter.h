#pragma once

// Programs in the run build: the macOS tools the program calls (`open`, `osascript`, `shortcuts`,
// `networksetup`, `hidutil`) have no meaning on this machine, and a file of the same name here
// may be something else entirely, so the simulated desktop answers them; every other program
// (a user's own script) really runs.

#include <string>

#include "Platform/foundation/Process.h"

namespace platform::sim {

class ToolRouter final : public Process {
public:
    // Neither backend is owned.
    ToolRouter(Process& simulated, Process& real) : simulated_(simulated), real_(real) {}

    ProcessResult run(const ProcessRequest& request) override;
    std::optional<std::string> start(const ProcessRequest& request) override;

    // Whether the path names one of the tools the simulated desktop answers (spelled any way
    // that leads to it: "/usr/bin//open", "/usr/bin/../bin/open", a link to it).
    static bool isSimulatedTool(const std::string& executable);

private:
    Process& backendFor(const ProcessRequest& request);

    Process& simulated_;
    Process& real_;
};

}  // namespace platform::sim
