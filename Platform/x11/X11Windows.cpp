#include "Platform/x11/X11Windows.h"

#include <cairo.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/runtime/FreeMemory.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/NativeView.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11PanelInput.h"
#include "Platform/x11/X11Shared.h"

namespace platform::x11 {

namespace {

// How long windows coming up behind the key window wait for its frames: two frames at 120 Hz
// and a little more.
constexpr double kWindowsKeyFrameWait = 0.02;

// More lifts over windows raised above ours than this within the window's seconds: something
// raises a window of its own over ours each time they rise, and lifting them again would never end.
constexpr std::size_t kWindowsMostLifts = 8;
constexpr double kWindowsLiftWindow = 2;

// How long none of ours shows before what only shown windows need is let go of: long enough
// that a person going back and forth to the ring finds it warm.
constexpr double kWindowsIdleRelease = 30;

// Whether the picture draws nothing in any of `rects` (every pixel transparent).
bool windowsTransparent(const drawing::RenderSurface& picture, const drawing::DamageRegion& rects) {
    const std::uint32_t* pixels = picture.pixels();
    const int stride = picture.stride() / 4;
    const drawing::PixelRect all{0, 0, picture.pixelWidth(), picture.pixelHeight()};
    for (const drawing::PixelRect& each : rects.rects()) {
        const drawing::PixelRect r = each.intersection(all);
        for (int y = r.y0; y < r.y1; ++y) {
            const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = r.x0; x < r.x1; ++x)
                if (row[x] >> 24) return false;
        }
    }
    return true;
}

xcb_visualtype_t* windowsVisual(xcb_screen_t* screen, std::uint8_t depth, xcb_visualid_t id) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != depth) continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (id == 0 ? v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR : v.data->visual_id == id)
                return v.data;
    }
    return nullptr;
}

bool windowsLayerAnimates(const drawing::Layer& layer) {
    if (layer.hasRunningAnimations()) return true;
    for (const auto& sub : layer.sublayers())
        if (windowsLayerAnimates(*sub)) return true;
    return false;
}

bool windowsViewAnimates(const ui::NativeView& view) {
    if (view.layer() && windowsLayerAnimates(*view.layer())) return true;
    for (const auto& sub : view.subviews())
        if (windowsViewAnimates(*sub)) return true;
    return false;
}

// The program's window with that number; none once it went.
const Window* windowsNumbered(int number) {
    for (const Window* window : Application::shared().windows())
        if (window->windowNumber() == number) return window;
    return nullptr;
}

bool windowsShown(const Window& window) {
    return (window.styleMask() & StyleMask::titled) == 0;
}

}  // namespace

