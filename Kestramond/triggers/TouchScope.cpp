#include "Kestramond/triggers/TouchScope.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/TouchMonitorSupport.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SharedInstance.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// The system's cyan, for contacts of finger size.
const Color scopeCyan =
    Color::dynamic(Color::rgb(0.196, 0.678, 0.902), Color::rgb(0.392, 0.824, 1), "cyan");

std::string scopeRectText(const Rect& r) {
    return "(" + touch::shortestText(r.minX()) + ", " + touch::shortestText(r.minY()) + ", " +
           touch::shortestText(r.width()) + ", " + touch::shortestText(r.height()) + ")";
}

void drawScopeMark(platform::drawing::GraphicsContext& g, const ScopeMark& mark) {
    const Rect e = mark.ellipse;
    const Rect centred{-e.width() / 2, -e.height() / 2, e.width(), e.height()};
    g.save();
    g.translate(e.midX(), e.midY());
    g.rotate(mark.rotation);
    const auto path = platform::drawing::Path::ellipse(centred);
    g.fill(path, mark.color.opacity(mark.fillOpacity));
    platform::drawing::StrokeStyle line;
    line.lineWidth = 1;
    g.stroke(path, mark.color, line);
    g.restore();
    const Font font = Font::system(8, FontWeight::medium, FontDesign::monospaced);
    const Size text = font.measure(mark.label);
    g.drawText(mark.label, font, Color::white(1),
               {mark.labelCenter.x - text.width / 2, mark.labelCenter.y - text.height / 2});
}

}  // namespace

// ---- Model and marks ------------------------------------------------------------------------

TouchScopeModel& TouchScopeModel::shared() {
    static TouchScopeModel& model = *[] {
        auto* made = new TouchScopeModel;
        platform::ResetHooks::add("TouchScopeModel", [made] { made->touches = {}; });
        return made;
    }();
    return model;
}

ScopeMark ScopeMark::of(const ScopeTouch& t, Size pad) {
    ScopeMark mark;
    mark.color = t.size >= kLargeSize ? Color::red : scopeCyan;
    mark.fillOpacity = std::min(static_cast<double>(t.density), 1.0) * 0.5 + 0.35;
    const double w = std::max(t.major * kAxisScale, kLeastSide);
    const double h = std::max(t.minor * kAxisScale, kLeastSide);
    const Point centre{t.pos.x * pad.width, (1 - t.pos.y) * pad.height};
    mark.ellipse = {centre.x - w / 2, centre.y - h / 2, w, h};
    mark.rotation = -static_cast<double>(t.angle);
    char label[96];
    std::snprintf(label, sizeof label, "#%d s%.2f d%.2f %.1f×%.1f st%d", t.fingerID,
                  static_cast<double>(t.size), static_cast<double>(t.density),
                  static_cast<double>(t.major), static_cast<double>(t.minor), t.state);
    mark.label = label;
    mark.labelCenter = {
        std::min(std::max(centre.x, kLabelInsetX), pad.width - kLabelInsetX),
        std::min(std::max(centre.y + h / 2 + kLabelGap, kLabelInsetY), pad.height - kLabelInsetY)};
    return mark;
}

// ---- The view -------------------------------------------------------------------------------

std::string TouchScopeView::countText(std::size_t n) {
    return std::to_string(n) + " contact" + (n == 1 ? "" : "s");
}

ui::View TouchScopeView::body(ui::Context& ctx) const {
    TouchScopeModel& model = TouchScopeModel::shared();
    ctx.observe(model);
    const std::vector<ScopeTouch> touches = model.touches.get();
    ui::View pad =
        ui::ZStack(
            {ui::fill(ui::RoundedRectangle{10, Corners::continuous}, Color::black.opacity(0.85)),
             ui::Canvas([touches](platform::drawing::GraphicsContext& g, Size size) {
                 for (const ScopeTouch& t : touches) drawScopeMark(g, ScopeMark::of(t, size));
             })})
            .aspectRatio(kPadAspect, ui::ContentMode::fit)
            .tag("touchScopePad");
    const Font small = Font::system(9, FontWeight::regular, FontDesign::monospaced);
    const Color dim = Color::white(1).opacity(0.7);
    // One line each: the spacer takes what the texts leave.
    auto rowText = [&](std::string text) {
        return ui::Text(std::move(text)).font(small).foreground(dim).lineLimit(1);
    };
    ui::View row = ui::HStack({rowText(countText(touches.size())), ui::Spacer(), rowText(kLegend)})
                       .padding(platform::EdgeInsets{0, 6, 0, 6});
    return ui::VStack({pad, row}, 6)
        .padding(8)
        .background(ui::fill(ui::RoundedRectangle{12, Corners::continuous},
                             Color::white(0.12).opacity(0.92)))
        .frame(kWidth, std::nullopt);
}

// ---- The scope ------------------------------------------------------------------------------

TouchScope& TouchScope::shared() {
    return platform::SharedInstance<TouchScope>::get(
        "TouchScope", [] { return new TouchScope; }, [](TouchScope&) { enabled_ = false; });
}

void TouchScope::publish(std::vector<ScopeTouch> touches) {
    platform::MainQueue::async([touches = std::move(touches)]() mutable {
        TouchScopeModel::shared().touches = std::move(touches);
    });
}

void TouchScope::toggle() {
    if (panel_ && panel_->isVisible())
        hide();
    else
        show();
    platform::UserDefaults::standard().set(kDefaultsKey, panel_ ? panel_->isVisible() : false);
}

void TouchScope::show() {
    enabled_ = true;
    if (!panel_) {
        auto panel = std::make_shared<platform::Panel>(
            Rect(0, 0, kPanelSize.width, kPanelSize.height),
            platform::StyleMask::nonactivatingPanel, platform::BackingStore::buffered, false);
        panel->setOpaque(false);
        panel->setClearBackground(true);
        panel->setHasShadow(true);
        panel->setHidesOnDeactivate(false);
        panel->setLevel(kLevel);
        panel->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                     platform::CollectionBehavior::fullScreenAuxiliary);
        panel->setIgnoresMouseEvents(true);
        panel->setIdentifier("TouchScope");
        host_ = std::make_shared<ui::HostingView>(TouchScopeView{});
        panel->setContentView(host_);
        panel_ = std::move(panel);
    }
    std::optional<platform::Screen> screen;
    const auto screens = platform::Screen::screens();
    if (auto* source = platform::ScreenSource::installed()) {
        const Point mouse = source->pointerLocation();
        for (const auto& s : screens)
            if (s.frame.contains(mouse)) {
                screen = s;
                break;
            }
    }
    if (!screen && !screens.empty()) screen = screens.front();
    if (screen) {
        const Rect visible = screen->visibleFrame;
        panel_->setFrame(
            {visible.minX() + 12, visible.minY() + 56, kPlacedSize.width, kPlacedSize.height},
            true);
    }
    panel_->orderFrontRegardless();
    DebugLog::write("[SCOPE] trackpad scope ON at " + scopeRectText(panel_->frame()));
}

void TouchScope::hide() {
    DebugLog::write("[SCOPE] trackpad scope OFF");
    enabled_ = false;
    if (panel_) panel_->orderOut();
    TouchScopeModel::shared().touches = {};
}

}  // namespace kestramond
