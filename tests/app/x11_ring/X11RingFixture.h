#pragma once

// An Xvfb of the test program's own, started once for each suite, with a client of the server
// standing for the user's hands and eyes, and the X11 desktop opened on it as a launch finds
// the server; for the tests that launch the whole application there, its launch as a user past
// the first run and its end, and a compositing manager taking the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/geometry/Rect.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/x11/testing/XPrograms.h"
#include "Platform/x11/testing/Xvfb.h"

namespace platform::x11 {
class X11Desktop;
}

namespace kestramond {

class AppDelegate;
class RadialMenuController;

class X11RingFixture : public platform::testing::PlatformFixture {
protected:
    static constexpr double kDeadline = 60;  // sanitizers on a busy machine are slow

    X11RingFixture();
    ~X11RingFixture() override;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Skips the test when the server did not start: a test's own SetUp returns when
    // `IsSkipped()` after calling this one.
    void SetUp() override;
    // Ends the application (when launched), the desktop, the compositing manager and the client,
    // and gives the manual clock back.
    void TearDown() override;

    // The windows draw as the frames of the system clock come, until the test ends: stepping a
    // manual clock frame by frame would draw every window at each step.
    void runOnTheSystemClock();
    // Opens the client as `client_` (fatal when it cannot).
    void openClient();
    // The X11 desktop opened as a launch finds the server now, installed as the program's.
    void openDesktop();
    // Starts the compositing manager `argv` and waits until it takes the screen (fatal when it
    // cannot).
    void startCompositor(const std::vector<std::string>& argv);
    // The application launched on the desktop as a user past the first run (no intro or
    // onboarding window stands over the ring), once the ring's panel was warmed and parked
    // within `seconds` (fatal when it was not).
    void launch(double seconds);

    RadialMenuController& ring();
    // The chord that opens the ring, typed on the server.
    void typeRingChord();
    // Where the ring's window stands on the server, in root coordinates; empty while it has none.
    platform::Rect panelRoot();

    static platform::x11::testing::Xvfb* server_;
    static std::string why_;
    std::unique_ptr<platform::x11::testing::Client> client_;
    std::unique_ptr<platform::x11::X11Desktop> x11_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<platform::x11::testing::XProgram> compositor_;

private:
    bool systemClock_ = false;
};

}  // namespace kestramond