WindowMirror::WindowMirror(Connection& connection, std::shared_ptr<SharedState> shared)
    : connection_(connection), shared_(std::move(shared)), grab_(connection) {
    xcb_screen_t* screen = connection_.screen();
    xcb_connection_t* raw = connection_.raw();
    if (xcb_visualtype_t* argb = windowsVisual(screen, 32, 0)) {
        visual_ = argb->visual_id;
        depth_ = 32;
        colormap_ = xcb_generate_id(raw);
        xcb_create_colormap(raw, XCB_COLORMAP_ALLOC_NONE, colormap_, screen->root, visual_);
    } else {
        visual_ = screen->root_visual;
        depth_ = screen->root_depth;
        colormap_ = screen->default_colormap;
    }
    drawable_ = windowsVisual(screen, depth_, visual_) != nullptr;
    emptyRegion_ = xcb_generate_id(raw);
    xcb_xfixes_create_region(raw, emptyRegion_, 0, nullptr);
    // Asked now, so that showing a window waits on no reply.
    typeAtom_ = connection_.atom("_NET_WM_WINDOW_TYPE");
    popupAtom_ = connection_.atom("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    // A compositing manager owns this selection while it runs.
    const xcb_atom_t manager =
        connection_.atom("_NET_WM_CM_S" + std::to_string(connection_.screenNumber()));
    composited_ = false;
    if (manager != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(raw, xcb_get_selection_owner(raw, manager), nullptr);
        composited_ = owner && owner->owner != XCB_NONE;
        std::free(owner);
    }
    connection_.flush();
}

WindowMirror::~WindowMirror() {
    if (idleTimer_) RunLoop::main().removeTimer(idleTimer_);
    for (auto& [number, mirror] : mirrors_) destroy(mirror);
    if (connection_.broken()) return;
    xcb_xfixes_destroy_region(connection_.raw(), emptyRegion_);
    if (depth_ == 32) xcb_free_colormap(connection_.raw(), colormap_);
    connection_.flush();
}

std::optional<xcb_window_t> WindowMirror::xWindow(int windowNumber) const {
    auto it = mirrors_.find(windowNumber);
    if (it == mirrors_.end()) return std::nullopt;
    return it->second.id;
}

std::optional<int> WindowMirror::windowNumberOf(xcb_window_t id) const {
    for (const auto& [number, mirror] : mirrors_)
        if (mirror.id == id) return number;
    return std::nullopt;
}

bool WindowMirror::mapped(int windowNumber) const {
    auto it = mirrors_.find(windowNumber);
    return it != mirrors_.end() && it->second.mapped;
}

WindowMirror::Mirror WindowMirror::make(const Window& window) {
    xcb_connection_t* raw = connection_.raw();
    Mirror mirror;
    mirror.id = xcb_generate_id(raw);
    // Value order follows the mask's bits. No background: what the server would paint on a map
    // or an exposure shows only until the next frame is copied in, and without a compositing
    // manager it would flash black.
    const std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                               XCB_CW_EVENT_MASK | XCB_CW_COLORMAP;
    // The input a window of the program's takes (`PanelInput`) besides its exposures.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, 1,
                                    XCB_EVENT_MASK_EXPOSURE | PanelInput::kEvents, colormap_};
    xcb_create_window(raw, depth_, mirror.id, connection_.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_, mask, values);
    const std::string name = "Kestramond " + window.className();
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, mirror.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.data());
    static constexpr char kClass[] = "kestramond\0Kestramond";
    xcb_change_property(raw, XCB_PROP_MODE_REPLACE, mirror.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, sizeof kClass, kClass);
    // For a compositor: what kind of window this is.
    if (typeAtom_ && popupAtom_)
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, mirror.id, typeAtom_, XCB_ATOM_ATOM, 32, 1,
                            &popupAtom_);
    mirror.gc = xcb_generate_id(raw);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(raw, mirror.gc, mirror.id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return mirror;
}

void WindowMirror::destroy(Mirror& mirror) {
    forget(mirror);
    if (connection_.broken()) return;
    xcb_free_gc(connection_.raw(), mirror.gc);
    xcb_destroy_window(connection_.raw(), mirror.id);
}

void WindowMirror::hide(Mirror& mirror) {
    // Its picture and its attached segment stay for a window shown again soon: the next show
    // draws only what changed since and sends without a new segment's round trips. They go at
    // the idle release.
    mirror.under.reset();
    mirror.whole = true;
    mirror.underWhole = true;
    mirror.alpha = -1;
    mirror.blank = false;
    mirror.mapSequence.reset();
    mirror.waitingSince.reset();
}

void WindowMirror::forget(Mirror& mirror) {
    if (mirror.shown) {
        requestsBefore_ += mirror.shown->requests();
        bytesBefore_ += mirror.shown->bytes();
    }
    if (mirror.backing) pixelsBefore_ += mirror.backing->pixelsDrawn();
    mirror.backing.reset();
    mirror.shown.reset();
    hide(mirror);
}

void WindowMirror::waitForServer() {
    if (!connection_.broken()) connection_.sync();
}

std::uint64_t WindowMirror::imageRequests() const {
    std::uint64_t n = requestsBefore_;
    for (const auto& [number, mirror] : mirrors_)
        if (mirror.shown) n += mirror.shown->requests();
    return n;
}

std::uint64_t WindowMirror::imageBytes() const {
    std::uint64_t n = bytesBefore_;
    for (const auto& [number, mirror] : mirrors_)
        if (mirror.shown) n += mirror.shown->bytes();
    return n;
}

std::uint64_t WindowMirror::pixelsDrawn() const {
    std::uint64_t n = pixelsBefore_;
    for (const auto& [number, mirror] : mirrors_)
        if (mirror.backing) n += mirror.backing->pixelsDrawn();
    return n;
}

