#include "Platform/x11/X11Windows.h"

#include <cairo.h>
#include <xcb/render.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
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
#include "Platform/drawing/Damage.h"
#include "Platform/drawing/KeptGroups.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/runtime/FreeMemory.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/NativeView.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11PanelInput.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

namespace {

// How long windows coming up behind the key window wait for its frames: two frames at 120 Hz
// and a little more.
constexpr double kWindowsKeyFrameWait = 0.02;
// How long windows coming up with a key window that is on screen but held fully transparent wait
// for it to show (a ring revealed once its frame clock runs steadily: a few frames at 60 Hz); then
// they come up anyway.
constexpr double kWindowsHeldKeyWait = 0.1;

// More lifts over windows raised above ours than this within the window's seconds: something
// raises a window of its own over ours each time they rise, and lifting them again would never end.
constexpr std::size_t kWindowsMostLifts = 8;
constexpr double kWindowsLiftWindow = 2;

// How long none of ours shows before what only shown windows need is let go of: long enough
// that a person going back and forth to the ring finds it warm.
constexpr double kWindowsIdleRelease = 30;

// How long after the program let go of the input the windows drawn over the screen's picture
// may go on fading or moving over it (the ring's departure), before they turn shaped anyway.
constexpr double kWindowsPictureGrace = 0.6;
// Steps of a fade in mixed toward the finished frame before one is composed whole again: each
// mix rounds once more, and a whole frame starts the count over.
constexpr int kWindowsMostMixes = 8;
// A shape too ragged for one request is left off (the window shows, or takes the hand, whole).
constexpr std::size_t kWindowsMostShapeRects = 32768;

// Premultiplied `source` at `k`/255 over `dest`, two channels at a time.
inline std::uint32_t windowsOver(std::uint32_t source, std::uint32_t k, std::uint32_t dest) {
    if (source == 0) return dest;
    // Each of the two 8-bit channels in 0x00FF00FF times `by`/255, rounded.
    const auto scale = [](std::uint32_t pair, std::uint32_t by) {
        std::uint32_t v = pair * by + 0x00800080u;
        return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    };
    const std::uint32_t rb = scale(source & 0x00FF00FFu, k);
    const std::uint32_t ag = scale((source >> 8) & 0x00FF00FFu, k);
    const std::uint32_t rest = 255 - (ag >> 16);
    // The source at most covers what lies under it: the sums stay within a channel.
    return (rb + scale(dest & 0x00FF00FFu, rest)) |
           ((ag + scale((dest >> 8) & 0x00FF00FFu, rest)) << 8);
}

bool windowsLayerHasBackdrop(const drawing::Layer& layer) {
    if (layer.drawKind() == drawing::LayerDrawKind::backdrop) return true;
    for (const auto& sub : layer.sublayers())
        if (windowsLayerHasBackdrop(*sub)) return true;
    return false;
}

// Whether the window draws anything of what lies behind it.
bool windowsViewHasBackdrop(const ui::NativeView& view) {
    if (view.layer() && windowsLayerHasBackdrop(*view.layer())) return true;
    for (const auto& sub : view.subviews())
        if (windowsViewHasBackdrop(*sub)) return true;
    return false;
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

// The parts of `r` outside every rectangle of `inner`, as bands of rectangles.
void windowsOutside(const drawing::PixelRect& r, const drawing::DamageRegion& inner,
                    std::vector<xcb_rectangle_t>& out) {
    const auto add = [&](int x0, int y0, int x1, int y1) {
        if (x1 > x0 && y1 > y0)
            out.push_back({static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                           static_cast<std::uint16_t>(x1 - x0),
                           static_cast<std::uint16_t>(y1 - y0)});
    };
    constexpr std::size_t most = drawing::DamageRegion::kMostRects;
    std::array<int, 2 * most + 2> edges{};
    std::size_t count = 0;
    edges[count++] = r.y0;
    edges[count++] = r.y1;
    for (const drawing::PixelRect& k : inner.rects())
        for (int y : {k.y0, k.y1})
            if (y > r.y0 && y < r.y1 && count < edges.size()) edges[count++] = y;
    std::sort(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const int y0 = edges[i], y1 = edges[i + 1];
        if (y1 <= y0) continue;
        // What the rectangles cover of this band, left to right.
        std::array<std::pair<int, int>, most> spans{};
        std::size_t n = 0;
        for (const drawing::PixelRect& k : inner.rects())
            if (k.y0 <= y0 && k.y1 >= y1 && k.x1 > r.x0 && k.x0 < r.x1 && n < spans.size())
                spans[n++] = {std::max(k.x0, r.x0), std::min(k.x1, r.x1)};
        std::sort(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(n));
        int x = r.x0;
        for (std::size_t j = 0; j < n; ++j) {
            add(x, y0, spans[j].first, y1);
            x = std::max(x, spans[j].second);
        }
        add(x, y0, r.x1, y1);
    }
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
    opacityAtom_ = connection_.atom("_NET_WM_WINDOW_OPACITY");
    // A compositing manager owns this selection while it runs. Its owner's changes are asked
    // for before the owner is read, so that none falls between.
    managerAtom_ = connection_.atom("_NET_WM_CM_S" + std::to_string(connection_.screenNumber()));
    composited_ = false;
    if (managerAtom_ != XCB_ATOM_NONE) {
        if (const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(raw, &xcb_xfixes_id);
            fixes && fixes->present) {
            fixesEvents_ = fixes->first_event;
            xcb_xfixes_select_selection_input(
                raw, screen->root, managerAtom_,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
        xcb_get_selection_owner_reply_t* owner = replyWithin<xcb_get_selection_owner_reply_t>(
            raw, xcb_get_selection_owner(raw, managerAtom_));
        composited_ = owner && owner->owner != XCB_NONE;
        std::free(owner);
    }
    connection_.flush();
}

WindowMirror::~WindowMirror() {
    if (idleTimer_) RunLoop::main().removeTimer(idleTimer_);
    for (auto& [number, mirror] : mirrors_) destroy(mirror);
    desktopServer_.reset();
    if (connection_.broken()) return;
    if (rootPicture_) xcb_render_free_picture(connection_.raw(), rootPicture_);
    xcb_xfixes_destroy_region(connection_.raw(), emptyRegion_);
    if (depth_ == 32) xcb_free_colormap(connection_.raw(), colormap_);
    connection_.flush();
}

void WindowMirror::windowStopsTakingMouse(Window& window) {
    auto it = mirrors_.find(window.windowNumber());
    if (it == mirrors_.end() || connection_.broken()) return;
    Mirror& mirror = it->second;
    // It shows as it did until the next sync (one ordered out stays mapped until then), but the
    // main loop may not come round to that for a while: a click meanwhile would reach a window
    // that takes none and be lost, where the user meant what lies below.
    if (!mirror.ignoresMouse) {
        mirror.ignoresMouse = true;
        xcb_xfixes_set_window_shape_region(connection_.raw(), mirror.id, XCB_SHAPE_SK_INPUT, 0, 0,
                                           emptyRegion_);
    }
    unmapHand(mirror);
    connection_.flush();
}

std::optional<xcb_window_t> WindowMirror::xWindow(int windowNumber) const {
    auto it = mirrors_.find(windowNumber);
    if (it == mirrors_.end()) return std::nullopt;
    return it->second.id;
}

std::optional<int> WindowMirror::windowNumberOf(xcb_window_t id) const {
    for (const auto& [number, mirror] : mirrors_)
        if (mirror.id == id || (mirror.hand && mirror.hand == id)) return number;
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
    // Value order follows the mask's bits.
    mirror.hand = xcb_generate_id(raw);
    const std::uint32_t handValues[] = {1, PanelInput::kEvents};
    xcb_create_window(raw, XCB_COPY_FROM_PARENT, mirror.hand, connection_.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, handValues);
    // Its fills clear to pixel 0, transparent.
    mirror.gc = xcb_generate_id(raw);
    const std::uint32_t gcValues[] = {0, 0};
    xcb_create_gc(raw, mirror.gc, mirror.id, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES,
                  gcValues);
    return mirror;
}

void WindowMirror::destroy(Mirror& mirror) {
    forget(mirror);
    if (connection_.broken()) return;
    xcb_free_gc(connection_.raw(), mirror.gc);
    xcb_destroy_window(connection_.raw(), mirror.id);
    xcb_destroy_window(connection_.raw(), mirror.hand);
}

void WindowMirror::hide(Mirror& mirror) {
    // Its picture and its attached segment stay for a window shown again soon: the next show
    // draws only what changed since and sends without a new segment's round trips; so does what
    // lay under it, made whole again at the next show. They go at the idle release.
    mirror.whole = true;
    mirror.underWhole = true;
    mirror.underKept = false;
    mirror.underPending.clear();
    mirror.alpha = -1;
    mirror.blank = false;
    mirror.overPicture = false;
    mirror.drawnWhole = true;
    mirror.mapSequence.reset();
    mirror.waitingSince.reset();
    mirror.heldSince.reset();
    // What it draws stays on the server with its picture; the rest is made again at the show.
    endBlend(mirror, -1);
    mirror.onServer = false;
    mirror.underServer.reset();
    mirror.serverBounds.reset();
    mirror.finished.reset();
    mirror.finishedFresh = false;
    mirror.showsAt.reset();
    unmapHand(mirror);
}

void WindowMirror::forget(Mirror& mirror) {
    if (mirror.shown) {
        requestsBefore_ += mirror.shown->requests();
        bytesBefore_ += mirror.shown->bytes();
    }
    if (mirror.backing) pixelsBefore_ += mirror.backing->pixelsDrawn();
    leaveServer(mirror);
    mirror.backing.reset();
    mirror.shown.reset();
    mirror.under.reset();
    mirror.underPrint = 0;
    hide(mirror);
}

void WindowMirror::waitForServer() {
    if (!connection_.broken()) connection_.sync();
}

std::uint64_t WindowMirror::imageRequests() const {
    std::uint64_t n = requestsBefore_;
    for (const auto& [number, mirror] : mirrors_) {
        if (mirror.shown) n += mirror.shown->requests();
        if (mirror.underSent) n += mirror.underSent->requests();
    }
    return n;
}

std::uint64_t WindowMirror::imageBytes() const {
    std::uint64_t n = bytesBefore_;
    for (const auto& [number, mirror] : mirrors_) {
        if (mirror.shown) n += mirror.shown->bytes();
        if (mirror.underSent) n += mirror.underSent->bytes();
    }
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
    for (const xcb_window_t id : {mirror.id, mirror.hand})
        xcb_configure_window(connection_.raw(), id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    // Moved, it stands over another part of the screen; resized, it is copied whole.
    mirror.underWhole = true;
    if (mirror.root.size != root.size) mirror.whole = true;
    mirror.root = root;
}

void WindowMirror::makeUnder(Mirror& mirror, const std::vector<Showing>& below,
                             const drawing::PixelRect& r, drawing::Bitmap* into,
                             const Mirror* fader, double faderAlpha) {
    drawing::Bitmap& under = into ? *into : *mirror.under;
    const int left = static_cast<int>(mirror.root.minX());
    const int top = static_cast<int>(mirror.root.minY());
    const drawing::PixelRect onScreen =
        drawing::PixelRect{r.x0 + left, r.y0 + top, r.x1 + left, r.y1 + top}.intersection(
            {0, 0, desktop_.width, desktop_.height});
    // Beyond the part of the screen read so far, the rest is read first.
    if (desktopPart_ && !onScreen.empty() && onScreen.intersection(*desktopPart_) != onScreen)
        completeDesktop();
    // The screen's picture (black past it), then our windows below over it, back to front, as
    // they show: one over the picture whole, a shaped one where it draws (it shows opaque there).
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint32_t* row = under.pixels.data() + static_cast<std::ptrdiff_t>(y) * under.width;
        const int rootY = y + top;
        const bool inside = rootY >= 0 && rootY < desktop_.height;
        const std::uint32_t* desk =
            inside ? desktop_.pixels.data() + static_cast<std::ptrdiff_t>(rootY) * desktop_.width
                   : nullptr;
        // The part on screen copied, black either side of it.
        const int in0 = desk ? std::clamp(-left, r.x0, r.x1) : r.x1;
        const int in1 = desk ? std::clamp(desktop_.width - left, in0, r.x1) : r.x1;
        std::fill(row + r.x0, row + in0, 0xFF000000u);
        if (desk) std::copy(desk + in0 + left, desk + in1 + left, row + in0);
        std::fill(row + in1, row + r.x1, 0xFF000000u);
        for (auto it = below.rbegin(); it != below.rend(); ++it) {
            const Mirror& m = *it->mirror;
            if (!m.shown || !m.mapped) continue;
            const int mx0 = static_cast<int>(m.root.minX()), my0 = static_cast<int>(m.root.minY());
            if (rootY < my0 || rootY >= my0 + m.shown->height()) continue;
            const int from = std::max(r.x0, mx0 - left);
            const int to = std::min(r.x1, mx0 + m.shown->width() - left);
            if (from >= to) continue;
            const std::uint32_t* src = m.shown->pixels() +
                                       static_cast<std::ptrdiff_t>(rootY - my0) * m.shown->width() +
                                       (from + left - mx0);
            if (m.onServer) {
                // What it draws at its alpha over what lies under it, as the server shows it.
                const double shownAlpha = &m == fader ? faderAlpha : m.alpha;
                const std::uint32_t k = static_cast<std::uint32_t>(
                    std::lround(std::clamp(shownAlpha, 0.0, 1.0) * 255));
                if (k == 0) continue;
                for (int x = from; x < to; ++x, ++src) row[x] = windowsOver(*src, k, row[x]);
                continue;
            }
            if (m.overPicture || !m.shaped) {
                std::copy(src, src + (to - from), row + from);
                continue;
            }
            for (int x = from; x < to; ++x, ++src)
                if (shapeDrawn(*src)) row[x] = *src;
        }
    }
}

bool WindowMirror::readDesktop(const std::optional<Rect>& part) {
    xcb_screen_t* screen = connection_.screen();
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    desktopPart_.reset();
    const auto whole = [&] {
        if (!grab_.grab(Rect(0, 0, width, height), desktop_)) return false;
        readDesktopOnServer({0, 0, width, height});
        return true;
    };
    if (!part) return whole();
    const drawing::PixelRect r =
        drawing::PixelRect::covering(*part).intersection({0, 0, width, height});
    if (r.empty() || !grab_.grab(Rect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0), desktopScratch_))
        return whole();
    readDesktopOnServer(r);
    if (desktop_.width != width || desktop_.height != height) {
        desktop_.width = width;
        desktop_.height = height;
        desktop_.pixels.resize(static_cast<std::size_t>(width) * height, 0);
    }
    for (int y = r.y0; y < r.y1; ++y)
        std::copy_n(desktopScratch_.pixels.data() + static_cast<std::ptrdiff_t>(y - r.y0) * (r.x1 - r.x0),
                    r.x1 - r.x0,
                    desktop_.pixels.data() + static_cast<std::ptrdiff_t>(y) * width + r.x0);
    desktopPart_ = r;
    return true;
}

void WindowMirror::completeDesktop() {
    if (!desktopPart_) return;
    const drawing::PixelRect r = *desktopPart_;
    desktopPart_.reset();
    // The rest of the screen as it shows now: the window drawn first stands on its part, which
    // keeps what was read before it came up.
    xcb_screen_t* screen = connection_.screen();
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    if (!grab_.grab(Rect(0, 0, width, height), desktopScratch_)) return;
    for (const drawing::PixelRect& band :
         {drawing::PixelRect{0, 0, width, r.y0}, drawing::PixelRect{0, r.y1, width, height},
          drawing::PixelRect{0, r.y0, r.x0, r.y1}, drawing::PixelRect{r.x1, r.y0, width, r.y1}})
        if (!band.empty()) readDesktopOnServer(band);
    for (int y = r.y0; y < r.y1; ++y)
        std::copy_n(desktop_.pixels.data() + static_cast<std::ptrdiff_t>(y) * width + r.x0, r.x1 - r.x0,
                    desktopScratch_.pixels.data() + static_cast<std::ptrdiff_t>(y) * width + r.x0);
    // The picture read before stays as the scratch of the next showing's read, until the idle
    // release: a screen's worth of fresh pages faulted in at each open costs more than its copy.
    std::swap(desktop_, desktopScratch_);
}

void WindowMirror::readDesktopOnServer(const drawing::PixelRect& r) {
    // Over a compositing manager nothing is drawn over the picture; without the 32-bit visual
    // the windows cannot take the server's ARGB frames.
    if (composited_ || depth_ != 32) return;
    if (!render_) render_ = std::make_unique<RenderKit>(connection_);
    if (!render_->usable() || !render_->formatOf(visual_)) return;
    xcb_screen_t* screen = connection_.screen();
    if (!rootPicture_) {
        const xcb_render_pictformat_t format = render_->formatOf(screen->root_visual);
        if (!format) return;
        rootPicture_ = render_->picture(connection_.root(), format, true);
    }
    if (!desktopServer_) desktopServer_ = std::make_unique<ServerPicture>(connection_, *render_);
    // Copied on the server as the screen shows now, the same moment `desktop_` was read.
    desktopServer_->resize(screen->width_in_pixels, screen->height_in_pixels);
    render_->compose(rootPicture_, desktopServer_->picture(), r, 0, 0, 1, true);
}

void WindowMirror::leaveServer(Mirror& mirror) {
    if (mirror.underSent) {
        requestsBefore_ += mirror.underSent->requests();
        bytesBefore_ += mirror.underSent->bytes();
    }
    endBlend(mirror, -1);
    mirror.onServer = false;
    mirror.content.reset();
    mirror.contentWhole = false;
    mirror.underServer.reset();
    mirror.serverBounds.reset();
    mirror.underSent.reset();
    mirror.finished.reset();
    mirror.finishedFresh = false;
    mirror.showsAt.reset();
    if (mirror.picture && !connection_.broken())
        xcb_render_free_picture(connection_.raw(), mirror.picture);
    mirror.picture = 0;
}

const WindowMirror::Showing* WindowMirror::blendFader(const Showing& shown,
                                                     const std::vector<Showing>& below) const {
    const Mirror& mirror = *shown.mirror;
    if (!mirror.onServer || !render_) return nullptr;
    const drawing::PixelRect at = drawing::PixelRect::covering(mirror.root);
    const Showing* fader = nullptr;
    for (const Showing& each : below) {
        const Mirror& m = *each.mirror;
        if (!m.mapped || !m.shown || !drawing::PixelRect::covering(m.root).intersects(at))
            continue;
        // All that lies under it is composed on the server, and still but for that one fade.
        if (!m.onServer || !m.content || !m.contentWhole) return nullptr;
        if (!each.window->isAnimatingAlpha()) continue;
        if (fader) return nullptr;
        fader = &each;
    }
    return fader;
}

void WindowMirror::startBlend(Mirror& mirror, const Showing& fader) {
    const double high =
        std::max(std::clamp(fader.window->alphaTarget(), 0.0, 1.0), fader.mirror->alpha);
    if (high <= 0) return;
    mirror.blendWith = fader.window->windowNumber();
    mirror.blendHigh = high;
    mirror.blendAt = fader.mirror->alpha;
    // Both ends are made whole: what lies under the high end changed with the fader's alpha.
    mirror.underWhole = true;
}

const WindowMirror::Mirror* WindowMirror::endBlend(Mirror& mirror, double faderAlpha) {
    if (!mirror.blendWith) return nullptr;
    const auto found = mirrors_.find(*mirror.blendWith);
    const Mirror* fader = found != mirrors_.end() ? &found->second : nullptr;
    mirror.blendWith.reset();
    bool adopted = true;
    if (faderAlpha == 0 && mirror.lowUnder) {
        std::swap(mirror.under, mirror.lowUnder);
        mirror.underVersion = mirror.lowVersion;
    } else if (faderAlpha != mirror.blendHigh) {
        adopted = false;
    }
    // The end it stands at is what lies under it now; between them it is made again.
    if (!adopted) mirror.underKept = false;
    mirror.underPrint = 0;
    mirror.lowUnder.reset();
    mirror.lowVersion = 0;
    return adopted ? fader : nullptr;
}

void WindowMirror::composeOnServer(Mirror& mirror, const std::vector<Showing>& below,
                                   double alpha, const drawing::DamageRegion* drawn,
                                   const drawing::DamageRegion& under,
                                   const drawing::DamageRegion& presentAll,
                                   const std::optional<drawing::PixelRect>& within) {
    RenderKit& kit = *render_;
    xcb_connection_t* raw = connection_.raw();
    const int width = mirror.shown->width(), height = mirror.shown->height();
    const drawing::PixelRect all{0, 0, width, height};
    const int left = static_cast<int>(mirror.root.minX());
    const int top = static_cast<int>(mirror.root.minY());
    const auto sized = [&](std::unique_ptr<ServerPicture>& p) {
        if (!p) p = std::make_unique<ServerPicture>(connection_, kit);
        const bool fresh = p->width() != width || p->height() != height;
        p->resize(width, height);
        return fresh;
    };

    // What it drew again goes to the server (all of it into a new picture there).
    if (sized(mirror.content)) mirror.contentWhole = false;
    drawing::DamageRegion send;
    if (!mirror.contentWhole)
        send.add(all);
    else if (drawn)
        send = *drawn;
    send.clipTo(all);
    if (!send.empty()) {
        const drawing::RenderSurface& picture = *mirror.backing->surface();
        std::uint32_t* pixels = mirror.shown->pixelsForWriting();
        const int pw = std::min(width, picture.pixelWidth());
        const int ph = std::min(height, picture.pixelHeight());
        const int stride = picture.stride() / 4;
        for (const drawing::PixelRect& r : send.rects())
            for (int y = r.y0; y < r.y1; ++y) {
                std::uint32_t* to = pixels + static_cast<std::ptrdiff_t>(y) * width;
                const int end = y < ph ? std::min(r.x1, pw) : r.x0;
                if (end > r.x0)
                    std::copy(picture.pixels() + static_cast<std::ptrdiff_t>(y) * stride + r.x0,
                              picture.pixels() + static_cast<std::ptrdiff_t>(y) * stride + end,
                              to + r.x0);
                std::fill(to + std::max(r.x0, end), to + r.x1, 0u);
            }
        for (const drawing::PixelRect& r : send.rects())
            mirror.shown->put(mirror.content->pixmap(), mirror.gc, 32, r);
        mirror.contentWhole = true;
    }

    // What lies under it: the screen's picture (black beyond it) and ours below on the server,
    // back to front; where one below is not, what was made here is sent.
    drawing::DamageRegion remake, present = presentAll;
    if (sized(mirror.underServer)) {
        remake.add(all);
        mirror.serverBounds.reset();
    } else {
        remake = under;
    }
    // Cut to what it draws, only that part is made there; where that grows, it is made anew.
    const drawing::PixelRect part = within ? within->intersection(all) : all;
    if (!mirror.serverBounds || *mirror.serverBounds != part) {
        remake.add(part);
        present.add(part);
    }
    mirror.serverBounds = part;
    remake.clipTo(part);
    present.clipTo(part);
    const drawing::PixelRect screen{-left, -top, desktopServer_->width() - left,
                                    desktopServer_->height() - top};
    for (const drawing::PixelRect& r : remake.rects()) {
        bool serverBelow = true;
        for (const Showing& each : below) {
            const Mirror& m = *each.mirror;
            if (!m.shown || !m.mapped) continue;
            const int mx = static_cast<int>(m.root.minX()) - left;
            const int my = static_cast<int>(m.root.minY()) - top;
            const drawing::PixelRect at{mx, my, mx + m.shown->width(), my + m.shown->height()};
            if (at.intersects(r) && !(m.onServer && m.content && m.contentWhole))
                serverBelow = false;
        }
        if (!serverBelow) {
            if (!mirror.underKept) makeUnder(mirror, below, r);
            if (!mirror.underSent) mirror.underSent = std::make_unique<SharedPicture>(connection_);
            if (mirror.underSent->width() != width || mirror.underSent->height() != height)
                mirror.underSent->resize(width, height);
            std::uint32_t* pixels = mirror.underSent->pixelsForWriting();
            for (int y = r.y0; y < r.y1; ++y)
                std::copy_n(mirror.under->pixels.data() + static_cast<std::ptrdiff_t>(y) * width +
                                r.x0,
                            r.x1 - r.x0, pixels + static_cast<std::ptrdiff_t>(y) * width + r.x0);
            mirror.underSent->put(mirror.underServer->pixmap(), mirror.gc, 32, r);
            continue;
        }
        if (screen.intersection(r) != r) {
            const xcb_render_color_t black{0, 0, 0, 0xFFFF};
            const xcb_rectangle_t box{static_cast<std::int16_t>(r.x0),
                                      static_cast<std::int16_t>(r.y0),
                                      static_cast<std::uint16_t>(r.x1 - r.x0),
                                      static_cast<std::uint16_t>(r.y1 - r.y0)};
            xcb_render_fill_rectangles(raw, XCB_RENDER_PICT_OP_SRC, mirror.underServer->picture(),
                                       black, 1, &box);
        }
        kit.compose(desktopServer_->picture(), mirror.underServer->picture(),
                    screen.intersection(r), left, top, 1, true);
        for (auto it = below.rbegin(); it != below.rend(); ++it) {
            const Mirror& m = *it->mirror;
            if (!m.shown || !m.mapped) continue;
            const int mx = static_cast<int>(m.root.minX()) - left;
            const int my = static_cast<int>(m.root.minY()) - top;
            const drawing::PixelRect part =
                r.intersection({mx, my, mx + m.shown->width(), my + m.shown->height()});
            if (part.empty()) continue;
            kit.compose(m.content->picture(), mirror.underServer->picture(), part, -mx, -my,
                        m.alpha, false);
        }
    }

    // The frame: what lies under it, then what it draws over that at its alpha. The window is
    // of another depth than the root's, so the server keeps its pixels apart and shows them
    // once it handled both (the pair is sent in one flush).
    if (!mirror.picture) mirror.picture = kit.picture(mirror.id, kit.formatOf(visual_));
    // A step up of its alpha alone (a fade in) mixes the frame shown toward the finished one.
    const bool still = send.empty() && remake.empty() && !mirror.whole;
    if (!still) mirror.finishedFresh = false;
    if (still && mirror.showsAt && *mirror.showsAt < alpha && present.holds(part) &&
        mirror.mixes < kWindowsMostMixes) {
        if (!mirror.finishedFresh) {
            sized(mirror.finished);
            kit.compose(mirror.underServer->picture(), mirror.finished->picture(), part, 0, 0, 1,
                        true);
            kit.compose(mirror.content->picture(), mirror.finished->picture(), part, 0, 0, 1,
                        false);
            mirror.finishedFresh = true;
        }
        // The server mixes by a mask of 8 bits: the alpha shown is the one that mask reaches,
        // so that the error of one step does not carry into the next.
        const double from = *mirror.showsAt;
        const double by =
            alpha >= 1 ? 255
                       : std::clamp(std::round((alpha - from) / (1 - from) * 255), 1.0, 255.0);
        kit.compose(mirror.finished->picture(), mirror.picture, part, 0, 0, by / 255, false);
        mirror.showsAt = by >= 255 ? 1 : from + by / 255 * (1 - from);
        ++mirror.mixes;
        return;
    }
    for (const drawing::PixelRect& r : present.rects()) {
        kit.compose(mirror.underServer->picture(), mirror.picture, r, 0, 0, 1, true);
        kit.compose(mirror.content->picture(), mirror.picture, r, 0, 0, alpha, false);
    }
    // Composed in part at the alpha it showed at, it shows that alpha's frame all over again.
    if (present.holds(part)) {
        mirror.showsAt = alpha;
        mirror.mixes = 0;
    } else if (!present.empty() && mirror.showsAt != alpha) {
        mirror.showsAt.reset();
    }
}

void WindowMirror::compose(Mirror& mirror, double alpha, const drawing::PixelRect& r) {
    SharedPicture& shown = *mirror.shown;
    const drawing::RenderSurface& picture = *mirror.backing->surface();
    const int width = shown.width(), height = shown.height();
    std::uint32_t* pixels = shown.pixelsForWriting();
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    const bool shaped = !composited_ && !mirror.overPicture;
    if (mirror.overPicture) {
        cairo_surface_t* under = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(mirror.under->pixels.data()), CAIRO_FORMAT_ARGB32,
            mirror.under->width, mirror.under->height, mirror.under->width * 4);
        cairo_set_source_surface(cr, under, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(under);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    // Otherwise the picture is copied in as it is: SOURCE leaves the clip transparent wherever
    // the picture has no pixels, so clearing first would only write a full-screen window's
    // pages twice.
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.pixels())),
        CAIRO_FORMAT_ARGB32, picture.pixelWidth(), picture.pixelHeight(), picture.stride());
    cairo_set_source_surface(cr, source, 0, 0);
    // A shaped window cannot be partly seen through: it shows what it draws whole; over a
    // compositing manager the alpha is the window's opacity.
    if (alpha < 1 && mirror.overPicture)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_surface_destroy(source);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    if (shaped) shapeSettle(pixels, width, r.intersection({0, 0, width, height}));
}

void WindowMirror::leavePicture(Mirror& mirror) {
    if (!mirror.overPicture) return;
    mirror.overPicture = false;
    leaveServer(mirror);
    mirror.underKept = false;
    mirror.under.reset();
    mirror.underPrint = 0;
    mirror.underWhole = true;
    mirror.whole = true;
    mirror.drawnWhole = true;
}

void WindowMirror::frame(const Showing& showing, const std::vector<Showing>& below,
                         std::vector<RootChange>& changedRoot) {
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
        mirror.shownInk.clear();
        mirror.whole = true;
    }
    // Shaped over the live desktop (no compositing manager, no picture under it): it shows
    // what it draws whole, whatever its alpha.
    const bool shaped = !composited_ && !mirror.overPicture;
    // Drawn here without the server, what it draws there goes stale.
    if (!mirror.onServer) mirror.contentWhole = false;
    drawing::DamageRegion present;
    const bool comingUp = !mirror.mapped && !mirror.blank;
    if (mirror.whole || comingUp) present.add(all);
    double alpha = std::clamp(window.alphaValue(), 0.0, 1.0);
    // A step of a fade smaller than one of the 255 levels shown moves no pixel by a level: the
    // window keeps the alpha it shows until the steps add up to one, or the fade ends (a
    // full-screen veil's step is the whole screen mixed again, or composed again by the
    // compositing manager).
    if (mirror.mapped && !mirror.blank && alpha != mirror.alpha &&
        std::abs(alpha - mirror.alpha) * 255 < 1 &&
        alpha != std::clamp(window.alphaTarget(), 0.0, 1.0))
        alpha = mirror.alpha;
    // Over a compositing manager the window's alpha is its opacity there: an alpha step sends no
    // pixels. Over the screen's picture it is composed in.
    const bool stepped = alpha != mirror.alpha && !mirror.blank && mirror.overPicture;
    if (composited_ && alpha != mirror.alpha && opacityAtom_) {
        // The compositor's opacity: 0 transparent to 0xFFFFFFFF opaque; none is opaque.
        if (alpha >= 1) {
            xcb_delete_property(connection_.raw(), mirror.id, opacityAtom_);
        } else {
            const auto opacity = static_cast<std::uint32_t>(std::lround(alpha * 0xFFFFFFFFu));
            xcb_change_property(connection_.raw(), XCB_PROP_MODE_REPLACE, mirror.id, opacityAtom_,
                                XCB_ATOM_CARDINAL, 32, 1, &opacity);
        }
        mirror.alpha = alpha;
    }
    bool redraw = showing.redraw || comingUp;
    // What lies under the window changed here: made again here (and drawn again over) and on
    // the server, or only on the server (a fade of the window below it blended).
    drawing::DamageRegion underChanged, serverUnder;
    // Composed on the server, a window that draws nothing of what lies behind it needs no
    // picture of that here.
    const bool backdrops = !mirror.onServer || (window.contentView() &&
                                                windowsViewHasBackdrop(*window.contentView()));
    if (mirror.overPicture) {
        // A window below it fading alone: its steps are blended, made again nowhere. The step
        // that ends the blend, where the fade stands at one of its ends, neither.
        const Showing* fading = backdrops ? blendFader(showing, below) : nullptr;
        const Mirror* fader = nullptr;
        if (mirror.blendWith &&
            (!fading || fading->window->windowNumber() != *mirror.blendWith ||
             std::clamp(fading->window->alphaTarget(), 0.0, 1.0) > mirror.blendHigh)) {
            const auto at = std::find_if(below.begin(), below.end(), [&](const Showing& each) {
                return each.window->windowNumber() == *mirror.blendWith;
            });
            fader = endBlend(mirror, at != below.end() ? at->mirror->alpha : 0);
        }
        if (fading && !mirror.blendWith && !fader) startBlend(mirror, *fading);
        if (mirror.blendWith) {
            fader = fading->mirror;
            // Its backdrops show the blend at the fader's alpha now.
            if (fader->alpha != mirror.blendAt) redraw = true;
            mirror.blendAt = fader->alpha;
        }
        // What lies under the window changed where the screen changed below it.
        if (!mirror.under || mirror.under->width != width || mirror.under->height != height) {
            mirror.under = std::make_shared<drawing::Bitmap>(width, height);
            mirror.underWhole = true;
        }
        if (mirror.blendWith &&
            (!mirror.lowUnder || mirror.lowUnder->width != width || mirror.lowUnder->height != height)) {
            mirror.lowUnder = std::make_shared<drawing::Bitmap>(width, height);
            mirror.underWhole = true;
        }
        if (backdrops && !mirror.underKept) mirror.underWhole = true;
        const auto inWindow = [&](const drawing::PixelRect& r) {
            return drawing::PixelRect{r.x0 - left, r.y0 - top, r.x1 - left, r.y1 - top}
                .intersection(all);
        };
        if (mirror.underWhole) {
            underChanged.add(all);
        } else {
            for (const auto* changes : {&changedRoot, &mirror.underPending})
                for (const RootChange& change : *changes) {
                    // A window in front of it (or it itself) changes nothing under it.
                    if (change.rank >= 0 && change.rank <= mirror.rank) continue;
                    if (change.by == fader && change.step)
                        serverUnder.add(inWindow(change.rect));
                    else
                        underChanged.add(inWindow(change.rect));
                }
        }
        mirror.underPending.clear();
        const bool underWhole = mirror.underWhole;
        mirror.underWhole = false;
        serverUnder.add(underChanged);
        if (!underChanged.empty() && !backdrops) {
            mirror.underKept = false;
        } else if (!underChanged.empty()) {
            static std::uint64_t named = 0;  // across connections: the renderer keeps one
            for (const drawing::PixelRect& r : underChanged.rects())
                makeUnder(mirror, below, r, nullptr, fader, mirror.blendHigh);
            mirror.underKept = true;
            // Made whole the same as when it was last made whole (a ring opened again over the
            // same desktop), it keeps its name: its backdrops draw nothing again.
            const std::uint64_t print =
                underWhole && !mirror.blendWith ? drawing::picturePrint(*mirror.under) : 0;
            if (print == 0 || print != mirror.underPrint || mirror.underVersion == 0)
                mirror.underVersion = ++named;
            mirror.underPrint = print;
            if (mirror.blendWith) {
                for (const drawing::PixelRect& r : underChanged.rects())
                    makeUnder(mirror, below, r, mirror.lowUnder.get(), fader, 0);
                mirror.lowVersion = ++named;
            }
            redraw = true;  // backdrops show what lies under
        }
        present.add(serverUnder);
    }
    // What shows changed but for an alpha step of the window itself.
    drawing::DamageRegion redrawn = present;
    if (stepped) present.add(all);
    const drawing::DamageRegion* drawnAgain = nullptr;
    if (redraw) {
        // The picture's top-left pixel is the window's.
        std::optional<drawing::BackdropScope> backdrop;
        if (mirror.blendWith)
            backdrop.emplace(drawing::BackdropSource{
                mirror.under, 0, 0, mirror.underVersion, mirror.lowUnder, mirror.lowVersion,
                std::clamp(mirror.blendAt / mirror.blendHigh, 0.0, 1.0)});
        else if (mirror.overPicture)
            backdrop.emplace(drawing::BackdropSource{mirror.under, 0, 0, mirror.underVersion});
        drawnAgain = &mirror.backing->update(window, 1);
        present.add(*drawnAgain);
        redrawn.add(*drawnAgain);
    }
    if (present.empty()) {
        followHand(mirror, shaped, drawnAgain);
        return;
    }
    present.clipTo(all);
    const drawing::RenderSurface& picture = *mirror.backing->surface();
    // What the picture draws is followed where it decides what shows: the bounding shape of a
    // shaped window (its pixels at half opacity or more), and whether one that takes no clicks
    // and no keys draws anything at all. A window that draws nothing shows nothing: it is
    // unmapped (and not copied) until it draws something, then copied whole.
    // Composed on the server, a window is cut to what it draws at all: the windows below show
    // as they are elsewhere, and the server composes only that part. So too one whose views
    // blur what lies behind them: where it draws nothing its frame would be what lies under it,
    // which the windows below show already (the ring's window is mostly the space between its
    // pills, and each step of the veil under it had the whole window composed again).
    const bool cutToDrawn = mirror.onServer;
    // Such a window is cut to the box of its backing's squares of ink, not to the pixels it
    // draws: within the box its frame is what lies under it where it draws nothing, so the cut
    // needs no scan of its rows and no shape of a thousand rows that changes at every step (a
    // veil's growing disc).
    const bool cutToBox = cutToDrawn && backdrops;
    const bool mayGoBlank =
        shaped || cutToDrawn || (mirror.ignoresMouse && !window.isKeyWindow());
    if (mayGoBlank) {
        bool drawsNothing = false;
        if (shaped || (cutToDrawn && !cutToBox)) {
            const std::uint32_t least = shaped ? 0x80u : 1u;
            const int w = std::min(width, picture.pixelWidth());
            const int h = std::min(height, picture.pixelHeight());
            drawing::DamageRegion scan;
            if (mirror.drawnWhole || mirror.drawn.minAlpha() != least ||
                mirror.drawn.width() != w || mirror.drawn.height() != h) {
                mirror.drawn.reset(w, h, least);
                scan.add(all);
            } else if (drawnAgain) {
                scan = *drawnAgain;
            }
            mirror.drawnWhole = false;
            mirror.drawn.update(picture.pixels(), picture.stride() / 4, scan);
            drawsNothing = mirror.drawn.empty();
        } else {
            // Only whether it draws anything at all (a click-through window, or one cut to its
            // box): the backing's squares of ink say so (a premultiplied pixel of alpha 0 is 0)
            // without scanning a full-screen window's rows at its every step. Cut to what it
            // draws or shaped later, its region is scanned whole.
            mirror.drawnWhole = true;
            drawsNothing = mirror.backing->inked().empty();
        }
        if (drawsNothing) {
            if (mirror.mapped) {
                xcb_unmap_window(connection_.raw(), mirror.id);
                mirror.mapped = false;
                mirror.mapSequence.reset();
                changedRoot.push_back(
                    {drawing::PixelRect::covering(mirror.root), &mirror, false, mirror.rank});
            }
            unmapHand(mirror);
            mirror.showsAt.reset();
            mirror.blank = true;
            mirror.alpha = alpha;
            mirror.whole = false;
            return;
        }
    } else {
        mirror.drawnWhole = true;
    }
    if (mirror.blank) {
        mirror.blank = false;
        present.add(all);
        present.clipTo(all);
    }
    // Outside what the picture may draw and what `shown` may still hold, both are transparent:
    // nothing is composed or sent there, the server clears it (a window coming up is mostly
    // empty, and its segment's pages, given back at the idle release, stay untouched).
    std::vector<drawing::PixelRect>& copied = copyScratch_;
    std::vector<xcb_rectangle_t>& cleared = clearScratch_;
    copied.clear();
    cleared.clear();
    if (!mirror.onServer) {
        drawing::DamageRegion& keep = keepScratch_;
        keep.clear();
        if (mirror.overPicture) {
            keep.add(all);
        } else {
            keep = mirror.backing->inked();
            keep.add(mirror.shownInk);
        }
        for (const drawing::PixelRect& r : present.rects()) {
            for (const drawing::PixelRect& k : keep.rects()) {
                const drawing::PixelRect c = r.intersection(k);
                if (c.empty()) continue;
                compose(mirror, alpha, c);
                copied.push_back(c);
            }
            windowsOutside(r, keep, cleared);
        }
        // Composed over the screen's picture, every pixel may show something; elsewhere, what
        // was composed again holds only what the picture draws.
        const bool keptWhole =
            std::all_of(keep.rects().begin(), keep.rects().end(),
                        [&](const drawing::PixelRect& k) { return present.holds(k); });
        if (mirror.overPicture || !keptWhole)
            mirror.shownInk = keep;
        else
            mirror.shownInk = mirror.backing->inked();
    } else {
        mirror.shownInk.clear();
        mirror.shownInk.add(all);  // it holds what the window draws there
    }
    const drawing::PixelRect inkBox = mirror.backing->inked().bounds().intersection(all);
    if (cutToBox)
        shapeToBox(mirror, inkBox);
    else if (shaped || cutToDrawn)
        sendShape(mirror);
    else
        unshape(mirror);  // the whole window shows
    if (!mirror.mapped) {
        mirror.mapSequence =
            static_cast<std::uint16_t>(xcb_map_window(connection_.raw(), mirror.id).sequence);
        mirror.mapped = true;
    }
    if (mirror.onServer)
        composeOnServer(mirror, below, alpha, drawnAgain, serverUnder, present,
                        cutToBox                       ? std::optional(inkBox)
                        : cutToDrawn && mirror.shaped ? std::optional(mirror.drawn.bounds())
                                                      : std::nullopt);
    else {
        if (!cleared.empty())
            xcb_poly_fill_rectangle(connection_.raw(), mirror.id, mirror.gc,
                                    static_cast<std::uint32_t>(cleared.size()), cleared.data());
        for (const drawing::PixelRect& r : copied)
            mirror.shown->put(mirror.id, mirror.gc, depth_, r);
    }
    followHand(mirror, shaped || cutToDrawn, drawnAgain);
    if (haveDesktop_) {
        const auto onRoot = [&](const drawing::PixelRect& r) {
            return drawing::PixelRect{r.x0 + left, r.y0 + top, r.x1 + left, r.y1 + top};
        };
        redrawn.clipTo(all);
        for (const drawing::PixelRect& r : redrawn.rects())
            changedRoot.push_back({onRoot(r), &mirror, false, mirror.rank});
        if (stepped) changedRoot.push_back({onRoot(all), &mirror, true, mirror.rank});
    }
    mirror.alpha = alpha;
    mirror.whole = false;
    ++copies_;
    if (onCopy) onCopy(window.windowNumber());
}

