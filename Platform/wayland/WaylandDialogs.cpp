#include "Platform/wayland/WaylandDialogs.h"

#include <functional>
#include <memory>
#include <utility>

#include "Platform/freedesktop/FilePanelDialog.h"
#include "Platform/freedesktop/PortalFileChooser.h"
#include "Platform/wayland/WaylandTitled.h"

namespace platform::wayland {

namespace {

// The program's own panel on the compositor: a toplevel over the window it belongs to, which
// the compositor going away cancels.
class WaylandFilePanel final : public freedesktop::FilePanelDialog {
public:
    WaylandFilePanel(std::function<bool()> gone, TitledWindows* titled)
        : gone_(std::move(gone)), titled_(titled) {}

protected:
    void beginModal(int number, int owner) override {
        if (titled_) titled_->setDialogOwner(number, owner);
    }
    bool desktopGone() const override { return gone_ && gone_(); }

private:
    std::function<bool()> gone_;
    TitledWindows* titled_;
};

}  // namespace

WaylandDialogs::WaylandDialogs(std::function<bool()> gone, TitledWindows* titled)
    : gone_(gone),
      titled_(titled),
      portal_(std::make_unique<freedesktop::PortalFileChooser>()),
      filePanel_(std::make_unique<WaylandFilePanel>(std::move(gone), titled)) {}

WaylandDialogs::~WaylandDialogs() = default;

void WaylandDialogs::beginModal(int number, int owner) {
    if (titled_) titled_->setDialogOwner(number, owner);
}

std::optional<std::vector<std::filesystem::path>> WaylandDialogs::answerFilePanel(SavePanel& panel,
                                                                                 bool open) {
    // A Wayland client names no window of its own to the portal without an exported handle:
    // the dialog then stands on its own.
    if (auto chosen = portal_->choose(panel, open, "")) return *chosen;
    return filePanel_->run(panel, open);
}

}  // namespace platform::wayland
