/*
 * Status items stay with the system status bar, and this host only reads them from there. `click`
 * builds a mouse-up event at the simulated pointer and hands its type to the item's button, while
 * `showMenu` turns a menu into a journal entry without waiting for a choice.
 */
#include "Platform/sim/SimStatusBar.h"

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Menu.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

SimStatusBar::~SimStatusBar() {
    if (installed_ && StatusBarHost::installed() == this) StatusBarHost::install(nullptr);
}

void SimStatusBar::install() {
    installed_ = true;
    StatusBarHost::install(this);
}

const std::vector<std::shared_ptr<StatusItem>>& SimStatusBar::items() const {
    return StatusBar::system().items();
}

void SimStatusBar::click(StatusItem& item, MouseButton button) {
    auto* target = item.button();
    if (!target) return;
    auto& app = Application::shared();
    Event event;
    event.type = button == MouseButton::left ? EventType::leftMouseUp : EventType::rightMouseUp;
    event.location = desktop_.pointer();
    event.timestamp = Clock::shared().uptime();
    // The earlier event is put back after the handler returns, so a click made while another event
    // is being handled does not leave that one replaced.
    auto previous = app.currentEvent();
    app.setCurrentEvent(event);
    target->mouseUp(event.type);
    app.setCurrentEvent(previous);
}

void SimStatusBar::itemAdded(StatusItem& item) {
    if (onItemAdded) onItemAdded(item);
}

void SimStatusBar::showMenu(StatusItem&, Menu& menu) {
    desktop_.journal().record(MenuShown{menu.dump()});
}

}  // namespace platform::sim
