#pragma once

// The screens a real Linux desktop backend (X11, Wayland) last read, answered from any thread:
// both keep them here as they read them, and stand in as the screen source with them.

#include <mutex>
#include <vector>

#include "Platform/appkit/Screen.h"

namespace platform::freedesktop {

class DesktopScreens : public ScreenSource {
public:
    std::vector<Screen> screens() const override;
    void screens(std::vector<Screen>& out) const override;

protected:
    // Keeps `screens`; whether they differ from those kept before.
    bool keepScreens(const std::vector<Screen>& screens);

private:
    mutable std::mutex mutex_;
    std::vector<Screen> screens_;  // guarded by `mutex_`
};

}  // namespace platform::freedesktop
