/*
 * Fills in the shared file panel's hooks for X by forwarding: modality and the choice of windows
 * go to the titled windows, and a lost server is read from the connection.
 */
#include "Platform/x11/X11FilePanel.h"

#include "Platform/appkit/Window.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11TitledWindows.h"

namespace platform::x11 {

X11FilePanel::X11FilePanel(Connection& connection, TitledWindows& titled)
    : connection_(connection), titled_(titled) {}

X11FilePanel::~X11FilePanel() = default;

void X11FilePanel::beginModal(int number, int owner) {
    titled_.beginModal(number, owner);
}

void X11FilePanel::endModal() {
    titled_.endModal();
}

bool X11FilePanel::desktopGone() const {
    return connection_.broken();
}

bool X11FilePanel::belongsOn(const Window& window) const {
    return TitledWindows::shows(window);
}

}  // namespace platform::x11
