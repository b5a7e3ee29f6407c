#include "Kestramond/usage/RecordingHUD.h"

#include <algorithm>
#include <limits>

#include "Kestramond/windows/Screens.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

RecordingHUD& RecordingHUD::shared() {
    static RecordingHUD& instance = *[] {
        auto* made = new RecordingHUD;  // kept for the life of the process
        platform::ResetHooks::add("RecordingHUD", [made] {
            if (made->panel_) made->panel_->orderOut();
            made->panel_.reset();
            made->model_ = std::make_shared<RecordingHUDModel>();
        });
        return made;
    }();
    return instance;
}

double RecordingHUD::height(std::size_t rows) {
    return std::min(kRowHeight * static_cast<double>(rows) + kBaseHeight, kMaxHeight);
}

void RecordingHUD::show() {
    model_->rows = std::vector<RecordedRow>{};
    model_->running = true;
    if (!panel_) {
        panel_ = std::make_unique<platform::Panel>(platform::Rect{0, 0, kWidth, kMaxHeight},
                                                   platform::StyleMask::nonactivatingPanel,
                                                   platform::BackingStore::buffered, false);
        platform::Panel& p = *panel_;
        p.setOpaque(false);
        p.setClearBackground(true);
        p.setHasShadow(true);
        p.setIgnoresMouseEvents(true);
        p.setLevel(platform::WindowLevels::status);
        p.setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                platform::CollectionBehavior::stationary |
                                platform::CollectionBehavior::fullScreenAuxiliary);
        p.setIdentifier("RecordingHUD");
        auto host = std::make_shared<ui::HostingView>(ui::View(RecordingHUDView{model_}));
        host->setFrame({0, 0, kWidth, kMaxHeight});
        p.setContentView(host);
    }
    place();
    panel_->orderFrontRegardless();
}

void RecordingHUD::add(RecordedRow row) {
    platform::MainQueue::async([row = std::move(row)] {
        RecordingHUD& hud = shared();
        hud.model_->rows.modify([&](std::vector<RecordedRow>& rows) { rows.push_back(row); });
        hud.place();
    });
}

void RecordingHUD::stop() {
    model_->running = false;
    const std::weak_ptr<RecordingHUDModel> model = model_;
    platform::MainQueue::asyncAfter(kLingers, [model] {
        const auto alive = model.lock();
        RecordingHUD& hud = shared();
        if (!alive || alive != hud.model_ || alive->running()) return;
        if (hud.panel_) hud.panel_->orderOut();
    });
}

void RecordingHUD::place() {
    if (!panel_) return;
    std::optional<platform::Screen> screen = Screens::underCursor();
    if (!screen) screen = platform::Screen::main();
    const platform::Rect visible = screen ? screen->visibleFrame : platform::Rect{};
    const double h = height(model_->rows().size());
    panel_->setFrame({visible.maxX() - kWidth - kInset, visible.maxY() - h - kInset, kWidth, h}, true);
    if (auto* host = panel_->contentView()) host->setFrame({0, 0, kWidth, h});
    (void)StationarySpace::pin(panel_.get());
}

ui::View RecordingHUDView::body(ui::Context& ctx) const {
    ctx.observe(*model);
    const bool running = model->running();
    const std::vector<RecordedRow>& rows = model->rows();
    std::vector<ui::View> column{ui::HStack(
        {ui::fill(ui::Circle{}, running ? Color::rgb(0.95, 0.16, 0.16) : Color::secondary).frame(8, 8),
         ui::Text(running ? "Recording" : "Stopped").font(Font::system(11, FontWeight::semibold)),
         ui::Spacer(),
         ui::Text(running ? "⌥⌘S" : "")
             .font(Font::system(10, FontWeight::medium, FontDesign::monospaced))
             .foreground(Color::secondary)},
        7)};
    if (rows.empty())
        column.push_back(ui::Text(running ? "Waiting — press a shortcut or switch apps" : "Nothing recorded")
                             .font(Font::system(10))
                             .foreground(Color::secondary)
                             .padding(platform::EdgeInsets{2, 0, 0, 0}));
    column.push_back(ui::ForEach(rows, [](const RecordedRow& row) { return row.id; },
                                 [](const RecordedRow& row) {
                                     return ui::HStack(
                                                {ui::Symbol(row.kind == "launch" ? "arrow.up.forward.app"
                                                                                 : "keyboard")
                                                     .font(Font::system(11, FontWeight::semibold))
                                                     .frame(15, std::nullopt),
                                                 ui::Text(row.title)
                                                     .font(Font::system(11, FontWeight::medium))
                                                     .lineLimit(1),
                                                 ui::Spacer(4),
                                                 ui::Text(row.detail)
                                                     .font(Font::system(10, FontWeight::regular,
                                                                        FontDesign::monospaced))
                                                     .foreground(Color::secondary)
                                                     .lineLimit(1)},
                                                8)
                                         .transition(ui::Transition::opacityOnly());
                                 }));
    column.push_back(ui::Spacer());
    constexpr double kWide = std::numeric_limits<double>::infinity();
    const ui::RoundedRectangle card{12, ui::Corners::continuous};
    return ui::VStack(std::move(column), 6, ui::HorizontalAlignment::leading)
        .padding(11)
        .flexFrame(std::nullopt, std::nullopt, kWide, std::nullopt, std::nullopt, kWide,
                   ui::Alignment::topLeading())
        .background(ui::fill(card, Color::white(0.09)))
        .overlay(ui::strokeBorder(card, Color::white(1, 0.1), ui::strokeWidth(0.5)))
        .animation(ui::Animation::easeOut(0.16), static_cast<int>(rows.size()))
        // The panel is dark whatever the system's appearance.
        .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
}

}  // namespace kestramond
