#include "Platform/wayland/WaylandDialogs.h"

#include "Platform/foundation/Console.h"
#include "Platform/freedesktop/PortalFileChooser.h"

namespace platform::wayland {

WaylandDialogs::WaylandDialogs(std::function<bool()> gone)
    : gone_(std::move(gone)), portal_(std::make_unique<freedesktop::PortalFileChooser>()) {}

WaylandDialogs::~WaylandDialogs() = default;

std::optional<std::vector<std::filesystem::path>> WaylandDialogs::answerFilePanel(SavePanel& panel,
                                                                                 bool open) {
    // A Wayland client names no window of its own to the portal without an exported handle:
    // the dialog then stands on its own.
    if (auto chosen = portal_->choose(panel, open, "")) return *chosen;
    if (!toldNoPortal_) {
        Console::write(
            "Kestramond: No desktop portal offers a file chooser on this Wayland session; the "
            "open and save panels are not shown (install xdg-desktop-portal and a backend such "
            "as xdg-desktop-portal-gtk).");
        toldNoPortal_ = true;
    }
    if (!previous()) return std::nullopt;
    return previous()->answerFilePanel(panel, open);
}

}  // namespace platform::wayland
