/*
 * Turns pointer positions into speed samples for the scope's store and runs the panel that shows
 * them. ingestMove needs no panel, only its own short history of positions. show builds the panel
 * on first use, fills it, moves it onto a screen and brings it to the front. toggle flips the
 * collapsed flag and relies on applyContent, which swaps the view, resizes the panel and saves the
 * frame for the next launch. Deferred callbacks reach the controller through a weak pointer to
 * self_. Both restart functions start a waiting shell before they end the process.
 */
#include "Kestramond/diagnostics/FlickScopeWindowController.h"

#include <charconv>
#include <cmath>
#include <csignal>

#include "Kestramond/diagnostics/FlickScope.h"
#include "Kestramond/diagnostics/FlickScopeView.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Process.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using platform::Rect;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// Where the panel's frame is kept between launches.
std::string flickScopeFrameKey() {
    // This has the form of AppKit's own autosave keys, but the value stored here is four numbers
    // named x, y, w and h.
    return std::string("NSWindow Frame ") + FlickScopeWindowController::kAutosaveName;
}

double flickDistance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The shortest decimal form of a delay, with at least one decimal ("0.4", "1.0").
std::string flickDelayText(double delay) {
    char text[32];
    // to_chars writes no terminating zero, so the string is cut at result.ptr. A delay of 1.0
    // comes out as "1" and gets ".0" appended.
    const auto result = std::to_chars(text, text + sizeof text, delay);
    std::string out(text, result.ptr);
    if (out.find('.') == std::string::npos && out.find('e') == std::string::npos) out += ".0";
    return out;
}

ui::View flickRestartButton(const std::string& title, Color fill, void (*action)()) {
    const ui::Capsule capsule;
    ui::View face = ui::Text(title)
                        .font(Font::system(10, FontWeight::semibold))
                        .foreground(Color::white(1))
                        .fixedSize()
                        .padding(platform::EdgeInsets{3, 8, 3, 8})
                        .background(ui::fill(capsule, fill))
                        .contentShape(capsule);
    return ui::Button(face, [action] { action(); })
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .tag(title);
}

}  // namespace

FlickScopeWindowController::FlickScopeWindowController() = default;

FlickScopeWindowController::~FlickScopeWindowController() {
    // With self_ gone, weak.lock() fails in a toggle still queued or a late screen notification,
    // so neither touches a destroyed controller.
    self_.reset();
    if (screenObserver_) platform::NotificationCenter::default_().removeObserver(*screenObserver_);
    if (panel_) panel_->orderOut();
}

void FlickScopeWindowController::ingestMove(Point p) {
    const double now = FlickScope::now();
    pts_.push_back({p, now});
    // The 0.15 s kept here must cover the 0.08 s and 0.12 s windows cut from it below.
    std::erase_if(pts_, [now](const Position& e) { return now - e.t > 0.15; });
    std::vector<Position> recent;
    for (const auto& e : pts_)
        if (now - e.t <= 0.08) recent.push_back(e);
    // Equal times would divide by zero. After a pause longer than 0.08 s the first position stands
    // alone, so it gives no sample but is kept for the next move.
    if (recent.size() < 2 || !(recent.front().t < recent.back().t)) return;
    // The distance is the straight line between the window's ends, not the path: 40 points in 0.05
    // s give 800 points a second.
    const double speed = flickDistance(recent.front().p, recent.back().p) /
                         (recent.back().t - recent.front().t);
    std::vector<Position> w;
    for (const auto& e : pts_)
        if (now - e.t <= 0.12) w.push_back(e);
    // Snap stays true with fewer than three positions or a first half slower than 200 points a
    // second. A faster start must speed up by 35 percent: 300 in the first half needs 405 in the
    // second.
    bool snap = true;
    if (w.size() >= 3) {
        const Position& first = w.front();
        const Position& mid = w[w.size() / 2];
        const Position& last = w.back();
        const double firstHalf =
            mid.t - first.t > 0.001 ? flickDistance(first.p, mid.p) / (mid.t - first.t) : 0;
        if (firstHalf >= 200) {
            snap = false;
            // A second half of 1 ms or less gives no usable speed, so snap stays false.
            if (last.t - mid.t > 0.001) {
                const double secondHalf = flickDistance(mid.p, last.p) / (last.t - mid.t);
                snap = secondHalf >= 1.35 * firstHalf;
            }
        }
    }
    FlickScope::shared().sample(speed, snap);
}

