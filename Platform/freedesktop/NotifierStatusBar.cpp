/*
 * Puts the status bar's items on a panel reached over the session bus. install() makes this object
 * the status bar's host and adopts the items already there. After that, added and removed items
 * become entries that pair an item with its notifier, and a run loop observer lets the notifiers
 * sync before the loop waits. An activation by the panel comes back through a callback and is
 * replayed on the item's button as a mouse-up.
 */
#include "Platform/freedesktop/NotifierStatusBar.h"

#include <algorithm>

#include "Platform/appkit/Application.h"
#include "Platform/foundation/Console.h"
#include "Platform/freedesktop/StatusNotifier.h"
#include "Platform/input/Event.h"
#include "Platform/runtime/Clock.h"

namespace platform::freedesktop {

namespace {
// After the view kit's updates, as the desktops' own commits run.
constexpr int kNotifierSyncOrder = 2'000'100;
}  // namespace

// The notifier is null where it could not be opened, so users of an entry test it first. The item
// is not owned: a stale entry would make a new item at the same address look already added.
struct NotifierStatusBar::Entry {
    StatusItem* item = nullptr;
    std::unique_ptr<StatusNotifier> notifier;
};

// Defaulted here because the header only declares Entry, and the vector of unique pointers needs
// its definition.
NotifierStatusBar::NotifierStatusBar() = default;

// alive_ is the last member declared, so it goes before entries_, and a callback run while the
// notifiers are destroyed finds it expired. The previous host returns only if this one is still
// installed, which leaves a later host in place.
NotifierStatusBar::~NotifierStatusBar() {
    *alive_ = false;
    if (!installed_) return;
    RunLoop::main().removeObserver(observer_);
    if (StatusBarHost::installed() == this) StatusBarHost::install(previous_);
}

void NotifierStatusBar::install() {
    previous_ = StatusBarHost::installed();
    StatusBarHost::install(this);
    installed_ = true;
    observer_ = RunLoop::main().addBeforeWaitingObserver(kNotifierSyncOrder, [this] { sync(); });
    // Items made before the switch were announced to the former host, so they are added here by
    // hand.
    for (const auto& item : StatusBar::system().items()) itemAdded(*item);
}

void NotifierStatusBar::sync() {
    for (auto& entry : entries_)
        if (entry->notifier) entry->notifier->sync();
}

const NotifierStatusBar::Entry* NotifierStatusBar::find(const StatusItem& item) const {
    for (const auto& entry : entries_)
        if (entry->item == &item) return entry.get();
    return nullptr;
}

std::optional<std::string> NotifierStatusBar::busName(const StatusItem& item) const {
    const Entry* entry = find(item);
    if (!entry || !entry->notifier) return std::nullopt;
    return entry->notifier->busName();
}

bool NotifierStatusBar::shown(const StatusItem& item) const {
    const Entry* entry = find(item);
    return entry && entry->notifier && entry->notifier->registered();
}

void NotifierStatusBar::itemAdded(StatusItem& item) {
    if (find(item)) return;
    auto entry = std::make_unique<Entry>();
    entry->item = &item;
    StatusItem* at = &item;
    std::weak_ptr<bool> alive = alive_;
    // Until the entry is stored below, find() does not know the item, so an activation arriving
    // during this call is dropped.
    entry->notifier = StatusNotifier::open(
        item, ++serial_,
        [this, alive, at](int x, int y) {
            // find() compares addresses without reading the item, so the pointer may be checked
            // after the item is gone.
            if (!alive.expired() && find(*at)) activate(*at, x, y);
        },
        [alive](bool shown) {
            if (alive.expired() || shown) return;
            Console::write(
                "Kestramond: The status notifier watcher went away; the status item waits for "
                "the next one.");
        });
    if (!entry->notifier && !toldNoBus_) {
        Console::write("Kestramond: The session bus cannot be reached; the status item is not shown.");
        toldNoBus_ = true;
    }
    // Stored even without a notifier, so a repeated itemAdded for this item does not try the bus
    // again.
    entries_.push_back(std::move(entry));
}

void NotifierStatusBar::itemRemoved(StatusItem& item) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const auto& entry) { return entry->item == &item; }),
                   entries_.end());
}

void NotifierStatusBar::showMenu(StatusItem&, Menu&) {
    // The panel reads the same menu through dbusmenu and shows it at its own icon.
}

void NotifierStatusBar::activate(StatusItem& item, int x, int y) {
    StatusBarButton* button = item.button();
    if (!button) return;
    Event up;
    up.type = EventType::leftMouseUp;
    up.location = Point(x, y);
    up.timestamp = Clock::shared().uptime();
    auto& app = Application::shared();
    // The button's action may look at the application's current event, so that is swapped for the
    // call and then put back.
    const auto before = app.currentEvent();
    app.setCurrentEvent(up);
    button->mouseUp(up.type);
    app.setCurrentEvent(before);
}

}  // namespace platform::freedesktop
