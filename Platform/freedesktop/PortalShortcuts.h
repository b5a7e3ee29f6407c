#pragma once

// Global shortcuts through the desktop portal (`org.freedesktop.portal.GlobalShortcuts` on the
// session bus, where the desktop offers it: KDE, GNOME 48 and later, Hyprland): a session of the
// program's own, the shortcuts bound to it with each one's preferred trigger (the desktop may
// ask the user, and may bind other keys), and the portal's word when one is pressed
// (`Activated`) and let go (`Deactivated`), heard only from the portal and only for this
// session. Each call's answer comes on the request object it made
// (`org.freedesktop.portal.Request.Response`). A new set of shortcuts closes the session and
// binds them on a new one. Main thread only; the bus is read on the main run loop.

#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/runtime/RunLoop.h"

namespace platform::freedesktop {

class PortalShortcuts {
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

    struct Shortcut {
        std::string id;
        std::string description;
        // In the shortcuts' own notation ("CTRL+SHIFT+k"); empty: the user picks one.
        std::string trigger;
        bool operator==(const Shortcut&) const = default;
    };
    // A bound shortcut was pressed (true) or let go (false).
    using Handler = std::function<void(const std::string& id, bool pressed)>;

    // None where there is no session bus or no portal there offers global shortcuts.
    static std::unique_ptr<PortalShortcuts> open(Handler handler);
    ~PortalShortcuts();
    PortalShortcuts(const PortalShortcuts&) = delete;
    PortalShortcuts& operator=(const PortalShortcuts&) = delete;

    // Binds `shortcuts` in place of the ones before; the answers come later. The same set again
    // changes nothing.
    void bind(std::vector<Shortcut> shortcuts);
    // Whether the portal took the last set bound.
    bool bound() const { return bound_; }
    std::uint32_t version() const { return version_; }

    // A chord as the program writes it ("ctrl+alt+shift+cmd+tab") in the shortcuts' notation
    // ("CTRL+ALT+SHIFT+LOGO+Tab"); empty for a double tap or a key it has no name for.
    static std::string trigger(std::string_view chord);

private:
    explicit PortalShortcuts(Handler handler) : handler_(std::move(handler)) {}
    bool start();
    void process();
    void createSession();
    void bindShortcuts();
    std::string nextToken();
    static int onResponse(sd_bus_message* signal, void* self, sd_bus_error* error);
    static int onShortcut(sd_bus_message* signal, void* self, sd_bus_error* error);

    Handler handler_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* responseSlot_ = nullptr;
    sd_bus_slot* activatedSlot_ = nullptr;
    sd_bus_slot* deactivatedSlot_ = nullptr;
    RunLoop::Id source_ = 0;
    bool hasSource_ = false;
    std::uint32_t version_ = 0;
    std::string owner_;   // the portal's unique name
    std::string unique_;  // ours
    std::uint64_t serial_ = 0;
    std::string session_;
    std::string createRequest_, bindRequest_;
    std::vector<Shortcut> wanted_, sent_;
    bool busy_ = false;  // a create or a bind waits for its answer
    bool bound_ = false;
};

}  // namespace platform::freedesktop
