/*
 * Shows status items as icons and opens their menus as plain X windows. An item is offered to the
 * session bus through its notifier; while that is not registered, dock() asks the system tray to
 * take the icon's window, and the tray's answers arrive later as events in handle(). Those events
 * update the docked, viewable, size and dirty state, from which sync() draws what has changed.
 * Menus are a stack of levels under one pointer and keyboard grab, and while one is open handle()
 * offers events to menuEvent() before the icons.
 */
#include "Platform/x11/X11StatusBar.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Menu.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/foundation/Console.h"
#include "Platform/freedesktop/StatusNotifier.h"
#include "Platform/freedesktop/XkbKeys.h"
#include "Platform/runtime/Clock.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11SharedPicture.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

using freedesktop::StatusNotifier;
using freedesktop::XkbKeys;
using freedesktop::drawStatusImage;

namespace {

// The side an icon window is created with, and what dock() asks for when the tray has given
// neither an icon size nor a height. openLevel() also takes it as the icon height to clear when a
// menu opens upwards.
constexpr int kTrayDefaultSide = 24;
// The icon sizes a tray's answers are believed within.
constexpr int kTraySmallestSide = 8, kTrayLargestSide = 256;
constexpr double kMenuRow = 22;
constexpr double kMenuSeparator = 9;
constexpr double kMenuPad = 4;
constexpr double kMenuFontSize = 13;
constexpr std::uint32_t kTrayRequestDock = 0;
// The virtual key codes a menu reads.
constexpr std::uint16_t kMenuReturn = 36, kMenuEnter = 76, kMenuEscape = 53, kMenuLeft = 123,
                        kMenuRight = 124, kMenuDown = 125, kMenuUp = 126;

// Rows that can be lit, stepped to and chosen. The pointer can still hover over the others, which
// then stay unlit.
bool menuRowUsable(const MenuItem& item) {
    return !item.isSeparatorItem() && item.isEnabled();
}

drawing::Font menuFont() {
    return drawing::Font::system(kMenuFontSize);
}

}  // namespace

// One status item's tray window and drawing state. The callbacks made in itemAdded() hold its
// address, so it lives behind a unique_ptr and does not move when icons_ grows. The window and the
// graphics context are freed by itemRemoved() or the destructor of the status bar, not by this
// struct.
struct X11StatusBar::Icon {
    // Not owned. Drawing and clicks go through it, so itemRemoved() has to come before the item is
    // destroyed.
    StatusItem* item = nullptr;
    xcb_window_t id = 0;
    xcb_gcontext_t gc = 0;
    int width = kTrayDefaultSide, height = kTrayDefaultSide;
    // The square size asked of the tray (the icon window's size hints).
    int asked = 0;
    // Set once the tray has reparented the window, not when it is asked to.
    bool docked = false;
    // Mapped while docked. drawIcon() reads the window's pixels back, which X refuses for a window
    // that is not viewable.
    bool viewable = false;
    bool dirty = true;
    std::string drawn;  // what the image was when last drawn
    std::unique_ptr<SharedPicture> picture;
    // On the session bus instead of a tray, and where the panel last activated it.
    std::unique_ptr<StatusNotifier> notifier;
    std::optional<Point> activatedAt;
};

// One open menu or submenu. Items and rows run in parallel, so one index serves both, and hovered
// too, where -1 means no row. closeFrom() frees the window and the graphics context.
struct X11StatusBar::Level {
    // Shared, so the items shown here stay alive even if the menu drops them meanwhile.
    std::vector<std::shared_ptr<MenuItem>> items;
    std::vector<Rect> rows;  // local, y down
    xcb_window_t id = 0;
    xcb_gcontext_t gc = 0;
    // Where the window was placed, in root coordinates. Hit tests use this instead of asking the
    // server.
    Rect root;
    int hovered = -1;
    bool dirty = true;
    std::unique_ptr<SharedPicture> picture;
};

