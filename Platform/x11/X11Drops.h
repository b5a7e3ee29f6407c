#pragma once

// Files and web links dropped onto the program's titled windows from other programs (a file
// manager, a browser), through the XDND protocol (versions 3 to 5): the windows say they take
// drops (`XdndAware`), a drag that offers `text/uri-list`, `text/x-moz-url` or `_NETSCAPE_URL`
// is accepted as a copy and lights the drop target under the pointer, and on the drop what it
// offers is read from the source (a URI list first) and handed to the window's views: the file
// URIs of this machine as file URLs, else its web links (`http`, `https`) as the link text.
// Only the source that entered is heard, and only while it owns the drag's selection; other
// URIs, other hosts and malformed lines are left out, at most `kMaxFiles` items from at most
// `kMaxBytes`. Main thread only.

#include <xcb/xcb.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/geometry/Rect.h"
#include "Platform/ui/ControlTypes.h"

namespace platform::x11 {

class Connection;
class SharedState;
class TitledWindows;

class X11Drops {
public:
    static constexpr std::size_t kMaxFiles = 1000;
    static constexpr std::size_t kMaxBytes = 1u << 20;
    // The XDND version spoken.
    static constexpr std::uint32_t kVersion = 5;

    X11Drops(Connection& connection, std::shared_ptr<SharedState> shared, TitledWindows& titled);
    X11Drops(const X11Drops&) = delete;
    X11Drops& operator=(const X11Drops&) = delete;

    // Takes an event of the main connection that belongs to a drag over the program's windows;
    // false for any other.
    bool handle(const xcb_generic_event_t& event);

    // The file URLs of a `text/uri-list` (`host`: this machine's name, whose URIs are local too).
    static std::vector<ui::DropItem> fileURLs(const std::string& uriList, const std::string& host);
    // What a drop of `data` in the type named `type` hands over: a URI list's local files, else
    // its web links; the link of a browser's `text/x-moz-url` or `_NETSCAPE_URL`.
    static std::vector<ui::DropItem> droppedItems(const std::string& type, const std::string& data,
                                                  const std::string& host);

private:
    struct Drag {
        xcb_window_t target = 0;
        xcb_window_t source = 0;
        xcb_atom_t type = XCB_ATOM_NONE;  // what is read on the drop; none: nothing taken
        Point root;
        bool reading = false;
    };

    // Sends the source a message of `type` about the target, with its flags and an action at
    // field `actionAt`.
    void tell(const char* type, std::uint32_t flags, std::uint32_t action, int actionAt);
    void status(bool accept);
    void finished(bool accepted);
    // Puts out the drop target the drag lit.
    void unlight();
    // Lights (or, with none, puts out) the drop target at the drag's point.
    bool deliver(const std::vector<ui::DropItem>* dropped);
    // The type read from a drag the source entered with: the first offered of those taken.
    xcb_atom_t offeredType(const xcb_client_message_event_t& enter);

    Connection& connection_;
    std::shared_ptr<SharedState> shared_;
    TitledWindows& titled_;
    std::optional<Drag> drag_;
    std::string host_;
};

}  // namespace platform::x11
