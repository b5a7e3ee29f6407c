/*
 * Puts a status item on the session bus as two objects, one for the icon and one for its menu, and
 * registers it with the desktop's watcher so that a panel can show it. `open` succeeds only if
 * `start` could export both objects, own a name and watch for the watcher; from then on the main
 * run loop calls `process`, which hands each request to a static handler that finds its object in
 * `self`. `sync` and the menu requests compare the item with the icon, layout and row looks last
 * told, and signal what differs. Menu rows go by number on the bus, and those numbers must stay
 * with their rows between calls. Whatever may change or remove the item is queued on the main
 * queue, not run inside a bus handler.
 */
#include "Platform/freedesktop/StatusNotifier.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Platform/appkit/Menu.h"
#include "Platform/appkit/StatusBar.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/runtime/MainQueue.h"

namespace platform::freedesktop {

namespace {

constexpr const char* kNotifierItemPath = "/StatusNotifierItem";
constexpr const char* kNotifierItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kNotifierMenuPath = "/MenuBar";
constexpr const char* kNotifierMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kNotifierWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kNotifierBusDriver = "org.freedesktop.DBus";
// The bus driver's word that the watcher's name has a new owner, or none.
constexpr const char* kNotifierWatcherMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.kde.StatusNotifierWatcher'";
// In microseconds: `start` blocks the main thread for up to three seconds waiting for the
// watcher's answer.
constexpr std::uint64_t kNotifierRegisterTimeout = 3'000'000;
// Both sizes go into the same IconPixmap answer, as two entries of one array, so the panel has a
// choice.
constexpr int kNotifierIconSides[] = {22, 44};

// An empty list of names asks for every property, so it must not be taken as asking for none.
bool statusNotifierWanted(const std::vector<std::string>& wanted, const char* name) {
    return wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end();
}

// Reads a string array at the message's current position. The strings are copied, because the
// pointers sd-bus gives belong to the message. A read of 0 is the end of the array; the container
// must then be left, or the arguments after it cannot be read.
int statusNotifierReadStrings(sd_bus_message* call, std::vector<std::string>& out) {
    int r = sd_bus_message_enter_container(call, 'a', "s");
    if (r < 0) return r;
    const char* s = nullptr;
    while ((r = sd_bus_message_read_basic(call, 's', &s)) > 0) out.emplace_back(s);
    if (r < 0) return r;
    return sd_bus_message_exit_container(call);
}

// Mnemonics are marked with '_' in a menu label; a title's own underscores are doubled.
std::string statusNotifierLabel(const std::string& title) {
    std::string label;
    for (char c : title) {
        if (c == '_') label += '_';
        label += c;
    }
    return label;
}

// Asked twice for one click: when the event arrives, and again when the queued action runs, since
// the row may have been disabled or given a submenu in between.
bool statusNotifierRowRuns(const MenuItem& row) {
    return !row.isSeparatorItem() && row.isEnabled() && !row.submenu();
}

}  // namespace

// Fits the image into the middle of the surface, keeping its proportions and two pixels clear on
// the tighter side. A 36x18 image on a 22x22 surface: side is 18, fit is min(0.5, 1) = 0.5, so it
// is drawn 18x9 at (2, 6.5). The ink colours template images; others keep their own colours.
void drawStatusImage(drawing::GraphicsContext& g, const drawing::Image& image, int width, int height,
                     const drawing::Color& ink) {
    // An image without extent would divide by zero below.
    if (image.size.width <= 0 || image.size.height <= 0) return;
    const double side = std::max(1.0, std::min(width, height) - 4.0);
    const double fit = std::min(side / image.size.width, side / image.size.height);
    const double w = image.size.width * fit, h = image.size.height * fit;
    const Rect at((width - w) / 2, (height - h) / 2, w, h);
    if (image.isTemplate)
        g.drawTemplateImage(image, at, ink);
    else
        g.drawImage(image, at);
}

std::unique_ptr<StatusNotifier> StatusNotifier::open(StatusItem& item, int serial,
                                                     Activate activate, Shown shown) {
    std::unique_ptr<StatusNotifier> made(
        new StatusNotifier(item, std::move(activate), std::move(shown)));
    // A start that fails halfway is undone by the destructor, which copes with members not yet
    // set.
    if (!made->start(serial)) return nullptr;
    return made;
}

StatusNotifier::StatusNotifier(StatusItem& item, Activate activate, Shown shown)
    : item_(item), activate_(std::move(activate)), shown_(std::move(shown)) {}

StatusNotifier::~StatusNotifier() {
    *alive_ = false;
    // The run loop lets go of the descriptor before the bus closes it. After a failed start some
    // slots are still null, which sd-bus accepts. Closing with a flush sends what is still queued.
    if (hasSource_) RunLoop::main().removeFdSource(source_);
    sd_bus_slot_unref(registerSlot_);
    sd_bus_slot_unref(watchSlot_);
    sd_bus_slot_unref(itemSlot_);
    sd_bus_slot_unref(menuSlot_);
    if (bus_) sd_bus_flush_close_unref(bus_);
}

bool StatusNotifier::start(int serial) {
    // Without a bus the pointer is put back to null, so that the destructor has nothing to close.
    if (sd_bus_open_user(&bus_) < 0 || !bus_) {
        bus_ = nullptr;
        return false;
    }
    // Static, because sd-bus goes on using the table itself for as long as the slot lives.
    // Activate, SecondaryActivate and ContextMenu share one handler, so `activate_` gets the
    // position but not which of the three was called.
    static const sd_bus_vtable itemTable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("Category", "s", itemProperty, 0, 0),
        SD_BUS_PROPERTY("Id", "s", itemProperty, 0, 0),
        SD_BUS_PROPERTY("Title", "s", itemProperty, 0, 0),
        SD_BUS_PROPERTY("Status", "s", itemProperty, 0, 0),
        SD_BUS_PROPERTY("WindowId", "i", itemProperty, 0, 0),
        SD_BUS_PROPERTY("IconName", "s", itemProperty, 0, 0),
        SD_BUS_PROPERTY("IconPixmap", "a(iiay)", itemProperty, 0, 0),
        SD_BUS_PROPERTY("ItemIsMenu", "b", itemProperty, 0, 0),
        SD_BUS_PROPERTY("Menu", "o", itemProperty, 0, 0),
        SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", itemProperty, 0, 0),
        SD_BUS_METHOD("Activate", "ii", "", onActivate, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("SecondaryActivate", "ii", "", onActivate, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("ContextMenu", "ii", "", onActivate, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Scroll", "is", "", onScroll, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("NewIcon", "", 0),
        SD_BUS_SIGNAL("NewTitle", "", 0),
        SD_BUS_SIGNAL("NewStatus", "s", 0),
        SD_BUS_SIGNAL("NewToolTip", "", 0),
        SD_BUS_VTABLE_END};
    // sd-bus turns away a call whose arguments do not match the signature given here, so a handler
    // may read them as these types without checking. A signature changed here needs the same
    // change in its handler's reads and in what it appends to the reply.
    static const sd_bus_vtable menuTable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("Version", "u", menuProperty, 0, 0),
        SD_BUS_PROPERTY("TextDirection", "s", menuProperty, 0, 0),
        SD_BUS_PROPERTY("Status", "s", menuProperty, 0, 0),
        SD_BUS_PROPERTY("IconThemePath", "as", menuProperty, 0, 0),
        SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", onGetLayout, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", onGetGroupProperties,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetProperty", "is", "v", onGetProperty, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Event", "isvu", "", onEvent, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", onEventGroup, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("AboutToShow", "i", "b", onAboutToShow, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", onAboutToShowGroup,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
        SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
        SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
        SD_BUS_VTABLE_END};
    // `this` is handed over as the user data that the handlers get back as `self`, so the object
    // must not move while the slots live.
    if (sd_bus_add_object_vtable(bus_, &itemSlot_, kNotifierItemPath, kNotifierItemInterface, itemTable, this) < 0 ||
        sd_bus_add_object_vtable(bus_, &menuSlot_, kNotifierMenuPath, kNotifierMenuInterface, menuTable, this) < 0)
        return false;
    // Process id and serial make the name, such as "org.kde.StatusNotifierItem-4321-2", so that
    // several items of one process and several processes do not collide. Asked for without flags,
    // a name another connection holds is an error, not a place in a queue.
    name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(serial);
    if (sd_bus_request_name(bus_, name_.c_str(), 0) < 0) return false;
    // The state as it is now is the baseline: a later comparison signals only what has changed
    // since. Taking it also gives the menu's rows their first numbers.
    layout_ = layoutSignature();
    looks_ = rowLooks();
    icon_ = iconSignature();
    // Watched before the first registration, so a watcher that starts meanwhile is not missed.
    if (sd_bus_add_match(bus_, &watchSlot_, kNotifierWatcherMatch, onWatcherOwner, this) < 0)
        return false;
    // A failure here does not fail the start: with no watcher running, the item waits with
    // `registered_` false until `onWatcherOwner` hears of one. The field is set directly, not
    // through `setRegistered`, so `shown_` is not called for this first result.
    sd_bus_error error{};
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    registered_ =
        sd_bus_message_new_method_call(bus_, &call, kNotifierWatcher, "/StatusNotifierWatcher",
                                       kNotifierWatcher, "RegisterStatusNotifierItem") >= 0 &&
        sd_bus_message_append(call, "s", name_.c_str()) >= 0 &&
        sd_bus_call(bus_, call, kNotifierRegisterTimeout, &error, &reply) >= 0;
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
    std::weak_ptr<bool> alive = alive_;
    // The callback holds a weak pointer besides `this`, so one that comes after the object is gone
    // does nothing.
    source_ = RunLoop::main().addFdSource(sd_bus_get_fd(bus_), [this, alive] {
        if (alive.lock()) process();
    });
    hasSource_ = true;
    // While it waited for its reply, the blocking call above may have taken other messages off the
    // socket. Those sit in the bus's own queue, where they no longer make the descriptor readable,
    // so they are handled now rather than at the next traffic.
    process();
    return true;
}

// Asynchronous, since it is called from a bus handler and must not hold up the main thread.
// Dropping the slot first cancels an attempt still waiting, so the answer that counts comes from
// the newest watcher.
void StatusNotifier::registerLater() {
    sd_bus_slot_unref(registerSlot_);
    registerSlot_ = nullptr;
    sd_bus_call_method_async(bus_, &registerSlot_, kNotifierWatcher, "/StatusNotifierWatcher",
                             kNotifierWatcher, "RegisterStatusNotifierItem", onRegistered, this,
                             "s", name_.c_str());
}

// Acts on a change only, so repeated reports of the same state reach `shown_` once. The call is
// queued to run outside the bus handler that found the change, and carries the value of that
// change even if `registered_` has moved on by then.
void StatusNotifier::setRegistered(bool on) {
    if (registered_ == on) return;
    registered_ = on;
    std::weak_ptr<bool> alive = alive_;
    MainQueue::async([this, alive, on] {
        if (alive.lock() && shown_) shown_(on);
    });
}

int StatusNotifier::onWatcherOwner(sd_bus_message* signal, void* self, sd_bus_error*) {
    auto& me = *static_cast<StatusNotifier*>(self);
    // Only the bus driver speaks of names' owners.
    const char* sender = sd_bus_message_get_sender(signal);
    if (!sender || std::strcmp(sender, kNotifierBusDriver) != 0) return 0;
    const char* name = nullptr;
    const char* before = nullptr;
    const char* now = nullptr;
    // The signal names the bus name, its old owner and its new one; an empty new owner means that
    // the name is now free.
    if (sd_bus_message_read(signal, "sss", &name, &before, &now) < 0 || !name || !now ||
        std::strcmp(name, kNotifierWatcher) != 0)
        return 0;
    // When one watcher takes over from another in a single step, `registered_` stays true
    // throughout, so a successful registration with the new one does not call `shown_` again.
    if (*now)
        me.registerLater();  // a new watcher knows nothing of the item
    else
        me.setRegistered(false);
    return 0;
}

int StatusNotifier::onRegistered(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto& me = *static_cast<StatusNotifier*>(self);
    // sd-bus holds its own reference to the slot while this handler runs, so it can be released
    // here. A null `registerSlot_` then means that no attempt is waiting.
    sd_bus_slot_unref(me.registerSlot_);
    me.registerSlot_ = nullptr;
    if (!sd_bus_message_is_method_error(reply, nullptr)) me.setRegistered(true);
    return 0;
}

// One call to sd-bus handles at most one message, so it is repeated until it reports nothing left
// (0) or a failure (negative). The flush then sends the replies and signals the handlers queued.
void StatusNotifier::process() {
    while (bus_ && sd_bus_process(bus_, nullptr) > 0) {
    }
    if (bus_) sd_bus_flush(bus_);
}

// Brings the panel up to date with the item. Requests already waiting are answered first; then the
// icon and the menu are compared with what was last told.
void StatusNotifier::sync() {
    process();
    const std::string icon = iconSignature();
    if (icon != icon_) {
        icon_ = icon;
        // The signal carries no picture: it tells the panel to read IconPixmap again, which draws
        // the image afresh.
        sd_bus_emit_signal(bus_, kNotifierItemPath, kNotifierItemInterface, "NewIcon", "");
    }
    layoutMaybeChanged();
    sd_bus_flush(bus_);
}

// ---- The item ---------------------------------------------------------------------------------

std::string StatusNotifier::iconSignature() const {
    // The appearance is part of the signature because a template image is drawn white on dark and
    // black on light: switching between them needs a new icon though the image is the same. Images
    // are told apart by their description, not by their pixels.
    const StatusBarButton* button = item_.button();
    if (!button || !button->image()) return "none";
    return button->image()->description + (systemAppearance().isDark() ? " dark" : " light");
}

// Appends one width, height and bytes entry for each icon size. Without a button or an image the
// array is still opened and closed, since the property's type demands one even when it is empty.
int StatusNotifier::appendIcon(sd_bus_message* reply) const {
    int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
    const StatusBarButton* button = item_.button();
    if (r >= 0 && button && button->image()) {
        const drawing::Color ink =
            systemAppearance().isDark() ? drawing::Color::white(1) : drawing::Color::black;
        for (int side : kNotifierIconSides) {
            drawing::RenderSurface surface(Size(side, side), 1);
            drawStatusImage(surface.context(), *button->image(), side, side, ink);
            // Straight alpha, each pixel A, R, G, B.
            std::vector<std::uint8_t> bytes;
            bytes.reserve(static_cast<std::size_t>(side) * side * 4);
            for (int y = 0; y < side; ++y) {
                // The stride counts bytes and the pointer steps in four-byte pixels, hence the
                // division. Rows are found by stride and not by `side`, as a surface may pad them.
                const std::uint32_t* row = surface.pixels() + static_cast<std::ptrdiff_t>(y) *
                                                                  (surface.stride() / 4);
                for (int x = 0; x < side; ++x) {
                    const std::uint32_t p = row[x];
                    const std::uint32_t a = p >> 24;
                    // The surface's colours are multiplied by their alpha, and this divides it out
                    // again, rounding to nearest. With alpha 128 and a stored 64: (64 * 255 + 64)
                    // / 128 = 128. Alpha 0 would divide by zero and gives 0; a channel larger than
                    // its alpha is held at 255.
                    auto channel = [a](std::uint32_t c) -> std::uint8_t {
                        return a == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
                    };
                    // Pushed byte by byte, so the order is the same whatever the machine's byte
                    // order.
                    bytes.push_back(static_cast<std::uint8_t>(a));
                    bytes.push_back(channel((p >> 16) & 0xFF));
                    bytes.push_back(channel((p >> 8) & 0xFF));
                    bytes.push_back(channel(p & 0xFF));
                }
            }
            if ((r = sd_bus_message_open_container(reply, 'r', "iiay")) < 0 ||
                (r = sd_bus_message_append(reply, "ii", side, side)) < 0 ||
                (r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size())) < 0 ||
                (r = sd_bus_message_close_container(reply)) < 0)
                return r;
        }
    }
    if (r < 0) return r;
    return sd_bus_message_close_container(reply);
}

int StatusNotifier::itemProperty(sd_bus*, const char*, const char*, const char* property,
                                 sd_bus_message* reply, void* self, sd_bus_error*) {
    auto& me = *static_cast<StatusNotifier*>(self);
    // One getter serves the whole table; sd-bus passes the name of the property that was asked
    // for.
    const std::string name = property;
    if (name == "Category") return sd_bus_message_append(reply, "s", "ApplicationStatus");
    if (name == "Id") return sd_bus_message_append(reply, "s", "kestramond");
    if (name == "Title") return sd_bus_message_append(reply, "s", "Kestramond");
    if (name == "Status") return sd_bus_message_append(reply, "s", "Active");
    if (name == "WindowId") return sd_bus_message_append(reply, "i", 0);
    if (name == "IconName") return sd_bus_message_append(reply, "s", "");
    if (name == "IconPixmap") return me.appendIcon(reply);
    // Tells the panel that the item is there for its menu, so that a plain click may open the menu
    // instead of calling Activate.
    if (name == "ItemIsMenu") return sd_bus_message_append(reply, "b", me.item_.menu() != nullptr);
    if (name == "ToolTip")
        return sd_bus_message_append(reply, "(sa(iiay)ss)", "", 0, "Kestramond", "");
    // Menu is the one name in the table not handled above. A property added to the table needs its
    // own line before this one, or it would be answered with an object path.
    return sd_bus_message_append(reply, "o", kNotifierMenuPath);
}

int StatusNotifier::onActivate(sd_bus_message* call, void* self, sd_bus_error*) {
    auto& me = *static_cast<StatusNotifier*>(self);
    std::int32_t x = 0, y = 0;
    const int r = sd_bus_message_read(call, "ii", &x, &y);
    if (r < 0) return r;
    // Run after the answer: what it runs may remove the item, and with it this object.
    std::weak_ptr<bool> alive = me.alive_;
    // `me` is a bare reference, so it is touched only after the weak pointer shows that the object
    // still exists.
    MainQueue::async([&me, alive, x, y] {
        if (alive.lock() && me.activate_) me.activate_(x, y);
    });
    return sd_bus_reply_method_return(call, "");
}

// Scrolling does nothing, but the call is answered so that the panel does not see an error.
int StatusNotifier::onScroll(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "");
}

