/*
 * Builds the developer bench for the guides and keeps its one panel. showIfDev() checks the build
 * and the switch, then makes the panel once or brings the existing one to the front. The body
 * reads tour progress, reminder state and the open count from their stores each time it is built,
 * and its buttons act on those stores directly. Since the stores are not view state, a click that
 * changes them also raises a tick that has the body built again.
 */
#include "Kestramond/diagnostics/GuideBench.h"

#include <cstdio>
#include <limits>

#include "Kestramond/diagnostics/DevChipPanel.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "KestramondCore/guides/Discover.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/SharedInstance.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

// The infinite maximum width stretches the label across the bench, and the rectangular content
// shape makes the empty part right of the title take clicks too. The title doubles as the tag, so
// the tag changes with titles such as "Reminders: on".
ui::View GuideBenchBody::row(const std::string& symbol, const std::string& title,
                             std::function<void()> action) {
    // The row spans the bench, its symbol and title from the leading edge.
    ui::View label =
        ui::HStack({ui::Symbol(symbol).font(Font::system(10)).frame(14, std::nullopt),
                    ui::Text(title).font(Font::system(11.5, FontWeight::medium)).lineLimit(1)},
                   8, ui::VerticalAlignment::center)
            .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                       std::nullopt, std::nullopt, std::nullopt, ui::Alignment::leading())
            .foreground(Color::white(1, 0.9))
            .padding(platform::EdgeInsets{0, 8, 0, 8})
            .frame(std::nullopt, 24)
            .background(ui::fill(ui::RoundedRectangle{7, Corners::continuous}, Color::white(1, 0.1)))
            .contentShape(ui::Rectangle{});
    return ui::Button(label, std::move(action))
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .tag(title);
}

ui::View GuideBenchBody::body(ui::Context& ctx) const {
    // The number itself is not shown. Raising it is what makes the body run again and read the
    // stores afresh.
    auto tick = ctx.state<int>("tick", 0);
    auto& defaults = platform::UserDefaults::standard();
    const std::set<std::string> done = DiscoverProgress::done();
    const auto [finished, total] = Discover::progress(done);
    const std::optional<Discover::Tour> next = Discover::next(done);
    const bool reminders = NudgeCenter::enabled();
    // A count that was never stored shows as 0.
    const std::int64_t opens = defaults.integer(NudgeCenter::kOpensKey).value_or(0);
    auto bump = [tick] { tick.set(tick.get() + 1); };

    char heading[64];
    std::snprintf(heading, sizeof heading, "Guides \u00b7 %d of %d", finished, total);
    // A local copy for the button's closure, so that the closure doesn't hold this body by
    // pointer.
    auto onClose = this->onClose;
    const ui::View header = ui::HStack(
        {ui::Symbol("map").font(Font::system(11)).foreground(Color::white(1, 0.7)),
         ui::Text(heading)
             .font(Font::system(12, FontWeight::semibold, FontDesign::rounded))
             .foreground(Color::white(1))
             .lineLimit(1),
         ui::Spacer(),
         ui::Button(ui::Symbol("xmark")
                        .font(Font::system(9, FontWeight::bold))
                        .foreground(Color::white(1, 0.6))
                        .frame(22, 22)
                        .contentShape(ui::Rectangle{}),
                    [onClose] {
                        // Calling an empty std::function throws, so a body made without onClose
                        // ignores the click.
                        if (onClose) onClose();
                    })
             .buttonStyle(ui::ButtonStyle::plain)
             .focusable(false)
             .tag("close")});

    std::vector<ui::View> rows{header};
    rows.push_back(row("play.fill", "Next tour: " + (next ? next->title : std::string("all done")),
                       [next] {
                           // The tour is the one found when the row was built. With all tours done
                           // the row stays clickable but does nothing.
                           if (next) OnboardingWindowController::shared().show(*next);
                       }));
    rows.push_back(row("sparkles", "Open Setup",
                       [] { OnboardingWindowController::shared().show(0, false); }));
    rows.push_back(row("bell.fill", "Reminder now", [] { NudgeCenter::showNextNow(); }));
    // The click writes the opposite of the value captured at build time, so the bump is needed:
    // from on, the first click stores false, the rebuilt row captures false, and the next click
    // stores true. Without the rebuild every click would store false.
    rows.push_back(row(reminders ? "bell.badge.fill" : "bell.slash.fill",
                       reminders ? "Reminders: on" : "Reminders: off", [reminders, bump] {
                           NudgeCenter::setEnabled(!reminders);
                           bump();
                       }));
    rows.push_back(row("arrow.counterclockwise", "Reset tours", [bump] {
        DiscoverProgress::reset();
        bump();
    }));
    rows.push_back(row("arrow.counterclockwise.circle", "Reset reminders", [bump] {
        NudgeCenter::reset();
        bump();
    }));
    rows.push_back(row("number", "Opens: " + std::to_string(opens) + " \u2192 set 39", [bump] {
        platform::UserDefaults::standard().set(NudgeCenter::kOpensKey,
                                               std::int64_t{GuideBench::kSetOpens});
        bump();
    }));
    // Using the tick as identity makes the stack count as a new view after every bump. The width
    // is fixed and the height left open. The notification bumps too, which covers progress that
    // changes outside the bench.
    return ui::VStack(std::move(rows), 6, ui::HorizontalAlignment::leading)
        .id(tick.get())
        .padding(10)
        .frame(GuideBench::kSize.width, std::nullopt)
        .background(ui::fill(ui::RoundedRectangle{12, Corners::continuous},
                             Color::black.opacity(0.78)))
        .onReceive(kestramondDiscoverDidChange, [bump](const platform::Notification&) { bump(); })
        .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
}