void WindowMirror::shapeToBox(Mirror& mirror, const drawing::PixelRect& box) {
    if (mirror.shaped && mirror.shapeBox == box) return;
    const xcb_rectangle_t rect{static_cast<std::int16_t>(box.x0), static_cast<std::int16_t>(box.y0),
                               static_cast<std::uint16_t>(box.x1 - box.x0),
                               static_cast<std::uint16_t>(box.y1 - box.y0)};
    xcb_shape_rectangles(connection_.raw(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_YX_BANDED, mirror.id, 0, 0, 1, &rect);
    mirror.shaped = true;
    mirror.shapeBox = box;
}

void WindowMirror::sendShape(Mirror& mirror) {
    if (mirror.shaped && !mirror.shapeBox && !mirror.drawn.changed()) return;
    mirror.shapeBox.reset();
    const std::vector<xcb_rectangle_t>& rects = mirror.drawn.take();
    if (rects.size() > kWindowsMostShapeRects) {
        unshape(mirror);
        return;
    }
    xcb_shape_rectangles(connection_.raw(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_YX_BANDED, mirror.id, 0, 0,
                         static_cast<std::uint32_t>(rects.size()), rects.data());
    mirror.shaped = true;
}

void WindowMirror::unshape(Mirror& mirror) {
    mirror.shapeBox.reset();
    if (!mirror.shaped) return;
    xcb_shape_mask(connection_.raw(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, mirror.id, 0, 0,
                   XCB_NONE);
    mirror.shaped = false;
}

void WindowMirror::followHand(Mirror& mirror, bool shaped, const drawing::DamageRegion* changed) {
    const drawing::RenderSurface* picture = mirror.backing ? mirror.backing->surface() : nullptr;
    if (!shaped || !mirror.mapped || mirror.ignoresMouse || !picture) {
        unmapHand(mirror);
        mirror.touchedFresh = false;
        return;
    }
    const int w = std::min(static_cast<int>(mirror.root.width()), picture->pixelWidth());
    const int h = std::min(static_cast<int>(mirror.root.height()), picture->pixelHeight());
    if (!mirror.touchedFresh || mirror.touched.width() != w || mirror.touched.height() != h) {
        mirror.touched.reset(w, h, 1u);
        drawing::DamageRegion all;
        all.add({0, 0, w, h});
        mirror.touched.update(picture->pixels(), picture->stride() / 4, all);
        mirror.touchedFresh = true;
    } else if (changed) {
        mirror.touched.update(picture->pixels(), picture->stride() / 4, *changed);
    }
    xcb_connection_t* raw = connection_.raw();
    if (mirror.touched.changed()) {
        const std::vector<xcb_rectangle_t>& rects = mirror.touched.take();
        if (rects.size() > kWindowsMostShapeRects)
            xcb_shape_mask(raw, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, mirror.hand, 0, 0, XCB_NONE);
        else
            xcb_shape_rectangles(raw, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                                 XCB_CLIP_ORDERING_YX_BANDED, mirror.hand, 0, 0,
                                 static_cast<std::uint32_t>(rects.size()), rects.data());
    }
    if (!mirror.handMapped) {
        xcb_map_window(raw, mirror.hand);
        mirror.handMapped = true;
    }
}

void WindowMirror::unmapHand(Mirror& mirror) {
    if (!mirror.handMapped) return;
    if (!connection_.broken()) xcb_unmap_window(connection_.raw(), mirror.hand);
    mirror.handMapped = false;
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

bool WindowMirror::managerNotice(const xcb_generic_event_t& event) {
    if (fixesEvents_ == 0 || (event.response_type & 0x7F) != fixesEvents_ + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto& notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notice.selection != managerAtom_) return false;
    // A manager that goes (its window destroyed, its connection closed) leaves the selection
    // without an owner; a new one sets itself as the owner.
    const bool now =
        notice.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notice.owner != XCB_NONE;
    if (now != composited_) managerChanged(now);
    return true;
}

void WindowMirror::managerChanged(bool composited) {
    composited_ = composited;
    xcb_connection_t* raw = connection_.raw();
    for (auto& [number, mirror] : mirrors_) {
        // Drawn again whole: a shaped window's pixels were made opaque where it draws and
        // left as they were elsewhere; a translucent one's show black without a manager, and
        // the server a manager redirects it to holds a copy of what lay under it.
        mirror.whole = true;
        mirror.drawnWhole = true;
        mirror.touchedFresh = false;
        // Its alpha is the manager's opacity, or composed into its pixels.
        mirror.alpha = -1;
        if (!composited_ && opacityAtom_ && !connection_.broken())
            xcb_delete_property(raw, mirror.id, opacityAtom_);
    }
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
    const bool holding = shared_->exclusive();
    if (holding) heldUntil_.reset();
    const double now = Clock::shared().uptime();
    auto& app = Application::shared();

    // What changes on screen this pass, in root pixels.
    std::vector<RootChange>& changed = changedScratch_;
    changed.clear();

    // Windows that went away.
    for (auto it = mirrors_.begin(); it != mirrors_.end();) {
        const bool live = std::any_of(app.windows().begin(), app.windows().end(),
                                      [&](Window* w) { return w->windowNumber() == it->first; });
        if (live) {
            ++it;
            continue;
        }
        if (it->second.mapped) changed.push_back({drawing::PixelRect::covering(it->second.root)});
        destroy(it->second);
        it = mirrors_.erase(it);
    }

    // Shown windows, front to back, made and placed; the others unmapped.
    std::vector<Showing>& showing = showingScratch_;
    showing.clear();

    std::vector<xcb_window_t> order;
    bool mapping = false;
    int rank = 0;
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
        mirror.rank = rank++;
        if (!wanted) {
            if (mirror.mapped) {
                xcb_unmap_window(raw, mirror.id);
                mirror.mapped = false;
                // Where it stood, the windows above show something else: what they show
                // with it at alpha 0.
                changed.push_back(
                    {drawing::PixelRect::covering(mirror.root), &mirror, true, mirror.rank});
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
            changed.push_back({drawing::PixelRect::covering(mirror.root), &mirror, false, mirror.rank});
            changed.push_back({drawing::PixelRect::covering(root), &mirror, false, mirror.rank});
        }
        place(mirror, root);
        const bool comingUp = !mirror.mapped && !mirror.blank;
        if (window->ignoresMouseEvents() != mirror.ignoresMouse || comingUp) {
            mirror.ignoresMouse = window->ignoresMouseEvents();
            xcb_xfixes_set_window_shape_region(raw, mirror.id, XCB_SHAPE_SK_INPUT, 0, 0,
                                               mirror.ignoresMouse ? emptyRegion_ : XCB_NONE);
        }
        const bool animates = ticking || window->isAnimatingAlpha() ||
                              (window->contentView() && windowsViewAnimates(*window->contentView()));
        bool redraw = comingUp || window->viewsNeedDisplay() || layersChanged || animates;
        // Once the input is let go of, a window drawn over the screen's picture turns shaped
        // as soon as it stands still (or the grace is over): it stays up over programs the user
        // works with again.
        if (mirror.overPicture && !holding) {
            if (!heldUntil_) heldUntil_ = now;
            if (!animates || now - *heldUntil_ > kWindowsPictureGrace) {
                leavePicture(mirror);
                if (mirror.mapped)
                    changed.push_back(
                        {drawing::PixelRect::covering(mirror.root), &mirror, false, mirror.rank});
                redraw = true;
            }
        }
        mapping = mapping || comingUp;
        order.push_back(mirror.hand);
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

    // The key window, and whether others come up with it.
    const auto key = std::find_if(showing.begin(), showing.end(), [](const Showing& shown) {
        return shown.window->isKeyWindow();
    });
    const bool othersComingUp =
        key != showing.end() &&
        std::any_of(showing.begin(), showing.end(), [&](const Showing& shown) {
            return shown.window != key->window && !shown.mirror->mapped && !shown.mirror->blank;
        });

    // Without a compositing manager, while the program holds the input, the screen is read just
    // before the first of ours comes up; the windows that come up then are drawn over it. A key
    // window that comes up first has only its part read now: the rest is read as the others
    // come up behind it.
    if (!composited_ && holding && mapping && !haveDesktop_) {
        const double start = Clock::shared().uptime();
        const bool keyUp = key != showing.end() && !key->mirror->mapped && othersComingUp;
        haveDesktop_ = readDesktop(keyUp ? std::optional<Rect>(key->mirror->root) : std::nullopt);
        snapshotSeconds_ = Clock::shared().uptime() - start;
        if (haveDesktop_) ++snapshots_;
    }
    if (haveDesktop_ && holding)
        for (Showing& shown : showing) {
            Mirror& mirror = *shown.mirror;
            if (mirror.mapped || mirror.overPicture) continue;
            mirror.overPicture = true;
            mirror.underWhole = true;
            mirror.drawnWhole = true;
            // Composed on the server where it can: `shown` then holds what it draws.
            mirror.onServer = desktopServer_ && rootPicture_ && render_ && render_->usable();
            if (mirror.onServer) mirror.whole = true;
        }

    // The key window is drawn and sent first, and windows coming up behind it wait a little
    // (their first frames are whole, and may be full-screen): what the user looks at first comes
    // up without them. Over the screen's picture this is so only while others come up (the
    // ring's first frame, over the picture and what of ours showed already); what they change
    // under it is drawn into it the next frame.
    bool keyFirst = false;
    std::vector<Showing>& keyBelow = keyBelowScratch_;
    keyBelow.clear();
    if (drawable_) {
        if (key != showing.end() && (!haveDesktop_ || othersComingUp)) {
            for (auto lower = key + 1; lower != showing.end(); ++lower)
                if (lower->mirror->mapped) keyBelow.push_back(*lower);
            // The loop below goes back to front: last is first.
            std::rotate(key, key + 1, showing.end());
            keyFirst = true;
        }
    }
    // The key window on screen but not shown yet, fully transparent (its reveal held back):
    // windows coming up with it wait for it as they would behind its first frame, so what the
    // user looks at first is not drawn after them.
    const Window* appKey = app.keyWindow();
    const bool keyHeld = drawable_ && key == showing.end() && appKey && appKey->isVisible() &&
                         appKey->alphaValue() <= 0 && windowsShown(*appKey);
    Mirror* keyMirror = nullptr;
    std::size_t changedByKey = 0;
    double waitLeft = std::numeric_limits<double>::infinity();

    // Back to front: a window shows what changed under it too. Each frame is drawn and its
    // shape cut before its window maps.
    std::vector<Showing>& below = belowScratch_;
    below.clear();
    // Whether a window coming up waits on, `since` when it began to wait, for `wait` seconds.
    const auto waitsOn = [&](std::optional<double>& since, double wait) {
        const double now = Clock::shared().uptime();
        if (!since) since = now;
        const double left = *since + wait - now;
        if (left <= 0) return false;
        waitLeft = std::min(waitLeft, left);
        return true;
    };
    for (auto it = showing.rbegin(); it != showing.rend(); ++it) {
        const bool comingUp = !it->mirror->mapped && !it->mirror->blank;
        if (!keyHeld)
            it->mirror->heldSince.reset();
        else if (comingUp && waitsOn(it->mirror->heldSince, kWindowsHeldKeyWait))
            continue;
        if (keyFirst && it != showing.rbegin() && comingUp &&
            waitsOn(it->mirror->waitingSince, kWindowsKeyFrameWait))
            continue;
        it->mirror->waitingSince.reset();
        it->window->setViewsNeedDisplay(false);
        const std::uint64_t sent = copies_;
        const bool isKey = keyFirst && it == showing.rbegin();
        if (drawable_)
            frame(*it, isKey ? keyBelow : below, changed);
        else if (!it->mirror->mapped) {
            xcb_map_window(raw, it->mirror->id);
            it->mirror->mapped = true;
        }
        if (isKey) {
            // Its frame on its way before the others are drawn; they are all below it.
            if (copies_ != sent) connection_.flush();
            keyMirror = it->mirror;
            changedByKey = changed.size();
            continue;
        }
        below.insert(below.begin(), *it);
    }
    if (keyMirror && keyMirror->overPicture)
        keyMirror->underPending.insert(keyMirror->underPending.end(),
                                       changed.begin() + static_cast<std::ptrdiff_t>(changedByKey),
                                       changed.end());
    if (std::isfinite(waitLeft) && !RunLoop::main().hasTimer(waitTimer_))
        waitTimer_ = RunLoop::main().addTimer(Clock::shared().uptime() + waitLeft, 0, [] {});
    // The picture goes once nothing is drawn over it (or nothing of ours shows): the next hold
    // reads the screen as it is then.
    const bool overPicture = std::any_of(mirrors_.begin(), mirrors_.end(), [](const auto& each) {
        return each.second.overPicture;
    });
    if (!overPicture) heldUntil_.reset();
    if (haveDesktop_ && (showing.empty() || (!holding && !overPicture))) {
        // Its memory stays for the next hold, until the idle release.
        haveDesktop_ = false;
        desktopPart_.reset();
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
    desktopScratch_ = {};
    if (!haveDesktop_) {
        desktop_ = {};
        desktopServer_.reset();
    }
    for (auto& [number, mirror] : mirrors_) {
        if (mirror.mapped) continue;
        leaveServer(mirror);
        // A window whose first frame must come at once keeps its picture's record and its
        // segment, without their memory: shown again, it draws what changed and where it had
        // drawn, as if it had kept them, and sends without a new segment's round trips.
        const Window* window = windowsNumbered(number);
        if (window && window->keepsDrawingWhenIdle() && mirror.backing && mirror.shown) {
            mirror.backing->releasePixels();
            mirror.shown->releasePages();
            mirror.shownInk.clear();
            continue;
        }
        forget(mirror);
    }
    drawing::releaseLayerScratch();
    // A mark drawn once at a large size (the program's icon, handed over at launch) is kept
    // until others push it out; the ring's small ones are quick to rasterize again.
    drawing::releaseKeptGroups();
    // The launch's windows measured text at many sizes and weights, each keeping a fontset and
    // fonts (small blocks spread over the heap among the launch's transient work): the text
    // shown again is measured from the widths kept, and the fonts it is drawn with stay.
    drawing::releaseShaperFonts();
    // None of them shows: their views make what they draw again on the next show.
    for (Window* window : Application::shared().windows()) window->releaseDrawing();
    // Handed over long ago; a window shown later reads it again.
    Application::shared().purgeApplicationIconPixels();
    returnFreeHeap();
    ++idleReleases_;
}

}  // namespace platform::x11