// ---- The menu ---------------------------------------------------------------------------------

int StatusNotifier::menuProperty(sd_bus*, const char*, const char*, const char* property,
                                 sd_bus_message* reply, void*, sd_bus_error*) {
    const std::string name = property;
    if (name == "Version") return sd_bus_message_append(reply, "u", 3u);
    if (name == "TextDirection") return sd_bus_message_append(reply, "s", "ltr");
    if (name == "Status") return sd_bus_message_append(reply, "s", "normal");
    // The remaining name is IconThemePath; the 0 is the number of strings, an empty list.
    return sd_bus_message_append(reply, "as", 0);
}

// Gives a row the same number for as long as it lives. Rows are looked up by address, and a new
// row can land at the address of a freed one; the weak pointer tells them apart. If row 7 is gone
// and another now lies at its address, 7 is dropped and the newcomer gets the next unused number,
// so a late click on 7 cannot run it.
int StatusNotifier::idOf(const std::shared_ptr<MenuItem>& row) {
    auto found = ids_.find(row.get());
    if (found != ids_.end()) {
        auto known = rows_.find(found->second);
        if (known != rows_.end() && known->second.lock() == row) return found->second;
        rows_.erase(found->second);
    }
    const int id = nextId_++;
    ids_[row.get()] = id;
    rows_[id] = row;
    return id;
}

