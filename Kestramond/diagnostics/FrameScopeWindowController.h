#pragma once

// The frame HUD: a small floating capsule at the bottom left of the menu-bar screen showing how
// smoothly the open (or last closed) menu drew. Switched by the configuration's frame-rate switch;
// it comes up 0.45 s after a menu opens (when no other open or close came in between), lingers
// after the close while the pointer rests on it, and hides once 5 s passed since both the close
// and the pointer's last visit. The user can drag it and close it. Beside it a developer build
// shows the arrange stamp while arrange mode is on. Main thread.

#include <memory>
#include <optional>

#include "Kestramond/diagnostics/FrameScopeView.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class FrameScopeWindowController {
public:
    static constexpr const char* kIdentifier = "FrameScope";
    static constexpr const char* kStampIdentifier = "FrameScopeStamp";
    static constexpr const char* kSavedX = "frameScopeX";
    static constexpr const char* kSavedY = "frameScopeY";
    static constexpr platform::WindowLevel kLevel = 103;
    static constexpr double kShowDelay = 0.45;
    static constexpr double kWarmUp = 0.3;
    static constexpr double kLingerTick = 0.25;
    static constexpr double kLinger = 5;
    static constexpr double kCornerInset = 12;
    static constexpr double kMargin = 8;

    FrameScopeWindowController();
    ~FrameScopeWindowController();
    FrameScopeWindowController(const FrameScopeWindowController&) = delete;
    FrameScopeWindowController& operator=(const FrameScopeWindowController&) = delete;

    // The configuration switch: on builds the panel (drawn once, invisibly) and shows nothing
    // until a menu opens; off hides the HUD and the stamp.
    void sync(bool enabled);
    void menuDidOpen();
    void menuDidClose();

    // The HUD view's drag: "frameScopeMoveBy" with phase "begin", then "update".
    static void beginMove();
    static void updateMove();
    // The saved top-left corner, when "frameScopeX" holds one.
    static std::optional<platform::Point> savedTopLeft();

    const std::shared_ptr<ZonePanel>& panel() const { return panel_; }
    const std::shared_ptr<ZonePanel>& stampPanel() const { return stampPanel_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }
    const std::shared_ptr<platform::ui::HostingView>& stampHost() const { return stampHost_; }
    int openToken() const { return openToken_; }
    bool isLingering() const { return tailTimer_.has_value(); }

private:
    void prepare();
    void buildPanel();
    void show();
    void hideAll();
    void applyCollapse();
    void clampToPrimary();
    void pinStampPanel();
    void syncStampPanel();
    void onMove(const platform::Notification& note);

    std::shared_ptr<ZonePanel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
    std::shared_ptr<ZonePanel> stampPanel_;
    std::shared_ptr<platform::ui::HostingView> stampHost_;
    std::vector<platform::ui::Cancellation> stampCancellables_;
    std::optional<platform::NotificationCenter::Token> screenObserver_;
    std::optional<platform::NotificationCenter::Token> moveObserver_;
    std::optional<platform::Timer> tailTimer_;
    std::optional<platform::Point> grabMouse_;
    std::optional<platform::Point> grabOrigin_;
    bool warming_ = false;
    int openToken_ = 0;
    TickPump pump_{FrameScopeView::kPumpInterval};
    // Delayed blocks, timers and observers reach the controller only while it exists.
    std::shared_ptr<FrameScopeWindowController*> self_ =
        std::make_shared<FrameScopeWindowController*>(this);
};

}  // namespace kestramond
