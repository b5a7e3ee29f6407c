#pragma once

// The program's windows with a title bar (the settings window, editors, alerts, file panels)
// shown as xdg-shell toplevels the compositor manages: titled, of app id "kestramond", with the
// compositor's own decorations where it offers them (`zxdg_decoration_manager_v1`; else the
// compositor's choice), a sheet or child window set as the child of its parent (a dialog as the
// child of the window it belongs to), a window that cannot be resized given its size as both
// least and most (a tiling compositor floats it). A size the compositor gives becomes the
// window's frame (keeping its top edge); its close asks the window as its own close button does
// (`performClose`); the keyboard's coming and going makes the window key or not. The compositor places them and tells no client where: the
// window's frame keeps the program's own idea of its place, and the pointer's events in it are
// read against that place. A window is drawn again only when it may show something new
// (`RedrawWatch`: its views asked, a layer, view frame, size, key state or scheme changed, or it
// animates); a turn of the run loop made by other work (the ring's frame clock) draws nothing.
// Then it draws what changed (`WindowBacking`) over the window background of its scheme, copied
// into the shared buffers only where they are stale; what no free buffer took is copied in when
// one comes back. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/WindowBacking.h"
#include "Platform/geometry/Rect.h"

struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace platform {
class Window;
}

namespace platform::wayland {

class Connection;
class Shared;
class SurfacePainter;

class TitledWindows {
public:
    TitledWindows(Connection& connection, Shared& shared);
    ~TitledWindows();
    TitledWindows(const TitledWindows&) = delete;
    TitledWindows& operator=(const TitledWindows&) = delete;

    void sync();
    // Called with each surface of ours just before it goes.
    std::function<void(wl_surface*)> onSurfaceGone;
    // The top left of the window shown in `surface`, in the compositor's layout; none for
    // another surface.
    std::optional<Point> originOf(wl_surface* surface) const;
    // The keyboard came to or left a surface.
    void keyboardEntered(wl_surface* surface);
    void keyboardLeft(wl_surface* surface);
    // Frames committed so far.
    std::uint64_t commits() const { return commits_; }
    // Times a window's views were drawn (recorded and compared with their last frame) so far.
    std::uint64_t drawings() const { return drawings_; }
    // Whether the window `number` shows as a toplevel now.
    bool shows(int number) const;
    // The pixels a point of window `number` is drawn at: the largest scale of the outputs it is
    // on (before the compositor says, of all outputs), so it is sharp on a high-density screen.
    int drawnScale(int number) const;
    // Window `number` is a dialog of window `owner` (0: of none) until it next goes: its
    // toplevel's parent is the owner's, so the compositor keeps it over that window (Sway floats
    // it there). The compositor makes nothing modal: the owner still takes input.
    void setDialogOwner(int number, int owner);

    // The protocol's callbacks.
    void surfaceConfigured(xdg_surface* surface, std::uint32_t serial);
    void toplevelConfigured(xdg_toplevel* toplevel, std::int32_t width, std::int32_t height);
    void toplevelClosed(xdg_toplevel* toplevel);
    void surfaceEntered(wl_surface* surface, wl_output* output);
    void surfaceLeft(wl_surface* surface, wl_output* output);

private:
    struct Shown {
        wl_surface* surface = nullptr;
        xdg_surface* xdg = nullptr;
        xdg_toplevel* toplevel = nullptr;
        zxdg_toplevel_decoration_v1* decoration = nullptr;
        bool configured = false;
        bool attached = false;
        std::optional<Size> offered;  // the size the compositor last gave
        std::string title;
        int parent = 0;
        Size hinted;
        std::unique_ptr<WindowBacking> backing;
        std::unique_ptr<SurfacePainter> painter;
        // What its views, layers and state were at its last drawing.
        RedrawWatch watch;
        // Drawn but not yet copied in: every buffer was still the compositor's.
        drawing::DamageRegion unpainted;
        // The outputs the compositor says it is on, and the scale it is drawn at.
        std::vector<wl_output*> outputs;
        int scale = 1;
    };
    int scaleFor(const Shown& shown) const;
    void make(Shown& shown, Window& window);
    void destroy(Shown& shown);
    void describe(Shown& shown, const Window& window);
    void frame(Shown& shown, Window& window);

    Connection& connection_;
    Shared& shared_;
    std::map<int, Shown> shown_;
    std::map<int, int> dialogOwners_;
    std::uint64_t commits_ = 0;
    std::uint64_t drawings_ = 0;
    int closing_ = 0;
};

}  // namespace platform::wayland