std::shared_ptr<MenuItem> StatusNotifier::rowWithId(int id) const {
    // Only a row in the menu as it is now: a stale or made-up id finds nothing.
    std::function<std::shared_ptr<MenuItem>(const Menu&)> find =
        [&](const Menu& menu) -> std::shared_ptr<MenuItem> {
        for (const auto& row : menu.items()) {
            // An entry under this address is not proof enough, as it may be left from an earlier
            // row: the number must also lead back to this very row.
            auto known = ids_.find(row.get());
            if (known != ids_.end() && known->second == id) {
                auto kept = rows_.find(id);
                if (kept != rows_.end() && kept->second.lock() == row) return row;
            }
            if (row->submenu())
                if (auto inner = find(*row->submenu())) return inner;
        }
        return nullptr;
    };
    // Number 0 is the menu itself, which has no row. Callers therefore take null with id 0 as the
    // root, and null with any other id as unknown.
    if (id <= 0 || !item_.menu()) return nullptr;
    return find(*item_.menu());
}

// Writes the menu's shape as text, so that two states can be compared at once. Row 1, separator 2
// and row 3 with a submenu holding row 4 give "[1,2-,3[4,],]". Titles, enabling and checks are
// left out: they can change without a new layout and are compared through `rowLooks`. New rows get
// their numbers on the way, and no menu at all gives an empty text.
std::string StatusNotifier::layoutSignature() {
    std::function<void(const Menu&, std::string&)> walk = [&](const Menu& menu, std::string& out) {
        out += '[';
        for (const auto& row : menu.items()) {
            out += std::to_string(idOf(row));
            if (row->isSeparatorItem()) out += '-';
            if (row->submenu()) walk(*row->submenu(), out);
            out += ',';
        }
        out += ']';
    };
    std::string out;
    if (item_.menu()) walk(*item_.menu(), out);
    return out;
}

