#pragma once

// The compact, chrome-less window of the pill editor form that stands beside the ring during a
// live edit, when the ring retargets its live edit while the editor shell is closed. It has no
// title or toolbar, is clipped to a rounded card, drags by its background and closes by itself
// after a commit or a cancel. It is not kept warm: each opening after a close builds a new one.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond {

class QuickEditWindowController : public platform::WindowDelegate {
public:
    using AppChosen = std::function<void(const std::string& bundleId, const std::string& name)>;

    static constexpr platform::WindowLevel kLevel = 102;
    static constexpr double kCornerRadius = 12;
    static constexpr double kMargin = 8;

    static QuickEditWindowController& shared();

    std::shared_ptr<ZonePanel> panel;
    std::shared_ptr<platform::ui::HostingView> hostView;
    std::function<void()> onClosed;
    // Asked before a close that is not yet confirmed; calls its continuation to go ahead.
    std::function<void(std::function<void()>)> onConfirmClose;
    // Run when the form cancels.
    std::function<void()> onDiscard;
    bool closeConfirmed = false;

    // Shows the form for `slice` with the window's left edge at `leftEdge` and its vertical
    // centre at `centerY` (screen points), kept 8 points inside the visible frame. While open it
    // swaps the form and moves the window without raising or activating it.
    void present(const SliceConfig& slice, double leftEdge, double centerY,
                 std::function<void(AppChosen)> onPickApp,
                 std::function<void()> onConfigureChildren,
                 std::function<void(const SliceConfig&)> onSave,
                 std::function<void(const SliceConfig&)> onLiveChange,
                 std::function<void()> onClosed);
    platform::ui::View makeEditorView(const SliceConfig& slice,
                                      std::function<void(AppChosen)> onPickApp,
                                      std::function<void()> onConfigureChildren,
                                      std::function<void(const SliceConfig&)> onSave,
                                      std::function<void(const SliceConfig&)> onLiveChange);
    // Closes with confirmation (Escape): asks `onConfirmClose` unless a close was confirmed.
    void closeWithConfirmation();

    bool windowShouldClose(platform::Window& window) override;
    void windowWillClose(platform::Window& window) override;

private:
    QuickEditWindowController() = default;
    void place(ZonePanel& window, platform::Size size, double leftEdge, double centerY);
    void closeConfirmedNow();
    std::function<void()> confirmedClose();

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
