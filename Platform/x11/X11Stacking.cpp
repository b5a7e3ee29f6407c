/*
 * Mirrors the stacking order of the root's children in a vector, bottom first, so that questions
 * about it need no round trip. `read` fills it once, then `notice` replays the server's events on
 * it and `lift` applies a restack ahead of its events. `covers` answers from the vector alone.
 * `changes_` moves with each of these updates, so a caller can compare counts to see whether an
 * earlier answer may be stale.
 */
#include "Platform/x11/X11Stacking.h"

#include <algorithm>

#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

void RootStacking::read(Connection& connection) {
    xcb_connection_t* raw = connection.raw();
    // Cleared before asking: if the tree can't be read the list stays empty, and the change is
    // counted all the same.
    children_.clear();
    ++changes_;
    Reply<xcb_query_tree_reply_t> tree(
        replyWithin<xcb_query_tree_reply_t>(raw, xcb_query_tree(raw, connection.root())));
    if (!tree) return;
    const xcb_window_t* ids = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Every question first, then every answer: one round trip for all of them.
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    asked.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) asked.push_back(xcb_get_window_attributes(raw, ids[i]));
    for (int i = 0; i < count; ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            replyWithin<xcb_get_window_attributes_reply_t>(raw,
                                                           asked[static_cast<std::size_t>(i)]));
        if (!attributes) continue;  // gone meanwhile
        children_.push_back({ids[i], attributes->map_state != XCB_MAP_STATE_UNMAPPED,
                             attributes->override_redirect != 0});
    }
}

std::vector<RootStacking::Child>::iterator RootStacking::find(xcb_window_t id) {
    return std::find_if(children_.begin(), children_.end(),
                        [id](const Child& child) { return child.id == id; });
}

// The reference points into the vector, so it holds only until the next insertion or removal.
RootStacking::Child& RootStacking::known(xcb_window_t id) {
    auto it = find(id);
    if (it != children_.end()) return *it;
    // Not heard of: a new child on top.
    children_.push_back({id, false, false});
    return children_.back();
}

void RootStacking::place(xcb_window_t id, xcb_window_t sibling, bool bottom) {
    Child moved{id, false, false};
    if (auto it = find(id); it != children_.end()) {
        moved = *it;
        children_.erase(it);
    }
    if (bottom) {
        children_.insert(children_.begin(), moved);
        return;
    }
    // Looked up after the removal, which shifts the elements and invalidates iterators. With A B C
    // from the bottom, placing A above B leaves B C, then gives B A C.
    auto below = find(sibling);
    children_.insert(below == children_.end() ? children_.end() : below + 1, moved);
}

bool RootStacking::notice(const xcb_generic_event_t& event, xcb_window_t root) {
    // The top bit marks an event sent by a client with SendEvent; masked off, such an event is
    // handled like the server's own.
    switch (event.response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            if (e.parent != root) return false;
            // A new window comes on top of its siblings, unmapped.
            place(e.window, XCB_NONE, false);
            // `place` has just put the window last, so `back()` is its entry. It is overwritten
            // whole because an id used before could have carried its old state along.
            children_.back() = {e.window, false, e.override_redirect != 0};
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            // `event` is the window the notice was selected on; a notice about the root itself is
            // not about a child.
            if (e.event != root || e.window == root) return false;
            if (auto it = find(e.window); it != children_.end()) children_.erase(it);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
            if (e.event != root) return false;
            // Taken out whichever way it moves: a window leaving the root is gone from the list,
            // and one arriving can't be listed twice.
            if (auto it = find(e.window); it != children_.end()) children_.erase(it);
            // Onto the root: on top of its new siblings; its map follows as a notice of its own.
            if (e.parent == root)
                children_.push_back({e.window, false, e.override_redirect != 0});
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (e.event != root || e.window == root) return false;
            // `above_sibling` is the window directly beneath this one, so none means it is at the
            // bottom. It must be told apart here, as `place` takes a missing sibling to mean the
            // top.
            place(e.window, e.above_sibling, e.above_sibling == XCB_NONE);
            // `place` has inserted the window whether or not it was known, so `find` can't come
            // back empty.
            find(e.window)->overrideRedirect = e.override_redirect != 0;
            break;
        }
        case XCB_CIRCULATE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_circulate_notify_event_t&>(event);
            if (e.event != root || e.window == root) return false;
            place(e.window, XCB_NONE, e.place == XCB_PLACE_ON_BOTTOM);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (e.event != root || e.window == root) return false;
            Child& child = known(e.window);
            child.mapped = true;
            child.overrideRedirect = e.override_redirect != 0;
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
            if (e.event != root || e.window == root) return false;
            known(e.window).mapped = false;
            break;
        }
        case XCB_GRAVITY_NOTIFY: {
            // A move the parent's resize made: nothing restacks.
            const auto& e = reinterpret_cast<const xcb_gravity_notify_event_t&>(event);
            // Claimed as ours, but returned before the count below, since the order stays the
            // same.
            return e.event == root && e.window != root;
        }
        default:
            return false;
    }
    ++changes_;
    return true;
}

void RootStacking::lift(const std::vector<xcb_window_t>& order) {
    // Back to front, each on top of the ones before.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // A copy, as the erase would leave a reference dangling. `known` adds a window not listed
        // yet, so the `find` after it succeeds. With A X B from the bottom and an order of A, B,
        // first B goes on top, then A: X B A.
        Child moved = known(*it);
        children_.erase(find(*it));
        children_.push_back(moved);
    }
    ++changes_;
}

bool RootStacking::covers(const std::vector<xcb_window_t>& windows) const {
    const auto ours = [&](xcb_window_t id) {
        return std::find(windows.begin(), windows.end(), id) != windows.end();
    };
    // Measured from the lowest of ours: with W1 Q W2 from the bottom, a mapped, managed Q counts
    // as covering even though W2 stands above it.
    const auto lowest = std::find_if(children_.begin(), children_.end(),
                                     [&](const Child& child) { return ours(child.id); });
    if (lowest == children_.end()) return false;
    return std::any_of(lowest + 1, children_.end(), [&](const Child& child) {
        return child.mapped && !child.overrideRedirect && !ours(child.id);
    });
}

}  // namespace platform::x11