X11StatusBar::X11StatusBar(Connection& connection, std::shared_ptr<SharedState> shared)
    : connection_(connection), shared_(std::move(shared)) {
    // Each screen has a selection of its own, whose owner is the tray: screen 0 gives
    // _NET_SYSTEM_TRAY_S0.
    traySelection_ =
        connection_.atom("_NET_SYSTEM_TRAY_S" + std::to_string(connection_.screenNumber()));
    for (const char* name : {"MANAGER", "_NET_SYSTEM_TRAY_OPCODE", "_XEMBED_INFO", "_XEMBED",
                             "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                             "_NET_SYSTEM_TRAY_COLORS", "_NET_SYSTEM_TRAY_ICON_SIZE"})
        connection_.atom(name);
}

// The previous host comes back only if this one is still the installed one, so a host installed
// later stays in place. On a broken connection no requests are made, as the server drops a
// client's windows when the connection ends.
X11StatusBar::~X11StatusBar() {
    if (installed_ && StatusBarHost::installed() == this) StatusBarHost::install(previous_);
    if (connection_.broken()) return;
    closeFrom(0);
    for (auto& icon : icons_) {
        xcb_free_gc(connection_.raw(), icon->gc);
        xcb_destroy_window(connection_.raw(), icon->id);
    }
    connection_.flush();
}

// The old host is noted before it is replaced, for the destructor to put back. The tray is looked
// up before the existing items are added, because dock() sends nothing while tray_ is 0.
void X11StatusBar::install() {
    previous_ = StatusBarHost::installed();
    StatusBarHost::install(this);
    installed_ = true;
    findTray();
    for (const auto& item : StatusBar::system().items()) itemAdded(*item);
}

// Forgets the earlier tray's window and height, then asks who owns the selection. With no owner or
// no reply tray_ stays 0, which the other methods take to mean that there is no tray.
void X11StatusBar::findTray() {
    xcb_connection_t* raw = connection_.raw();
    tray_ = 0;
    trayHeight_.reset();
    if (!traySelection_) return;
    Reply<xcb_get_selection_owner_reply_t> owner(replyWithin<xcb_get_selection_owner_reply_t>(
        raw, xcb_get_selection_owner(raw, traySelection_)));
    if (!owner || owner->owner == XCB_NONE) return;
    tray_ = owner->owner;
    // Its end is the tray's going away; its properties bring its colours.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Events are selected before the properties are read, so a change made right after the reading
    // is still reported.
    xcb_change_window_attributes(raw, tray_, XCB_CW_EVENT_MASK, &events);
    readTrayColors();
    readTrayIconSize();
}

// Leaves trayIconSide_ empty unless the property is a 32-bit number from 8 to 256. A side of 0 or
// 1000 is ignored, and dock() falls back to the tray's height or the default.
void X11StatusBar::readTrayIconSize() {
    trayIconSide_.reset();
    if (!tray_) return;
    xcb_connection_t* raw = connection_.raw();
    Reply<xcb_get_property_reply_t> size(replyWithin<xcb_get_property_reply_t>(
        raw, xcb_get_property(raw, 0, tray_, connection_.atom("_NET_SYSTEM_TRAY_ICON_SIZE"),
                              XCB_ATOM_CARDINAL, 0, 1)));
    if (!size || size->format != 32 || xcb_get_property_value_length(size.get()) < 4) return;
    const auto side = *static_cast<const std::uint32_t*>(xcb_get_property_value(size.get()));
    if (side >= kTraySmallestSide && side <= kTrayLargestSide) trayIconSide_ = static_cast<int>(side);
}

// Remembering the last side makes a repeated ask free. It also ends the exchange with a tray that
// answers with a size other than the one asked for, since the ConfigureNotify case in handle()
// calls this again.
void X11StatusBar::askSize(Icon& icon, int side) {
    if (icon.asked == side) return;
    icon.asked = side;
    // A tray that sizes its icons by what they ask reads the size hints; the window itself takes
    // the size too until the tray gives it one.
    xcb_connection_t* raw = connection_.raw();
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_min_size(&hints, side, side);
    xcb_icccm_size_hints_set_base_size(&hints, side, side);
    xcb_icccm_size_hints_set_size(&hints, 0, side, side);
    xcb_icccm_set_wm_normal_hints(raw, icon.id, &hints);
    // A docked window has its size from the tray, so then just the hints change.
    if (!icon.docked) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(side),
                                        static_cast<std::uint32_t>(side)};
        xcb_configure_window(raw, icon.id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }
}

void X11StatusBar::readTrayColors() {
    trayForeground_.reset();
    if (!tray_) return;
    xcb_connection_t* raw = connection_.raw();
    // Twelve 16-bit channels: foreground, error, warning and success, red, green and blue each.
    Reply<xcb_get_property_reply_t> colors(replyWithin<xcb_get_property_reply_t>(
        raw, xcb_get_property(raw, 0, tray_, connection_.atom("_NET_SYSTEM_TRAY_COLORS"),
                              XCB_ATOM_CARDINAL, 0, 12)));
    // The length is in bytes: 12 are three 32-bit values, the foreground alone, so a property cut
    // short after it is still of use.
    if (!colors || colors->format != 32 || xcb_get_property_value_length(colors.get()) < 12) return;
    const auto* channel = static_cast<const std::uint32_t*>(xcb_get_property_value(colors.get()));
    // Clamps to 16 bits and keeps the upper 8: channels 0xFFFF, 0x8000 and 0 make the colour
    // 0xFF8000.
    auto byte = [](std::uint32_t c) { return std::min<std::uint32_t>(c, 0xFFFF) >> 8; };
    trayForeground_ = byte(channel[0]) << 16 | byte(channel[1]) << 8 | byte(channel[2]);
}

// Doubles as the test for a known item, with which itemAdded() turns away a second call.
std::optional<xcb_window_t> X11StatusBar::iconWindow(const StatusItem& item) const {
    for (const auto& icon : icons_)
        if (icon->item == &item) return icon->id;
    return std::nullopt;
}

// False for an unknown item as well as for one that is on the bus or still waiting for a tray.
bool X11StatusBar::docked(const StatusItem& item) const {
    for (const auto& icon : icons_)
        if (icon->item == &item) return icon->docked;
    return false;
}

std::optional<std::string> X11StatusBar::busName(const StatusItem& item) const {
    for (const auto& icon : icons_)
        if (icon->item == &item && onBus(*icon)) return icon->notifier->busName();
    return std::nullopt;
}

// A notifier can exist without being registered, and its icon then belongs in the tray. Code
// choosing between the two routes has to ask this instead of testing the pointer.
bool X11StatusBar::onBus(const Icon& icon) const {
    return icon.notifier && icon.notifier->registered();
}

std::vector<xcb_window_t> X11StatusBar::menuWindows() const {
    std::vector<xcb_window_t> ids;
    for (const auto& level : levels_) ids.push_back(level->id);
    return ids;
}

// The outermost menu's rows only, whatever submenus are open; empty when no menu is.
std::vector<std::string> X11StatusBar::menuRows() const {
    std::vector<std::string> rows;
    if (levels_.empty()) return rows;
    for (const auto& item : levels_.front()->items)
        rows.push_back(item->isSeparatorItem() ? std::string("---") : item->title());
    return rows;
}

// Makes the window, its properties and its graphics context before opening the notifier, so the
// icon is ready for either route. The window is not mapped here: the tray does that once it has
// taken it.
void X11StatusBar::itemAdded(StatusItem& item) {
    if (iconWindow(item)) return;
    xcb_connection_t* raw = connection_.raw();
    auto icon = std::make_unique<Icon>();
    icon->item = &item;
    icon->id = xcb_generate_id(raw);
    // Value order follows the mask's bits. The tray's own background shows behind the image.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                        XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE};
    // The root's depth is used because a parent-relative background needs a window as deep as its
    // parent, or the server answers with an error.
    xcb_create_window(raw, connection_.screen()->root_depth, icon->id, connection_.root(), 0, 0,
                      kTrayDefaultSide, kTrayDefaultSide, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      connection_.screen()->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK,
                      values);
    // XEmbed version 0, to be mapped by the tray.
    const std::uint32_t info[] = {0, 1};
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, icon->id, connection_.atom("_XEMBED_INFO"),
                        connection_.atom("_XEMBED_INFO"), 32, 2, info);
    // Two strings, instance and class, each ending with a zero. sizeof counts both zeros, 10 + 1 +
    // 10 + 1 = 22 bytes, where strlen would stop at the first 10.
    static constexpr char kClass[] = "kestramond\0Kestramond";
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, icon->id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, sizeof kClass, kClass);
    icon->gc = xcb_generate_id(raw);
    // Without this, copies made with the context would bring back exposure events of their own.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(raw, icon->gc, icon->id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    Icon* made = icon.get();
    // The callbacks look for the icon in icons_ before they touch it, so one that runs after the
    // icon was removed does nothing. The same goes for one that runs inside open(), as the icon
    // joins the list further down.
    icon->notifier = StatusNotifier::open(
        item, ++busSerial_,
        [this, made](int x, int y) {
            for (auto& kept : icons_)
                if (kept.get() == made) click(*made, EventType::leftMouseUp, Point(x, y));
        },
        [this, made](bool shown) {
            for (auto& kept : icons_)
                if (kept.get() == made) watcherShows(*made, shown);
        });
    // Told once, however many items are added.
    if (!icon->notifier && !toldNoBus_) {
        Console::write(
            "Kestramond: The session bus cannot be reached; the status item goes to "
            "the system tray.");
        toldNoBus_ = true;
    }
    // The tray's answer to this comes as events, which handle() matches against icons_; by then
    // the icon is in the list.
    if (!onBus(*icon)) dock(*icon);
    icons_.push_back(std::move(icon));
    connection_.flush();
}

