#include "Platform/freedesktop/DesktopScreens.h"

namespace platform::freedesktop {

std::vector<Screen> DesktopScreens::screens() const {
    std::lock_guard lock(mutex_);
    return screens_;
}

void DesktopScreens::screens(std::vector<Screen>& out) const {
    std::lock_guard lock(mutex_);
    out.assign(screens_.begin(), screens_.end());
}

bool DesktopScreens::keepScreens(const std::vector<Screen>& screens) {
    std::lock_guard lock(mutex_);
    const bool changed = screens != screens_;
    screens_ = screens;
    return changed;
}

}  // namespace platform::freedesktop
