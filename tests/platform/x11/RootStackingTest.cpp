// How the root's children stack, followed from the server's notices alone: which windows stand
// over the program's borderless ones after windows are made, mapped, restacked, circulated,
// reparented away and destroyed, and after the borderless ones are lifted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/x11/X11Stacking.h"

namespace platform::x11 {
namespace {

// The ids are made up and no server is asked: each notice is built in memory and handed to a
// RootStacking, whose answers are then checked. The numbers need only differ from one another,
// from the first window, 5, and from the new parent, 99, used below.
constexpr xcb_window_t kRootStackingRoot = 1;
// Ours: the ring and its veil.
constexpr xcb_window_t kRing = 10, kVeil = 11;
// Others: a window manager's frame, another program's popup (override-redirect).
constexpr xcb_window_t kFrame = 20, kPopup = 21;

// One notice, as the server words it.
struct RootStackingNotice {
    // The fields are filled by position, so setting a late one means spelling out those before it:
    // `{N::circulate, kFrame, 0, false, true}` has no sibling, is not override-redirect and goes
    // to the bottom.
    enum Kind { create, map, unmap, configure, circulate, reparent, destroy } kind;
    xcb_window_t window = 0;
    xcb_window_t sibling = 0;  // configure: the one below; reparent: the new parent
    bool overrideRedirect = false;
    bool bottom = false;  // circulate
};

// A notice of type `T` about `n.window` on the root, as XCB hands events over: its own fields
// set by `fill`.
template <class T, class Fill>
xcb_generic_event_t rootStackingNotice(std::uint8_t type, const RootStackingNotice& n, Fill fill) {
    // The copy below takes the whole of `T`, so a larger event type would write past the end of
    // the generic one.
    static_assert(sizeof(T) <= sizeof(xcb_generic_event_t));
    T e{};
    e.response_type = type;
    e.window = n.window;
    fill(e);
    xcb_generic_event_t event{};
    // Copied rather than cast, so no event is read through an unrelated type; whatever `T` does
    // not fill stays zero.
    std::memcpy(&event, &e, sizeof e);
    return event;
}

// Puts the root in as `parent` for a create notice and as `event` for the other kinds. That is how
// a listener on the root gets them, and it sets them apart from notices a window's own listener
// gets.
xcb_generic_event_t rootStackingEvent(const RootStackingNotice& n) {
    const xcb_window_t root = kRootStackingRoot;
    const bool redirect = n.overrideRedirect;
    switch (n.kind) {
        case RootStackingNotice::create:
            return rootStackingNotice<xcb_create_notify_event_t>(XCB_CREATE_NOTIFY, n, [&](auto& e) {
                e.parent = root;
                e.override_redirect = redirect;
            });
        case RootStackingNotice::map:
            return rootStackingNotice<xcb_map_notify_event_t>(XCB_MAP_NOTIFY, n, [&](auto& e) {
                e.event = root;
                e.override_redirect = redirect;
            });
        case RootStackingNotice::unmap:
            return rootStackingNotice<xcb_unmap_notify_event_t>(XCB_UNMAP_NOTIFY, n,
                                                                [&](auto& e) { e.event = root; });
        case RootStackingNotice::configure:
            return rootStackingNotice<xcb_configure_notify_event_t>(
                XCB_CONFIGURE_NOTIFY, n, [&](auto& e) {
                    e.event = root;
                    // XCB_NONE means that no sibling lies below the window, which puts it at the
                    // bottom of the stack.
                    e.above_sibling = n.sibling;
                    e.override_redirect = redirect;
                });
        case RootStackingNotice::circulate:
            return rootStackingNotice<xcb_circulate_notify_event_t>(
                XCB_CIRCULATE_NOTIFY, n, [&](auto& e) {
                    e.event = root;
                    e.place = n.bottom ? XCB_PLACE_ON_BOTTOM : XCB_PLACE_ON_TOP;
                });
        case RootStackingNotice::reparent:
            return rootStackingNotice<xcb_reparent_notify_event_t>(
                XCB_REPARENT_NOTIFY, n, [&](auto& e) {
                    e.event = root;
                    // The root is still told, as the old parent, while `parent` names another
                    // window. In the cases that is 99, so the frame is no longer a child of the
                    // root.
                    e.parent = n.sibling;
                    e.override_redirect = redirect;
                });
        case RootStackingNotice::destroy:
            return rootStackingNotice<xcb_destroy_notify_event_t>(XCB_DESTROY_NOTIFY, n,
                                                                  [&](auto& e) { e.event = root; });
    }
    return {};
}

using N = RootStackingNotice;

// Each case starts from the same stack, bottom to top 5, veil, ring, then plays its own notices
// and compares `covers`. It lifts ours again and finally replays the server's own account of that
// lift, which must not change the answer.
TEST(RootStackingTest, WhatStandsOverOursFollowsTheServersNotices) {
    struct Case {
        std::string name;
        std::vector<N> after;  // after ours are made, mapped and lifted
        // True when a mapped window that is not override-redirect stands over at least one of
        // ours. A frame between the veil and the ring counts, since it hides the veil though not
        // the ring.
        bool covered;
    };
    // Take the frame raised over the ring: created on top, it is sent to the bottom (20, 5, 11,
    // 10), mapped there, then placed just above 10 (5, 11, 10, 20), so ours are covered. Left out
    // of the last step, it would stay under them and the answer would be false.
    const std::vector<Case> cases = {
        {"a managed window made on top, not mapped", {{N::create, kFrame}}, false},
        {"a managed window made on top and mapped", {{N::create, kFrame}, {N::map, kFrame}}, true},
        {"another program's popup mapped on top",
         {{N::create, kPopup, 0, true}, {N::map, kPopup, 0, true}},
         false},
        {"a frame mapped below ours, then raised over the ring",
         {{N::create, kFrame},
          {N::configure, kFrame, XCB_NONE},
          {N::map, kFrame},
          {N::configure, kFrame, kRing}},
         true},
        {"a frame raised between the veil and the ring",
         {{N::create, kFrame},
          {N::configure, kFrame, XCB_NONE},
          {N::map, kFrame},
          {N::configure, kFrame, kVeil}},
         true},
        {"a mapped frame circulated to the bottom",
         {{N::create, kFrame}, {N::map, kFrame}, {N::circulate, kFrame, 0, false, true}},
         false},
        {"a bottom frame circulated to the top",
         {{N::create, kFrame},
          {N::configure, kFrame, XCB_NONE},
          {N::map, kFrame},
          {N::circulate, kFrame}},
         true},
        {"a frame over ours unmapped", {{N::create, kFrame}, {N::map, kFrame}, {N::unmap, kFrame}},
         false},
        {"a frame over ours destroyed",
         {{N::create, kFrame}, {N::map, kFrame}, {N::destroy, kFrame}},
         false},
        {"a window over ours reparented into a frame",
         {{N::create, kFrame}, {N::map, kFrame}, {N::reparent, kFrame, 99}},
         false},
    };
    // Topmost first: the ring is to stand directly over the veil, as the notices at the end of
    // each case also say.
    const std::vector<xcb_window_t> ours{kRing, kVeil};
    for (const Case& c : cases) {
        RootStacking stacking;
        // Window 5 comes first because a new window goes on top of its siblings; ours, made later,
        // therefore start above it. All six notices concern children of the root, so each must be
        // accepted.
        for (const N& n : {N{N::create, 5}, N{N::map, 5}, N{N::create, kVeil, 0, true},
                           N{N::create, kRing, 0, true}, N{N::map, kVeil, 0, true},
                           N{N::map, kRing, 0, true}})
            EXPECT_TRUE(stacking.notice(rootStackingEvent(n), kRootStackingRoot)) << c.name;
        stacking.lift(ours);
        EXPECT_FALSE(stacking.covers(ours)) << c.name << ": ours lifted over the first window";
        for (const N& n : c.after) stacking.notice(rootStackingEvent(n), kRootStackingRoot);
        EXPECT_EQ(stacking.covers(ours), c.covered) << c.name;
        // Lifted again, ours stand over everything; what the server then says of the lift agrees.
        stacking.lift(ours);
        EXPECT_FALSE(stacking.covers(ours)) << c.name;
        // A frame that covered ours is the window right below them after the lift, so the veil's
        // notice names it; otherwise it names 5. Any frame this leaves higher up is unmapped or a
        // popup, and so still covers nothing.
        stacking.notice(rootStackingEvent({N::configure, kVeil, c.covered ? kFrame : 5u, true}),
                        kRootStackingRoot);
        // The veil has to be placed first, as this notice puts the ring relative to it.
        stacking.notice(rootStackingEvent({N::configure, kRing, kVeil, true}), kRootStackingRoot);
        EXPECT_FALSE(stacking.covers(ours)) << c.name;
    }
}

// `notice` must return false for events that do not tell of a child of the root, and must leave
// the count of changes alone.
TEST(RootStackingTest, NoticesOfOtherWindowsAreLeftToTheirOwners) {
    RootStacking stacking;
    // A window's own notice (as its owner selected it), and the root's own.
    N own{N::configure, kRing};
    // The ring is a child of the root, but `event` names the ring itself, so this is the copy
    // meant for the ring's own listener.
    EXPECT_FALSE(stacking.notice(rootStackingNotice<xcb_configure_notify_event_t>(
                                     XCB_CONFIGURE_NOTIFY, own, [](auto& e) { e.event = kRing; }),
                                 kRootStackingRoot));
    // Here `event` is the root as expected, but so is `window`: the root's own configuration says
    // nothing about how its children stack.
    N root{N::configure, kRootStackingRoot};
    EXPECT_FALSE(stacking.notice(
        rootStackingNotice<xcb_configure_notify_event_t>(
            XCB_CONFIGURE_NOTIFY, root, [](auto& e) { e.event = kRootStackingRoot; }),
        kRootStackingRoot));
    EXPECT_FALSE(stacking.notice(rootStackingNotice<xcb_expose_event_t>(XCB_EXPOSE, root,
                                                                        [](auto&) {}),
                                 kRootStackingRoot));
    EXPECT_EQ(stacking.changes(), 0u);
}

}  // namespace
}  // namespace platform::x11