// Closes whatever menu is open, since a level does not record which item it belongs to. The loop
// has to end after the erase, which leaves its iterator invalid.
void X11StatusBar::itemRemoved(StatusItem& item) {
    for (auto it = icons_.begin(); it != icons_.end(); ++it) {
        if ((*it)->item != &item) continue;
        closeFrom(0);
        xcb_free_gc(connection_.raw(), (*it)->gc);
        xcb_destroy_window(connection_.raw(), (*it)->id);
        icons_.erase(it);
        connection_.flush();
        return;
    }
}

// Sends a request and returns without an answer; the state changes when the tray's ReparentNotify
// and MapNotify reach handle(). Without a tray nothing is sent, and the MANAGER message of the
// next one brings each icon back here.
void X11StatusBar::dock(Icon& icon) {
    if (onBus(icon)) return;
    if (!tray_) {
        if (!toldNoTray_) {
            Console::write("Kestramond: No system tray on this display; the status item is not "
                           "shown until one starts.");
            toldNoTray_ = true;
        }
        return;
    }
    // Square, at the tray's icon size where it says one, else at the tray's height as it gave
    // one before (a tray that sizes its icons itself gives them its own size anyway).
    askSize(icon, trayIconSide_.value_or(trayHeight_.value_or(kTrayDefaultSide)));
    // Sent with an empty event mask, which makes the server deliver it to the client that created
    // the tray window.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = tray_;
    message.type = connection_.atom("_NET_SYSTEM_TRAY_OPCODE");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = kTrayRequestDock;
    message.data.data32[2] = icon.id;
    xcb_send_event(connection_.raw(), 0, tray_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
}

void X11StatusBar::undock(Icon& icon) {
    // Withdrawn as the tray protocol has it: unmapped and back on the root.
    xcb_connection_t* raw = connection_.raw();
    xcb_unmap_window(raw, icon.id);
    xcb_reparent_window(raw, icon.id, connection_.root(), 0, 0);
    // Cleared here and not on the ReparentNotify that the call above causes, so a sync() in
    // between does not draw into a withdrawn window.
    icon.docked = false;
    icon.viewable = false;
    connection_.flush();
}

// Moves an icon between its two routes. With a watcher present the tray window is withdrawn, or
// the item would show twice. When the watcher goes, the notifier must already count as
// unregistered, as dock() returns at once for an icon that is still on the bus.
void X11StatusBar::watcherShows(Icon& icon, bool shown) {
    if (shown) {
        undock(icon);
        return;
    }
    // A menu the panel opened goes with it.
    closeFrom(0);
    Console::write(
        "Kestramond: The status notifier watcher went away; the status item goes to "
        "the system tray.");
    dock(icon);
    connection_.flush();
}

// One tray's end can lead here twice, through its DestroyNotify and through an icon landing back
// on the root. The test of tray_ lets the first through alone, so the message is written once.
void X11StatusBar::trayGone() {
    if (!tray_) return;
    tray_ = 0;
    trayForeground_.reset();
    trayIconSide_.reset();
    trayHeight_.reset();
    closeFrom(0);
    for (auto& icon : icons_) {
        icon->docked = false;
        icon->viewable = false;
    }
    Console::write("Kestramond: The system tray went away; the status item waits for the next one.");
}

// Runs for each icon on each sync(), so it first compares a key of image, tray colour and size
// with the last one drawn. If something changed it reads the tray's background back, paints the
// image over it in an off-screen surface and puts the result into the window in one go.
void X11StatusBar::drawIcon(Icon& icon) {
    const StatusBarButton* button = icon.item->button();
    std::optional<drawing::Image> image;
    if (button) image = button->image();
    // The image counts by its description, so a new image needs a new description to be noticed. A
    // missing tray colour counts as 0x1000000, one above the largest 24-bit colour, and so differs
    // from any real one.
    const std::string what = (image ? image->description : std::string()) + " " +
                             std::to_string(trayForeground_.value_or(0x1000000)) + " " +
                             std::to_string(icon.width) + "x" + std::to_string(icon.height);
    if (!icon.viewable || (!icon.dirty && what == icon.drawn)) return;
    icon.dirty = false;
    icon.drawn = what;
    xcb_connection_t* raw = connection_.raw();
    // The tray's background as it shows in the icon, then the image over it.
    xcb_clear_area(raw, 0, icon.id, 0, 0, 0, 0);
    // Reads the window after the clear above; without that the last image would come back as part
    // of the background.
    Reply<xcb_get_image_reply_t> under(replyWithin<xcb_get_image_reply_t>(
        raw,
        xcb_get_image(raw, XCB_IMAGE_FORMAT_Z_PIXMAP, icon.id, 0, 0,
                      static_cast<std::uint16_t>(icon.width),
                      static_cast<std::uint16_t>(icon.height), ~0u),
        kImageReplySeconds));
    drawing::RenderSurface surface(Size(icon.width, icon.height), 1);
    // A tray that says nothing of its colours: the background's brightness picks the ink.
    bool darkTray = systemAppearance().isDark();
    // Four bytes a pixel are needed before the loop may index them: 2304 for an icon of 24 by 24.
    // With a missing or short reply no background is painted, and the system appearance picks the
    // ink.
    if (under && xcb_get_image_data_length(under.get()) >= icon.width * icon.height * 4) {
        drawing::Bitmap background(icon.width, icon.height);
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(under.get()));
        double luma = 0;
        for (std::size_t i = 0; i < background.pixels.size(); ++i) {
            const std::uint32_t p = pixels[i];
            // The top byte of a 24-bit pixel carries no alpha, so it is set to opaque.
            background.pixels[i] = p | 0xFF000000u;
            luma += 0.2126 * ((p >> 16) & 0xFF) + 0.7152 * ((p >> 8) & 0xFF) + 0.0722 * (p & 0xFF);
        }
        // The weights add up to 1, so the mean lies between 0 and 255. A plain 0x303030 tray
        // averages 48, counts as dark and gets white ink.
        darkTray = luma / static_cast<double>(background.pixels.size()) < 128;
        surface.context().drawImage(
            drawing::Image::fromBitmap(std::move(background), 1, "tray background"),
            Rect(0, 0, icon.width, icon.height));
    }
    if (image) {
        drawing::Color ink = darkTray ? drawing::Color::white(1) : drawing::Color::black;
        // A colour named by the tray wins over the measured brightness.
        if (trayForeground_)
            ink = drawing::Color::rgb(((*trayForeground_ >> 16) & 0xFF) / 255.0,
                                      ((*trayForeground_ >> 8) & 0xFF) / 255.0,
                                      (*trayForeground_ & 0xFF) / 255.0, 1);
        drawStatusImage(surface.context(), *image, icon.width, icon.height, ink);
    }
    if (!icon.picture) icon.picture = std::make_unique<SharedPicture>(connection_);
    if (!icon.picture->resize(icon.width, icon.height)) return;
    std::uint32_t* to = icon.picture->pixelsForWriting();
    // Copied row by row, as the surface's stride is in bytes and may be wider than the picture.
    for (int y = 0; y < icon.height; ++y)
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * icon.width,
                    surface.pixels() + static_cast<std::ptrdiff_t>(y) * (surface.stride() / 4),
                    static_cast<std::size_t>(icon.width) * 4);
    icon.picture->put(icon.id, icon.gc, connection_.screen()->root_depth,
                      {0, 0, icon.width, icon.height});
}

