#include "Platform/wayland/WaylandTitled.h"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Color.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandShared.h"
#include "Platform/wayland/WaylandShm.h"
#include "wayland/xdg-decoration-unstable-v1-client.h"
#include "wayland/xdg-shell-client.h"

namespace platform::wayland {

namespace {

constexpr const char* kTitledAppId = "kestramond";

TitledWindows& titledOf(void* data) {
    return *static_cast<TitledWindows*>(data);
}

void titledSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    titledOf(data).surfaceConfigured(surface, serial);
}
const xdg_surface_listener kTitledSurface = {titledSurfaceConfigure};

void titledSurfaceEnter(void* data, wl_surface* surface, wl_output* output) {
    titledOf(data).surfaceEntered(surface, output);
}
void titledSurfaceLeave(void* data, wl_surface* surface, wl_output* output) {
    titledOf(data).surfaceLeft(surface, output);
}
const wl_surface_listener kTitledWlSurface = {titledSurfaceEnter, titledSurfaceLeave};

void titledToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                             std::int32_t height, wl_array*) {
    titledOf(data).toplevelConfigured(toplevel, width, height);
}
void titledToplevelClose(void* data, xdg_toplevel* toplevel) {
    titledOf(data).toplevelClosed(toplevel);
}
void titledToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void titledToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kTitledToplevel = {titledToplevelConfigure, titledToplevelClose,
                                               titledToplevelBounds, titledToplevelCapabilities};

void titledDecorationConfigure(void*, zxdg_toplevel_decoration_v1*, std::uint32_t) {}
const zxdg_toplevel_decoration_v1_listener kTitledDecoration = {titledDecorationConfigure};

Window* titledWindow(int number) {
    for (Window* w : Application::shared().windows())
        if (w->windowNumber() == number) return w;
    return nullptr;
}

// The sheet's or child's owner: the window it hangs from; 0 for none.
int titledOwner(const Window& window) {
    if (window.parentWindow()) return window.parentWindow()->windowNumber();
    for (Window* other : Application::shared().windows())
        if (other != &window && other->attachedSheet() == &window) return other->windowNumber();
    return 0;
}

}  // namespace

TitledWindows::TitledWindows(Connection& connection, Shared& shared)
    : connection_(connection), shared_(shared) {}

TitledWindows::~TitledWindows() {
    for (auto& [number, shown] : shown_) destroy(shown);
    connection_.flush();
}

bool TitledWindows::shows(int number) const {
    auto it = shown_.find(number);
    return it != shown_.end() && it->second.attached;
}

void TitledWindows::setDialogOwner(int number, int owner) {
    if (owner && owner != number)
        dialogOwners_[number] = owner;
    else
        dialogOwners_.erase(number);
}

std::optional<Point> TitledWindows::originOf(wl_surface* surface) const {
    for (const auto& [number, shown] : shown_) {
        if (shown.surface != surface) continue;
        Window* window = titledWindow(number);
        if (!window) return std::nullopt;
        return shared_.layout().globalToRoot(window->frame()).origin;
    }
    return std::nullopt;
}

void TitledWindows::keyboardEntered(wl_surface* surface) {
    for (const auto& [number, shown] : shown_)
        if (shown.surface == surface)
            if (Window* window = titledWindow(number);
                window && window->canBecomeKey() && Application::shared().keyWindow() != window)
                Application::shared().setKeyWindow(window);
}

void TitledWindows::keyboardLeft(wl_surface* surface) {
    for (const auto& [number, shown] : shown_)
        if (shown.surface == surface)
            if (Window* window = titledWindow(number);
                window && Application::shared().keyWindow() == window)
                Application::shared().setKeyWindow(nullptr);
}

