#include "Platform/wayland/WaylandToplevels.h"

#include <wayland-client.h>

#include <algorithm>

#include "Platform/wayland/WaylandConnection.h"
#include "wayland/wlr-foreign-toplevel-management-unstable-v1-client.h"

namespace platform::wayland {

namespace {

// The most a title or app id keeps of what another program sent.
constexpr std::size_t kToplevelsMostText = 1024;

Toplevels& toplevelsOf(void* data) {
    return *static_cast<Toplevels*>(data);
}

void toplevelsTitle(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* title) {
    if (auto* t = toplevelsOf(data).of(h)) t->title = std::string(title).substr(0, kToplevelsMostText);
}
void toplevelsAppId(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* id) {
    if (auto* t = toplevelsOf(data).of(h)) t->appId = std::string(id).substr(0, kToplevelsMostText);
}
void toplevelsOutputEnter(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_output* output) {
    if (auto* t = toplevelsOf(data).of(h)) t->outputs.push_back(output);
}
void toplevelsOutputLeave(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_output* output) {
    if (auto* t = toplevelsOf(data).of(h)) std::erase(t->outputs, output);
}
void toplevelsState(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_array* states) {
    auto* t = toplevelsOf(data).of(h);
    if (!t) return;
    t->activated = t->minimized = t->maximized = t->fullscreen = false;
    const auto* each = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        switch (each[i]) {
            case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED: t->activated = true; break;
            case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED: t->minimized = true; break;
            case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED: t->maximized = true; break;
            case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN: t->fullscreen = true; break;
            default: break;
        }
    }
}
void toplevelsDone(void* data, zwlr_foreign_toplevel_handle_v1* h) {
    toplevelsOf(data).done(h);
}
void toplevelsClosed(void* data, zwlr_foreign_toplevel_handle_v1* h) {
    toplevelsOf(data).closed(h);
}
void toplevelsParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
const zwlr_foreign_toplevel_handle_v1_listener kToplevelsHandle = {
    toplevelsTitle, toplevelsAppId, toplevelsOutputEnter, toplevelsOutputLeave,
    toplevelsState, toplevelsDone,  toplevelsClosed,      toplevelsParent};

void toplevelsAdded(void* data, zwlr_foreign_toplevel_manager_v1*,
                    zwlr_foreign_toplevel_handle_v1* handle) {
    toplevelsOf(data).added(handle);
}
void toplevelsFinished(void*, zwlr_foreign_toplevel_manager_v1*) {}
const zwlr_foreign_toplevel_manager_v1_listener kToplevelsManager = {toplevelsAdded,
                                                                     toplevelsFinished};

}  // namespace

Toplevels::Toplevels(Connection& connection) : connection_(connection) {
    // Bound here: the list comes right after the bind, and must find its listener.
    connection_.toplevels = static_cast<zwlr_foreign_toplevel_manager_v1*>(connection_.bindNow(
        "zwlr_foreign_toplevel_manager_v1", &zwlr_foreign_toplevel_manager_v1_interface, 3));
    if (!connection_.toplevels) return;
    available_ = true;
    zwlr_foreign_toplevel_manager_v1_add_listener(connection_.toplevels, &kToplevelsManager, this);
}

Toplevels::~Toplevels() {
    for (auto& [handle, t] : handles_) zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

void Toplevels::added(zwlr_foreign_toplevel_handle_v1* handle) {
    Toplevel t;
    t.number = next_++;
    handles_[handle] = t;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelsHandle, this);
}

Toplevels::Toplevel* Toplevels::of(zwlr_foreign_toplevel_handle_v1* handle) {
    auto it = handles_.find(handle);
    return it == handles_.end() ? nullptr : &it->second;
}

std::string Toplevels::lastActiveAppId() const {
    if (auto now = active()) return now->appId;
    return lastActive_;
}

void Toplevels::done(zwlr_foreign_toplevel_handle_v1* handle) {
    if (const Toplevel* t = of(handle); t && t->activated) lastActive_ = t->appId;
    ++changes_;
    if (onChange) onChange();
}

void Toplevels::closed(zwlr_foreign_toplevel_handle_v1* handle) {
    handles_.erase(handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    ++changes_;
    if (onChange) onChange();
}

std::vector<Toplevels::Toplevel> Toplevels::list() const {
    std::vector<Toplevel> out;
    for (const auto& [handle, t] : handles_) out.push_back(t);
    std::sort(out.begin(), out.end(),
              [](const Toplevel& a, const Toplevel& b) { return a.number < b.number; });
    return out;
}

std::optional<Toplevels::Toplevel> Toplevels::find(int number) const {
    for (const auto& [handle, t] : handles_)
        if (t.number == number) return t;
    return std::nullopt;
}

std::optional<Toplevels::Toplevel> Toplevels::active() const {
    for (const auto& [handle, t] : handles_)
        if (t.activated) return t;
    return std::nullopt;
}

bool Toplevels::send(int number, Command command) {
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    for (const auto& [h, t] : handles_)
        if (t.number == number) handle = h;
    if (!handle) return false;
    switch (command) {
        case Command::activate:
            if (!connection_.seat) return false;
            zwlr_foreign_toplevel_handle_v1_activate(handle, connection_.seat);
            break;
        case Command::close: zwlr_foreign_toplevel_handle_v1_close(handle); break;
        case Command::minimize: zwlr_foreign_toplevel_handle_v1_set_minimized(handle); break;
        case Command::unminimize: zwlr_foreign_toplevel_handle_v1_unset_minimized(handle); break;
        case Command::maximize: zwlr_foreign_toplevel_handle_v1_set_maximized(handle); break;
        case Command::unmaximize: zwlr_foreign_toplevel_handle_v1_unset_maximized(handle); break;
        case Command::fullscreen:
            if (connection_.boundVersion("zwlr_foreign_toplevel_manager_v1") < 2) return false;
            zwlr_foreign_toplevel_handle_v1_set_fullscreen(handle, nullptr);
            break;
        case Command::unfullscreen:
            if (connection_.boundVersion("zwlr_foreign_toplevel_manager_v1") < 2) return false;
            zwlr_foreign_toplevel_handle_v1_unset_fullscreen(handle);
            break;
    }
    connection_.flush();
    return true;
}

}  // namespace platform::wayland
