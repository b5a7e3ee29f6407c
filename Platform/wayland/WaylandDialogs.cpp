#include "Platform/wayland/WaylandDialogs.h"

#include <functional>
#include <memory>
#include <utility>

#include "Platform/freedesktop/FilePanelDialog.h"
#include "Platform/freedesktop/PortalFileChooser.h"

namespace platform::wayland {

namespace {

// The program's own panel on the compositor: a toplevel of its own that the compositor going
// away cancels.
class WaylandFilePanel final : public freedesktop::FilePanelDialog {
public:
    explicit WaylandFilePanel(std::function<bool()> gone) : gone_(std::move(gone)) {}

protected:
    bool desktopGone() const override { return gone_ && gone_(); }

private:
    std::function<bool()> gone_;
};

}  // namespace

WaylandDialogs::WaylandDialogs(std::function<bool()> gone)
    : gone_(gone),
      portal_(std::make_unique<freedesktop::PortalFileChooser>()),
      filePanel_(std::make_unique<WaylandFilePanel>(std::move(gone))) {}

WaylandDialogs::~WaylandDialogs() = default;

std::optional<std::vector<std::filesystem::path>> WaylandDialogs::answerFilePanel(SavePanel& panel,
                                                                                 bool open) {
    // A Wayland client names no window of its own to the portal without an exported handle:
    // the dialog then stands on its own.
    if (auto chosen = portal_->choose(panel, open, "")) return *chosen;
    return filePanel_->run(panel, open);
}

}  // namespace platform::wayland
