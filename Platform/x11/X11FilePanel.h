#pragma once

// The program's own open and save panels on an X server without a desktop portal
// (`freedesktop::FilePanelDialog`): the panel's window is a dialog the window manager frames,
// transient for the key window and modal (`_NET_WM_STATE_MODAL`); it belongs only to the
// program's titled windows, and a server gone cancels it. Main thread only.

#include "Platform/freedesktop/FilePanelDialog.h"

namespace platform {
class Window;
}

namespace platform::x11 {

class Connection;
class TitledWindows;

using freedesktop::FileEntry;
using freedesktop::fileEntriesOf;
using freedesktop::FileFilter;
using freedesktop::fileFiltersFor;
using freedesktop::filePanelComplete;
using freedesktop::filePanelResolve;

class X11FilePanel final : public freedesktop::FilePanelDialog {
public:
    X11FilePanel(Connection& connection, TitledWindows& titled);
    ~X11FilePanel() override;
    X11FilePanel(const X11FilePanel&) = delete;
    X11FilePanel& operator=(const X11FilePanel&) = delete;

protected:
    void beginModal(int number, int owner) override;
    void endModal() override;
    bool desktopGone() const override;
    bool belongsOn(const Window& window) const override;

private:
    Connection& connection_;
    TitledWindows& titled_;
};

}  // namespace platform::x11
