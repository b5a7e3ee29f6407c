#pragma once

// The status items on an X server: each is an icon in the panel's system tray (the XEmbed
// system tray protocol: a dock request to the owner of `_NET_SYSTEM_TRAY_S<n>`), asking for a
// square of the tray's icon size (`_NET_SYSTEM_TRAY_ICON_SIZE` where it publishes one, else the
// height of the slot the tray gives it) in its size hints, drawn at the size the tray gives it, its template image over the tray's own background in the tray's
// foreground colour where the tray publishes one (`_NET_SYSTEM_TRAY_COLORS`), else white on a dark
// tray and black on a light one. A click on the icon is the button's mouse-up, with the
// application's current event set to it. A status menu opens as the program's own popup window at
// the icon: check marks, separators, disabled rows and submenus, the pointer and the keyboard
// (arrows, Return, Escape) as a menu takes them; a choice closes it and sends the item's action.
// While a menu is open it holds the keyboard and the pointer: a click elsewhere closes it. A tray
// that goes away takes the icons along (an open menu closes); a tray that comes later gets them.
// Where the session bus has a status notifier watcher that takes an item, the item is shown
// through it instead (`StatusNotifier`), its menu with it; the panel's activation opens the same
// popup at the point it names. A watcher that starts later takes the items out of the tray; when
// it goes away they go back to the tray (an open menu closes), saying so once. With neither a
// watcher nor a tray the program says so once on the console, and once when there is no session
// bus. Main thread only.

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/StatusBar.h"
#include "Platform/geometry/Rect.h"
#include "Platform/input/Event.h"

namespace platform {
class Menu;
class MenuItem;
}  // namespace platform

namespace platform::x11 {

class Connection;
class SharedState;
class SharedPicture;

class X11StatusBar final : public StatusBarHost {
public:
    X11StatusBar(Connection& connection, std::shared_ptr<SharedState> shared);
    ~X11StatusBar() override;
    X11StatusBar(const X11StatusBar&) = delete;
    X11StatusBar& operator=(const X11StatusBar&) = delete;

    // Puts it in place of the status bar's host (the items already there come along); the
    // destructor puts the one before back.
    void install();
    // Takes an event of the main connection that is for the icons, the menus or the tray;
    // false for any other.
    bool handle(const xcb_generic_event_t& event);
    // Draws what changed.
    void sync();

    // The icon window of `item`; none while it has none.
    std::optional<xcb_window_t> iconWindow(const StatusItem& item) const;
    // Whether the icon is in a tray now.
    bool docked(const StatusItem& item) const;
    // The session bus name the item is shown under; none while no watcher shows it.
    std::optional<std::string> busName(const StatusItem& item) const;
    // The popup windows of the open menu, outermost first; empty while none is open.
    std::vector<xcb_window_t> menuWindows() const;
    // The titles of the rows the open menu's outermost popup draws, top first ("---" for a
    // separator); empty while none is open.
    std::vector<std::string> menuRows() const;
    // Closes an open menu without a choice.
    void closeMenu();

    // StatusBarHost
    void itemAdded(StatusItem& item) override;
    void itemRemoved(StatusItem& item) override;
    void showMenu(StatusItem& item, Menu& menu) override;

private:
    struct Icon;
    struct Level;

    void findTray();
    // The tray's foreground colour and icon size, as it publishes them now.
    void readTrayColors();
    void readTrayIconSize();
    // Asks the tray for a square icon of `side` pixels (before docking, or again once docked).
    void askSize(Icon& icon, int side);
    void dock(Icon& icon);
    // Out of the tray: a watcher shows the item now.
    void undock(Icon& icon);
    // A watcher took the item, or the one that showed it went away.
    void watcherShows(Icon& icon, bool shown);
    bool onBus(const Icon& icon) const;
    // The user's (or the panel's) click on the icon, at a point of the root window.
    void click(Icon& icon, EventType type, Point root);
    void trayGone();
    void drawIcon(Icon& icon);
    void openLevel(std::vector<std::shared_ptr<MenuItem>> items, Point rootTopLeft, bool below,
                   double leftOf = -1);
    void drawLevel(Level& level);
    void hover(std::size_t depth, int row);
    void choose(std::size_t depth, int row);
    void closeFrom(std::size_t depth);
    bool menuEvent(const xcb_generic_event_t& event);
    int rowAt(const Level& level, Point local) const;
    // Moves the level's lit row to the next usable one in `direction` (wrapping).
    void step(Level& level, int direction);

    Connection& connection_;
    std::shared_ptr<SharedState> shared_;
    StatusBarHost* previous_ = nullptr;
    bool installed_ = false;
    xcb_atom_t traySelection_ = 0;
    xcb_window_t tray_ = 0;
    std::optional<std::uint32_t> trayForeground_;  // 0xRRGGBB
    std::optional<int> trayIconSide_;              // `_NET_SYSTEM_TRAY_ICON_SIZE`
    std::optional<int> trayHeight_;                // the height of a slot it gave an icon
    bool toldNoTray_ = false;
    bool toldNoBus_ = false;
    bool swallowRelease_ = false;
    int busSerial_ = 0;
    std::vector<std::unique_ptr<Icon>> icons_;
    std::vector<std::unique_ptr<Level>> levels_;
};

}  // namespace platform::x11