void FlickScopeWindowController::show() {
    if (!panel_) {
        panel_ = std::make_shared<ZonePanel>(
            Rect(0, 0, kInitialSize.width, kInitialSize.height),
            platform::StyleMask::resizable | platform::StyleMask::nonactivatingPanel,
            platform::BackingStore::buffered, false);
        panel_->freeFrame = true;
        panel_->wantsKey = false;
        panel_->wantsMain = false;
        panel_->setOpaque(false);
        panel_->setClearBackground(true);
        panel_->setHasShadow(false);
        panel_->setIgnoresMouseEvents(false);
        panel_->setMovableByWindowBackground(true);
        panel_->setLevel(kLevel);
        panel_->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                      platform::CollectionBehavior::fullScreenAuxiliary);
        if (auto saved = platform::UserDefaults::standard().numbers(flickScopeFrameKey())) {
            auto& f = *saved;
            if (f.count("x") && f.count("y") && f.count("w") && f.count("h"))
                panel_->setFrame(Rect(f["x"], f["y"], f["w"], f["h"]), false);
        }
        // An origin of exactly (0, 0) counts as not yet placed, and the panel goes to the lower
        // right corner, 12 points in.
        if (panel_->frame().origin == Point{0, 0}) {
            if (auto main = platform::Screen::main()) {
                const Rect vf = main->visibleFrame;
                panel_->setFrameOrigin(
                    {vf.maxX() - panel_->frame().size.width - 12, vf.minY() + 12});
            }
        }
    }
    // The limit lies below the chip's width of 112, so a panel last saved as a chip keeps its
    // frame.
    if (panel_->frame().size.width < 100)
        panel_->setFrame(Rect(panel_->frame().origin, kInitialSize), false);
    applyContent();
    clampToPrimary();
    // Registered once and kept through hide, so a hidden panel is moved as well when the screens
    // change.
    if (!screenObserver_) {
        const std::weak_ptr<FlickScopeWindowController*> weak = self_;
        screenObserver_ = platform::NotificationCenter::default_().addObserver(
            platform::kApplicationDidChangeScreenParametersNotification,
            [weak](const platform::Notification&) {
                if (const auto self = weak.lock()) (*self)->clampToPrimary();
            },
            platform::NotificationCenter::Delivery::mainQueue);
    }
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
    DebugLog::write([&] {
        const Rect f = panel_->frame();
        char text[160];
        std::snprintf(text, sizeof text, "[SCOPE] shown \u2014 tap-fed, frame=(%g, %g, %g, %g)",
                      f.minX(), f.minY(), f.size.width, f.size.height);
        return std::string(text);
    });
}

void FlickScopeWindowController::hide() {
    pts_.clear();
    if (!panel_) return;
    saveFrame();
    panel_->orderOut();
}

void FlickScopeWindowController::toggle() {
    // Before the first show only the flag changes, and show then builds the form it names.
    isCollapsed_ = !isCollapsed_;
    applyContent();
}

