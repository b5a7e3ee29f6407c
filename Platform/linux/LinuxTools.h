#pragma once

// The macOS tools a system pill runs, met on a real desktop by the Linux service for the same
// job; every other program goes to the backend installed before:
// - `networksetup -listallhardwareports`, `-getairportpower`, `-setairportpower`: NetworkManager's
//   Wi-Fi device and switch, answered in networksetup's own words (without NetworkManager the
//   tool "cannot be launched", and the reason is what the caller logs);
// - `shortcuts run <name>` (a Focus pill): the desktop's do not disturb, turned the other way;
// - `open -a Apps`, `Launchpad` and `Mission Control`: the desktop's overview.
// Any thread; the answers wait for their service at most its deadline.

#include "Platform/foundation/Process.h"
#include "Platform/linux/LinuxDesktop.h"
#include "Platform/linux/LinuxRadios.h"

namespace platform::linux {

class LinuxTools final : public Process {
public:
    // None is owned.
    LinuxTools(Process& before, LinuxRadios& radios, LinuxDesktop& desktop)
        : before_(before), radios_(radios), desktop_(desktop) {}

    ProcessResult run(const ProcessRequest& request) override;
    std::optional<std::string> start(const ProcessRequest& request) override;

private:
    // The answer when the request is one of the tools above.
    std::optional<ProcessResult> answer(const ProcessRequest& request);
    ProcessResult networkSetup(const std::vector<std::string>& args);

    Process& before_;
    LinuxRadios& radios_;
    LinuxDesktop& desktop_;
};

}  // namespace platform::linux
