/*
 * Builds and shows the navigator column's window and holds the one shared model its view observes.
 * The window is made once and parked, then faded in at the frame for the wanted screen; showing
 * makes it first if needed. Panel and model live as long as the process, and a reset hook empties
 * each rather than destroying it. A snapshot draws the same view over the shared model, without
 * the window.
 */
#include "Kestramond/arrange/columns/ArrangeNavPanel.h"

#include <string>

#include "Kestramond/arrange/columns/ArrangeNavModel.h"
#include "Kestramond/arrange/columns/ArrangeNavView.h"
#include "Kestramond/arrange/columns/ArrangeSidePanels.h"
#include "Kestramond/feel/FeelSnapshot.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/view/kit/CardGlassChoice.h"
#include "Kestramond/windows/ArrangeColumnWindow.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace ui = platform::ui;

ArrangeNavModel& ArrangeNavModel::shared() {
    static ArrangeNavModel& instance = *[] {
        auto* made = new ArrangeNavModel;  // kept for the life of the process
        // The hook may keep the raw pointer because the model is never deleted.
        platform::ResetHooks::add("ArrangeNavModel", [made] {
            made->rows = {};
            made->current = std::nullopt;
        });
        return made;
    }();
    return instance;
}

ArrangeNavPanel& ArrangeNavPanel::shared() {
    static ArrangeNavPanel& instance = *[] {
        auto* made = new ArrangeNavPanel;  // kept for the life of the process
        platform::ResetHooks::add("ArrangeNavPanel", [made] {
            // Dropping the window makes the next prewarm build a new one.
            if (made->panel) made->panel->orderOut();
            made->panel.reset();
        });
        return made;
    }();
    return instance;
}

void ArrangeNavPanel::prewarm() {
    if (panel) return;
    panel = ArrangeColumnWindow::make(
        ArrangeNavView::kWidth,
        ui::View(ArrangeNavView{&ArrangeNavModel::shared(), &CardGlassChoice::shared(), false}));
    if (!panel) return;
    ArrangeColumnWindow::park(*panel, ArrangeSidePanels::navigatorFrame(ArrangeColumnWindow::prewarmScreen()));
}

void ArrangeNavPanel::show(const std::optional<platform::Screen>& screen) {
    if (!panel) prewarm();
    // Making the window can fail, and then nothing is shown.
    if (!panel) return;
    ArrangeColumnWindow::fadeIn(*panel, ArrangeSidePanels::navigatorFrame(screen));
}

void ArrangeNavPanel::observeSnapshotProbe() {
    FeelSnapshot::observe(kSnapshotNotification, [] { writeSnapshot(); });
}

void ArrangeNavPanel::writeSnapshot() {
    ArrangeNavModel& nav = ArrangeNavModel::shared();
    if (nav.rows().empty())
        if (RingPresence* ring = RingPresence::current()) ring->publishArrangeNav();
    // Tested after publishArrangeNav, which may have set a current menu. Only a selection lent for
    // the picture is taken back below; a real one stays.
    const bool litForPicture = !nav.current();
    if (litForPicture) nav.current = ArrangeNav::Dest::universal();
    const std::size_t count = nav.rows().size();
    ui::View page = ui::View(ArrangeNavView{&nav, &CardGlassChoice::shared(), false})
                        .frame(ArrangeNavView::kWidth, 560)
                        .background(ui::ColorView(ui::Color::black))
                        .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
    FeelSnapshot::write(std::move(page), {ArrangeNavView::kWidth, 560}, kSnapshotFile,
                        "[ARRANGENAV] snapshot", {}, " (" + std::to_string(count) + " rows)");
    if (litForPicture) nav.current = std::nullopt;
}

}  // namespace kestramond