void FlickScopeWindowController::applyContent() {
    if (!panel_) return;
    const std::weak_ptr<FlickScopeWindowController*> weak = self_;
    // The swap replaces the view that took the tap: it waits until the tap is handled.
    auto onToggle = [weak] {
        platform::MainQueue::async([weak] {
            if (const auto self = weak.lock()) (*self)->toggle();
        });
    };
    const Rect current = panel_->frame();
    ui::View content;
    platform::Size size;
    if (isCollapsed_) {
        // Only the expanded form is taller than 150 (the chip is 44 high), so showing the chip
        // again does not overwrite the remembered size. On a first show as a chip, this also picks
        // up an expanded frame saved by an earlier launch.
        if (current.size.height > 150) expandedFrame_ = current;
        content = FlickScopeChipView{onToggle, &secondClock_};
        size = kChipSize;
    } else {
        ui::View header =
            ui::HStack({ui::View(UptimeLabel{&secondClock_}), ui::Spacer(),
                        flickRestartButton("\u27f3 Clean", Color::rgb(0.2, 0.62, 0.32),
                                           &FlickScopeWindowController::restartAppClean),
                        flickRestartButton("\u27f3 Hard", Color::rgb(0.85, 0.3, 0.25),
                                           &FlickScopeWindowController::restartAppHard),
                        ui::Spacer()},
                       8, ui::VerticalAlignment::center)
                .padding(platform::EdgeInsets{3, 0, 3, 0})
                .background(ui::ColorView(Color::black.opacity(0.85)));
        content = ui::VStack({header, ui::View(OpenHistoryList{&secondClock_}),
                              ui::View(FlickScopeView{onToggle, &plotClock_})},
                             0);
        size = expandedFrame_ ? expandedFrame_->size : kExpandedSize;
    }
    plotClock_.start();
    secondClock_.start();
    host_ = std::make_shared<ui::HostingView>(content);
    panel_->setContentView(host_);
    // The right edge and the bottom stay where they were: a chip at x 1000 ends at 1112, so an
    // expanded width of 292 starts at 820.
    panel_->setFrame(Rect(current.maxX() - size.width, current.minY(), size.width, size.height),
                     true);
    saveFrame();
}

void FlickScopeWindowController::clampToPrimary() {
    if (!panel_) return;
    std::optional<platform::Screen> screen = platform::Screen::primary();
    if (!screen) screen = platform::Screen::main();
    if (!screen) return;
    const Rect vf = screen->visibleFrame;
    const Rect f = panel_->frame();
    Point origin;
    if (f.intersects(vf)) {
        // An overlapping panel moves only as far as it must: on a screen from 0 to 1440, a chip at
        // x 1400 goes to 1328. If the panel is wider than the screen, the right edge wins.
        origin = {std::min(std::max(f.minX(), vf.minX()), vf.maxX() - f.size.width),
                  std::min(std::max(f.minY(), vf.minY()), vf.maxY() - f.size.height)};
    } else {
        origin = {vf.maxX() - f.size.width - 12, vf.minY() + 12};
    }
    // An unchanged origin skips the write to the user defaults.
    if (origin != f.origin) {
        panel_->setFrameOrigin(origin);
        saveFrame();
    }
}

void FlickScopeWindowController::saveFrame() {
    if (!panel_) return;
    const Rect f = panel_->frame();
    platform::UserDefaults::standard().set(
        flickScopeFrameKey(),
        platform::UserDefaults::Numbers{
            {"x", f.minX()}, {"y", f.minY()}, {"w", f.size.width}, {"h", f.size.height}});
}

// The word "sh" after the script fills $0, which makes the delay $1 and the path $2. The delay
// must outlast this process, because open only brings an app that is still running to the front.
void FlickScopeWindowController::scheduleRelaunch(double delay) {
    // The bundle's path reaches the shell as an argument, never as part of the command text.
    platform::ProcessRequest request(
        "/bin/sh", {"-c", "sleep \"$1\" && exec /usr/bin/open \"$2\"", "sh", flickDelayText(delay),
                    platform::Bundle::main().bundlePath().string()});
    (void)platform::Process::shared().start(request);
}

void FlickScopeWindowController::restartAppClean() {
    DebugLog::write("[GUARD] CLEAN restart pressed");
    scheduleRelaunch(0.4);
    // Quitting starts at 0.1 s and the shell wakes at about 0.4 s, which leaves some 0.3 s for the
    // app to end.
    platform::MainQueue::asyncAfter(0.1, [] { platform::Application::shared().terminate(); });
}

void FlickScopeWindowController::restartAppHard() {
    DebugLog::write("[GUARD] HARD restart pressed (deploy-style SIGTERM)");
    // This must come before the signal, which can end the process before another line runs.
    scheduleRelaunch(1.0);
    auto& table = platform::ProcessTable::shared();
    table.sendSignal(table.currentProcessId(), SIGTERM);
}

}  // namespace kestramond