// What a panel shows of each row, keyed by its number, submenus included. Separators have no look
// to compare.
std::map<int, StatusNotifier::RowLook> StatusNotifier::rowLooks() {
    std::map<int, RowLook> looks;
    std::function<void(const Menu&)> walk = [&](const Menu& menu) {
        for (const auto& row : menu.items()) {
            if (!row->isSeparatorItem())
                looks[idOf(row)] = {row->title(), row->isEnabled(), static_cast<int>(row->state())};
            if (row->submenu()) walk(*row->submenu());
        }
    };
    if (item_.menu()) walk(*item_.menu());
    return looks;
}

// Compares the shape first and the looks only when the shape is the same, so one change does not
// send both signals. True means that something was found to differ, which `aboutToShow` passes on
// to the panel.
bool StatusNotifier::layoutMaybeChanged() {
    const std::string now = layoutSignature();
    if (now == layout_) return propertiesMaybeChanged();
    layout_ = now;
    looks_ = rowLooks();  // the new layout carries them
    // Raised before the signal, so that the signal and the next GetLayout name the same revision.
    // The 0 sent with it is the parent below which the layout changed: the whole menu.
    ++revision_;
    sd_bus_emit_signal(bus_, kNotifierMenuPath, kNotifierMenuInterface, "LayoutUpdated", "ui", revision_, 0);
    return true;
}

