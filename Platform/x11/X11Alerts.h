#pragma once

// The program's alerts on an X server: the view kit's dialogs (`ui::AlertDialogs`), each a
// dialog window the window manager frames, transient for the window it belongs to, and modal
// (`_NET_WM_STATE_MODAL`): until it is answered the program's other titled windows take no
// clicks or keys; a server gone answers as Escape would. Open and save panels go to the desktop
// portal's file chooser where the session bus has one (`freedesktop::PortalFileChooser`), else
// to the program's own panel (`X11FilePanel`). Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/ui/AlertDialogs.h"

namespace platform::freedesktop {
class PortalFileChooser;
}

namespace platform::x11 {

class Connection;
class TitledWindows;
class X11FilePanel;

class X11Alerts final : public ui::AlertDialogs {
public:
    X11Alerts(Connection& connection, TitledWindows& titled);
    ~X11Alerts() override;
    X11Alerts(const X11Alerts&) = delete;
    X11Alerts& operator=(const X11Alerts&) = delete;

    X11FilePanel& filePanel() { return *filePanel_; }
    freedesktop::PortalFileChooser& portal() { return *portal_; }

    // DialogAnswers
    std::optional<std::vector<std::filesystem::path>> answerFilePanel(SavePanel& panel,
                                                                     bool open) override;

protected:
    void beginModal(int number, int owner) override;
    void endModal() override;
    bool desktopGone() const override;

private:
    Connection& connection_;
    TitledWindows& titled_;
    std::unique_ptr<X11FilePanel> filePanel_;
    std::unique_ptr<freedesktop::PortalFileChooser> portal_;
};

}  // namespace platform::x11
