#pragma once

// The program's alerts on an X server: each shows as a dialog window the window manager frames,
// transient for the window it belongs to (the window it hangs from as a sheet, else the key
// window) and placed over it, or free-standing in the middle of the main screen when it has
// none; modal (`_NET_WM_STATE_MODAL`): until it is answered the program's other titled windows
// take no clicks or keys. Its texts, its accessory text field and its buttons (the first one
// rightmost) are drawn by the view kit; Return answers the first button, Escape and the window
// manager's close the cancel one (the button titled "Cancel", else the last). The answer returns
// once given: the main loop turns meanwhile. Open and save panels go to the desktop portal's file
// chooser where the session bus has one (`PortalFileChooser`), else to the program's own panel
// (`X11FilePanel`). Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Alert.h"

namespace platform::freedesktop {
class PortalFileChooser;
}

namespace platform::x11 {

class Connection;
class TitledWindows;
class X11FilePanel;

class X11Alerts final : public DialogAnswers {
public:
    X11Alerts(Connection& connection, TitledWindows& titled);
    ~X11Alerts() override;
    X11Alerts(const X11Alerts&) = delete;
    X11Alerts& operator=(const X11Alerts&) = delete;

    // Puts it in place of the installed answers, which keep answering the file panels; the
    // destructor puts them back.
    void install();
    // The alert shown now; none between alerts.
    const Alert* running() const { return running_; }
    // Whether the alert shown now has its answer (it goes once the turn that took it ends).
    bool answered() const { return answer_ && answer_->has_value(); }
    X11FilePanel& filePanel() { return *filePanel_; }
    freedesktop::PortalFileChooser& portal() { return *portal_; }

    // The button Escape answers: the one titled "Cancel", else the last.
    static std::size_t cancelButton(const std::vector<std::string>& buttons);
    // Where a dialog of `size` goes: centred over `parent` a little below its top, else in the
    // middle of `screen` (global coordinates, y up).
    static Rect placement(Size size, const std::optional<Rect>& parent, const Rect& screen);

    // DialogAnswers
    ModalResponse answerAlert(Alert& alert, bool sheet) override;
    std::optional<std::vector<std::filesystem::path>> answerFilePanel(SavePanel& panel,
                                                                     bool open) override;

private:
    Connection& connection_;
    TitledWindows& titled_;
    DialogAnswers* previous_ = nullptr;
    bool installed_ = false;
    const Alert* running_ = nullptr;
    std::shared_ptr<const std::optional<ModalResponse>> answer_;
    std::unique_ptr<X11FilePanel> filePanel_;
    std::unique_ptr<freedesktop::PortalFileChooser> portal_;
};

}  // namespace platform::x11
