#pragma once

// The developer touch scope: a small panel in the bottom-left corner of the screen under the
// pointer that draws the trackpad's live contacts as the touch monitor reads them (one ellipse
// per contact, shaped, rotated, coloured and labelled from its record), over a dark pad, with the
// number of contacts and a legend. While it shows, the monitor takes in every frame with a
// contact. Main thread, but for `enabled` and `publish`, which the frame thread calls.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/drawing/Color.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Observation.h"
#include "Platform/ui/View.h"

namespace kestramond {

// One contact of a frame, as its record reports it.
struct ScopeTouch {
    int id = 0;
    platform::Point pos{};  // normalised pad position, y up
    float size = 0;
    float angle = 0;  // the ellipse's angle, radians
    float major = 0;
    float minor = 0;
    float density = 0;
    std::int32_t state = 0;  // 4: touching
    std::int32_t fingerID = 0;
    bool operator==(const ScopeTouch&) const = default;
};

class TouchScopeModel : public platform::ui::ObservableObject {
public:
    static TouchScopeModel& shared();
    // Replaced whole by every publish.
    platform::ui::Published<std::vector<ScopeTouch>> touches{this};
};

// How one contact is drawn on a pad of a given size (y down, the pad's top at the top).
struct ScopeMark {
    static constexpr float kLargeSize = 1.2f;  // contacts this large are drawn red
    static constexpr double kAxisScale = 6;
    static constexpr double kLeastSide = 10;
    static constexpr double kLabelInsetX = 42;
    static constexpr double kLabelInsetY = 8;
    static constexpr double kLabelGap = 10;

    platform::Rect ellipse;  // before rotation
    double rotation = 0;     // radians, clockwise on screen
    platform::drawing::Color color;
    double fillOpacity = 1;
    std::string label;
    platform::Point labelCenter;

    static ScopeMark of(const ScopeTouch& touch, platform::Size pad);
};

struct TouchScopeView {
    static constexpr double kWidth = 360;
    static constexpr double kPadAspect = 1.6;
    static constexpr const char* kLegend = "s=size d=density a×b=ellipse st=state(4=touch)";

    // "1 contact", "3 contacts".
    static std::string countText(std::size_t n);
    platform::ui::View body(platform::ui::Context& ctx) const;
};

class TouchScope {
public:
    static constexpr platform::Size kPanelSize{360, 300};
    static constexpr platform::Size kPlacedSize{376, 300};
    static constexpr platform::WindowLevel kLevel = 103;
    static constexpr const char* kDefaultsKey = "touchScopeOn";

    static TouchScope& shared();

    // Shown from `show()` until `hide()`; read on the frame thread.
    static bool enabled() { return enabled_.load(); }
    // Any thread: the main queue stores the list in the model.
    static void publish(std::vector<ScopeTouch> touches);

    // Hides a visible scope, else shows it; remembers whether it shows.
    void toggle();
    void show();
    void hide();

    const std::shared_ptr<platform::Panel>& panel() const { return panel_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }

private:
    static inline std::atomic<bool> enabled_{false};
    std::shared_ptr<platform::Panel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
};

}  // namespace kestramond
