#pragma once

// A status item shown by the desktop's panel through the session bus: the item
// (`org.kde.StatusNotifierItem` at "/StatusNotifierItem", under a bus name of its own) and its
// menu (`com.canonical.dbusmenu` at "/MenuBar"), registered with the panel's
// `org.kde.StatusNotifierWatcher`, and again whenever a watcher takes the watcher's name (a panel
// that starts later, or restarts); the item says when a watcher shows it and when none does any
// more. The icon is sent as ARGB32 pixels in network byte order, a template image inked light on
// a dark desktop and dark on a light one. A click in the panel's menu runs the item on the next
// turn of the main loop; only the items of the current menu are taken. The menu's layout
// revision moves, and the panel is told, when rows come, go or move; a row whose label, state or
// check alone changed is told as that row's new properties. Main thread only.

#include <systemd/sd-bus.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Image.h"
#include "Platform/runtime/RunLoop.h"


namespace platform {
class Menu;
class MenuItem;
class StatusItem;
namespace drawing {
class GraphicsContext;
}
}  // namespace platform

namespace platform::freedesktop {

// Draws a status item's image fitted into `width`×`height` pixels with a 2-pixel margin; a
// template image in `ink`.
void drawStatusImage(drawing::GraphicsContext& g, const drawing::Image& image, int width, int height,
                     const drawing::Color& ink);

class StatusNotifier {
public:
    // The panel's activation of the item, at a point on the screen (root pixels).
    using Activate = std::function<void(int x, int y)>;
    // A watcher took the item (true), or the one that showed it went away (false); on a later
    // turn of the main loop than the bus message that said so.
    using Shown = std::function<void(bool shown)>;

    // Exports `item` on the session bus under a name numbered `serial` and registers it with the
    // watcher, if one is there; none when there is no session bus.
    static std::unique_ptr<StatusNotifier> open(StatusItem& item, int serial, Activate activate,
                                                Shown shown);
    ~StatusNotifier();
    StatusNotifier(const StatusNotifier&) = delete;
    StatusNotifier& operator=(const StatusNotifier&) = delete;

    const std::string& busName() const { return name_; }
    // Whether a watcher shows the item now.
    bool registered() const { return registered_; }
    // Answers what came from the bus and tells the panel what changed (icon, menu).
    void sync();

private:
    StatusNotifier(StatusItem& item, Activate activate, Shown shown);
    bool start(int serial);
    void process();
    // Asks the watcher that owns the name now to show the item; the answer comes later.
    void registerLater();
    void setRegistered(bool on);
    static int onWatcherOwner(sd_bus_message* signal, void* self, sd_bus_error* error);
    static int onRegistered(sd_bus_message* reply, void* self, sd_bus_error* error);

    // The menu's rows: ids kept for the life of a row, 0 the menu itself.
    int idOf(const std::shared_ptr<MenuItem>& row);
    std::shared_ptr<MenuItem> rowWithId(int id) const;
    // A row's properties as the panel reads them.
    struct RowLook {
        std::string label;
        bool enabled = true;
        int state = 0;
        bool operator==(const RowLook&) const = default;
    };
    // The menu's rows by id, separators and submenus, nested: what a new layout revision names.
    std::string layoutSignature();
    std::map<int, RowLook> rowLooks();
    // Tells the panel what changed since it was last told: a new layout, or rows' new
    // properties. Answers whether anything changed.
    bool layoutMaybeChanged();
    bool propertiesMaybeChanged();
    int appendLayout(sd_bus_message* reply, int id, const std::shared_ptr<MenuItem>& row, int depth,
                     const std::vector<std::string>& wanted);
    int appendProperties(sd_bus_message* reply, const std::shared_ptr<MenuItem>& row,
                         const std::vector<std::string>& wanted);
    int appendIcon(sd_bus_message* reply) const;
    std::string iconSignature() const;

    static int itemProperty(sd_bus*, const char*, const char*, const char* property,
                            sd_bus_message* reply, void* self, sd_bus_error*);
    static int menuProperty(sd_bus*, const char*, const char*, const char* property,
                            sd_bus_message* reply, void* self, sd_bus_error*);
    static int onActivate(sd_bus_message* call, void* self, sd_bus_error* error);
    static int onScroll(sd_bus_message* call, void* self, sd_bus_error* error);
    static int onGetLayout(sd_bus_message* call, void* self, sd_bus_error* error);
    static int onGetGroupProperties(sd_bus_message* call, void* self, sd_bus_error* error);
    static int onGetProperty(sd_bus_message* call, void* self, sd_bus_error* error);
    static int onEvent(sd_bus_message* call, void* self, sd_bus_error* error);
    static int onEventGroup(sd_bus_message* call, void* self, sd_bus_error* error);
    static int onAboutToShow(sd_bus_message* call, void* self, sd_bus_error* error);
    static int onAboutToShowGroup(sd_bus_message* call, void* self, sd_bus_error* error);
    // Runs the row `id` on the next turn for a "clicked" event; false for an id not in the menu.
    bool event(int id, const std::string& what);
    bool aboutToShow(int id);

    StatusItem& item_;
    Activate activate_;
    Shown shown_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* itemSlot_ = nullptr;
    sd_bus_slot* menuSlot_ = nullptr;
    sd_bus_slot* watchSlot_ = nullptr;
    sd_bus_slot* registerSlot_ = nullptr;
    bool registered_ = false;
    RunLoop::Id source_ = 0;
    bool hasSource_ = false;
    std::string name_;
    std::uint32_t revision_ = 1;
    std::string layout_;
    std::map<int, RowLook> looks_;
    std::string icon_;
    std::map<const MenuItem*, int> ids_;
    std::map<int, std::weak_ptr<MenuItem>> rows_;
    int nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::freedesktop