void TitledWindows::make(Shown& shown, Window& window) {
    shown.surface = wl_compositor_create_surface(connection_.compositor);
    wl_surface_add_listener(shown.surface, &kTitledWlSurface, this);
    shown.outputs.clear();
    shown.scale = 1;
    shown.xdg = xdg_wm_base_get_xdg_surface(connection_.wmBase, shown.surface);
    xdg_surface_add_listener(shown.xdg, &kTitledSurface, this);
    shown.toplevel = xdg_surface_get_toplevel(shown.xdg);
    xdg_toplevel_add_listener(shown.toplevel, &kTitledToplevel, this);
    xdg_toplevel_set_app_id(shown.toplevel, kTitledAppId);
    if (connection_.decorations) {
        shown.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(connection_.decorations,
                                                                              shown.toplevel);
        zxdg_toplevel_decoration_v1_add_listener(shown.decoration, &kTitledDecoration, this);
        zxdg_toplevel_decoration_v1_set_mode(shown.decoration,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    shown.title.clear();
    shown.parent = -1;
    shown.hinted = Size();
    describe(shown, window);
    // The first commit has no buffer: the compositor answers with the window's state.
    wl_surface_commit(shown.surface);
}

void TitledWindows::destroy(Shown& shown) {
    if (shown.surface && onSurfaceGone) onSurfaceGone(shown.surface);
    if (shown.decoration) zxdg_toplevel_decoration_v1_destroy(shown.decoration);
    if (shown.toplevel) xdg_toplevel_destroy(shown.toplevel);
    if (shown.xdg) xdg_surface_destroy(shown.xdg);
    if (shown.surface) wl_surface_destroy(shown.surface);
    shown.decoration = nullptr;
    shown.toplevel = nullptr;
    shown.xdg = nullptr;
    shown.surface = nullptr;
    shown.configured = false;
    shown.attached = false;
    shown.offered.reset();
    if (shown.painter) shown.painter->invalidate();
}

void TitledWindows::describe(Shown& shown, const Window& window) {
    if (window.title() != shown.title) {
        shown.title = window.title();
        xdg_toplevel_set_title(shown.toplevel, shown.title.c_str());
    }
    int owner = titledOwner(window);
    if (auto dialog = dialogOwners_.find(window.windowNumber()); !owner && dialog != dialogOwners_.end())
        owner = dialog->second;
    if (owner != shown.parent) {
        shown.parent = owner;
        auto it = shown_.find(owner);
        xdg_toplevel_set_parent(shown.toplevel,
                                it != shown_.end() && it->second.toplevel ? it->second.toplevel
                                                                          : nullptr);
    }
    // A window that cannot be resized keeps its size.
    const Size size(std::round(window.frame().width()), std::round(window.frame().height()));
    const bool fixed = (window.styleMask() & StyleMask::resizable) == 0;
    const Size hint = fixed ? size : Size();
    if (hint != shown.hinted) {
        shown.hinted = hint;
        xdg_toplevel_set_min_size(shown.toplevel, static_cast<std::int32_t>(hint.width),
                                  static_cast<std::int32_t>(hint.height));
        xdg_toplevel_set_max_size(shown.toplevel, static_cast<std::int32_t>(hint.width),
                                  static_cast<std::int32_t>(hint.height));
    }
}

void TitledWindows::surfaceConfigured(xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    for (auto& [number, shown] : shown_) {
        if (shown.xdg != surface) continue;
        shown.configured = true;
        Window* window = titledWindow(number);
        if (!window || !shown.offered) continue;
        // The compositor's size becomes the frame; its top edge stays.
        const Rect frame = window->frame();
        const Size want = *shown.offered;
        if (std::abs(want.width - frame.width()) >= 1 || std::abs(want.height - frame.height()) >= 1)
            window->setFrame(Rect(frame.minX(), frame.maxY() - want.height, want.width, want.height),
                             true);
        shown.offered.reset();
    }
}

void TitledWindows::toplevelConfigured(xdg_toplevel* toplevel, std::int32_t width,
                                       std::int32_t height) {
    for (auto& [number, shown] : shown_)
        if (shown.toplevel == toplevel && width > 0 && height > 0)
            shown.offered = Size(width, height);
}

void TitledWindows::toplevelClosed(xdg_toplevel* toplevel) {
    for (auto& [number, shown] : shown_) {
        if (shown.toplevel != toplevel) continue;
        // Asked as the window's own close button asks (its delegate may keep it).
        if (Window* window = titledWindow(number)) window->performClose();
        return;
    }
}

void TitledWindows::surfaceEntered(wl_surface* surface, wl_output* output) {
    for (auto& [number, shown] : shown_)
        if (shown.surface == surface && std::find(shown.outputs.begin(), shown.outputs.end(),
                                                  output) == shown.outputs.end())
            shown.outputs.push_back(output);
}

void TitledWindows::surfaceLeft(wl_surface* surface, wl_output* output) {
    for (auto& [number, shown] : shown_)
        if (shown.surface == surface) std::erase(shown.outputs, output);
}

int TitledWindows::scaleFor(const Shown& shown) const {
    // A buffer's scale is the compositor's since version 3 of its surfaces.
    if (connection_.boundVersion("wl_compositor") < 3) return 1;
    int scale = 0;
    for (const auto& output : connection_.outputs())
        if (shown.outputs.empty() || std::find(shown.outputs.begin(), shown.outputs.end(),
                                               output->output) != shown.outputs.end())
            scale = std::max(scale, output->scale);
    return std::max(scale, 1);
}

int TitledWindows::drawnScale(int number) const {
    const auto it = shown_.find(number);
    return it != shown_.end() && it->second.surface ? it->second.scale : 0;
}

void TitledWindows::frame(Shown& shown, Window& window) {
    if (!shown.backing) shown.backing = std::make_unique<WindowBacking>();
    if (!shown.painter) shown.painter = std::make_unique<SurfacePainter>();
    if (const int scale = scaleFor(shown); scale != shown.scale) {
        // Moved to a screen of another density (or told where it is): drawn again at its scale.
        shown.scale = scale;
        wl_surface_set_buffer_scale(shown.surface, scale);
        shown.attached = false;
    }
    if (!shown.attached) shown.painter->invalidate();
    // Nothing that decides its picture changed: the picture is the one shown.
    if (shown.attached && shown.unpainted.empty() && !shown.watch.check(window).any()) return;
    drawing::DamageRegion changed = shown.backing->update(window, shown.scale);
    window.setViewsNeedDisplay(false);
    shown.watch.drawn(window);
    ++drawings_;
    const drawing::RenderSurface* picture = shown.backing->surface();
    if (!picture) return;
    changed.add(shown.unpainted);
    shown.unpainted = drawing::DamageRegion();
    // Opaque: what the window leaves clear (a rounded corner) shows its scheme's background.
    const drawing::Rgba paper =
        drawing::Color::windowBackground.resolved(window.effectiveAppearance().scheme);
    const auto channel = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(std::lround(v * 255), 0L, 255L));
    };
    const std::uint32_t rgb = (channel(paper.r) << 16) | (channel(paper.g) << 8) | channel(paper.b);
    if (changed.empty() && shown.attached) return;
    const drawing::DamageRegion kept = changed;
    if (!shown.painter->paint(connection_.shm, shown.surface, *picture, std::move(changed), 1, rgb)) {
        // Tried again once a buffer comes back (its release wakes the loop).
        shown.unpainted = kept;
        return;
    }
    shown.attached = true;
    ++commits_;
}

