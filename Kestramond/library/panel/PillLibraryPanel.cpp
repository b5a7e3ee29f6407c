/*
 * Keeps one library column window and one drag ghost window and moves them on and off screen. The
 * column is built on first need, can be parked already rendered, then slides in and out without
 * being released. The panel and its view share `viewState`, through which a community refresh put
 * off during prewarming is run by the next `show`. The ghost works apart from the column: its
 * methods share `ghostBox`, the picture's bounds around the held pill, and `ghostFlight`, a
 * counter that tells a finished animation whether something newer has happened.
 */
#include "Kestramond/library/panel/PillLibraryPanel.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/library/LibraryRing.h"
#include "Kestramond/library/view/LibraryDrag.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/windows/ArrangeColumnWindow.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/library/LibraryCategory.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerAnimation.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

// The result is still empty when there is no main screen, so callers fall back to an empty
// rectangle instead of dereferencing it.
std::optional<platform::Screen> libraryPanelScreen(const std::optional<platform::Screen>& screen) {
    return screen ? screen : platform::Screen::main();
}

// "(minX,minY WxH) screen=(x,y)", the screen −1 when the panel is on none.
std::string libraryPanelFrameText(const platform::Window& window) {
    const platform::Rect f = window.frame();
    const std::optional<platform::Screen> on = window.screen();
    char text[160];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f) screen=(%.0f,%.0f)", f.minX(), f.minY(),
                  f.width(), f.height(), on ? on->frame.minX() : -1.0, on ? on->frame.minY() : -1.0);
    return text;
}

}  // namespace

// The initialiser runs once, on the first call, and the object is not deleted, so the raw pointers
// held by the reset hook and by animation completions stay valid.
PillLibraryPanel& PillLibraryPanel::shared() {
    static PillLibraryPanel& instance = *[] {
        auto* made = new PillLibraryPanel;  // kept for the life of the process
        platform::ResetHooks::add("PillLibraryPanel", [made] {
            // The windows are ordered out before the pointers are dropped, because another owner
            // of the same pointer would otherwise leave a window on screen.
            if (made->panel) made->panel->orderOut();
            if (made->ghostPanel) made->ghostPanel->orderOut();
            made->panel.reset();
            made->ghostPanel.reset();
            made->isShowing = false;
            made->homeScreenFrame.reset();
            made->lastContentHeight.reset();
            made->openCount = 0;
            made->perfListOpens = 0;
            made->perfListCloses = 0;
            // A new object rather than cleared fields: a view from before the reset may still hold
            // the old state, and the next `ensurePanel` hands this one to its view.
            made->viewState = std::make_shared<PillLibraryView::State>();
            made->columnFrameOverride.reset();
            made->ghostBox = {};
            made->ghostFlight = 0;
            made->moveObserver_ = made->resizeObserver_ = 0;
        });
        return made;
    }();
    return instance;
}

// With a unit of 40 this gives 5.1 × 40 + 40 = 244 points.
double PillLibraryPanel::columnWidth() { return 5.1 * PillLibraryView::unit() + 40; }

// The horizontal place comes from the visible frame and the vertical extent from the whole frame,
// so a Dock on the right pushes the column inwards while the menu bar does not shorten it. With a
// visible right edge at 1440 and a width of 244, x is 1440 − 244 − 16 = 1180. An override wins
// before any screen is looked at.
platform::Rect PillLibraryPanel::columnFrame(const std::optional<platform::Screen>& screen) {
    if (shared().columnFrameOverride) return *shared().columnFrameOverride;
    const std::optional<platform::Screen> on = libraryPanelScreen(screen);
    const platform::Rect v = on ? on->visibleFrame : platform::Rect{};
    const platform::Rect f = on ? on->frame : platform::Rect{};
    const double w = columnWidth();
    return {v.maxX() - w - kMargin, f.minY(), w, f.height()};
}

// Does nothing once a panel exists, so the view is built on the first caller's model. `make` may
// return null, which is why callers test `panel` again afterwards.
void PillLibraryPanel::ensurePanel(KestramondModel& model) {
    if (panel) return;
    PillLibraryView view(&model, viewState);
    // The ring's model is held weakly: the column outlives the ring that made it. A model that
    // is not the ring's is not read at all.
    view.heldModel = std::weak_ptr<KestramondModel>();
    // The caller passes a plain reference, so shared ownership can come only from the ring.
    // Comparing addresses makes sure the weak pointer is set just when both are the same object.
    if (LibraryRing* ring = LibraryRing::current())
        if (std::shared_ptr<KestramondModel> ringModel = ring->libraryRingModel();
            ringModel.get() == &model)
            view.heldModel = std::weak_ptr<KestramondModel>(ringModel);
    panel = ArrangeColumnWindow::make(columnWidth(), platform::ui::View(std::move(view)));
    if (!panel) return;
    const int number = panel->windowNumber();
    // The observers hold the panel weakly, so they neither keep it alive nor act after it is gone.
    // They filter by window number because other windows post the same notifications.
    std::weak_ptr<ZonePanel> weak = panel;
    auto observe = [weak, number](const char* what) {
        return [weak, number, what](const platform::Notification& note) {
            auto held = weak.lock();
            if (!held || note.value<std::int64_t>("window") != std::int64_t{number}) return;
            DebugLog::write([&] { return std::string("[LIBMOVE] ") + what + " \u2192 " + libraryPanelFrameText(*held); });
        };
    };
    auto& center = platform::NotificationCenter::default_();
    moveObserver_ = center.addObserver(platform::kWindowDidMoveNotification, observe("moved"),
                                       platform::NotificationCenter::Delivery::mainQueue);
    resizeObserver_ = center.addObserver(platform::kWindowDidResizeNotification, observe("resized"),
                                         platform::NotificationCenter::Delivery::mainQueue);
}

