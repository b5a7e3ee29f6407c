#pragma once

// The Wayland backend's tests: a platform fixture with a headless Sway of the suite's own (a test
// skips, saying why, where it cannot start), the Wayland desktop of this process installed over
// the simulated one, its screens the compositor's outputs, and the user's hand, a virtual
// pointer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/wayland/WaylandDesktop.h"
#include "Platform/wayland/WaylandLayers.h"
#include "Platform/wayland/WaylandSeat.h"
#include "Platform/wayland/testing/Sway.h"

namespace platform::wayland {

class WaylandFixture : public platform::testing::PlatformFixture {
protected:
    static void SetUpTestSuite() {
        if (!sway_) sway_ = testing::Sway::start(why_).release();
    }
    static void TearDownTestSuite() {
        delete sway_;
        sway_ = nullptr;
    }
    void SetUp() override {
        PlatformFixture::SetUp();
        if (!sway_) GTEST_SKIP() << "no compositor for this test: " << why_;
        std::string why;
        desktop_ = WaylandDesktop::open((sway_->runtimeDir() / sway_->display()).string(), why);
        ASSERT_TRUE(desktop_) << why;
        // The simulated desktop's answers agree with the compositor's outputs, as the program's.
        std::vector<sim::SimScreen> screens;
        for (const Screen& screen : desktop_->screens())
            screens.push_back(
                {screen.frame, screen.visibleFrame, screen.backingScaleFactor, screen.displayID});
        desktop().setScreens(std::move(screens));
        desktop_->install(appKit());
        hand_ = testing::Hand::open(*sway_);
        ASSERT_TRUE(hand_);
    }
    void TearDown() override {
        hand_.reset();
        desktop_.reset();
        PlatformFixture::TearDown();
    }

    // Whether, within `seconds`, the keyboard is with a surface of ours that is no window's: the
    // ring's catcher.
    bool catcherHoldsKeyboard(double seconds) {
        return waitUntil(
            [&] {
                wl_surface* surface = desktop_->seat().keyboardSurface();
                const auto place = surface ? desktop_->windows().placeOf(surface) : std::nullopt;
                return place && place->window == 0;
            },
            seconds);
    }

    inline static testing::Sway* sway_ = nullptr;
    inline static std::string why_;
    std::unique_ptr<WaylandDesktop> desktop_;
    std::unique_ptr<testing::Hand> hand_;
};

}  // namespace platform::wayland
