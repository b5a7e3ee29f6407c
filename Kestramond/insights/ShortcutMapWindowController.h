#pragma once

// The shortcut map's window: an ordinary titled window built once (drawn invisibly at launch by
// `prewarm`, or by the first `show`) and kept for the life of the process; closing only orders it
// out. Each `show` notes the app in front (unless it is this program), bumps `openToken` so the
// map rescans, brings the window forward and arms the press detective; closing disarms it and
// any shortcut capture. Main thread.

#include <memory>
#include <optional>

#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class ShortcutMapModel;

class ShortcutMapWindowController : public platform::WindowDelegate,
                                    public platform::ui::ObservableObject {
public:
    static constexpr double kWidth = 520;
    static constexpr double kHeight = 640;
    static constexpr const char* kTitle = "Shortcut Map";

    static ShortcutMapWindowController& shared();

    // One more at every `show`.
    platform::ui::Published<int> openToken{this, 0};
    // The app whose menus the map shows; none until a `show` finds another app in front.
    std::optional<platform::RunningApplication> capturedApp;

    // Builds the window and draws it once off screen at alpha 0; a turn later orders it out and
    // parks its appearance. Nothing when the window exists.
    void prewarm();
    void show();
    void windowWillClose(platform::Window& window) override;

    platform::Window* window() const { return window_.get(); }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }
    // The map's state, made with the window.
    const std::shared_ptr<ShortcutMapModel>& model() const { return model_; }

private:
    ShortcutMapWindowController() = default;
    void buildWindow();
    void reset();

    std::unique_ptr<platform::Window> window_;
    std::shared_ptr<platform::ui::HostingView> host_;
    std::shared_ptr<ShortcutMapModel> model_;
    // Work queued for a later turn checks this is still the controller it was queued by.
    std::shared_ptr<ShortcutMapWindowController*> alive_ =
        std::make_shared<ShortcutMapWindowController*>(this);
};

}  // namespace kestramond