void WindowMirror::place(Mirror& mirror, const Rect& root) {
    if (root == mirror.root) return;
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(static_cast<std::int32_t>(root.minX())),
        static_cast<std::uint32_t>(static_cast<std::int32_t>(root.minY())),
        static_cast<std::uint32_t>(root.width()), static_cast<std::uint32_t>(root.height())};
    xcb_configure_window(connection_.raw(), mirror.id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // Moved, it stands over another part of the screen; resized, it is copied whole.
    mirror.underWhole = true;
    if (mirror.root.size != root.size) mirror.whole = true;
    mirror.root = root;
}

void WindowMirror::makeUnder(Mirror& mirror, const std::vector<Showing>& below,
                             const drawing::PixelRect& r) {
    drawing::Bitmap& under = *mirror.under;
    const int left = static_cast<int>(mirror.root.minX());
    const int top = static_cast<int>(mirror.root.minY());
    // Each pixel is the front-most of our windows below showing there, as it shows (it shows
    // what lies under it too), else the screen's picture; black past the picture.
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint32_t* row = under.pixels.data() + static_cast<std::ptrdiff_t>(y) * under.width;
        const int rootY = y + top;
        for (int x = r.x0; x < r.x1;) {
            const int rootX = x + left;
            // The run of pixels the same source covers.
            const Mirror* from = nullptr;
            int runEnd = r.x1;
            for (const Showing& lower : below) {
                const Mirror& m = *lower.mirror;
                if (!m.shown || !m.mapped) continue;
                const int mx0 = static_cast<int>(m.root.minX()),
                          my0 = static_cast<int>(m.root.minY());
                const int mx1 = mx0 + m.shown->width(), my1 = my0 + m.shown->height();
                if (rootY < my0 || rootY >= my1) continue;
                if (rootX >= mx0 && rootX < mx1) {
                    from = &m;
                    runEnd = std::min(runEnd, mx1 - left);
                    break;
                }
                // A window further right starts a run of its own.
                if (mx0 > rootX) runEnd = std::min(runEnd, mx0 - left);
            }
            if (from) {
                const int mx0 = static_cast<int>(from->root.minX()),
                          my0 = static_cast<int>(from->root.minY());
                const std::uint32_t* src =
                    from->shown->pixels() +
                    static_cast<std::ptrdiff_t>(rootY - my0) * from->shown->width() + (rootX - mx0);
                std::copy(src, src + (runEnd - x), row + x);
            } else {
                for (int px = x; px < runEnd; ++px) {
                    const int dx = px + left;
                    row[px] =
                        dx >= 0 && dx < desktop_.width && rootY >= 0 && rootY < desktop_.height
                            ? desktop_.pixels[static_cast<std::size_t>(rootY) * desktop_.width + dx]
                            : 0xFF000000u;
                }
            }
            x = runEnd;
        }
    }
}

void WindowMirror::compose(Mirror& mirror, double alpha, const drawing::PixelRect& r) {
    SharedPicture& shown = *mirror.shown;
    const drawing::RenderSurface& picture = *mirror.backing->surface();
    const int width = shown.width(), height = shown.height();
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(shown.pixelsForWriting()), CAIRO_FORMAT_ARGB32, width,
        height, width * 4);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (haveDesktop_) {
        cairo_surface_t* under = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(mirror.under->pixels.data()), CAIRO_FORMAT_ARGB32,
            mirror.under->width, mirror.under->height, mirror.under->width * 4);
        cairo_set_source_surface(cr, under, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(under);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.pixels())),
        CAIRO_FORMAT_ARGB32, picture.pixelWidth(), picture.pixelHeight(), picture.stride());
    cairo_set_source_surface(cr, source, 0, 0);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_surface_destroy(source);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

