#pragma once

// The X11 backend's tests: a platform fixture with an Xvfb of the program's own (started once,
// shared by every test; a test skips, saying why, where it cannot start), the X11 desktop
// installed over the simulated one, a client of the server playing the user and reading the
// screen, and a run loop on a thread of its own for the taps.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/appkit/StatusBar.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/testing/Xvfb.h"

namespace platform::x11 {

class X11Fixture : public platform::testing::PlatformFixture {
public:
    // Once the program's tests are done.
    static void stopServer();

protected:
    // Generous: the test build runs under sanitizers on busy machines.
    static constexpr double kDeadline = 30;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    X11Desktop& x11() { return *desktop_; }
    testing::Client& client() { return *client_; }
    const std::string& display() const;
    // A loop on a thread of its own, as the trigger engine keeps one for its tap.
    static RunLoop& tapLoop();
    // Waits until every block handed to the tap loop so far has run.
    static void settleTapLoop();
    // Waits until the program's window has an X window the server shows.
    bool mapped(const Window& window);
    // The X11 desktop opened again, as a launch finds the server now (a compositing manager
    // started since, say).
    void reopenDesktop();
    // A new status item showing an 18-point template disc.
    static std::shared_ptr<StatusItem> templateStatusItem();

private:
    std::unique_ptr<X11Desktop> desktop_;
    std::unique_ptr<testing::Client> client_;
    static testing::Xvfb* server_;
    static std::string why_;
};

}  // namespace platform::x11
