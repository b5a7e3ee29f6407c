#pragma once

// The developer flick scope's floating panel: turns raw pointer positions into speed samples
// (with the stroke's snap), shows either the chip or the expanded scope on every Space, keeps
// itself on the primary screen, and restarts the app from its two buttons. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include "Kestramond/diagnostics/TickPump.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

class FlickScopeWindowController {
public:
    static constexpr const char* kAutosaveName = "FlickScope";
    static constexpr platform::WindowLevel kLevel = 103;
    static constexpr platform::Size kInitialSize{292, 122};
    static constexpr platform::Size kChipSize{112, 44};
    static constexpr platform::Size kExpandedSize{292, 206};

    struct Position {
        platform::Point p;
        double t = 0;
    };

    FlickScopeWindowController();
    ~FlickScopeWindowController();
    FlickScopeWindowController(const FlickScopeWindowController&) = delete;
    FlickScopeWindowController& operator=(const FlickScopeWindowController&) = delete;

    void show();
    // Hides the panel and forgets the recent positions; the panel and its form stay.
    void hide();
    // One pointer position in screen points.
    void ingestMove(platform::Point p);

    static void restartAppClean();
    static void restartAppHard();

    const std::shared_ptr<ZonePanel>& panel() const { return panel_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }
    bool isCollapsed() const { return isCollapsed_; }
    const std::optional<platform::Rect>& expandedFrame() const { return expandedFrame_; }
    const std::vector<Position>& positions() const { return pts_; }
    void toggle();

private:
    void applyContent();
    void clampToPrimary();
    void saveFrame();
    static void scheduleRelaunch(double delay);

    std::shared_ptr<ZonePanel> panel_;
    std::vector<Position> pts_;
    bool isCollapsed_ = true;
    std::optional<platform::Rect> expandedFrame_;
    std::optional<platform::NotificationCenter::Token> screenObserver_;
    std::shared_ptr<platform::ui::HostingView> host_;
    TickPump plotClock_{1.0 / 30};
    TickPump secondClock_{1};
    std::shared_ptr<FlickScopeWindowController*> self_ =
        std::make_shared<FlickScopeWindowController*>(this);
};

}  // namespace kestramond
