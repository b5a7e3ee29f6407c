#include "Platform/wayland/WaylandLayers.h"

#include <cairo.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/ui/NativeView.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandShared.h"
#include "Platform/wayland/WaylandShm.h"
#include "wayland/viewporter-client.h"
#include "wayland/wlr-layer-shell-unstable-v1-client.h"

namespace platform::wayland {

namespace {

constexpr const char* kLayersNamespace = "kestramond";

void layersConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                     std::uint32_t width, std::uint32_t height) {
    static_cast<LayerWindows*>(data)->configured(layer, serial, width, height);
}
void layersClosed(void* data, zwlr_layer_surface_v1* layer) {
    static_cast<LayerWindows*>(data)->closed(layer);
}
const zwlr_layer_surface_v1_listener kLayersListener = {layersConfigure, layersClosed};

bool layersLayerAnimates(const drawing::Layer& layer) {
    if (layer.hasRunningAnimations()) return true;
    for (const auto& sub : layer.sublayers())
        if (layersLayerAnimates(*sub)) return true;
    return false;
}

bool layersViewAnimates(const ui::NativeView& view) {
    if (view.layer() && layersLayerAnimates(*view.layer())) return true;
    for (const auto& sub : view.subviews())
        if (layersViewAnimates(*sub)) return true;
    return false;
}

}  // namespace

LayerWindows::LayerWindows(Connection& connection, Shared& shared)
    : connection_(connection), shared_(shared) {
    emptyRegion_ = wl_compositor_create_region(connection_.compositor);
}

LayerWindows::~LayerWindows() {
    for (auto& [number, layer] : layers_) destroySurface(layer);
    hideCatchers();
    if (emptyRegion_) wl_region_destroy(emptyRegion_);
    connection_.flush();
}

std::optional<LayerWindows::Place> LayerWindows::placeOf(wl_surface* surface) const {
    if (!surface) return std::nullopt;
    for (const auto& [number, layer] : layers_)
        if (layer.surface == surface) return Place{number, layer.logical.origin};
    for (const Catcher& catcher : catchers_)
        if (catcher.surface == surface && catcher.output)
            return Place{0, catcher.output->logical.origin};
    return std::nullopt;
}

wl_surface* LayerWindows::surfaceOf(int windowNumber) const {
    auto it = layers_.find(windowNumber);
    return it == layers_.end() ? nullptr : it->second.surface;
}

std::uint64_t LayerWindows::pixelsDrawn() const {
    std::uint64_t n = pixelsBefore_;
    for (const auto& [number, layer] : layers_)
        if (layer.backing) n += layer.backing->pixelsDrawn();
    return n;
}

bool LayerWindows::holdsKeyboard() const {
    for (const Catcher& catcher : catchers_)
        if (catcher.holdsKeyboard) return true;
    for (const auto& [number, layer] : layers_)
        if (layer.surface && layer.keyboard == ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE)
            return true;
    return false;
}

Output* LayerWindows::outputFor(const Rect& logical) const {
    const auto& outputs = connection_.outputs();
    if (outputs.empty()) return nullptr;
    const Point center(logical.midX(), logical.midY());
    for (const auto& o : outputs)
        if (o->logical.contains(center)) return o.get();
    // Off every output: the one nearest to it keeps it.
    Output* nearest = outputs.front().get();
    double best = 1e300;
    for (const auto& o : outputs) {
        const double dx = std::max({o->logical.minX() - center.x, 0.0, center.x - o->logical.maxX()});
        const double dy = std::max({o->logical.minY() - center.y, 0.0, center.y - o->logical.maxY()});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = o.get();
        }
    }
    return nearest;
}

void LayerWindows::setInput(wl_surface* surface, bool none) {
    wl_surface_set_input_region(surface, none ? emptyRegion_ : nullptr);
}

void LayerWindows::windowStopsTakingMouse(Window& window) {
    auto it = layers_.find(window.windowNumber());
    if (it == layers_.end() || connection_.broken()) return;
    Layer& layer = it->second;
    if (!layer.surface || layer.ignoresMouse) return;
    // The compositor picks the surface under the pointer by the input regions last committed,
    // and the next sync may be a while off on a busy main thread: a click meanwhile would reach
    // a window that takes none and be lost, where the user meant what lies below.
    // One ordered out keeps its surface, clickless, until that sync takes it away; one shown
    // again before then gets its input back there.
    layer.ignoresMouse = true;
    setInput(layer.surface, true);
    wl_surface_commit(layer.surface);
    connection_.flush();
}

