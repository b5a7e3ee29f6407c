/*
 * Meets a few macOS command lines with desktop services instead of starting a program. Both run
 * and start ask answer first, which matches the executable path and arguments; when it returns
 * none, the unchanged request goes to before_. A matched request is carried out within the call,
 * and its result is shaped like that of a finished process.
 */
#include "Platform/linux/LinuxTools.h"

#include <filesystem>

namespace platform::linux {

namespace {

// Compares text only, without looking at the disk: /usr/bin/../bin/open matches /usr/bin/open, but
// a bare open or a symlink to it does not.
bool toolsIs(const std::string& executable, const char* tool) {
    return std::filesystem::path(executable).lexically_normal() == std::filesystem::path(tool);
}

ProcessResult toolsSaid(std::string output, int status = 0) {
    ProcessResult result;
    result.exitStatus = status;
    result.standardOutput = std::move(output);
    return result;
}

}  // namespace

std::optional<ProcessResult> LinuxTools::answer(const ProcessRequest& request) {
    const auto& args = request.arguments;
    if (toolsIs(request.executable, "/usr/sbin/networksetup")) return networkSetup(args);
    // The shortcut's name is not looked at, so each run flips the state.
    if (toolsIs(request.executable, "/usr/bin/shortcuts") && !args.empty() && args[0] == "run") {
        desktop_.toggleDoNotDisturb();
        return toolsSaid("");
    }
    if (toolsIs(request.executable, "/usr/bin/open") && args.size() == 2 && args[0] == "-a") {
        if (args[1] == "Apps" || args[1] == "Launchpad") {
            desktop_.openOverview(LinuxDesktop::Overview::applications);
            return toolsSaid("");
        }
        if (args[1] == "Mission Control") {
            desktop_.openOverview(LinuxDesktop::Overview::windows);
            return toolsSaid("");
        }
    }
    // An open with another app name also ends here and goes to before_.
    return std::nullopt;
}

ProcessResult LinuxTools::networkSetup(const std::vector<std::string>& args) {
    std::string why;
    if (args.size() == 1 && args[0] == "-listallhardwareports") {
        // No device with an empty why is a valid answer: a lone newline and status 0, not a launch
        // failure.
        const auto device = radios_.wifiDevice(why);
        if (!why.empty()) {
            ProcessResult failed;
            failed.launchError = why;
            return failed;
        }
        return toolsSaid(device ? "\nHardware Port: Wi-Fi\nDevice: " + *device + "\n\n" : "\n");
    }
    if (args.size() == 2 && args[0] == "-getairportpower") {
        const auto on = radios_.wifiEnabled(why);
        if (!on) return toolsSaid("Error: " + why + "\n", 1);
        return toolsSaid("Wi-Fi Power (" + args[1] + "): " + (*on ? "On" : "Off") + "\n");
    }
    if (args.size() == 3 && args[0] == "-setairportpower" &&
        (args[2] == "on" || args[2] == "off")) {
        if (!radios_.setWifiEnabled(args[2] == "on", why))
            return toolsSaid("Error: " + why + "\n", 1);
        return toolsSaid("");
    }
    return toolsSaid("Error: networksetup " + (args.empty() ? std::string() : args[0]) +
                         " is not answered on this desktop\n",
                     1);
}

ProcessResult LinuxTools::run(const ProcessRequest& request) {
    if (auto answered = answer(request)) return *answered;
    return before_.run(request);
}

std::optional<std::string> LinuxTools::start(const ProcessRequest& request) {
    // The work is done by now; exit status and output are dropped, and none means it launched.
    if (auto answered = answer(request))
        return answered->launched() ? std::nullopt : std::optional(answered->launchError);
    return before_.start(request);
}

}  // namespace platform::linux
