#pragma once

// Other programs' windows on a Wayland desktop, as a taskbar sees them through the
// foreign-toplevel protocol (`zwlr_foreign_toplevel_manager_v1`): each toplevel's title, app id,
// outputs and states (activated, minimised, maximised, full screen), each numbered for the
// program from 1 on in the order they came. Commands: activate (on the seat), close, minimise,
// maximise, full screen, and their undoing; the protocol has no place or size for a window, so
// moves and sizes cannot be asked. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct wl_output;
struct zwlr_foreign_toplevel_handle_v1;

namespace platform::wayland {

class Connection;

class Toplevels {
public:
    struct Toplevel {
        int number = 0;
        std::string title;
        std::string appId;
        bool activated = false;
        bool minimized = false;
        bool maximized = false;
        bool fullscreen = false;
        std::vector<wl_output*> outputs;
        bool closed = false;
    };

    explicit Toplevels(Connection& connection);
    ~Toplevels();
    Toplevels(const Toplevels&) = delete;
    Toplevels& operator=(const Toplevels&) = delete;

    bool available() const { return available_; }
    // The open toplevels, oldest first.
    std::vector<Toplevel> list() const;
    std::optional<Toplevel> find(int number) const;
    // The activated one.
    std::optional<Toplevel> active() const;
    // The app id of the activated one, else of the one activated last (a surface of ours that
    // takes the keyboard leaves none activated meanwhile); empty when none was.
    std::string lastActiveAppId() const;
    // Moves on with each change the compositor reports.
    std::uint64_t changes() const { return changes_; }
    // Called after each batch of changes (a toplevel's `done`, its closing).
    std::function<void()> onChange;

    enum class Command { activate, close, minimize, unminimize, maximize, unmaximize, fullscreen,
                         unfullscreen };
    // False for a toplevel gone or unknown.
    bool send(int number, Command command);

    // The protocol's callbacks.
    void added(zwlr_foreign_toplevel_handle_v1* handle);
    Toplevel* of(zwlr_foreign_toplevel_handle_v1* handle);
    void done(zwlr_foreign_toplevel_handle_v1* handle);
    void closed(zwlr_foreign_toplevel_handle_v1* handle);

private:
    Connection& connection_;
    bool available_ = false;
    int next_ = 1;
    std::map<zwlr_foreign_toplevel_handle_v1*, Toplevel> handles_;
    std::uint64_t changes_ = 0;
    std::string lastActive_;
};

}  // namespace platform::wayland