void LayerWindows::create(Layer& layer, const Window& window, const Rect& logical) {
    layer.output = outputFor(logical);
    layer.surface = wl_compositor_create_surface(connection_.compositor);
    layer.layer = zwlr_layer_shell_v1_get_layer_surface(
        connection_.layerShell, layer.surface, layer.output ? layer.output->output : nullptr,
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kLayersNamespace);
    zwlr_layer_surface_v1_add_listener(layer.layer, &kLayersListener, this);
    zwlr_layer_surface_v1_set_anchor(layer.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                      ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // Placed where the program puts it, whatever panels reserve.
    zwlr_layer_surface_v1_set_exclusive_zone(layer.layer, -1);
    layer.configured = false;
    layer.closed = false;
    layer.attached = false;
    layer.logical = Rect();
    layer.keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer.layer, layer.keyboard);
    layer.ignoresMouse = window.ignoresMouseEvents();
    setInput(layer.surface, layer.ignoresMouse);
    layer.scale = layer.output ? layer.output->scale : 1;
    if (connection_.boundVersion("wl_compositor") >= 3)
        wl_surface_set_buffer_scale(layer.surface, layer.scale);
    place(layer, logical);
    // The first commit has no buffer: the compositor answers with the surface's size.
    wl_surface_commit(layer.surface);
    layer.whole = true;
    layer.alpha = -1;
    if (layer.painter) layer.painter->invalidate();
}

void LayerWindows::place(Layer& layer, const Rect& logical) {
    if (logical == layer.logical) return;
    const Point origin = layer.output ? layer.output->logical.origin : Point();
    zwlr_layer_surface_v1_set_size(layer.layer, static_cast<std::uint32_t>(logical.width()),
                                   static_cast<std::uint32_t>(logical.height()));
    zwlr_layer_surface_v1_set_margin(layer.layer, static_cast<std::int32_t>(logical.minY() - origin.y),
                                     0, 0, static_cast<std::int32_t>(logical.minX() - origin.x));
    if (logical.size != layer.logical.size) layer.whole = true;
    layer.logical = logical;
    layer.dirty = true;
}

void LayerWindows::destroySurface(Layer& layer) {
    if (layer.surface && onSurfaceGone) onSurfaceGone(layer.surface);
    if (layer.layer) zwlr_layer_surface_v1_destroy(layer.layer);
    if (layer.surface) wl_surface_destroy(layer.surface);
    layer.layer = nullptr;
    layer.surface = nullptr;
    layer.configured = false;
    layer.attached = false;
    // What the buffers showed is the compositor's no more: each is drawn whole next time.
    if (layer.painter) layer.painter->invalidate();
}

void LayerWindows::configured(zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t,
                              std::uint32_t) {
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    for (auto& [number, layer] : layers_)
        if (layer.layer == surface) layer.configured = true;
    for (Catcher& catcher : catchers_)
        if (catcher.layer == surface) catcher.configured = true;
}

void LayerWindows::closed(zwlr_layer_surface_v1* surface) {
    for (auto& [number, layer] : layers_)
        if (layer.layer == surface) layer.closed = true;
}

void LayerWindows::frame(Layer& layer, Window& window, bool redraw) {
    const int scale = layer.scale;
    if (!layer.backing) layer.backing = std::make_unique<WindowBacking>();
    if (!layer.painter) layer.painter = std::make_unique<SurfacePainter>();
    drawing::DamageRegion changed;
    if (redraw || layer.whole || !layer.attached) changed.add(layer.backing->update(window, scale));
    const drawing::RenderSurface* picture = layer.backing->surface();
    if (!picture) return;
    const double alpha = std::clamp(window.alphaValue(), 0.0, 1.0);
    if (layer.whole || !layer.attached || alpha != layer.alpha)
        changed.add({0, 0, picture->pixelWidth(), picture->pixelHeight()});
    if (changed.empty()) return;
    if (!layer.attached) layer.painter->invalidate();
    // All buffers on their way: the frame waits for one to come back.
    if (!layer.painter->paint(connection_.shm, layer.surface, *picture, std::move(changed), alpha))
        return;
    layer.attached = true;
    layer.whole = false;
    layer.dirty = false;
    layer.alpha = alpha;
    ++commits_;
    if (onCommit) onCommit(window.windowNumber());
}