void WindowMirror::frame(const Showing& showing, const std::vector<Showing>& below,
                         std::vector<drawing::PixelRect>& changedRoot) {
    Mirror& mirror = *showing.mirror;
    const Window& window = *showing.window;
    const int width = static_cast<int>(mirror.root.width());
    const int height = static_cast<int>(mirror.root.height());
    const drawing::PixelRect all{0, 0, width, height};
    const int left = static_cast<int>(mirror.root.minX());
    const int top = static_cast<int>(mirror.root.minY());
    if (!mirror.backing) mirror.backing = std::make_unique<WindowBacking>();
    if (!mirror.shown) mirror.shown = std::make_unique<SharedPicture>(connection_);
    if (mirror.shown->width() != width || mirror.shown->height() != height) {
        mirror.shown->resize(width, height);
        mirror.whole = true;
    }
    drawing::DamageRegion present;
    const bool comingUp = !mirror.mapped && !mirror.blank;
    if (mirror.whole || comingUp) present.add(all);
    const double alpha = std::clamp(window.alphaValue(), 0.0, 1.0);
    if (alpha != mirror.alpha && !mirror.blank) present.add(all);
    bool redraw = showing.redraw || comingUp;
    if (haveDesktop_) {
        // What lies under the window changed where the screen changed below it.
        if (!mirror.under || mirror.under->width != width || mirror.under->height != height) {
            mirror.under = std::make_shared<drawing::Bitmap>(width, height);
            mirror.underWhole = true;
        }
        drawing::DamageRegion underChanged;
        if (mirror.underWhole) {
            underChanged.add(all);
        } else {
            for (const drawing::PixelRect& r : changedRoot)
                underChanged.add(
                    drawing::PixelRect{r.x0 - left, r.y0 - top, r.x1 - left, r.y1 - top}
                        .intersection(all));
        }
        mirror.underWhole = false;
        if (!underChanged.empty()) {
            for (const drawing::PixelRect& r : underChanged.rects()) makeUnder(mirror, below, r);
            static std::uint64_t named = 0;  // across connections: the renderer keeps one
            mirror.underVersion = ++named;
            present.add(underChanged);
            redraw = true;  // backdrops show what lies under
        }
    }
    if (redraw) {
        // The picture's top-left pixel is the window's.
        std::optional<drawing::BackdropScope> backdrop;
        if (haveDesktop_)
            backdrop.emplace(drawing::BackdropSource{mirror.under, 0, 0, mirror.underVersion});
        present.add(mirror.backing->update(window, 1));
    }
    if (present.empty()) return;
    present.clipTo(all);
    const drawing::RenderSurface& picture = *mirror.backing->surface();
    // Over a compositing manager a window that draws nothing shows nothing: one that takes no
    // clicks and no keys stays unmapped, and is not copied, until it draws something (then it is
    // copied whole).
    if (!mirror.mapped && composited_ && !haveDesktop_ && mirror.ignoresMouse &&
        !window.isKeyWindow()) {
        if (windowsTransparent(picture, present)) {
            mirror.blank = true;
            mirror.alpha = alpha;
            mirror.whole = false;
            return;
        }
        if (mirror.blank) {
            mirror.blank = false;
            present.add(all);
        }
    }
    for (const drawing::PixelRect& r : present.rects()) compose(mirror, alpha, r);
    if (!haveDesktop_ && !composited_) {
        const bool visible = alpha > 0;
        cutShape(mirror, visible ? picture.pixels() : nullptr, picture.stride() / 4,
                 visible ? std::min(width, picture.pixelWidth()) : 0,
                 visible ? std::min(height, picture.pixelHeight()) : 0);
    } else if (haveDesktop_) {
        // Opaque over the screen's picture: the whole window shows.
        unshape(mirror);
    }
    if (!mirror.mapped) {
        mirror.mapSequence =
            static_cast<std::uint16_t>(xcb_map_window(connection_.raw(), mirror.id).sequence);
        mirror.mapped = true;
    }
    for (const drawing::PixelRect& r : present.rects())
        mirror.shown->put(mirror.id, mirror.gc, depth_, r);
    if (haveDesktop_)
        for (const drawing::PixelRect& r : present.rects())
            changedRoot.push_back({r.x0 + left, r.y0 + top, r.x1 + left, r.y1 + top});
    mirror.alpha = alpha;
    mirror.whole = false;
    ++copies_;
    if (onCopy) onCopy(window.windowNumber());
}

