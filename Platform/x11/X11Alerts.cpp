#include "Platform/x11/X11Alerts.h"

#include <memory>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/freedesktop/PortalFileChooser.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11FilePanel.h"
#include "Platform/x11/X11TitledWindows.h"

namespace platform::x11 {

X11Alerts::X11Alerts(Connection& connection, TitledWindows& titled)
    : connection_(connection),
      titled_(titled),
      filePanel_(std::make_unique<X11FilePanel>(connection, titled)),
      portal_(std::make_unique<freedesktop::PortalFileChooser>()) {}

X11Alerts::~X11Alerts() = default;

void X11Alerts::beginModal(int number, int owner) {
    titled_.beginModal(number, owner);
}

void X11Alerts::endModal() {
    titled_.endModal();
}

bool X11Alerts::desktopGone() const {
    return connection_.broken();
}

std::optional<std::vector<std::filesystem::path>> X11Alerts::answerFilePanel(SavePanel& panel,
                                                                            bool open) {
    // The portal's dialog belongs to the key window, as the program's own panel would.
    std::string parent;
    if (Window* key = Application::shared().keyWindow(); key && key != &panel)
        if (auto id = titled_.xWindow(key->windowNumber()))
            parent = freedesktop::PortalFileChooser::x11Parent(*id);
    if (auto chosen = portal_->choose(panel, open, parent)) return *chosen;
    return filePanel_->run(panel, open);
}

}  // namespace platform::x11
