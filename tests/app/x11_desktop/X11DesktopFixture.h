#pragma once

// The application on the X11 desktop of an Xvfb of the program's own with openbox managing its
// windows (both started once, shared by every test; a test skips, saying why, where they cannot
// start), and real X programs whose windows the tests command and list.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/windows/WindowList.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/testing/XPrograms.h"
#include "Platform/x11/testing/Xvfb.h"

namespace kestramond {

class X11DesktopFixture : public platform::testing::PlatformFixture {
public:
    static void stopServer();

protected:
    // Generous: the test build runs under sanitizers on busy machines.
    static constexpr double kDeadline = 30;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    platform::x11::X11Desktop& x11() { return *desktop_; }
    const std::string& display() const;
    // The X server's process (a test may hold it up with SIGSTOP, as a loaded machine does).
    static pid_t serverPid();
    // Ends the window manager and starts it again, as a user restarting it would; false, with
    // why, when the new one does not take the screen (the later tests then skip).
    static bool restartWindowManager(std::string& why);

    // Runs `argv` on the server for the rest of the test.
    platform::x11::testing::XProgram& run(const std::vector<std::string>& argv);
    // An xmessage window whose client area is `width`x`height` at `x`,`y` of the root, once the
    // window manager shows it; its X window.
    xcb_window_t showMessage(const std::string& name, int x, int y, int width, int height);
    // The window list's entry for an X window, once it has one.
    std::optional<platform::WindowInfo> listed(xcb_window_t window);

private:
    std::unique_ptr<platform::x11::X11Desktop> desktop_;
    std::vector<std::unique_ptr<platform::x11::testing::XProgram>> programs_;
};

}  // namespace kestramond
