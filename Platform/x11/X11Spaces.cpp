/*
 * Keeps a table of spaces and of the windows held in each, and turns a window's membership into
 * the desktop, sticky and above hints a window manager understands. A change edits the records
 * under `mutex_`, lets the lock go, then hands the touched windows to `apply`. That reads each
 * window's level back through `pinnedLevel` and has `applyTo` write the result to the X window, so
 * what is sent follows from the records, not from the call that changed them. `pinnedLevel` takes
 * the same non-recursive mutex, so `apply` must run with it released.
 */
#include "Platform/x11/X11Spaces.h"

#include <algorithm>

#include "Platform/x11/X11Clients.h"
#include "Platform/x11/X11Shared.h"

namespace platform::x11 {

namespace {

constexpr std::uint32_t kSpacesEveryDesktop = 0xFFFFFFFF;
constexpr std::uint32_t kSpacesStateRemove = 0, kSpacesStateAdd = 1;
// The source indication of the EWMH messages: 2 marks a pager or another direct action of the
// user, which window managers may treat differently from an ordinary application's request.
constexpr std::uint32_t kSpacesSourcePager = 2;
// One deadline made from this covers all the reads of an `applyTo`, so they share the second.
constexpr double kSpacesReadSeconds = 1;

}  // namespace

X11Spaces::X11Spaces(std::shared_ptr<SharedState> shared, XWindowOf xWindowOf)
    : shared_(std::move(shared)), xWindowOf_(std::move(xWindowOf)) {}

X11Spaces::~X11Spaces() {
    // Put back only while this one is still in place: a backend installed later would otherwise be
    // displaced.
    if (installed_ && WindowServerPrivate::installed() == this) WindowServerPrivate::install(before_);
}

void X11Spaces::install() {
    // A second pass would record this object as its own predecessor, and the forwarded calls would
    // recurse without end.
    if (installed_) return;
    before_ = WindowServerPrivate::installed();
    installed_ = true;
    WindowServerPrivate::install(this);
}

std::optional<int> X11Spaces::pinnedLevel(int windowNumber) const {
    std::lock_guard lock(mutex_);
    auto found = held_.find(static_cast<std::uint32_t>(windowNumber));
    // Removal leaves an emptied set behind in the map, so empty counts the same as absent.
    if (found == held_.end() || found->second.empty()) return std::nullopt;
    // Starting from 0 floors the answer: levels -5 and 3 give 3, -5 alone gives 0, which still
    // differs from none.
    int level = 0;
    for (SpaceID id : found->second)
        if (auto space = spaces_.find(id); space != spaces_.end())
            level = std::max(level, space->second.level);
    return level;
}

SpaceID X11Spaces::spaceCreate(ConnectionID, int) {
    std::lock_guard lock(mutex_);
    const SpaceID id = next_++;
    spaces_[id] = {};
    return id;
}

void X11Spaces::spaceSetAbsoluteLevel(ConnectionID, SpaceID space, int level) {
    std::vector<std::uint32_t> windows;
    {
        std::lock_guard lock(mutex_);
        auto found = spaces_.find(space);
        if (found == spaces_.end()) return;
        found->second.level = level;
        for (const auto& [window, held] : held_)
            if (held.count(space)) windows.push_back(window);
    }
    apply(windows);
}

void X11Spaces::showSpaces(ConnectionID, const std::vector<SpaceID>& spaces) {
    std::lock_guard lock(mutex_);
    for (SpaceID id : spaces)
        if (auto found = spaces_.find(id); found != spaces_.end()) found->second.shown = true;
}

void X11Spaces::addWindowsToSpaces(ConnectionID, const std::vector<std::uint32_t>& windows,
                                   const std::vector<SpaceID>& spaces) {
    {
        std::lock_guard lock(mutex_);
        for (std::uint32_t window : windows)
            for (SpaceID id : spaces) {
                // Desktop membership is kept inverted, as the windows that left, so a window never
                // mentioned is on it. Ids not in `spaces_` are skipped.
                if (id == kDesktopSpace)
                    leftDesktop_.erase(window);
                else if (spaces_.count(id))
                    held_[window].insert(id);
            }
    }
    apply(windows);
}

void X11Spaces::removeWindowsFromSpaces(ConnectionID, const std::vector<std::uint32_t>& windows,
                                        const std::vector<SpaceID>& spaces) {
    {
        std::lock_guard lock(mutex_);
        for (std::uint32_t window : windows)
            for (SpaceID id : spaces) {
                if (id == kDesktopSpace)
                    leftDesktop_.insert(window);
                else if (auto found = held_.find(window); found != held_.end())
                    found->second.erase(id);
            }
    }
    apply(windows);
}

// The union over all the windows, without duplicates, in the order first met: window 7 on the
// desktop and in 100, window 8 off the desktop and in 100 and 101, give 1, 100, 101. The mask is
// not consulted.
std::optional<std::vector<SpaceID>> X11Spaces::copySpacesForWindows(
    ConnectionID, int, const std::vector<std::uint32_t>& windows) {
    std::lock_guard lock(mutex_);
    std::vector<SpaceID> found;
    auto note = [&](SpaceID id) {
        if (std::find(found.begin(), found.end(), id) == found.end()) found.push_back(id);
    };
    for (std::uint32_t window : windows) {
        if (!leftDesktop_.count(window)) note(kDesktopSpace);
        if (auto held = held_.find(window); held != held_.end())
            for (SpaceID id : held->second) note(id);
    }
    return found;
}

void X11Spaces::spaceDestroy(ConnectionID, SpaceID space) {
    std::vector<std::uint32_t> windows;
    {
        std::lock_guard lock(mutex_);
        // The desktop's id is never in `spaces_`, so a call naming it ends here, as for an unknown
        // one.
        if (!spaces_.erase(space)) return;
        for (auto& [window, held] : held_)
            if (held.erase(space)) windows.push_back(window);
    }
    apply(windows);
}

void X11Spaces::apply(const std::vector<std::uint32_t>& windows) {
    for (std::uint32_t number : windows) {
        const auto level = pinnedLevel(static_cast<int>(number));
        const auto xWindow = xWindowOf_ ? xWindowOf_(static_cast<int>(number)) : std::nullopt;
        if (!xWindow) continue;
        // No level means neither hint; level 0 or below means every desktop but not above; level 3
        // means both.
        shared_->withConnection(
            [&](Connection& c) { applyTo(c, *xWindow, level.has_value(), level.value_or(0) > 0); });
    }
}

void X11Spaces::applyTo(Connection& c, xcb_window_t window, bool everywhere, bool above) {
    const auto deadline = waitDeadline(kSpacesReadSeconds);
    auto attributes = waitReply<xcb_get_window_attributes_reply_t>(
        c.raw(), xcb_get_window_attributes(c.raw(), window), deadline);
    // Gone, or one the window manager leaves alone (on every desktop, above the rest already).
    if (!attributes || attributes->override_redirect) return;
    std::uint32_t desktop = kSpacesEveryDesktop;
    if (!everywhere) {
        const auto current = readCardinals(c, c.root(), c.atom("_NET_CURRENT_DESKTOP"),
                                           XCB_ATOM_CARDINAL, deadline);
        desktop = current.empty() ? 0 : current.front();
    }
    const xcb_atom_t sticky = c.atom("_NET_WM_STATE_STICKY");
    const xcb_atom_t onTop = c.atom("_NET_WM_STATE_ABOVE");
    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
        // Not managed yet: the window manager reads these when it maps the window.
        xcb_change_property(c.raw(), XCB_PROP_MODE_REPLACE, window, c.atom("_NET_WM_DESKTOP"),
                            XCB_ATOM_CARDINAL, 32, 1, &desktop);
        // Read, edited and written back whole, so states set by others survive; both atoms go
        // first so that neither ends up twice.
        auto states = readCardinals(c, window, c.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, deadline);
        std::erase_if(states, [&](std::uint32_t atom) { return atom == sticky || atom == onTop; });
        if (everywhere) states.push_back(sticky);
        if (above) states.push_back(onTop);
        xcb_change_property(c.raw(), XCB_PROP_MODE_REPLACE, window, c.atom("_NET_WM_STATE"),
                            XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()),
                            states.data());
        c.flush();
        return;
    }
    sendToRoot(c, window, "_NET_WM_DESKTOP", {desktop, kSpacesSourcePager, 0, 0, 0});
    // One message for each state, since the two may go opposite ways: a space at level 0 adds
    // sticky and removes above.
    sendToRoot(c, window, "_NET_WM_STATE",
               {everywhere ? kSpacesStateAdd : kSpacesStateRemove, sticky, 0, kSpacesSourcePager, 0});
    sendToRoot(c, window, "_NET_WM_STATE",
               {above ? kSpacesStateAdd : kSpacesStateRemove, onTop, 0, kSpacesSourcePager, 0});
}

}  // namespace platform::x11