bool StatusNotifier::propertiesMaybeChanged() {
    std::map<int, RowLook> now = rowLooks();
    std::vector<int> changed, unchecked;
    for (const auto& [id, look] : now) {
        const auto was = looks_.find(id);
        // A row without an earlier look has nothing to differ from.
        if (was == looks_.end() || was->second == look) continue;
        changed.push_back(id);
        // A check taken off takes its properties along.
        if (was->second.state != static_cast<int>(ControlState::off) &&
            look.state == static_cast<int>(ControlState::off))
            unchecked.push_back(id);
    }
    // The new looks become the baseline, so the next comparison does not report the same change
    // again.
    looks_ = std::move(now);
    if (changed.empty()) return false;
    sd_bus_message* signal = nullptr;
    // `r` carries the first failure through the rest: later steps are skipped and the half-built
    // signal is released unsent.
    int r = sd_bus_message_new_signal(bus_, &signal, kNotifierMenuPath, kNotifierMenuInterface,
                                      "ItemsPropertiesUpdated");
    if (r >= 0) r = sd_bus_message_open_container(signal, 'a', "(ia{sv})");
    for (int id : changed) {
        if (r < 0) break;
        // The empty list of names sends a changed row's properties in full, not just the one that
        // differs.
        if ((r = sd_bus_message_open_container(signal, 'r', "ia{sv}")) < 0 ||
            (r = sd_bus_message_append(signal, "i", id)) < 0 ||
            (r = appendProperties(signal, rowWithId(id), {})) < 0)
            break;
        r = sd_bus_message_close_container(signal);
    }
    if (r >= 0) r = sd_bus_message_close_container(signal);
    // The second array names properties that are gone. A row going from on to off is in both: its
    // label and enabling above, without toggle keys, and the two toggle keys here. Without the
    // second entry the panel could keep the old check mark.
    if (r >= 0) r = sd_bus_message_open_container(signal, 'a', "(ias)");
    for (int id : unchecked) {
        if (r < 0) break;
        if ((r = sd_bus_message_open_container(signal, 'r', "ias")) < 0 ||
            (r = sd_bus_message_append(signal, "i", id)) < 0 ||
            (r = sd_bus_message_append(signal, "as", 2, "toggle-type", "toggle-state")) < 0)
            break;
        r = sd_bus_message_close_container(signal);
    }
    if (r >= 0) r = sd_bus_message_close_container(signal);
    if (r >= 0) sd_bus_send(bus_, signal, nullptr);
    sd_bus_message_unref(signal);
    return true;
}