// Has to run after events for their effect to show, since handle() often just marks an icon or
// level dirty. Calling it with nothing changed is cheap: unchanged icons and levels return early.
void X11StatusBar::sync() {
    if (connection_.broken()) return;
    for (auto& icon : icons_) {
        if (icon->notifier) icon->notifier->sync();
        drawIcon(*icon);
    }
    for (auto& level : levels_) drawLevel(*level);
    connection_.flush();
}

// ---- Menus ------------------------------------------------------------------------------------

void X11StatusBar::showMenu(StatusItem& item, Menu& menu) {
    // An open menu goes first, with its grabs, so the new outermost level is at index 0.
    closeFrom(0);
    // Used when no better place is found below: the menu then opens at (0, 24).
    Rect anchor(0, 0, kTrayDefaultSide, kTrayDefaultSide);
    for (const auto& icon : icons_) {
        if (icon->item != &item) continue;
        // Tests for the notifier itself and not onBus(), because click() notes the root position
        // for tray clicks too, and the point is known on either route.
        if (icon->notifier) {
            // Opened from the panel: at the point it named.
            if (icon->activatedAt) anchor = Rect(icon->activatedAt->x, icon->activatedAt->y, 0, 0);
            break;
        }
        xcb_connection_t* raw = connection_.raw();
        Reply<xcb_translate_coordinates_reply_t> at(replyWithin<xcb_translate_coordinates_reply_t>(
            raw, xcb_translate_coordinates(raw, icon->id, connection_.root(), 0, 0)));
        if (at) anchor = Rect(at->dst_x, at->dst_y, icon->width, icon->height);
    }
    openLevel(menu.items(), {anchor.minX(), anchor.maxY()}, true);
    if (levels_.empty()) return;
    xcb_connection_t* raw = connection_.raw();
    // Both grabs go to the outermost window and last until closeFrom(0). It has to be mapped by
    // now, as X refuses a grab on a window that is not viewable. With owner events on, this
    // client's windows keep getting their own events and the rest go to the grabber; menuEvent()
    // uses root coordinates, so it does not matter which window reports.
    const xcb_window_t grabber = levels_.front()->id;
    xcb_discard_reply(raw, xcb_grab_pointer(raw, 1, grabber,
                                            XCB_EVENT_MASK_BUTTON_PRESS |
                                                XCB_EVENT_MASK_BUTTON_RELEASE |
                                                XCB_EVENT_MASK_POINTER_MOTION,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                            XCB_NONE, XCB_CURRENT_TIME)
                               .sequence);
    xcb_discard_reply(raw, xcb_grab_keyboard(raw, 1, grabber, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC)
                               .sequence);
    connection_.flush();
}

