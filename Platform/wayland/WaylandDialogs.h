#pragma once

// The alerts and the open and save panels on a Wayland desktop. Alerts are the view kit's
// dialogs (`ui::AlertDialogs`), each an xdg toplevel whose parent is the window it belongs to
// (`TitledWindows::setDialogOwner`); the compositor going away answers one as Escape would. The
// panels go to the desktop portal's file chooser where the session bus has one
// (`freedesktop::PortalFileChooser`, for no parent window: this client exports none), which
// shows the desktop's own dialog. Without a portal the program's own panel shows
// (`freedesktop::FilePanelDialog`), an xdg toplevel like the alerts, over the window it belongs
// to; the compositor going away cancels it. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/ui/AlertDialogs.h"

namespace platform::freedesktop {
class FilePanelDialog;
class PortalFileChooser;
}

namespace platform::wayland {

class TitledWindows;

class WaylandDialogs final : public ui::AlertDialogs {
public:
    // `gone` tells whether the compositor went away; `titled` (none: no compositor) shows the
    // dialogs over the windows they belong to.
    explicit WaylandDialogs(std::function<bool()> gone = {}, TitledWindows* titled = nullptr);
    ~WaylandDialogs() override;
    WaylandDialogs(const WaylandDialogs&) = delete;
    WaylandDialogs& operator=(const WaylandDialogs&) = delete;

    freedesktop::PortalFileChooser& portal() { return *portal_; }
    freedesktop::FilePanelDialog& filePanel() { return *filePanel_; }

    // DialogAnswers
    std::optional<std::vector<std::filesystem::path>> answerFilePanel(SavePanel& panel,
                                                                     bool open) override;

protected:
    void beginModal(int number, int owner) override;
    bool desktopGone() const override { return gone_ && gone_(); }

private:
    std::function<bool()> gone_;
    TitledWindows* titled_ = nullptr;
    std::unique_ptr<freedesktop::PortalFileChooser> portal_;
    std::unique_ptr<freedesktop::FilePanelDialog> filePanel_;
};

}  // namespace platform::wayland
