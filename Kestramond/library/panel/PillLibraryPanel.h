#pragma once

// The library column beside the ring in arrange mode: one panel, built once (prewarmed and parked
// on screen at alpha 0, letting clicks through), slid in and out, with the figures the library
// view and the logs need; it also owns the drag ghost, the click-through panel that carries a
// picture of the dragged pill under the pointer. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/library/view/PillLibraryView.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class KestramondModel;

// A second pill that travels linked with the held one, its centre `at` from the held pill's
// centre (x right, y up).
struct GhostPartner {
    SliceConfig slice;
    platform::Point at;
};

class PillLibraryPanel : public platform::ui::ObservableObject {
public:
    static PillLibraryPanel& shared();

    static constexpr double kMargin = 16;
    static constexpr platform::WindowLevel kGhostLevel = 103;

    // 5.1 × max(pill size, 40) + 40, from the live configuration.
    static double columnWidth();
    // 16 points in from the right of the visible frame, the full height of the screen (the main
    // screen when none is given).
    static platform::Rect columnFrame(const std::optional<platform::Screen>& screen);

    bool isShowing = false;
    std::shared_ptr<ZonePanel> panel;
    std::optional<platform::Rect> homeScreenFrame;
    std::optional<double> lastContentHeight;
    platform::ui::Published<int> openCount{this, 0};
    // Raised by scripted timing runs: each change opens (closes) the view's list.
    platform::ui::Published<int> perfListOpens{this, 0};
    platform::ui::Published<int> perfListCloses{this, 0};
    // The library view's state, kept with the panel.
    std::shared_ptr<PillLibraryView::State> viewState = std::make_shared<PillLibraryView::State>();
    // Tests put the column elsewhere.
    std::optional<platform::Rect> columnFrameOverride;

    void prewarm(KestramondModel& model);
    void show(KestramondModel& model, const std::optional<platform::Screen>& screen);
    void hide();
    // The current session's app: its menu shortcuts, the shortcuts used in it, what is open now.
    void refreshForSession();
    void prewarmRowsForFrontApp();

    // ---- The drag ghost ----
    std::shared_ptr<platform::Panel> ghostPanel;
    platform::Rect ghostBox;
    // Every show, move or hide adds one, so a late animation completion knows it was overtaken.
    int ghostFlight = 0;
    // Shows the ghost with the held pill's centre at `at` (screen points, y up).
    void follow(const SliceConfig& held, platform::Point at, const std::optional<GhostPartner>& partner,
                const std::optional<std::string>& note);
    // Flies the held pill's centre to `to`, then hides the ghost and calls `landed`; at once
    // without a target or a visible ghost.
    void flyHome(const std::optional<platform::Point>& to, std::function<void()> landed);
    // Adds one to the flight and orders the ghost out.
    void hideGhost();

private:
    PillLibraryPanel() = default;
    void ensurePanel(KestramondModel& model);
    std::string contentEstimateLine(const platform::Rect& home) const;

    platform::NotificationCenter::Token moveObserver_ = 0;
    platform::NotificationCenter::Token resizeObserver_ = 0;
};

}  // namespace kestramond
