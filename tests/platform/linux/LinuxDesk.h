#pragma once

// The real services the Linux services' tests start once for the whole program, in a folder of
// their own: a private D-Bus daemon (the session bus, and the system bus for the stand-ins),
// dconf's service on it, PulseAudio with a null sink as the default sink, and mpv with its MPRIS
// plugin playing two short files the environment writes. Their own clients (pactl, playerctl,
// dconf, gsettings) read the results back. A test that stops a service starts it again.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/testing/ChildProgram.h"

namespace platform::linux::testing {

class LinuxDesk {
public:
    static LinuxDesk& shared();

    // Why the services could not be started (a missing program), or none.
    const std::optional<std::string>& missing() const { return missing_; }
    const std::string& busAddress() const { return bus_; }
    const std::filesystem::path& folder() const { return folder_; }
    // A sysfs folder with one backlight device, "acpi_video0", at 50 of 100.
    std::filesystem::path sysfs() const { return folder_ / "sys"; }

    // What a client wrote (standard output and error), "" when it could not run.
    static std::string client(const std::vector<std::string>& argv);

    bool startPulse();
    void stopPulse();
    bool startPlayer();
    void stopPlayer();

    void setUp();
    void tearDown();

private:
    std::optional<std::string> missing_;
    std::filesystem::path folder_;
    std::string bus_;
    std::unique_ptr<platform::testing::ChildProgram> daemon_, dconf_, pulse_, player_;
};

// The first "NN%" of pactl's volume line, or none.
std::optional<int> pactlPercent(const std::string& said);
// The volume percent of the stream of the program `binary`, from `pactl list sink-inputs`.
std::optional<int> pactlStreamPercent(const std::string& binary);

}  // namespace platform::linux::testing
