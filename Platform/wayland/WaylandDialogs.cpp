#include "Platform/wayland/WaylandDialogs.h"

#include "Platform/foundation/Console.h"
#include "Platform/freedesktop/PortalFileChooser.h"

namespace platform::wayland {

WaylandDialogs::WaylandDialogs() : portal_(std::make_unique<freedesktop::PortalFileChooser>()) {}

WaylandDialogs::~WaylandDialogs() {
    if (installed_ && DialogAnswers::installed() == this) DialogAnswers::install(previous_);
}

void WaylandDialogs::install() {
    previous_ = DialogAnswers::installed();
    DialogAnswers::install(this);
    installed_ = true;
}

ModalResponse WaylandDialogs::answerAlert(Alert& alert, bool sheet) {
    if (!previous_) return ModalResponses::alertFirstButton;
    return previous_->answerAlert(alert, sheet);
}

std::optional<std::string> WaylandDialogs::answerAccessoryText(const Alert& alert) {
    return previous_ ? previous_->answerAccessoryText(alert) : std::nullopt;
}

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
    if (!previous_) return std::nullopt;
    return previous_->answerFilePanel(panel, open);
}

}  // namespace platform::wayland
