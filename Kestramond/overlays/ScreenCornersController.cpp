/*
 * Covers the two bottom corners of suitable screens with small black windows shaped to leave a
 * rounded edge. A sync drops the old windows and builds new ones, each holding a view that fills
 * its square less a rounded corner. The controller owns the windows; nothing here calls sync by
 * itself, so a caller must do so when the setting or the screens change.
 */
#include "Kestramond/overlays/ScreenCornersController.h"

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

using platform::drawing::Path;

// For the left corner in a 16 by 16 view, the big rectangle is 640 wide and spans x 0 to 640, y
// -624 to 16; for the right corner x runs from -624 to 16. Points in both shapes count twice and
// stay clear, while the sliver outside the rounding counts once and turns black.
Path CornerView::fillPath(ScreenCorners::Corner corner, platform::Size size) {
    const double w = size.width, h = size.height;
    // A rounded rectangle 40 times the view whose one corner falls inside it, standing on the
    // view's bottom edge.
    const double x = corner == ScreenCorners::Corner::bottomLeft ? 0 : w - 40 * w;
    Path out = Path::rect(platform::Rect(0, 0, w, h));
    out.addPath(Path::roundedRect(platform::Rect(x, h - 40 * h, 40 * w, 40 * h), ScreenCorners::radius));
    return out;
}

void CornerView::drawContent(platform::drawing::GraphicsContext& g) const {
    // The rounded rectangle reaches far past the view: only the view's own square is painted.
    g.save();
    // Needed with the even-odd rule: beyond the view the big rectangle counts only once and would
    // be filled.
    g.clip(Path::rect(platform::Rect({0, 0}, frame().size)));
    g.fill(fillPath(corner_, frame().size), platform::drawing::Color::black,
           platform::drawing::FillRule::evenOdd);
    g.restore();
}

ScreenCornersController& ScreenCornersController::shared() {
    static ScreenCornersController* instance = [] {
        auto* made = new ScreenCornersController;  // kept for the life of the process
        platform::ResetHooks::add("ScreenCornersController", [made] { made->tearDown(); });
        return made;
    }();
    return *instance;
}

void ScreenCornersController::tearDown() {
    for (const auto& window : windows_) window->orderOut();
    windows_.clear();
}

void ScreenCornersController::sync() {
    // Done before the setting is read, so switching it off also removes the windows already up.
    tearDown();
    if (!ConfigManager::shared().config().roundBottomCorners) return;
    for (const platform::Screen& screen : platform::Screen::screens()) {
        // Screens without a top safe area get no windows; each other screen gets two.
        if (screen.safeAreaTop <= 0) continue;
        for (auto corner : {ScreenCorners::Corner::bottomLeft, ScreenCorners::Corner::bottomRight}) {
            const platform::Rect frame = ScreenCorners::overlayFrame(corner, screen.frame);
            auto window = std::make_shared<OverlayPanel>(frame.size, platform::WindowLevels::cursor);
            window->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                          platform::CollectionBehavior::stationary |
                                          platform::CollectionBehavior::ignoresCycle |
                                          platform::CollectionBehavior::fullScreenAuxiliary);
            auto view = std::make_shared<CornerView>(corner);
            view->setFrame(platform::Rect({0, 0}, frame.size));
            window->setContentView(view);
            window->setFrame(frame, true);
            window->orderFrontRegardless();
            StationarySpace::pinAboveEverything(window.get());
            windows_.push_back(window);
        }
    }
    DebugLog::write(logText("[CORNERS] %zu overlay(s), radius %.1f", windows_.size(),
                            ScreenCorners::radius));
}

}  // namespace kestramond