GuideBench& GuideBench::shared() {
    return platform::SharedInstance<GuideBench>::get("GuideBench", [] { return new GuideBench; });
}

void GuideBench::showIfDev() {
    if (!AppPaths::isDevBuild()) return;
    // An unset switch counts as off.
    if (!platform::UserDefaults::standard().boolean(kDefaultsKey).value_or(false)) return;
    GuideBench& bench = shared();
    // A panel built earlier is only ordered to the front. Setting its origin again would undo a
    // move by the user.
    if (bench.panel_) {
        bench.panel_->orderFrontRegardless();
        return;
    }
    auto panel = devChipPanel(kSize, kLevel);
    // panel_ shares ownership of the panel, so closing it must not release it as well.
    panel->setReleasedWhenClosed(false);
    // The closure lives in the hosted view, which may outlast the bench; locking fails once the
    // bench and its self_ are gone.
    const std::weak_ptr<GuideBench*> weak = bench.self_;
    bench.host_ = std::make_shared<ui::HostingView>(GuideBenchBody{[weak] {
        const auto alive = weak.lock();
        if (!alive) return;
        // The close button also turns the switch off, so the next showIfDev() leaves the bench
        // hidden. Calling hide() alone doesn't do that.
        platform::UserDefaults::standard().set(kDefaultsKey, false);
        hide();
    }});
    panel->setContentView(bench.host_);
    const platform::Rect visible = devChipArea();
    // Twenty points in from the right and bottom edges: with an area from 0 to 1440 across, the
    // 190 wide panel starts at x 1230.
    panel->setFrameOrigin({visible.maxX() - kSize.width - 20, visible.minY() + 20});
    panel->orderFrontRegardless();
    bench.panel_ = std::move(panel);
    DebugLog::write("[GUIDEBENCH] up");
}

void GuideBench::hide() {
    // The panel is kept for the next showIfDev(). Before the first show there is none and nothing
    // happens.
    if (auto& panel = shared().panel_) panel->orderOut();
}

}  // namespace kestramond
