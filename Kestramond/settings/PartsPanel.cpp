/*
 * Holds one panel and switches it between shown and hidden. `toggle` builds it when there is none,
 * and the reset hook drops it, so that the next `toggle` builds a new one.
 */
#include "Kestramond/settings/PartsPanel.h"

#include "Kestramond/settings/PartsView.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

PartsPanel& PartsPanel::shared() {
    static PartsPanel* instance = [] {
        // Never deleted, so the pointer held by the reset hook stays valid until the process ends.
        auto* made = new PartsPanel;
        platform::ResetHooks::add("PartsPanel", [made] { made->panel.reset(); });
        return made;
    }();
    return *instance;
}

void PartsPanel::build() {
    using namespace platform::StyleMask;
    auto made = std::make_unique<platform::Panel>(
        platform::Rect{0, 0, 360, 620}, titled | closable | utilityWindow | fullSizeContentView,
        platform::BackingStore::buffered, false);
    made->setTitle("Parts");
    made->setTitlebarAppearsTransparent(true);
    made->setMovableByWindowBackground(true);
    made->setLevel(platform::WindowLevels::floating);
    made->setHidesOnDeactivate(false);
    made->setFloatingPanel(true);
    made->setBecomesKeyOnlyIfNeeded(true);
    // The unique pointer owns the panel, so closing must not free it.
    made->setReleasedWhenClosed(false);
    made->setFrameAutosaveName(kAutosaveName);
    // The page starts below the see-through title bar, as the system's safe area keeps it.
    made->setContentView(std::make_shared<platform::ui::HostingView>(
        platform::ui::View(PartsView{}).padding(platform::EdgeInsets{kTitlebarHeight, 0, 0, 0})));
    // Naming the autosave comes first, as it can restore a saved frame. An origin still at (0, 0)
    // is taken to mean none was. With a visible frame reaching to (1440, 875) the panel goes to
    // (1040, 195), leaving 40 points at the right and 60 above.
    if (made->frame().origin == platform::Point{0, 0})
        if (const auto screen = platform::Screen::main())
            made->setFrameOrigin(
                {screen->visibleFrame.maxX() - 400, screen->visibleFrame.maxY() - 680});
    panel = std::move(made);
}

void PartsPanel::toggle() {
    if (panel && panel->isVisible()) {
        panel->orderOut();
        return;
    }
    if (!panel) build();
    panel->makeKeyAndOrderFront();
    platform::Application::shared().activate(true);
}

}  // namespace kestramond
