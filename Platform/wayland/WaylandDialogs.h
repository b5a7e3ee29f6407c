#pragma once

// The open and save panels on a Wayland desktop: they go to the desktop portal's file chooser
// where the session bus has one (`freedesktop::PortalFileChooser`, for no parent window: this
// client exports none), which shows the desktop's own dialog. Without a portal the answers
// installed before take the panel, and the program says once on the console that no file
// chooser is there. Alerts stay with the answers installed before. Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/appkit/Alert.h"

namespace platform::freedesktop {
class PortalFileChooser;
}

namespace platform::wayland {

class WaylandDialogs final : public DialogAnswers {
public:
    WaylandDialogs();
    ~WaylandDialogs() override;
    WaylandDialogs(const WaylandDialogs&) = delete;
    WaylandDialogs& operator=(const WaylandDialogs&) = delete;

    // Puts it in place of the installed answers; the destructor puts them back.
    void install();
    freedesktop::PortalFileChooser& portal() { return *portal_; }

    // DialogAnswers
    ModalResponse answerAlert(Alert& alert, bool sheet) override;
    std::optional<std::vector<std::filesystem::path>> answerFilePanel(SavePanel& panel,
                                                                     bool open) override;
    std::optional<std::string> answerAccessoryText(const Alert& alert) override;

private:
    DialogAnswers* previous_ = nullptr;
    bool installed_ = false;
    bool toldNoPortal_ = false;
    std::unique_ptr<freedesktop::PortalFileChooser> portal_;
};

}  // namespace platform::wayland
