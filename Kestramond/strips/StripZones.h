#pragma once

// A developer aid painted over the primary display: where a carried strip's capsule edge latches
// and lets go (the snap band, the wider let-go band, corner and edge-centre spots, centre lines,
// the 10-point edge gap) with a legend of the current numbers, and a pink "MARK" disc whose click
// writes a separator into the diagnostic log and whose drag moves it (remembered). Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/strips/FolderStrip.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Color.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/NativeView.h"
#include "Platform/ui/Observation.h"
#include "Platform/ui/View.h"

namespace platform {
class DisplayLink;
}

namespace kestramond {

class StripZones {
public:
    static constexpr const char* kOnKey = "stripZonesOn";
    static constexpr const char* kMarkOriginKey = "stripZonesMarkOrigin";
    static constexpr int kLevel = 100;
    static constexpr int kMarkLevel = 103;
    static constexpr double kMarkSide = 64;

    static StripZones& shared();

    platform::ui::Observed<bool> on{false};

    // Hides the zones when a zone panel shows, else shows them; stores the outcome.
    void toggle();
    void show();
    void hide();
    // Whether the zone panel is up.
    bool isShowing() const;

    const std::vector<std::shared_ptr<platform::Panel>>& panels() const { return panels_; }
    platform::Panel* markButton() const { return markButton_.get(); }

private:
    StripZones() = default;
    void rebuild();
    void showMarkButton();
    void reset();

    std::vector<std::shared_ptr<platform::Panel>> panels_;
    bool watching_ = false;
    std::shared_ptr<platform::Panel> markButton_;
    std::optional<platform::NotificationCenter::Token> screenWatch_;
};

// The zone picture of one display (view coordinates, y down).
struct StripZonesView {
    platform::Rect frame;
    platform::Rect visible;
    FolderStrip::Metrics metrics{28, true};

    struct LegendEntry {
        platform::drawing::Color color;
        std::string text;
    };
    static std::vector<LegendEntry> legend(const FolderStrip::Metrics& metrics);
    // How far the corner diagonals reach along each axis.
    static double diagonalReach(const FolderStrip::Metrics& metrics);
    void draw(platform::drawing::GraphicsContext& g) const;

    platform::ui::View body(platform::ui::Context&) const;
};

// The "MARK" disc: a click (less than 4 points of travel) runs `onMark`, a drag moves its panel
// and hands the new origin to `onMoved`.
class MarkDisc final : public platform::ui::NativeView {
public:
    explicit MarkDisc(platform::Rect frame);
    ~MarkDisc() override;
    static constexpr double kGrowSeconds = 0.16;

    std::function<void()> onMark;
    std::function<void(platform::Point)> onMoved;
    bool hovering = false;
    bool pressed = false;
    // The disc's scale grows to 1.2 under the pointer and back, over 0.16 s from `scaleFrom`.
    double scaleFrom = 1;
    double scaleChangedAt = -1;
    platform::Point downAt;
    platform::Point grab;

    std::string className() const override { return "MarkDisc"; }
    void mouseDown(platform::Point p) override;
    void mouseDragged(platform::Point p) override;
    void mouseUp(platform::Point p) override;
    bool tracksPointer() const override { return true; }
    void mouseEntered() override;
    void mouseExited() override;
    // The disc's scale now.
    double scale() const;
    void drawContent(platform::drawing::GraphicsContext& g) const override;

private:
    platform::Point pointerOnScreen(platform::Point inView) const;
    void turnTo(bool over);
    std::shared_ptr<platform::DisplayLink> growth_;
};

}  // namespace kestramond