void LayerWindows::sync() {
    if (connection_.broken()) return;
    const std::uint64_t writes = drawing::Layer::writes();
    const bool layersChanged = writes != lastWrites_;
    lastWrites_ = writes;
    auto& app = Application::shared();
    const Layout layout = shared_.layout();

    // Windows that went away.
    for (auto it = layers_.begin(); it != layers_.end();) {
        const bool live = std::any_of(app.windows().begin(), app.windows().end(),
                                      [&](Window* w) { return w->windowNumber() == it->first; });
        if (live) {
            ++it;
            continue;
        }
        if (it->second.backing) pixelsBefore_ += it->second.backing->pixelsDrawn();
        destroySurface(it->second);
        std::erase(stacked_, it->first);
        it = layers_.erase(it);
    }

    // The shown ones, back to front.
    struct Wanted {
        Window* window;
        Rect logical;
    };
    std::vector<Wanted> wanted;
    const std::vector<Window*> ordered = app.orderedWindows();
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        Window* window = *it;
        if (window->styleMask() & StyleMask::titled) continue;
        const bool shown = window->isVisible() && window->alphaValue() > 0 &&
                           window->frame().width() >= 1 && window->frame().height() >= 1;
        if (!shown) continue;
        Rect logical = layout.globalToRoot(window->frame());
        logical = Rect(std::round(logical.minX()), std::round(logical.minY()),
                       std::max(1.0, std::round(logical.width())),
                       std::max(1.0, std::round(logical.height())));
        wanted.push_back({window, logical});
    }
    // Hidden ones lose their surfaces.
    for (auto& [number, layer] : layers_) {
        const bool still = std::any_of(wanted.begin(), wanted.end(), [&](const Wanted& w) {
            return w.window->windowNumber() == number;
        });
        if (!still && layer.surface) {
            destroySurface(layer);
            std::erase(stacked_, number);
        }
    }
    // The order the compositor stacks them in is the order they came up: from the first one
    // that stands out of the program's order on, they come up again.
    std::vector<int> order;
    for (const Wanted& w : wanted) order.push_back(w.window->windowNumber());
    std::size_t keep = 0;
    {
        std::size_t s = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto it = layers_.find(order[i]);
            const bool up = it != layers_.end() && it->second.surface && !it->second.closed;
            if (!up) break;
            while (s < stacked_.size() && stacked_[s] != order[i]) ++s;
            if (s == stacked_.size()) break;
            ++keep;
            ++s;
        }
    }
    // Those after `keep` that are up now must come up again after the ones before them.
    for (std::size_t i = keep; i < order.size(); ++i) {
        auto it = layers_.find(order[i]);
        if (it != layers_.end() && it->second.surface) destroySurface(it->second);
    }
    stacked_.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep));
    bool created = false;
    for (std::size_t i = keep; i < order.size(); ++i) {
        Layer& layer = layers_[order[i]];
        create(layer, *wanted[i].window, wanted[i].logical);
        stacked_.push_back(order[i]);
        created = true;
    }
    // New surfaces learn their size before their first frame goes out, in the show's own turn.
    if (created) {
        connection_.flush();
        connection_.dispatchUntil(
            [&] {
                for (const Wanted& w : wanted) {
                    auto it = layers_.find(w.window->windowNumber());
                    if (it != layers_.end() && !it->second.configured && !it->second.closed)
                        return false;
                }
                return true;
            },
            1.0);
    }
    Window* key = app.keyWindow();
    // Drawn and committed front to back: the one in front (the ring over its veil) reaches the
    // compositor first, not after the whole of a full-screen window behind it. Their stacking
    // is the order they came up in, whatever order their frames go in.
    for (auto wit = wanted.rbegin(); wit != wanted.rend(); ++wit) {
        const Wanted& w = *wit;
        Layer& layer = layers_[w.window->windowNumber()];
        if (!layer.surface || !layer.configured) continue;
        if (layer.output && layer.output != outputFor(w.logical)) {
            // Onto another output: a surface of its own there.
            destroySurface(layer);
            create(layer, *w.window, w.logical);
            continue;
        }
        place(layer, w.logical);
        if (w.window->ignoresMouseEvents() != layer.ignoresMouse) {
            layer.ignoresMouse = w.window->ignoresMouseEvents();
            setInput(layer.surface, layer.ignoresMouse);
            layer.dirty = true;
        }
        // A window of ours made key takes the keyboard when the user clicks it (a field in a
        // panel); while a ring is open the catchers hold it.
        const bool onDemand = connection_.boundVersion("zwlr_layer_shell_v1") >= 4 &&
                              w.window == key && !shared_.exclusive.load();
        const std::uint32_t keyboard = onDemand
                                           ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                                           : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
        if (keyboard != layer.keyboard) {
            layer.keyboard = keyboard;
            zwlr_layer_surface_v1_set_keyboard_interactivity(layer.layer, keyboard);
            layer.dirty = true;
        }
        // A frame clock ticking elsewhere leaves a window that says nothing changed alone.
        const bool redraw =
            w.window->viewsNeedDisplay() || layersChanged || DisplayLink::ticksFor(*w.window) ||
            (w.window->contentView() && layersViewAnimates(*w.window->contentView()));
        w.window->setViewsNeedDisplay(false);
        frame(layer, *w.window, redraw);
        // Placed or retyped without a new picture: the state still needs its commit.
        if (layer.dirty && layer.attached) {
            wl_surface_commit(layer.surface);
            layer.dirty = false;
        }
    }
    connection_.flush();
}

