#pragma once

// The program's borderless windows (the ring, its veil, the panels, toasts, overlays) shown by a
// Wayland compositor as layer-shell surfaces on the overlay layer, above every other program's
// window: each anchored to its output's top left at the window's place, sized as the window, kept
// clear of nobody's exclusive zone. A window is shown while it is visible with an alpha above 0;
// hidden, its surface goes (its picture stays for a quick show again), and one shown again comes
// up in front of the ones already shown, which is how the program's order among its own windows
// is kept: a window that must come up behind shown ones brings those up again after it. Each
// window draws what changed (`WindowBacking`) into shared-memory buffers the compositor reads,
// each buffer brought up to date only where it is stale, and tells the compositor only those
// rectangles. A window that ignores the mouse has an empty input region, set and committed as
// soon as the window stops taking the mouse (`WindowHost`), not at the next sync.
//
// The catchers: a transparent surface over each whole output, shown while a trigger asks where
// the pointer is (its first enter says) and while a ring is open, when it also holds the
// keyboard, so that every key and every click outside the program's windows is the ring's. Main
// thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/Damage.h"
#include "Platform/geometry/Rect.h"

struct wl_surface;
struct wl_region;
struct wp_viewport;
struct zwlr_layer_surface_v1;

namespace platform::wayland {

class Connection;
class Shared;
class ShmBuffer;
class SurfacePainter;
struct Output;

class LayerWindows final : public WindowHost {
public:
    LayerWindows(Connection& connection, Shared& shared);
    ~LayerWindows() override;
    LayerWindows(const LayerWindows&) = delete;
    LayerWindows& operator=(const LayerWindows&) = delete;

    // Brings the surfaces in line with the program's borderless windows and commits what changed.
    void sync();
    // Called with each surface of ours just before it goes: the compositor tells nobody of a
    // surface its client destroyed, so the pointer and keyboard would seem to stay on it.
    std::function<void(wl_surface*)> onSurfaceGone;
    // WindowHost: the window's surface takes no more clicks from this commit on.
    void windowStopsTakingMouse(Window& window) override;

    // What stands at a surface of ours: the program's window (0 for a catcher) and where the
    // surface's top left lies in the compositor's layout.
    struct Place {
        int window = 0;
        Point origin;
    };
    std::optional<Place> placeOf(wl_surface* surface) const;
    // The window's surface; none while it has none.
    wl_surface* surfaceOf(int windowNumber) const;

    // Shows the catchers over every output (the keyboard theirs while `holdKeyboard`), or takes
    // them away (sent with the next flush unless `flush`).
    void showCatchers(bool holdKeyboard);
    void hideCatchers(bool flush = true);
    // The catchers take no more pointer events (what is under them does); the keyboard stays
    // theirs while they hold it.
    void letPointerThroughCatchers();
    bool catchersShown() const { return !catchers_.empty(); }
    // Whether a surface of ours holds the keyboard (keys typed reach nobody else).
    bool holdsKeyboard() const;

    // Frames committed so far (a frame that changed nothing commits none), and the pixels the
    // windows drew again.
    std::uint64_t commits() const { return commits_; }
    std::uint64_t pixelsDrawn() const;
    // Called after each commit with the program's window number.
    std::function<void(int)> onCommit;

    // The layer surface's callbacks.
    void configured(zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height);
    void closed(zwlr_layer_surface_v1* layer);

private:
    struct Layer {
        wl_surface* surface = nullptr;
        zwlr_layer_surface_v1* layer = nullptr;
        Output* output = nullptr;
        bool configured = false;
        bool closed = false;
        bool attached = false;
        Rect logical;  // as asked, in the compositor's layout
        int scale = 1;
        bool ignoresMouse = false;
        std::uint32_t keyboard = 0;
        double alpha = -1;
        bool whole = true;
        bool dirty = false;  // state to commit without a new picture
        std::unique_ptr<WindowBacking> backing;
        std::unique_ptr<SurfacePainter> painter;
    };
    struct Catcher {
        wl_surface* surface = nullptr;
        zwlr_layer_surface_v1* layer = nullptr;
        wp_viewport* viewport = nullptr;
        Output* output = nullptr;
        std::unique_ptr<ShmBuffer> buffer;
        bool configured = false;
        std::uint32_t width = 0, height = 0;
        bool holdsKeyboard = false;
        bool attached = false;
    };

    Output* outputFor(const Rect& logical) const;
    void create(Layer& layer, const Window& window, const Rect& logical);
    void destroySurface(Layer& layer);
    void place(Layer& layer, const Rect& logical);
    void frame(Layer& layer, Window& window, bool redraw);
    void setInput(wl_surface* surface, bool none);
    void attachCatcher(Catcher& catcher);
    void destroyCatcher(Catcher& catcher);

    Connection& connection_;
    Shared& shared_;
    wl_region* emptyRegion_ = nullptr;
    std::map<int, Layer> layers_;
    std::vector<int> stacked_;  // shown ones, back to front, in the order they came up
    std::vector<Catcher> catchers_;
    std::uint64_t lastWrites_ = 0;
    std::uint64_t commits_ = 0;
    std::uint64_t pixelsBefore_ = 0;
};

}  // namespace platform::wayland