// Appends a row's properties as a dictionary, limited to the names in `wanted`. A null row is the
// menu's root, which says only that it has children.
int StatusNotifier::appendProperties(sd_bus_message* reply, const std::shared_ptr<MenuItem>& row,
                                     const std::vector<std::string>& wanted) {
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    if (r < 0) return r;
    // Does nothing once `r` is negative, so the calls below need no checks of their own. The value
    // goes through a variable argument list, so its C type must fit `type`: a `const char*` for
    // "s", an int for "b" and "i".
    auto put = [&](const char* key, const char* type, auto value) {
        if (r < 0 || !statusNotifierWanted(wanted, key)) return;
        if ((r = sd_bus_message_open_container(reply, 'e', "sv")) < 0 ||
            (r = sd_bus_message_append(reply, "s", key)) < 0 ||
            (r = sd_bus_message_append(reply, "v", type, value)) < 0)
            return;
        r = sd_bus_message_close_container(reply);
    };
    if (!row) {
        put("children-display", "s", "submenu");
    } else if (row->isSeparatorItem()) {
        put("type", "s", "separator");
    } else {
        // The temporary label lives until `put` returns, by which time sd-bus has copied it into
        // the message.
        put("label", "s", statusNotifierLabel(row->title()).c_str());
        put("enabled", "b", static_cast<int>(row->isEnabled()));
        // Off is told by leaving both toggle keys out, which is why `propertiesMaybeChanged` has
        // to list them as removed. On is sent as 1, and any other state as -1, for neither on nor
        // off.
        if (row->state() != ControlState::off) {
            put("toggle-type", "s", "checkmark");
            put("toggle-state", "i", row->state() == ControlState::on ? 1 : -1);
        }
        if (row->submenu()) put("children-display", "s", "submenu");
    }
    if (r < 0) return r;
    return sd_bus_message_close_container(reply);
}

// Appends a row and the rows below it, calling itself for each child. `depth` is how many levels
// of children to include: 0 gives the row with an empty list, 1 its direct children with empty
// lists, and a negative depth goes all the way down.
int StatusNotifier::appendLayout(sd_bus_message* reply, int id, const std::shared_ptr<MenuItem>& row,
                                 int depth, const std::vector<std::string>& wanted) {
    int r = sd_bus_message_open_container(reply, 'r', "ia{sv}av");
    if (r < 0 || (r = sd_bus_message_append(reply, "i", id)) < 0 ||
        (r = appendProperties(reply, row, wanted)) < 0 ||
        (r = sd_bus_message_open_container(reply, 'a', "v")) < 0)
        return r;
    // Without a row this is the root, whose children are those of the item's own menu.
    const Menu* menu = row ? row->submenu().get() : item_.menu().get();
    if (menu && depth != 0) {
        for (const auto& child : menu->items()) {
            // Each child is wrapped in a variant, because a D-Bus signature cannot contain itself.
            if ((r = sd_bus_message_open_container(reply, 'v', "(ia{sv}av)")) < 0 ||
                (r = appendLayout(reply, idOf(child), child, depth < 0 ? -1 : depth - 1, wanted)) < 0 ||
                (r = sd_bus_message_close_container(reply)) < 0)
                return r;
        }
    }
    // The list of children closes first, then the row around it, in the reverse of the order they
    // were opened.
    if ((r = sd_bus_message_close_container(reply)) < 0) return r;
    return sd_bus_message_close_container(reply);
}