void WindowMirror::cutShape(Mirror& mirror, const std::uint32_t* pixels, int stride, int width,
                            int height) {
    // Runs of drawn pixels row by row; rows with the same runs join into one band.
    std::vector<xcb_rectangle_t>& rects = shapeScratch_;
    rects.clear();
    std::size_t bandStart = 0;
    int bandRow = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
        const std::size_t rowStart = rects.size();
        for (int x = 0; x < width;) {
            if ((row[x] >> 24) == 0) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < width && (row[x] >> 24) != 0) ++x;
            rects.push_back({static_cast<std::int16_t>(from), static_cast<std::int16_t>(y),
                             static_cast<std::uint16_t>(x - from), 1});
        }
        const std::size_t bandCount = rowStart - bandStart;
        const bool same = y > 0 && bandRow == y - 1 && bandCount == rects.size() - rowStart &&
                          bandCount > 0 &&
                          std::equal(rects.begin() + static_cast<std::ptrdiff_t>(bandStart),
                                     rects.begin() + static_cast<std::ptrdiff_t>(rowStart),
                                     rects.begin() + static_cast<std::ptrdiff_t>(rowStart),
                                     [](const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
                                         return a.x == b.x && a.width == b.width;
                                     });
        if (same) {
            for (std::size_t i = bandStart; i < rowStart; ++i) ++rects[i].height;
            rects.resize(rowStart);
            bandRow = y;
        } else if (rects.size() > rowStart) {
            bandStart = rowStart;
            bandRow = y;
        }
    }
    // A shape too ragged for one request is left off: the window shows whole.
    constexpr std::size_t kMostRects = 32768;
    const bool unshaped = rects.size() > kMostRects;
    const auto equal = [](const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    if (unshaped ? !mirror.shaped
                 : (mirror.shaped && std::equal(rects.begin(), rects.end(), mirror.shape.begin(),
                                                mirror.shape.end(), equal)))
        return;
    xcb_connection_t* raw = connection_.raw();
    if (unshaped) {
        unshape(mirror);
        return;
    }
    xcb_shape_rectangles(raw, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                         mirror.id, 0, 0, static_cast<std::uint32_t>(rects.size()), rects.data());
    mirror.shape.assign(rects.begin(), rects.end());
    mirror.shaped = true;
}

void WindowMirror::unshape(Mirror& mirror) {
    if (!mirror.shaped) return;
    xcb_shape_mask(connection_.raw(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, mirror.id, 0, 0,
                   XCB_NONE);
    mirror.shape.clear();
    mirror.shaped = false;
}

void WindowMirror::expose(xcb_window_t window, std::uint16_t sequence, int count) {
    for (auto& [number, mirror] : mirrors_) {
        if (mirror.id != window) continue;
        // The exposures of the map itself (the last of them ends the series): the picture was
        // copied in whole after it. Any other comes later, and needs it again.
        const bool ofTheMap = mirror.mapped && mirror.mapSequence == sequence;
        if (!ofTheMap) mirror.whole = true;
        if (!ofTheMap || count == 0) mirror.mapSequence.reset();
    }
}

void WindowMirror::followStacking() {
    rootStacking_.read(connection_);
}

bool WindowMirror::stackingNotice(const xcb_generic_event_t& event) {
    return rootStacking_.notice(event, connection_.root());
}

bool WindowMirror::liftAgain(const std::vector<xcb_window_t>& order, bool mapping) {
    if (mapping) {
        liftsHeld_ = false;
        recentLifts_.clear();
    }
    const std::uint64_t changes = rootStacking_.changes();
    if (changes == stackingSeen_) return false;
    stackingSeen_ = changes;
    if (mapping || liftsHeld_ || order.empty() || !rootStacking_.covers(order)) return false;
    const double now = Clock::shared().uptime();
    std::erase_if(recentLifts_, [now](double at) { return now - at > kWindowsLiftWindow; });
    if (recentLifts_.size() >= kWindowsMostLifts) {
        liftsHeld_ = true;
        return false;
    }
    recentLifts_.push_back(now);
    ++lifts_;
    return true;
}

void WindowMirror::restack(const std::vector<xcb_window_t>& order) {
    if (order == stacking_) return;
    stacking_ = order;
    // What the server will say of it: the notices that come back agree.
    rootStacking_.lift(order);
    stackingSeen_ = rootStacking_.changes();
    // The front one above every other window, each next one directly below the one before it:
    // any two keep the program's order, whichever of them was mapped or raised last.
    xcb_connection_t* raw = connection_.raw();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == 0) {
            const std::uint32_t top = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(raw, order[i], XCB_CONFIG_WINDOW_STACK_MODE, &top);
            continue;
        }
        // Value order follows the mask's bits.
        const std::uint32_t below[] = {order[i - 1], XCB_STACK_MODE_BELOW};
        xcb_configure_window(raw, order[i],
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, below);
    }
}

