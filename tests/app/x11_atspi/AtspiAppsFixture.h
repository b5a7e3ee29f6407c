#pragma once

// Real apps' insides on the X11 desktop: an Xvfb with openbox, a session bus with the
// accessibility bus of at-spi2-core on it, and the real GTK apps and browser the tests read
// (each started once for the whole program, on first use), beside the application on the X11
// desktop of that server. What Kestramond reads is checked against what the bus's own client,
// pyatspi, reads. A test skips, saying why, where a program is missing or does not start.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/atspi/testing/AtspiSession.h"
#include "Platform/ax/AxElement.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/x11/X11Desktop.h"

namespace kestramond {

class AtspiAppsFixture : public platform::testing::PlatformFixture {
public:
    static void stopAll();

protected:
    // Generous: the test build runs under sanitizers on busy machines.
    static constexpr double kDeadline = 60;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    platform::x11::X11Desktop& x11() { return *desktop_; }
    static platform::atspi::testing::AtspiSession& session();
    static const std::filesystem::path& folder();

    // The apps, started on first use: their pid once each shows its window and serves its tree;
    // none (the test fails, saying why) when it does not.
    std::optional<pid_t> mousepad();
    std::optional<pid_t> zenityEntry();
    std::optional<pid_t> chromium();
    // The page the browser shows: its address and title.
    static std::string pageUrl();
    static constexpr const char* kPageTitle = "Kestrel field notes";

    // Brings the app's window to the front, through the X11 desktop, until the bus's client sees
    // its frame active.
    void bringForward(pid_t pid);
    // What pyatspi prints for `script` (run with PID set to `pid`); the test fails when it fails.
    std::string pyatspi(pid_t pid, const std::string& script);
    // Runs `script` again until it prints `wanted` (the app's tree may not show it yet), within
    // `kDeadline`; what it printed last, or why it failed.
    std::string pyatspiUntil(pid_t pid, const std::string& script, const std::string& wanted);

private:
    std::optional<pid_t> app(const char* name, const std::vector<std::string>& argv);
    std::unique_ptr<platform::x11::X11Desktop> desktop_;
};

}  // namespace kestramond