int StatusNotifier::onGetLayout(sd_bus_message* call, void* self, sd_bus_error* error) {
    auto& me = *static_cast<StatusNotifier*>(self);
    std::int32_t parent = 0, depth = -1;
    std::vector<std::string> wanted;
    int r = sd_bus_message_read(call, "ii", &parent, &depth);
    if (r < 0 || (r = statusNotifierReadStrings(call, wanted)) < 0) return r;
    std::shared_ptr<MenuItem> row;
    // An unknown parent is refused, since a null row passed on would be answered with the whole
    // menu.
    if (parent != 0 && !(row = me.rowWithId(parent)))
        return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "No such menu item");
    // What is sent is what the revision names.
    me.layoutMaybeChanged();
    sd_bus_message* reply = nullptr;
    if ((r = sd_bus_message_new_method_return(call, &reply)) < 0) return r;
    if ((r = sd_bus_message_append(reply, "u", me.revision_)) >= 0 &&
        (r = me.appendLayout(reply, parent, row, depth, wanted)) >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    // 1 tells sd-bus that the call is dealt with, the reply having been sent here; a negative
    // value makes sd-bus send an error instead.
    return r < 0 ? r : 1;
}

int StatusNotifier::onGetGroupProperties(sd_bus_message* call, void* self, sd_bus_error*) {
    auto& me = *static_cast<StatusNotifier*>(self);
    const std::int32_t* ids = nullptr;
    std::size_t size = 0;
    std::vector<std::string> wanted;
    int r = sd_bus_message_read_array(call, 'i', reinterpret_cast<const void**>(&ids), &size);
    if (r < 0) return r;
    // `ids` points into the message and `size` counts bytes, so 12 bytes are three numbers.
    std::vector<std::int32_t> asked(ids, ids + size / sizeof(std::int32_t));
    if ((r = statusNotifierReadStrings(call, wanted)) < 0) return r;
    sd_bus_message* reply = nullptr;
    if ((r = sd_bus_message_new_method_return(call, &reply)) < 0) return r;
    r = sd_bus_message_open_container(reply, 'a', "(ia{sv})");
    for (std::int32_t id : asked) {
        if (r < 0) break;
        std::shared_ptr<MenuItem> row = me.rowWithId(id);
        if (id != 0 && !row) continue;  // rows no longer in the menu are left out
        if ((r = sd_bus_message_open_container(reply, 'r', "ia{sv}")) < 0 ||
            (r = sd_bus_message_append(reply, "i", id)) < 0 ||
            (r = me.appendProperties(reply, row, wanted)) < 0)
            break;
        r = sd_bus_message_close_container(reply);
    }
    if (r >= 0 && (r = sd_bus_message_close_container(reply)) >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r < 0 ? r : 1;
}

int StatusNotifier::onGetProperty(sd_bus_message* call, void* self, sd_bus_error* error) {
    auto& me = *static_cast<StatusNotifier*>(self);
    std::int32_t id = 0;
    const char* name = nullptr;
    int r = sd_bus_message_read(call, "is", &id, &name);
    if (r < 0) return r;
    std::shared_ptr<MenuItem> row = me.rowWithId(id);
    if (id != 0 && !row) return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "No such menu item");
    const std::string key = name;
    // The root has no row, so any property asked of id 0 ends in the error below.
    if (key == "label" && row && !row->isSeparatorItem())
        return sd_bus_reply_method_return(call, "v", "s", statusNotifierLabel(row->title()).c_str());
    if (key == "enabled" && row) return sd_bus_reply_method_return(call, "v", "b", static_cast<int>(row->isEnabled()));
    if (key == "type" && row && row->isSeparatorItem())
        return sd_bus_reply_method_return(call, "v", "s", "separator");
    return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "No such property");
}

// Handles one event from the panel. The result says whether the id is known, not whether something
// ran.
bool StatusNotifier::event(int id, const std::string& what) {
    std::shared_ptr<MenuItem> row = rowWithId(id);
    if (id != 0 && !row) return false;
    // Events such as hovering or opening, and clicks on rows that cannot run, are accepted and do
    // nothing.
    if (what != "clicked" || !row || !statusNotifierRowRuns(*row)) return true;
    // Run after the answer: what it runs may change the menu or remove the item.
    std::weak_ptr<MenuItem> weak = row;
    // Holds the row weakly: one freed before its turn is skipped. Nothing of this object is
    // captured, so the action can run even if the notifier has gone by then.
    MainQueue::async([weak] {
        if (auto kept = weak.lock())
            if (statusNotifierRowRuns(*kept)) kept->performAction();
    });
    return true;
}

