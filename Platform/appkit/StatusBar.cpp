#include "Platform/appkit/StatusBar.h"

#include <algorithm>

#include "Platform/appkit/Menu.h"
#include "Platform/runtime/ResetHooks.h"

namespace platform {

namespace {

StatusBarHost*& installedHost() {
    static StatusBarHost* host = nullptr;
    return host;
}

}  // namespace

void StatusBarButton::setAction(std::string selector,
                                std::function<void(StatusBarButton* sender)> perform) {
    selector_ = std::move(selector);
    perform_ = std::move(perform);
}

void StatusBarButton::performClick() {
    if (item_.menu())
        item_.popUpMenu();
    else
        sendAction();
}

void StatusBarButton::mouseUp(EventType type) {
    if (item_.menu())
        item_.popUpMenu();
    else if (sendsOn_ & eventMaskFor(type))
        sendAction();
}

void StatusBarButton::sendAction() {
    if (!perform_) return;
    // A copy: the action may replace the button's action or remove the item.
    auto perform = perform_;
    perform(this);
}

StatusItem::StatusItem(double length, bool withButton) : length_(length) {
    if (withButton) button_ = std::make_unique<StatusBarButton>(*this);
}

void StatusItem::popUpMenu() {
    // Held here: the menu may be detached while it is open.
    std::shared_ptr<Menu> menu = menu_;
    if (!menu) return;
    menu->update();
    if (auto* host = StatusBarHost::installed()) host->showMenu(*this, *menu);
}

StatusBarHost* StatusBarHost::installed() { return installedHost(); }
void StatusBarHost::install(StatusBarHost* host) { installedHost() = host; }

StatusBar& StatusBar::system() {
    static StatusBar& bar = []() -> StatusBar& {
        auto* created = new StatusBar;
        ResetHooks::add("platform.StatusBar", [created] { created->items_.clear(); });
        return *created;
    }();
    return bar;
}

std::shared_ptr<StatusItem> StatusBar::statusItem(double length) {
    auto* host = StatusBarHost::installed();
    auto item = std::make_shared<StatusItem>(length, host ? host->providesButtons() : true);
    items_.push_back(item);
    if (host) host->itemAdded(*item);
    return item;
}

void StatusBar::removeStatusItem(const StatusItem& item) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const auto& held) { return held.get() == &item; });
    if (it == items_.end()) return;
    // Kept alive until the host has heard of it.
    auto removed = *it;
    items_.erase(it);
    if (auto* host = StatusBarHost::installed()) host->itemRemoved(*removed);
}

}  // namespace platform