// ---- The catchers ----

void LayerWindows::showCatchers(bool holdKeyboard) {
    bool created = false;
    for (const auto& output : connection_.outputs()) {
        auto it = std::find_if(catchers_.begin(), catchers_.end(),
                               [&](const Catcher& c) { return c.output == output.get(); });
        if (it == catchers_.end()) {
            Catcher catcher;
            catcher.output = output.get();
            catcher.surface = wl_compositor_create_surface(connection_.compositor);
            catcher.layer = zwlr_layer_shell_v1_get_layer_surface(
                connection_.layerShell, catcher.surface, output->output,
                ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kLayersNamespace);
            zwlr_layer_surface_v1_add_listener(catcher.layer, &kLayersListener, this);
            zwlr_layer_surface_v1_set_anchor(
                catcher.layer,
                ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
            zwlr_layer_surface_v1_set_size(catcher.layer, 0, 0);
            zwlr_layer_surface_v1_set_exclusive_zone(catcher.layer, -1);
            if (connection_.viewporter)
                catcher.viewport = wp_viewporter_get_viewport(connection_.viewporter, catcher.surface);
            catchers_.push_back(std::move(catcher));
            it = catchers_.end() - 1;
            created = true;
        }
        if (it->holdsKeyboard != holdKeyboard || created) {
            it->holdsKeyboard = holdKeyboard;
            zwlr_layer_surface_v1_set_keyboard_interactivity(
                it->layer, holdKeyboard ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                        : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
            if (!created) wl_surface_commit(it->surface);
        }
        if (created && !it->configured) wl_surface_commit(it->surface);
    }
    if (created) {
        connection_.flush();
        connection_.dispatchUntil(
            [&] {
                return std::all_of(catchers_.begin(), catchers_.end(),
                                   [](const Catcher& c) { return c.configured; });
            },
            1.0);
    }
    for (Catcher& catcher : catchers_)
        if (catcher.configured && !catcher.attached) attachCatcher(catcher);
    connection_.flush();
}

void LayerWindows::attachCatcher(Catcher& catcher) {
    const Rect& logical = catcher.output->logical;
    const int width = std::max(1, static_cast<int>(logical.width()));
    const int height = std::max(1, static_cast<int>(logical.height()));
    // One clear pixel stretched over the output where the compositor can stretch it.
    if (catcher.viewport) {
        catcher.buffer = ShmBuffer::make(connection_.shm, 1, 1);
        if (!catcher.buffer) return;
        catcher.buffer->pixels()[0] = 0;
        wp_viewport_set_destination(catcher.viewport, width, height);
    } else {
        catcher.buffer = ShmBuffer::make(connection_.shm, width, height);
        if (!catcher.buffer) return;
        std::fill(catcher.buffer->pixels(),
                  catcher.buffer->pixels() + static_cast<std::size_t>(width) * height, 0u);
    }
    wl_surface_attach(catcher.surface, catcher.buffer->buffer(), 0, 0);
    wl_surface_damage_buffer(catcher.surface, 0, 0, catcher.buffer->width(),
                             catcher.buffer->height());
    wl_surface_commit(catcher.surface);
    catcher.attached = true;
}

void LayerWindows::destroyCatcher(Catcher& catcher) {
    if (catcher.viewport) wp_viewport_destroy(catcher.viewport);
    if (catcher.surface && onSurfaceGone) onSurfaceGone(catcher.surface);
    if (catcher.layer) zwlr_layer_surface_v1_destroy(catcher.layer);
    if (catcher.surface) wl_surface_destroy(catcher.surface);
    catcher.buffer.reset();
}

void LayerWindows::letPointerThroughCatchers() {
    for (Catcher& catcher : catchers_) {
        if (!catcher.surface) continue;
        wl_surface_set_input_region(catcher.surface, emptyRegion_);
        wl_surface_commit(catcher.surface);
    }
    connection_.flush();
}

void LayerWindows::hideCatchers(bool flush) {
    for (Catcher& catcher : catchers_) destroyCatcher(catcher);
    catchers_.clear();
    if (flush) connection_.flush();
}

}  // namespace platform::wayland