// Lays out the rows, fits the window into the root, then creates, maps and draws it. The new level
// is added on top of levels_ and nothing is closed, so callers close deeper levels first.
void X11StatusBar::openLevel(std::vector<std::shared_ptr<MenuItem>> items, Point rootTopLeft,
                             bool below, double leftOf) {
    auto level = std::make_unique<Level>();
    level->items = std::move(items);
    auto& shaper = drawing::TextShaper::installed();
    // Row widths are filled in afterwards, since the widest title sets them all. A row, a
    // separator and a row end at 26, 35 and 57, which makes the window 61 high with the lower
    // padding.
    double width = 160, y = kMenuPad;
    for (const auto& item : level->items) {
        const double h = item->isSeparatorItem() ? kMenuSeparator : kMenuRow;
        level->rows.emplace_back(0, y, 0, h);
        y += h;
        // The 60 is the 24 before the title, where the state mark goes, and 36 after it, where the
        // submenu arrow goes.
        if (!item->isSeparatorItem())
            width = std::max(width, std::ceil(shaper.width(item->title(), menuFont())) + 60);
    }
    for (Rect& row : level->rows) row.size.width = width;
    const double height = y + kMenuPad;
    // Kept on the root window: moved in from its right and bottom edges.
    const double rootWidth = connection_.screen()->width_in_pixels;
    // On a root 1920 wide, a submenu 200 wide at x 1758 would end at 1958. With leftOf at 1602 it
    // opens at 1402; with a negative leftOf it is just pushed left to 1720.
    const double rootHeight = connection_.screen()->height_in_pixels;
    // A submenu with no room on the right opens on the left of its menu.
    double x = rootTopLeft.x + width > rootWidth && leftOf >= 0 ? leftOf - width
                                                                : std::min(rootTopLeft.x, rootWidth - width);
    double top = rootTopLeft.y;
    // A menu 61 high under a 24 high icon at the bottom of a 1080 high root goes to 1080 - 61 - 24
    // = 995 and ends at 1056, the icon's top. A submenu is only moved up to the root's lower edge.
    if (top + height > rootHeight) top = below ? rootTopLeft.y - height - kTrayDefaultSide
                                               : rootHeight - height;
    // Clamped last, so a menu larger than the root keeps its top left corner in view.
    level->root = Rect(std::max(0.0, x), std::max(0.0, top), width, height);

    xcb_connection_t* raw = connection_.raw();
    level->id = xcb_generate_id(raw);
    // Background, override redirect and events, in the order of the mask's bits. Override redirect
    // keeps the window manager from moving or framing the menu, so the place worked out above
    // holds.
    const std::uint32_t values[] = {0xF0F0F0, 1,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE |
                                        XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(raw, connection_.screen()->root_depth, level->id, connection_.root(),
                      static_cast<std::int16_t>(level->root.minX()),
                      static_cast<std::int16_t>(level->root.minY()),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, connection_.screen()->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const xcb_atom_t popup = connection_.atom("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, level->id,
                        connection_.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &popup);
    level->gc = xcb_generate_id(raw);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(raw, level->gc, level->id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_map_window(raw, level->id);
    const std::uint32_t top1 = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(raw, level->id, XCB_CONFIG_WINDOW_STACK_MODE, &top1);
    levels_.push_back(std::move(level));
    // A new level starts out dirty, so this draws it without waiting for the first Expose.
    drawLevel(*levels_.back());
    connection_.flush();
}

// Paints the whole level off-screen and puts it up at once. There is no partial update: a moved
// highlight marks the level dirty and redraws all of it.
void X11StatusBar::drawLevel(Level& level) {
    if (!level.dirty) return;
    level.dirty = false;
    const int width = static_cast<int>(level.root.width());
    const int height = static_cast<int>(level.root.height());
    const auto scheme = systemAppearance().scheme;
    drawing::RenderSurface surface(Size(width, height), 1);
    auto& g = surface.context();
    // Resolves colours against the scheme read once above, so one drawing does not mix light and
    // dark.
    const auto solid = [scheme](const drawing::Color& c) {
        const drawing::Rgba rgba = c.resolved(scheme);
        return drawing::Color::rgb(rgba.r, rgba.g, rgba.b, rgba.a);
    };
    g.fill(drawing::Path::rect({0, 0, static_cast<double>(width), static_cast<double>(height)}),
           solid(drawing::Color::windowBackground));
    drawing::StrokeStyle edge;
    edge.lineWidth = 1;
    // Inset by half a pixel, so that the line covers the outermost pixels exactly instead of
    // spreading over two.
    g.stroke(drawing::Path::rect({0.5, 0.5, width - 1.0, height - 1.0}),
             solid(drawing::Color::separator), edge);
    const drawing::Font font = menuFont();
    const double line = drawing::TextShaper::installed().metrics(font).lineHeight;
    for (std::size_t i = 0; i < level.items.size(); ++i) {
        const MenuItem& item = *level.items[i];
        const Rect row = level.rows[i];
        if (item.isSeparatorItem()) {
            g.fill(drawing::Path::rect({8, row.midY(), row.width() - 16, 1}),
                   solid(drawing::Color::separator));
            continue;
        }
        // The hovered row may be a disabled one when the pointer rests on it.
        const bool lit = static_cast<int>(i) == level.hovered && menuRowUsable(item);
        if (lit)
            g.fill(drawing::Path::roundedRect({4, row.minY(), row.width() - 8, row.height()}, 4),
                   solid(drawing::Color::accent));
        const drawing::Color ink = lit                ? drawing::Color::white(1)
                                   : item.isEnabled() ? solid(drawing::Color::label)
                                                      : solid(drawing::Color::tertiary);
        const double textTop = row.minY() + (row.height() - line) / 2;
        // A check mark for on, a dash for a state that is neither on nor off.
        if (item.state() != ControlState::off)
            g.drawText(item.state() == ControlState::on ? "\u2713" : "\u2013", font, ink,
                       {8, textTop});
        g.drawText(item.title(), font, ink, {24, textTop});
        if (item.submenu()) g.drawText("\u203A", font, ink, {row.width() - 18, textTop});
    }
    if (!level.picture) level.picture = std::make_unique<SharedPicture>(connection_);
    if (!level.picture->resize(width, height)) return;
    std::uint32_t* to = level.picture->pixelsForWriting();
    for (int y = 0; y < height; ++y)
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * width,
                    surface.pixels() + static_cast<std::ptrdiff_t>(y) * (surface.stride() / 4),
                    static_cast<std::size_t>(width) * 4);
    level.picture->put(level.id, level.gc, connection_.screen()->root_depth, {0, 0, width, height});
}

// Moves the highlight to the next usable row and wraps around. Adding n before the remainder keeps
// it from going negative: up from row 0 of 3 gives (0 - 1 + 3) % 3 = 2. With no row lit, down
// starts at the first and up at the last. After n tries it gives up and leaves the highlight
// alone. Unlike hover(), it opens no submenu.
void X11StatusBar::step(Level& level, int direction) {
    const int n = static_cast<int>(level.items.size());
    int at = level.hovered;
    for (int tries = 0; tries < n; ++tries) {
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
        if (menuRowUsable(*level.items[static_cast<std::size_t>(at)])) {
            level.hovered = at;
            level.dirty = true;
            return;
        }
    }
}

// Rows are half open, so a shared border belongs to the lower one. The padding above and below
// them gives -1.
int X11StatusBar::rowAt(const Level& level, Point local) const {
    if (local.x < 0 || local.x >= level.root.width()) return -1;
    for (std::size_t i = 0; i < level.rows.size(); ++i)
        if (local.y >= level.rows[i].minY() && local.y < level.rows[i].maxY())
            return static_cast<int>(i);
    return -1;
}

// Returns early for the row already lit, so moving within a row does not reopen its submenu. For
// another row, or none, the deeper levels close, as they hung from the old one.
void X11StatusBar::hover(std::size_t depth, int row) {
    Level& level = *levels_[depth];
    if (level.hovered == row) return;
    level.hovered = row;
    level.dirty = true;
    closeFrom(depth + 1);
    if (row < 0) return;
    const auto& item = level.items[static_cast<std::size_t>(row)];
    if (item->submenu() && item->isEnabled()) {
        // A submenu opens beside its row, brought up to date first.
        item->submenu()->update();
        const Rect r = level.rows[static_cast<std::size_t>(row)];
        // Taking off the padding lines the submenu's first row up with this one: in a menu at y
        // 100 with this row at 26 the submenu starts at 122, and its first row at 122 + 4 = 126.
        // It overlaps the menu by 2 on whichever side it opens.
        openLevel(item->submenu()->items(),
                  {level.root.maxX() - 2, level.root.minY() + r.minY() - kMenuPad}, false,
                  level.root.minX() + 2);
    }
}

void X11StatusBar::choose(std::size_t depth, int row) {
    if (row < 0) return;
    // A reference of its own, because closing the menu destroys the level that holds the item. The
    // menu closes before the action runs, so the action finds the grabs released and may open a
    // menu itself.
    std::shared_ptr<MenuItem> item = levels_[depth]->items[static_cast<std::size_t>(row)];
    if (!menuRowUsable(*item) || item->submenu()) return;
    closeFrom(0);
    item->performAction();
}

void X11StatusBar::closeMenu() {
    closeFrom(0);
}

// Closes levels from the innermost out, down to and including depth. Depth 0 also gives up the
// grabs, while closing a submenu keeps them for the rest. Without a level that deep it returns at
// once, so it can be called when no menu is open. On a broken connection the levels are still
// dropped, but no requests are made.
void X11StatusBar::closeFrom(std::size_t depth) {
    if (depth >= levels_.size()) return;
    xcb_connection_t* raw = connection_.raw();
    const bool all = depth == 0;
    while (levels_.size() > depth) {
        Level& level = *levels_.back();
        if (!connection_.broken()) {
            xcb_free_gc(raw, level.gc);
            xcb_destroy_window(raw, level.id);
        }
        levels_.pop_back();
    }
    if (all && !connection_.broken()) {
        xcb_ungrab_pointer(raw, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(raw, XCB_CURRENT_TIME);
    }
    if (!connection_.broken()) connection_.flush();
}

// Expects at least one open level. Pointer motion, buttons and keys are consumed even when they
// change nothing, so nothing else reacts to them under an open menu; other events go back to
// handle().
bool X11StatusBar::menuEvent(const xcb_generic_event_t& event) {
    // The top bit marks an event made by another client's send request and is no part of the type.
    const std::uint8_t type = event.response_type & 0x7F;
    // Where a pointer event is on the root, and the deepest level there.
    auto under = [this](std::int16_t rootX, std::int16_t rootY, int& row) -> std::optional<std::size_t> {
        // Innermost first, because a submenu lies over the edge of its parent.
        for (std::size_t d = levels_.size(); d-- > 0;) {
            const Level& level = *levels_[d];
            if (!level.root.contains(Point(rootX, rootY))) continue;
            row = rowAt(level, {rootX - level.root.minX(), rootY - level.root.minY()});
            return d;
        }
        return std::nullopt;
    };
    int row = -1;
    switch (type) {
        case XCB_MOTION_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            if (auto d = under(e.root_x, e.root_y, row)) {
                // A row of an outer level with its submenu open keeps it.
                if (*d + 1 < levels_.size() && levels_[*d]->hovered == row) return true;
                hover(*d, row);
            }
            return true;
        }
        // A press on a row is consumed without effect. The row under the release is chosen, so the
        // pointer can be dragged to another row before letting go.
        case XCB_BUTTON_PRESS: {
            const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
            if (!under(e.root_x, e.root_y, row)) {
                // A click elsewhere closes the menu, and is over once its button comes up (on
                // the icon it does not open the menu again).
                closeFrom(0);
                swallowRelease_ = true;
            }
            return true;
        }
        case XCB_BUTTON_RELEASE: {
            const auto& e = reinterpret_cast<const xcb_button_release_event_t&>(event);
            if (auto d = under(e.root_x, e.root_y, row)) choose(*d, row);
            return true;
        }
        case XCB_KEY_PRESS: {
            const auto& e = reinterpret_cast<const xcb_key_press_event_t&>(event);
            const auto key = XkbKeys::keyCode(e.detail);
            if (!key || levels_.empty()) return true;
            // Keys act on the innermost level; the outer ones keep their lit rows.
            const std::size_t d = levels_.size() - 1;
            Level& level = *levels_[d];
            if (*key == kMenuEscape || (*key == kMenuLeft && d > 0)) {
                // Escape closes the whole menu; Left goes back out of a submenu.
                closeFrom(*key == kMenuEscape ? 0 : d);
                return true;
            }
            if (*key == kMenuDown || *key == kMenuUp) {
                step(level, *key == kMenuDown ? 1 : -1);
                return true;
            }
            const bool enter = *key == kMenuReturn || *key == kMenuEnter;
            if ((enter || *key == kMenuRight) && level.hovered >= 0) {
                const int at = level.hovered;
                if (level.items[static_cast<std::size_t>(at)]->submenu()) {
                    // hover() ignores a row that is already lit, so the highlight is taken off
                    // first. Otherwise a submenu closed with Left, or one reached with the arrow
                    // keys, would not open.
                    level.hovered = -1;
                    hover(d, at);
                    // A disabled row opens no submenu, and then there is no new level to step
                    // into.
                    if (levels_.size() > d + 1) step(*levels_.back(), 1);
                } else if (enter) {
                    choose(d, at);
                }
            }
            return true;
        }
        case XCB_KEY_RELEASE:
            return true;
        default:
            return false;
    }
}

// Returns true when the event was dealt with here. The release to be swallowed comes first: the
// press before it has already closed the menu, so it would otherwise count as a click on the icon.
// An open menu comes next, then the icons and the tray.
bool X11StatusBar::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    xcb_connection_t* raw = connection_.raw();
    if (swallowRelease_ && type == XCB_BUTTON_RELEASE) {
        swallowRelease_ = false;
        return true;
    }
    if (!levels_.empty()) {
        if (type == XCB_EXPOSE) {
            const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
            for (auto& level : levels_)
                if (level->id == e.window) {
                    level->dirty = true;
                    return true;
                }
        }
        // Events the menu does not use, such as an icon's Expose or the tray's end, go on to the
        // switch below.
        if (menuEvent(event)) return true;
    }
    switch (type) {
        case XCB_CLIENT_MESSAGE: {
            const auto& e = reinterpret_cast<const xcb_client_message_event_t&>(event);
            // Other managers announce themselves with the same message; the second value tells
            // which selection was taken.
            if (e.type == connection_.atom("MANAGER") && e.data.data32[1] == traySelection_) {
                // A tray started: the icons go into it.
                findTray();
                for (auto& icon : icons_) dock(*icon);
                connection_.flush();
                return true;
            }
            for (auto& icon : icons_)
                if (icon->id == e.window) return true;  // the tray's XEmbed messages
            return false;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (!tray_ || e.window != tray_) return false;
            // New colours need no dirty flag, being part of the key that drawIcon() compares. A
            // new icon size is used from the next dock() on.
            if (e.atom == connection_.atom("_NET_SYSTEM_TRAY_COLORS")) readTrayColors();
            if (e.atom == connection_.atom("_NET_SYSTEM_TRAY_ICON_SIZE")) readTrayIconSize();
            return true;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (!tray_ || e.window != tray_) return false;
            trayGone();
            return true;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            for (auto& icon : icons_) {
                if (icon->id != e.window) continue;
                if (e.parent == connection_.root()) {
                    // Back on the root: the tray let go of it, or went away.
                    icon->docked = false;
                    icon->viewable = false;
                    xcb_unmap_window(raw, icon->id);
                    connection_.flush();
                    // Asking for the selection's owner tells the two cases apart. If it is no
                    // longer this tray, all icons lose it; otherwise just this one has left.
                    if (tray_) {
                        Reply<xcb_get_selection_owner_reply_t> owner(
                            replyWithin<xcb_get_selection_owner_reply_t>(
                                raw, xcb_get_selection_owner(raw, traySelection_)));
                        if (!owner || owner->owner != tray_) trayGone();
                    }
                } else if (onBus(*icon)) {
                    // A dock asked for before a watcher took the item.
                    undock(*icon);
                } else {
                    icon->docked = true;
                }
                return true;
            }
            return false;
        }
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY: {
            const xcb_window_t id =
                type == XCB_MAP_NOTIFY
                    ? reinterpret_cast<const xcb_map_notify_event_t&>(event).window
                    : reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
            for (auto& icon : icons_)
                if (icon->id == id) {
                    // A map counts only after the ReparentNotify that docked the icon.
                    icon->viewable = type == XCB_MAP_NOTIFY && icon->docked;
                    icon->dirty = true;
                    return true;
                }
            return false;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            for (auto& icon : icons_)
                if (icon->id == e.window) {
                    // At least 1, as drawIcon() divides by the number of pixels.
                    icon->width = std::max<int>(1, e.width);
                    icon->height = std::max<int>(1, e.height);
                    icon->dirty = true;
                    // Docked in a slot as high as the tray but narrower (a tray that sized it
                    // by an earlier ask): the icon asks for a square of that height.
                    if (icon->docked && !trayIconSide_ && e.height >= kTraySmallestSide &&
                        e.height <= kTrayLargestSide && e.width < e.height) {
                        // A slot of 24 by 32 sets the height to 32 and asks for 32 by 32, and
                        // icons docked later start from that. If the slot stays narrow, the next
                        // notice asks for the same side and askSize() returns at once.
                        trayHeight_ = e.height;
                        askSize(*icon, e.height);
                        connection_.flush();
                    }
                    return true;
                }
            return false;
        }
        case XCB_EXPOSE: {
            const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
            for (auto& icon : icons_)
                if (icon->id == e.window) {
                    icon->dirty = true;
                    return true;
                }
            return false;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            // A release has the same layout as a press, so one cast serves both.
            const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
            for (auto& icon : icons_) {
                if (icon->id != e.event) continue;
                // Acts on the release of button 1 or 3. Presses and other buttons on an icon are
                // consumed without effect.
                if (type == XCB_BUTTON_RELEASE && (e.detail == 1 || e.detail == 3))
                    click(*icon, e.detail == 1 ? EventType::leftMouseUp : EventType::rightMouseUp,
                          Point(e.root_x, e.root_y));
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

// Reached from the tray window and from the notifier's callback, with a root position either way.
// That position is stored before the button answers, so a menu opened by the answer finds it in
// showMenu().
void X11StatusBar::click(Icon& icon, EventType type, Point root) {
    StatusBarButton* button = icon.item->button();
    if (!button) return;
    icon.activatedAt = root;
    // The mouse-up, as the application's current event while the button answers.
    Event up;
    up.type = type;
    up.location = shared_->layout().toDisplay(root);
    up.timestamp = Clock::shared().uptime();
    auto& app = Application::shared();
    const auto before = app.currentEvent();
    app.setCurrentEvent(up);
    button->mouseUp(up.type);
    // Puts back what was current before, so that a click handled in the middle of another event
    // does not leave its own behind.
    app.setCurrentEvent(before);
}

}  // namespace platform::x11
