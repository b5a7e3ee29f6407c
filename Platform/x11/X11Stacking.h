#pragma once

// The root window's children as the server stacks them, followed from its substructure notices
// (created, destroyed, reparented, restacked, circulated, mapped, unmapped) after one read of the
// tree: each with whether it is mapped and whether it is override-redirect (a window no window
// manager manages). What the borderless windows need to tell whether a window raised later, by
// the program or by a window manager, now stands over them. Main thread.

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace platform::x11 {

class Connection;

class RootStacking {
public:
    // Reads the root's children and their state afresh (two round trips). The root's
    // substructure notices must be selected before, so that none made meanwhile is missed.
    void read(Connection& connection);
    // Takes a notice about one of the root's children into account; false for any other event,
    // which is left to its owner.
    bool notice(const xcb_generic_event_t& event, xcb_window_t root);
    // Puts `order` (front first) on top, as a restack of them does; what the server says of it
    // later agrees.
    void lift(const std::vector<xcb_window_t>& order);
    // Whether a mapped, managed window stands above the lowest of `windows`; unknown windows
    // count as standing nowhere.
    bool covers(const std::vector<xcb_window_t>& windows) const;
    // Counts every change taken into account.
    std::uint64_t changes() const { return changes_; }

private:
    struct Child {
        xcb_window_t id = 0;
        bool mapped = false;
        bool overrideRedirect = false;
    };
    std::vector<Child>::iterator find(xcb_window_t id);
    // Takes `id` out (keeping what is known of it) and puts it directly above `sibling`: on top
    // when `sibling` is none or not known, at the bottom when `bottom` says so.
    void place(xcb_window_t id, xcb_window_t sibling, bool bottom);
    // The child `id`, added on top, unmapped, when not heard of before.
    Child& known(xcb_window_t id);

    std::vector<Child> children_;  // bottom to top
    std::uint64_t changes_ = 0;
};

}  // namespace platform::x11
