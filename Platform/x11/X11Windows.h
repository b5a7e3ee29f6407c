#pragma once

// The program's borderless windows (its panels: the ring's first) shown on the X server. Each
// gets an override-redirect window of its own, of the server's 32-bit ARGB visual where it has
// one, kept above the others and stacked among themselves as the program orders them (by level,
// then front to back within a level); it is mapped while the window is visible with an alpha
// above 0, at its frame turned into root coordinates. A window that ignores mouse events gets an
// empty input shape. What the view kit renders is drawn into a buffer on the server and copied in
// whole with cairo-xcb whenever a frame changed something (a layer commit, an animation running,
// a frame clock ticking, the server asking to redraw).
// Without a compositing manager the server shows a transparent pixel as black. There the screen
// is read once, just before the first of these windows maps, and kept while any is shown: each
// window is drawn over that picture and the windows of ours below it, its backdrop layers blurring
// the same picture, and copied in opaque, so it looks as it would over a compositor (what other
// programs draw meanwhile is not seen through it). Where the screen cannot be read, each window's
// bounding shape is cut to the pixels it draws. Windows with a title bar are not shown yet. Main
// thread only.

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"
#include "Platform/x11/X11Capture.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_device cairo_device_t;

namespace platform {
class Window;
}

namespace platform::x11 {

class Connection;
class SharedState;

class WindowMirror {
public:
    WindowMirror(Connection& connection, std::shared_ptr<SharedState> shared);
    ~WindowMirror();
    WindowMirror(const WindowMirror&) = delete;
    WindowMirror& operator=(const WindowMirror&) = delete;

    // Brings the X windows in line with the program's windows and copies in what changed.
    void sync();
    // The server lost what one of ours showed.
    void expose(xcb_window_t window);

    // The X window showing the program's window `windowNumber`; none while it has none.
    std::optional<xcb_window_t> xWindow(int windowNumber) const;
    // Pictures copied into X windows so far.
    std::uint64_t copies() const { return copies_; }
    // Whether a compositing manager ran when this started.
    bool composited() const { return composited_; }
    // Pictures of the screen read to draw over so far (none with a compositing manager).
    std::uint64_t snapshots() const { return snapshots_; }
    // How long the last of them took to read, in seconds of the clock.
    double snapshotSeconds() const { return snapshotSeconds_; }
    // Reads the screen; the screen capture port shares it.
    ScreenGrab& screenGrab() { return grab_; }
    // Called after each copy with the program's window number.
    std::function<void(int)> onCopy;

private:
    struct Mirror {
        xcb_window_t id = 0;
        Rect root;  // as configured
        bool mapped = false;
        bool ignoresMouse = false;
        cairo_surface_t* surface = nullptr;
        cairo_surface_t* back = nullptr;  // the next frame, drawn off screen
        bool damaged = true;
        // The bounding shape last sent, as bands of rectangles (none: unshaped).
        std::vector<xcb_rectangle_t> shape;
        bool shaped = false;
        // Over the screen's picture: what the window drew last and at which alpha, for the
        // windows above it.
        drawing::Image drawn;
        double alpha = 1;
        // What the screen's picture under it is called while it stays the same (see
        // `BackdropSource`): the snapshot and the place it was cut at.
        std::uint64_t stillAs = 0;
        std::uint64_t stillSnapshot = 0;
        Rect stillRoot;
    };

    Mirror make(const Window& window);
    void destroy(Mirror& mirror);
    void place(Mirror& mirror, const Rect& root);
    // A shown window this pass, with whether it needs a new frame.
    struct Showing {
        Window* window = nullptr;
        Mirror* mirror = nullptr;
        bool redraw = false;
    };

    // Draws the window's next frame into its back buffer and cuts its shape; false when the
    // server offers no visual for it. `below`: the windows of ours under it, back to front, for
    // drawing over the screen's picture.
    bool paint(const Window& window, Mirror& mirror, const std::vector<Showing>& below);
    // The screen's picture under `mirror` with the windows `below` drawn over it.
    void pictureUnder(const Mirror& mirror, const std::vector<Showing>& below);
    // Copies the back buffer into the window.
    void present(Mirror& mirror);
    void dropBackBuffer(Mirror& mirror);
    void restack(const std::vector<xcb_window_t>& order);
    void cutShape(Mirror& mirror, const std::uint32_t* pixels, int stride, int width, int height);
    void unshape(Mirror& mirror);

    Connection& connection_;
    std::shared_ptr<SharedState> shared_;
    xcb_visualid_t visual_ = 0;
    std::uint8_t depth_ = 0;
    xcb_colormap_t colormap_ = 0;
    std::uint32_t emptyRegion_ = 0;
    cairo_device_t* device_ = nullptr;  // cairo's hold on the connection, once it has one
    bool composited_ = true;
    ScreenGrab grab_;
    // The screen as it was before our windows showed (root coordinates), while one is shown.
    drawing::Bitmap desktop_;
    bool haveDesktop_ = false;
    std::uint64_t snapshots_ = 0;
    double snapshotSeconds_ = 0;
    std::shared_ptr<drawing::Bitmap> under_ = std::make_shared<drawing::Bitmap>();
    std::vector<Showing> belowScratch_;
    std::vector<xcb_rectangle_t> shapeScratch_;
    std::vector<Showing> showingScratch_;
    xcb_atom_t typeAtom_ = 0;
    xcb_atom_t popupAtom_ = 0;
    std::map<int, Mirror> mirrors_;
    std::vector<xcb_window_t> stacking_;
    std::uint64_t lastWrites_ = 0;
    std::uint64_t copies_ = 0;
};

}  // namespace platform::x11
