#pragma once

// The status items on a desktop whose panel takes them only from the session bus (a Wayland
// bar such as waybar, which hosts StatusNotifierItems and has no XEmbed tray): each item is a
// `StatusNotifier`, re-registered whenever a watcher takes the watcher's name. The panel draws
// the icon and shows the item's menu itself (it reads it through dbusmenu and clicks its rows
// there); its activation is the button's left mouse-up, with the application's current event
// set to it. A menu the program asks to show has no place of its own here: the panel's is that
// menu. Without a session bus the program says so once on the console; a watcher that goes away
// is said once too, and the next one that comes takes the items again. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/StatusBar.h"
#include "Platform/runtime/RunLoop.h"

namespace platform::freedesktop {

class StatusNotifier;

class NotifierStatusBar final : public StatusBarHost {
public:
    NotifierStatusBar();
    ~NotifierStatusBar() override;
    NotifierStatusBar(const NotifierStatusBar&) = delete;
    NotifierStatusBar& operator=(const NotifierStatusBar&) = delete;

    // Puts it in place of the status bar's host (the items already there come along) and tells
    // the panel what changed before each wait of the main run loop; the destructor puts the one
    // before back.
    void install();
    // Answers what came from the bus and tells the panel what changed (icons, menus).
    void sync();

    // The session bus name `item` is exported under; none without a bus.
    std::optional<std::string> busName(const StatusItem& item) const;
    // Whether a watcher shows `item` now.
    bool shown(const StatusItem& item) const;

    // StatusBarHost
    void itemAdded(StatusItem& item) override;
    void itemRemoved(StatusItem& item) override;
    void showMenu(StatusItem& item, Menu& menu) override;

private:
    struct Entry;
    const Entry* find(const StatusItem& item) const;
    void activate(StatusItem& item, int x, int y);

    StatusBarHost* previous_ = nullptr;
    bool installed_ = false;
    bool toldNoBus_ = false;
    int serial_ = 0;
    RunLoop::Id observer_ = 0;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::freedesktop