void TitledWindows::sync() {
    if (!connection_.wmBase || connection_.broken()) return;
    auto& app = Application::shared();
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (titledWindow(it->first)) {
            ++it;
            continue;
        }
        destroy(it->second);
        dialogOwners_.erase(it->first);
        it = shown_.erase(it);
    }
    bool made = false;
    for (Window* window : app.windows()) {
        if (!(window->styleMask() & StyleMask::titled)) continue;
        const bool wanted = window->isVisible() && window->alphaValue() > 0 &&
                            window->frame().width() >= 1 && window->frame().height() >= 1;
        auto it = shown_.find(window->windowNumber());
        if (!wanted) {
            if (it != shown_.end() && it->second.surface) {
                destroy(it->second);
                dialogOwners_.erase(it->first);
            }
            continue;
        }
        Shown& shown = shown_[window->windowNumber()];
        if (!shown.surface) {
            make(shown, *window);
            made = true;
        }
    }
    if (made) {
        connection_.flush();
        connection_.dispatchUntil(
            [&] {
                return std::all_of(shown_.begin(), shown_.end(), [](const auto& each) {
                    return !each.second.surface || each.second.configured;
                });
            },
            1.0);
    }
    for (auto& [number, shown] : shown_) {
        Window* window = titledWindow(number);
        if (!window || !shown.surface || !shown.configured) continue;
        describe(shown, *window);
        frame(shown, *window);
    }
    connection_.flush();
}

}  // namespace platform::wayland