// The early return keeps a column that already exists, perhaps on screen, from being parked again.
void PillLibraryPanel::prewarm(KestramondModel& model) {
    if (panel) return;
    ensurePanel(model);
    if (!panel) return;
    isShowing = false;
    const std::optional<platform::Screen> screen = ArrangeColumnWindow::prewarmScreen();
    // Raised before the first layout below. `show` lowers it and runs the community refresh if one
    // was marked pending in between.
    viewState->communityWaitsForShow = true;
    // Without any screen the panel is parked at the frame of no screen; it never fails.
    ArrangeColumnWindow::park(*panel, columnFrame(screen));
    StationarySpace::pin(panel.get());
    if (platform::ui::NativeView* content = panel->contentView()) {
        // Updating the hosting views and drawing now moves the cost of the first render here,
        // ahead of the first `show`.
        for (const auto& child : content->subviews())
            if (auto* host = dynamic_cast<platform::ui::HostingView*>(child.get())) host->updateNow();
        content->display();
    }
    DebugLog::write("[LIBRARY] prewarmed (panel + view rendered once, parked on-screen at alpha 0)");
}

std::string PillLibraryPanel::contentEstimateLine(const platform::Rect& home) const {
    const double s = PillLibraryView::unit();
    const double n = static_cast<double>(LibraryCategories::kCount);
    // Without a measured height the figure is built from the unit. At 40 that is 52 for the first
    // part, 86 for the second and 223.2 for each category after the first.
    double content = lastContentHeight
                         ? *lastContentHeight
                         : (s + 12) + (1.44 * s + 0.46 * s + 10) +
                               (0.28 * s + 3 * (s + 0.2 * s) + 68) * (n - 1);
    // The upper limit is applied last, so it wins on a short screen: a home height of 100 gives
    // 60, not 80. `std::clamp` would be undefined there, with its lower bound above its upper one.
    content = std::min(std::max(content, 80.0), home.height() - 40);
    char line[200];
    std::snprintf(line, sizeof line,
                  "[LIBFRAME] show home=(%.0f,%.0f %.0fx%.0f) column x=%.0f w=%.0f content\u2248%.0f screens=%d",
                  home.minX(), home.minY(), home.width(), home.height(),
                  home.maxX() - columnWidth() - kMargin, columnWidth(), content,
                  static_cast<int>(platform::Screen::screens().size()));
    return line;
}

void PillLibraryPanel::show(KestramondModel& model, const std::optional<platform::Screen>& screen) {
    ensurePanel(model);
    if (!panel) return;
    isShowing = true;
    // Raised even when the column is already showing, so observers see a change for each `show`
    // that has a panel.
    openCount = openCount() + 1;
    const std::optional<platform::Screen> on = libraryPanelScreen(screen);
    const platform::Rect home = on ? on->visibleFrame : platform::Rect{};
    homeScreenFrame = home;
    DebugLog::write([&] { return contentEstimateLine(home); });
    const platform::Rect frame = columnFrame(screen);
    // The switch is read only in development builds. This branch undoes the parked state by hand:
    // it takes clicks again, drops a slide still attached to the layer and restores full alpha.
    if (AppPaths::isDevBuild() &&
        platform::UserDefaults::standard().boolean("dev.lagTest.libraryNoSlide").value_or(false)) {
        panel->setFrame(frame, false);
        panel->setIgnoresMouseEvents(false);
        if (platform::ui::NativeView* content = panel->contentView(); content && content->layer())
            content->layer()->removeAnimation("slide");
        panel->setAlphaValue(1);
        if (!panel->isVisible()) panel->orderFrontRegardless();
        StationarySpace::pin(panel.get());
    } else {
        // The distance from the column's left edge to the right edge of the visible frame: 244 +
        // 16 = 260 in the example of `columnFrame`.
        ArrangeColumnWindow::slideIn(*panel, frame, columnWidth() + kMargin);
    }
    refreshForSession();
    viewState->communityWaitsForShow = false;
    if (viewState->communityPending) {
        // Cleared before the refresh, so a request raised while it runs is not wiped out. The
        // temporary view works on the same shared state as the one on screen.
        viewState->communityPending = false;
        PillLibraryView(&model, viewState).refreshCommunity();
    }
}