void WindowMirror::sync() {
    if (connection_.broken()) return;
    xcb_connection_t* raw = connection_.raw();
    const Layout layout = shared_->layout();
    const std::uint64_t writes = drawing::Layer::writes();
    const bool layersChanged = writes != lastWrites_;
    lastWrites_ = writes;
    const bool ticking = DisplayLink::liveCount() > 0;
    auto& app = Application::shared();

    // What changes on screen this pass, in root pixels.
    std::vector<drawing::PixelRect>& changed = changedScratch_;
    changed.clear();

    // Windows that went away.
    for (auto it = mirrors_.begin(); it != mirrors_.end();) {
        const bool live = std::any_of(app.windows().begin(), app.windows().end(),
                                      [&](Window* w) { return w->windowNumber() == it->first; });
        if (live) {
            ++it;
            continue;
        }
        if (it->second.mapped) changed.push_back(drawing::PixelRect::covering(it->second.root));
        destroy(it->second);
        it = mirrors_.erase(it);
    }

    // Shown windows, front to back, made and placed; the others unmapped.
    std::vector<Showing>& showing = showingScratch_;
    showing.clear();

    std::vector<xcb_window_t> order;
    bool mapping = false;
    for (Window* window : app.orderedWindows()) {
        if (!windowsShown(*window)) continue;
        const bool wanted = window->isVisible() && window->alphaValue() > 0 &&
                            window->frame().width() >= 1 && window->frame().height() >= 1;
        auto it = mirrors_.find(window->windowNumber());
        if (it == mirrors_.end()) {
            if (!wanted) continue;
            it = mirrors_.emplace(window->windowNumber(), make(*window)).first;
        }
        Mirror& mirror = it->second;
        if (!wanted) {
            if (mirror.mapped) {
                xcb_unmap_window(raw, mirror.id);
                mirror.mapped = false;
                // Where it stood, the windows above show something else.
                changed.push_back(drawing::PixelRect::covering(mirror.root));
            }
            hide(mirror);
            continue;
        }
        const Rect global = window->frame();
        Rect root = layout.globalToRoot(global);
        // The protocol's coordinates are 16 bits: a window parked far off screen stays off it.
        root =
            Rect(std::clamp(std::round(root.minX()), -30000.0, 30000.0),
                 std::clamp(std::round(root.minY()), -30000.0, 30000.0),
                 std::max(1.0, std::round(root.width())), std::max(1.0, std::round(root.height())));
        if (mirror.mapped && root != mirror.root) {
            changed.push_back(drawing::PixelRect::covering(mirror.root));
            changed.push_back(drawing::PixelRect::covering(root));
        }
        place(mirror, root);
        const bool comingUp = !mirror.mapped && !mirror.blank;
        if (window->ignoresMouseEvents() != mirror.ignoresMouse || comingUp) {
            mirror.ignoresMouse = window->ignoresMouseEvents();
            xcb_xfixes_set_window_shape_region(raw, mirror.id, XCB_SHAPE_SK_INPUT, 0, 0,
                                               mirror.ignoresMouse ? emptyRegion_ : XCB_NONE);
        }
        const bool redraw = comingUp || window->viewsNeedDisplay() || layersChanged || ticking ||
                            (window->contentView() && windowsViewAnimates(*window->contentView()));
        mapping = mapping || comingUp;
        order.push_back(mirror.id);
        showing.push_back({window, &mirror, redraw});
    }

    // Stacked before anything maps: a window maps where it last stood, so one mapped first would
    // show under the windows raised while it was away, and what it drew there would be lost. A
    // window that comes up lifts them all above windows other programs raised meanwhile.
    // A window raised over ours since the last sync (the window manager raised one the user
    // clicked or the program activated, another program's came up): ours go above it again.
    if (liftAgain(order, mapping) || mapping) stacking_.clear();
    restack(order);

    // Without a compositing manager the screen is read just before the first of ours maps.
    if (!composited_ && mapping && !haveDesktop_ &&
        std::none_of(showing.begin(), showing.end(),
                     [](const Showing& shown) { return shown.mirror->mapped; })) {
        xcb_screen_t* screen = connection_.screen();
        const double start = Clock::shared().uptime();
        haveDesktop_ =
            grab_.grab(Rect(0, 0, screen->width_in_pixels, screen->height_in_pixels), desktop_);
        snapshotSeconds_ = Clock::shared().uptime() - start;
        if (haveDesktop_) {
            ++snapshots_;
            for (Showing& shown : showing) shown.mirror->underWhole = true;
        }
    }

    // With nothing composed here (a compositing manager, or shapes over the screen), the key
    // window is drawn and sent first, and windows coming up behind it wait a little (their
    // first frames are whole, and may be full-screen): what the user looks at first comes up
    // without them.
    bool keyFirst = false;
    if (!haveDesktop_ && drawable_) {
        const auto key = std::find_if(showing.begin(), showing.end(), [](const Showing& shown) {
            return shown.window->isKeyWindow();
        });
        if (key != showing.end()) {
            // The loop below goes back to front: last is first.
            std::rotate(key, key + 1, showing.end());
            keyFirst = true;
        }
    }
    double waitLeft = std::numeric_limits<double>::infinity();

    // Back to front: a window shows what changed under it too. Each frame is drawn and its
    // shape cut before its window maps.
    std::vector<Showing>& below = belowScratch_;
    below.clear();
    for (auto it = showing.rbegin(); it != showing.rend(); ++it) {
        if (keyFirst && it != showing.rbegin() && !it->mirror->mapped && !it->mirror->blank) {
            const double now = Clock::shared().uptime();
            if (!it->mirror->waitingSince) it->mirror->waitingSince = now;
            const double left = *it->mirror->waitingSince + kWindowsKeyFrameWait - now;
            if (left > 0) {
                waitLeft = std::min(waitLeft, left);
                continue;
            }
        }
        it->mirror->waitingSince.reset();
        it->window->setViewsNeedDisplay(false);
        const std::uint64_t sent = copies_;
        if (drawable_)
            frame(*it, below, changed);
        else if (!it->mirror->mapped) {
            xcb_map_window(raw, it->mirror->id);
            it->mirror->mapped = true;
        }
        // The key window's frame on its way before the others are drawn.
        if (keyFirst && it == showing.rbegin() && copies_ != sent) connection_.flush();
        below.insert(below.begin(), *it);
    }
    if (std::isfinite(waitLeft) && !RunLoop::main().hasTimer(waitTimer_))
        waitTimer_ = RunLoop::main().addTimer(Clock::shared().uptime() + waitLeft, 0, [] {});
    // Once none of ours shows, the next one shows over the screen as it is then.
    if (haveDesktop_ && showing.empty()) {
        haveDesktop_ = false;
        desktop_ = {};
    }
    scheduleIdleRelease(!showing.empty());
    connection_.flush();
}

