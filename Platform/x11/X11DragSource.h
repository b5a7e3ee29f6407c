#pragma once

// Files dragged out of the program's windows to other programs, as an XDND source (versions 3
// to 5): a drag starts while the pointer's button is down, holds the pointer (a grab on a window
// of its own, which owns the drag's selection), finds the window under the pointer that says it
// takes drops (`XdndAware`, through `XdndProxy` where one is named, the top-level first), enters
// it offering `text/uri-list`, tells it where the pointer is (one position at a time, the next
// once its status came) and, when the button comes up over a target that accepted, drops; the
// list is handed over as the target asks for the selection, and the source hears how it ended
// once the target finished (or at once for a drop nobody took, or no answer within
// `kFinishDeadline`). A window of the program's own is a target only for what the source offers
// within the application. Main thread only.

#include <xcb/xcb.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/DraggingSession.h"
#include "Platform/geometry/Point.h"

namespace platform::x11 {

class Connection;
class SharedState;
class TitledWindows;

class X11DragSource final : public DraggingSessions {
public:
    static constexpr std::uint32_t kVersion = 5;
    // How long a drop waits for the target to finish at most.
    static constexpr double kFinishDeadline = 10;

    X11DragSource(Connection& connection, std::shared_ptr<SharedState> shared, TitledWindows& titled);
    ~X11DragSource() override;
    X11DragSource(const X11DragSource&) = delete;
    X11DragSource& operator=(const X11DragSource&) = delete;

    void install();

    // DraggingSessions
    bool begin(DraggingSource& source, std::vector<std::filesystem::path> files, Point at) override;

    // Takes an event of the main connection that belongs to the drag; false for any other.
    bool handle(const xcb_generic_event_t& event);

    // Whether a drag is under way, the window it is over now (0: none that takes drops) and
    // whether that window accepts it.
    bool dragging() const { return drag_.has_value(); }
    xcb_window_t target() const { return drag_ ? drag_->target : 0; }
    bool accepted() const { return drag_ && drag_->accepted; }

    // The `text/uri-list` of `files`: one escaped `file://` URI a line, each ended by CR LF.
    static std::string uriList(const std::vector<std::filesystem::path>& files);

private:
    struct Drag {
        DraggingSource* source = nullptr;
        std::string list;
        xcb_window_t target = 0;  // the window messages go to (a proxy's owner)
        xcb_window_t proxy = 0;   // where they are sent
        std::uint32_t version = 0;
        bool ours = false;
        bool accepted = false;
        bool waitingStatus = false;
        std::optional<Point> pending;  // a position to send once the status came
        Point root;
        std::uint32_t time = 0;
        bool dropped = false;
        std::uint64_t serial = 0;
    };

    // The window under `root` that takes drops, its proxy and version; 0 for none.
    struct Aware {
        xcb_window_t window = 0;
        xcb_window_t proxy = 0;
        std::uint32_t version = 0;
    };
    Aware awareAt(Point root);
    std::optional<std::uint32_t> awareVersion(xcb_window_t window);
    void send(xcb_window_t to, const char* type, std::uint32_t d1, std::uint32_t d2,
              std::uint32_t d3, std::uint32_t d4);
    void moved(Point root, std::uint32_t time);
    void position();
    void leave();
    void released(Point root, std::uint32_t time);
    // Ends the drag with `operation`; the source hears it.
    void end(std::uint32_t operation);

    Connection& connection_;
    std::shared_ptr<SharedState> shared_;
    TitledWindows& titled_;
    xcb_window_t window_ = 0;
    std::optional<Drag> drag_;
    std::uint64_t serial_ = 0;
    bool installed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::x11
