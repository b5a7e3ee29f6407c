#include "Platform/sim/SimCursorControl.h"

#include "Platform/sim/Desktop.h"

namespace platform::sim {

SimCursorControl::~SimCursorControl() {
    if (installed_ && CursorControl::installed() == this) CursorControl::install(nullptr);
}

void SimCursorControl::install() {
    installed_ = true;
    CursorControl::install(this);
}

std::optional<std::vector<std::uint32_t>> SimCursorControl::activeDisplays() const {
    if (displayListFails) return std::nullopt;
    std::vector<std::uint32_t> ids;
    std::uint32_t place = 0;
    for (const SimScreen& screen : desktop_.screens()) {
        ++place;
        ids.push_back(screen.displayID ? screen.displayID : place);
    }
    if (ids.empty()) return std::nullopt;
    return ids;
}

std::uint32_t SimCursorControl::mainDisplay() const {
    if (desktop_.screens().empty()) return 1;
    const std::uint32_t id = desktop_.screens().front().displayID;
    return id ? id : 1;
}

void SimCursorControl::hideCursor(std::uint32_t display) {
    ++hides_[display];
    desktop_.journal().record(CursorCalled{CursorCalled::Call::hide, display});
}

void SimCursorControl::showCursor(std::uint32_t display) {
    auto it = hides_.find(display);
    if (it == hides_.end() || it->second == 0)
        ++unmatchedShows_;
    else
        --it->second;
    desktop_.journal().record(CursorCalled{CursorCalled::Call::show, display});
}

std::optional<CursorControl::PropertyResult> SimCursorControl::setsCursorInBackground() {
    if (privateCallsMissing) return std::nullopt;
    ++propertySets_;
    return PropertyResult{0x1d03, 0};
}

int SimCursorControl::hidesOn(std::uint32_t display) const {
    auto it = hides_.find(display);
    return it == hides_.end() ? 0 : it->second;
}

int SimCursorControl::hidesInForce() const {
    int n = 0;
    for (const auto& [display, count] : hides_) n += count;
    return n;
}

}  // namespace platform::sim