void PillLibraryPanel::hide() {
    isShowing = false;
    if (panel && panel->isVisible()) ArrangeColumnWindow::slideOut(*panel, columnWidth() + kMargin);
}

// Without a ring the bundle id is empty and the three refreshes still run with it, unlike in
// `prewarmRowsForFrontApp`, which stops on an empty id.
void PillLibraryPanel::refreshForSession() {
    LibraryRing* ring = LibraryRing::current();
    const std::string bid = ring ? ring->libraryContextBundleId() : std::string();
    PillLibrary& library = PillLibrary::shared();
    library.refreshForApp(bid);
    library.refreshUsedInApp(bid);
    library.refreshOpenSuggestions(bid);
}

// Needs the panel to exist already, so a call before `prewarm` or `show` does nothing.
void PillLibraryPanel::prewarmRowsForFrontApp() {
    if (!panel) return;
    const std::optional<platform::RunningApplication> front =
        platform::Workspace::shared().frontmostApplication();
    const std::string bid = front ? front->bundleIdentifier.value_or("") : std::string();
    if (bid.empty()) return;
    PillLibrary& library = PillLibrary::shared();
    library.refreshForApp(bid);
    library.refreshUsedInApp(bid);
    library.refreshOpenSuggestions(bid);
    DebugLog::write("[LIBRARY] prewarmed the rows for the front app at launch");
}

// ---- The drag ghost ----

void PillLibraryPanel::follow(const SliceConfig& held, platform::Point at,
                              const std::optional<GhostPartner>& partner,
                              const std::optional<std::string>& note) {
    const double size = PillLibraryView::unit();
    if (!ghostPanel) {
        ghostPanel = std::make_shared<platform::Panel>(platform::Rect{0, 0, size, size},
                                                       platform::StyleMask::nonactivatingPanel,
                                                       platform::BackingStore::buffered, false);
        ghostPanel->setOpaque(false);
        ghostPanel->setClearBackground(true);
        ghostPanel->setHasShadow(false);
        ghostPanel->setLevel(kGhostLevel);  // only here: a level a caller sets later stays
        // Keeps the ghost, which lies under the pointer, from taking the mouse events of the drag.
        ghostPanel->setIgnoresMouseEvents(true);
        ghostPanel->setCollectionBehavior(ArrangeColumnWindow::kCollectionBehavior);
    }
    const GhostPills ghost{held, partner, size, note};
    // The one hosting view is reused; only its root changes on each move.
    if (auto* host = dynamic_cast<platform::ui::HostingView*>(ghostPanel->contentView()))
        host->setRootView(platform::ui::View(ghost));
    else
        ghostPanel->setContentView(std::make_shared<platform::ui::HostingView>(platform::ui::View(ghost)));
    const platform::Rect box = ghost.box();
    // Overtakes a flight in progress: its completion finds a different number and leaves the ghost
    // visible.
    ++ghostFlight;
    ghostBox = box;
    // The box is relative to the held pill's centre. A lone pill of 40 has the box (−20, −20, 40 ×
    // 40), so at (500, 300) the window's origin is (480, 280).
    ghostPanel->setFrame({at.x + box.minX(), at.y + box.minY(), box.width(), box.height()}, true);
    if (!ghostPanel->isVisible()) {
        ghostPanel->orderFrontRegardless();
        StationarySpace::pin(ghostPanel.get());
    }
}

void PillLibraryPanel::hideGhost() {
    ++ghostFlight;
    if (ghostPanel) ghostPanel->orderOut();
}

void PillLibraryPanel::flyHome(const std::optional<platform::Point>& to, std::function<void()> landed) {
    if (!ghostPanel || !ghostPanel->isVisible() || !to) {
        hideGhost();
        if (landed) landed();
        return;
    }
    const int flight = ++ghostFlight;
    // Uses the box of the last `follow`, so the pill's centre, not the window's corner, lands on
    // `to`. With box minimums of −20 and a target of (100, 200) the origin is (80, 180).
    const platform::Rect target{to->x + ghostBox.minX(), to->y + ghostBox.minY(),
                                ghostPanel->frame().width(), ghostPanel->frame().height()};
    ghostPanel->animateFrame(target, 0.28, platform::drawing::TimingFunction::easeOut().curve,
                             [this, flight, landed = std::move(landed)] {
                                 // A follow made meanwhile keeps the ghost on screen.
                                 if (ghostFlight == flight) hideGhost();
                                 // Runs even when the flight was overtaken, so the caller's
                                 // follow-up work does not depend on the ghost being hidden.
                                 if (landed) landed();
                             });
}

}  // namespace kestramond
