#include "Kestramond/triggers/GestureLabOverlay.h"

#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Font.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SharedInstance.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Rect;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

ui::View gestureOverlayLabel(const std::string& text) {
    return ui::Text(text)
        .font(Font::system(GestureLabOverlay::kFontSize, FontWeight::semibold,
                           FontDesign::monospaced))
        .foreground(Color::white(1))
        .fixedSize()
        .tag("verdict");
}

}  // namespace

GestureLabOverlay& GestureLabOverlay::shared() {
    return platform::SharedInstance<GestureLabOverlay>::get("GestureLabOverlay",
                                                            [] { return new GestureLabOverlay; });
}

void GestureLabOverlay::show(const std::string& text) {
    platform::MainQueue::async([text] { GestureLabOverlay::shared().present(text); });
}

void GestureLabOverlay::present(const std::string& text) {
    // 1. The label sized to its text; the box leaves room around it.
    ui::HostingView measure(gestureOverlayLabel(text));
    const platform::Size label = measure.fittingSize();
    const platform::Size box{label.width + 2 * kInset, label.height + 2 * kInset};
    // 2. One panel for every verdict.
    if (!panel) {
        panel = std::make_shared<platform::Panel>(Rect(0, 0, box.width, box.height),
                                                  platform::StyleMask::nonactivatingPanel,
                                                  platform::BackingStore::buffered, false);
        panel->setOpaque(false);
        panel->setClearBackground(true);
        panel->setHasShadow(false);
        panel->setLevel(kLevel);
        panel->setIgnoresMouseEvents(true);
        panel->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                     platform::CollectionBehavior::transient |
                                     platform::CollectionBehavior::fullScreenAuxiliary);
    }
    // 3. Centred on the main screen's visible frame, not rounded.
    const auto screen = platform::Screen::main();
    if (!screen) return;
    auto content = std::make_shared<ui::HostingView>(
        gestureOverlayLabel(text)
            .position(kInset + label.width / 2, kInset + label.height / 2)
            .frame(box.width, box.height)
            .background(ui::fill(ui::RoundedRectangle{18, platform::drawing::Corners::circular}, Color::black.opacity(0.85))));
    content->setFrame(Rect(0, 0, box.width, box.height));
    panel->setContentView(content);
    const platform::Point centre = screen->visibleFrame.center();
    panel->setFrame(Rect(centre.x - box.width / 2, centre.y - box.height / 2, box.width, box.height),
                    true);
    // A fade in flight would run on over a plain set: a zero-length animation stops it.
    panel->animateAlpha(1, 0, platform::CubicBezier{});
    panel->orderFrontRegardless();
    // 4. The fade starts again from this verdict; the panel is never ordered out.
    if (hideWork) hideWork->cancel();
    std::weak_ptr<bool> alive = alive_;
    hideWork = platform::MainQueue::asyncAfter(kHold, [this, alive] {
        if (alive.expired() || !panel) return;
        panel->animateAlpha(0, kFade, platform::CubicBezier{});
    });
}

}  // namespace kestramond