void WindowMirror::scheduleIdleRelease(bool anyShown) {
    RunLoop& loop = RunLoop::main();
    if (anyShown) {
        if (idleTimer_) loop.removeTimer(idleTimer_);
        idleTimer_ = 0;
        idleDue_ = true;
        return;
    }
    if (!idleDue_ || loop.hasTimer(idleTimer_)) return;
    idleTimer_ =
        loop.addTimer(Clock::shared().uptime() + kWindowsIdleRelease, 0, [this] { releaseIdle(); });
}

void WindowMirror::releaseIdle() {
    idleTimer_ = 0;
    idleDue_ = false;
    grab_.release();
    for (auto& [number, mirror] : mirrors_) {
        if (mirror.mapped) continue;
        // A window whose first frame must come at once keeps its picture's record and its
        // segment, without their memory: shown again, it draws what changed and where it had
        // drawn, as if it had kept them, and sends without a new segment's round trips.
        const Window* window = windowsNumbered(number);
        if (window && window->keepsDrawingWhenIdle() && mirror.backing && mirror.shown) {
            mirror.backing->releasePixels();
            mirror.shown->releasePages();
            continue;
        }
        forget(mirror);
    }
    drawing::releaseLayerScratch();
    // None of them shows: their views make what they draw again on the next show.
    for (Window* window : Application::shared().windows()) window->releaseDrawing();
    // Handed over long ago; a window shown later reads it again.
    Application::shared().purgeApplicationIconPixels();
    returnFreeHeap();
    ++idleReleases_;
}

}  // namespace platform::x11