int StatusNotifier::onEvent(sd_bus_message* call, void* self, sd_bus_error* error) {
    auto& me = *static_cast<StatusNotifier*>(self);
    std::int32_t id = 0;
    const char* what = nullptr;
    // The event's data and timestamp, the last two arguments, are not needed and stay unread.
    int r = sd_bus_message_read(call, "is", &id, &what);
    if (r < 0) return r;
    if (!me.event(id, what)) return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "No such menu item");
    return sd_bus_reply_method_return(call, "");
}

int StatusNotifier::onEventGroup(sd_bus_message* call, void* self, sd_bus_error* error) {
    auto& me = *static_cast<StatusNotifier*>(self);
    std::vector<std::int32_t> unknown;
    std::size_t events = 0;
    int r = sd_bus_message_enter_container(call, 'a', "(isvu)");
    // Entering gives 1 for another event and 0 at the end of the array, so the loop ends normally
    // with `r` at 0 and on a failure with it negative.
    while (r >= 0 && (r = sd_bus_message_enter_container(call, 'r', "isvu")) > 0) {
        std::int32_t id = 0;
        const char* what = nullptr;
        // The two unused fields must be skipped, because sd-bus refuses to leave a struct that is
        // not read to its end.
        if ((r = sd_bus_message_read(call, "is", &id, &what)) < 0 ||
            (r = sd_bus_message_skip(call, "vu")) < 0 ||
            (r = sd_bus_message_exit_container(call)) < 0)
            break;
        ++events;
        if (!me.event(id, what)) unknown.push_back(id);
    }
    if (r < 0) return r;
    if ((r = sd_bus_message_exit_container(call)) < 0) return r;
    // The call fails only when not one of its ids was known. With events for 5, which exists, and
    // 9, which is gone, 5 is handled and the reply lists 9. An empty group gets an empty list.
    if (events > 0 && unknown.size() == events)
        return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "No such menu item");
    sd_bus_message* reply = nullptr;
    if ((r = sd_bus_message_new_method_return(call, &reply)) < 0) return r;
    if ((r = sd_bus_message_append_array(reply, 'i', unknown.data(),
                                         unknown.size() * sizeof(std::int32_t))) >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r < 0 ? r : 1;
}

bool StatusNotifier::aboutToShow(int id) {
    // The menu (or submenu) is brought up to date as it opens; the panel reads it again when
    // that changed it.
    Menu* menu = nullptr;
    if (id == 0) {
        menu = item_.menu().get();
    } else if (auto row = rowWithId(id)) {
        menu = row->submenu().get();
    }
    // Updated before the comparison, so that what the update changes is signalled and reported by
    // this same call. A row without a submenu skips the update but is still followed by the
    // comparison.
    if (menu) menu->update();
    return layoutMaybeChanged();
}

int StatusNotifier::onAboutToShow(sd_bus_message* call, void* self, sd_bus_error* error) {
    auto& me = *static_cast<StatusNotifier*>(self);
    std::int32_t id = 0;
    int r = sd_bus_message_read(call, "i", &id);
    if (r < 0) return r;
    // Checked here because `aboutToShow` itself does not tell an unknown id from a row without a
    // submenu.
    if (id != 0 && !me.rowWithId(id))
        return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "No such menu item");
    return sd_bus_reply_method_return(call, "b", static_cast<int>(me.aboutToShow(id)));
}

int StatusNotifier::onAboutToShowGroup(sd_bus_message* call, void* self, sd_bus_error*) {
    auto& me = *static_cast<StatusNotifier*>(self);
    const std::int32_t* ids = nullptr;
    std::size_t size = 0;
    int r = sd_bus_message_read_array(call, 'i', reinterpret_cast<const void**>(&ids), &size);
    if (r < 0) return r;
    std::vector<std::int32_t> asked(ids, ids + size / sizeof(std::int32_t)), updated, unknown;
    // Each id is looked up at its own turn, as the update for an earlier one may have removed its
    // row. Each comparison starts from the one before: if the update for 0 changes the menu and
    // the one for 4 changes nothing more, only 0 is listed as updated.
    for (std::int32_t id : asked) {
        if (id != 0 && !me.rowWithId(id))
            unknown.push_back(id);
        else if (me.aboutToShow(id))
            updated.push_back(id);
    }
    sd_bus_message* reply = nullptr;
    if ((r = sd_bus_message_new_method_return(call, &reply)) < 0) return r;
    // The reply has two arrays, updated and then unknown ids; both are appended even when empty,
    // as the method's signature requires.
    if ((r = sd_bus_message_append_array(reply, 'i', updated.data(),
                                         updated.size() * sizeof(std::int32_t))) >= 0 &&
        (r = sd_bus_message_append_array(reply, 'i', unknown.data(),
                                         unknown.size() * sizeof(std::int32_t))) >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r < 0 ? r : 1;
}

}  // namespace platform::freedesktop
