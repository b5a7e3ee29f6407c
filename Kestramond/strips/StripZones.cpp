/*
 * Paints the snap and let-go zones of carried strips over one display and floats a draggable disc
 * above them. A single shared object owns both panels: show() builds the zone panel from the
 * current display and pill size, brings it to the front, then places the disc, while hide() drops
 * the zone panel but keeps the disc's panel for the next show. The zone picture is plain data
 * drawn through a canvas, so a change of display needs a new panel. The disc knows nothing of its
 * owner and reports clicks and drags through two callbacks.
 */
#include "Kestramond/strips/StripZones.h"
#include "Kestramond/strips/StripLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Font.h"
#include "Platform/foundation/PointText.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Rect;
using platform::drawing::Color;
using platform::drawing::Path;
using platform::drawing::StrokeStyle;

const Color kZonesBlue = Color::rgb(0.35, 0.85, 1.0);

// Falls back from the primary display to the main one, then to the first in the list. Without a
// display it returns nothing, and the callers then put up no panel.
std::optional<platform::Screen> stripZonesDisplay() {
    if (auto primary = platform::Screen::primary()) return primary;
    if (auto main = platform::Screen::main()) return main;
    auto all = platform::Screen::screens();
    if (all.empty()) return std::nullopt;
    return all.front();
}

// Builds the clear, shadowless panel that both the zones and the disc use. It doesn't hide when
// the app loses focus, and it joins all spaces, full-screen ones included. Mouse handling is left
// to the caller: rebuild() turns it off for the zones, while the disc needs it.
std::shared_ptr<platform::Panel> stripZonesPanel(const Rect& frame, int level,
                                                 const std::string& identifier) {
    using namespace platform;
    auto panel = std::make_shared<Panel>(frame, StyleMask::nonactivatingPanel,
                                         BackingStore::buffered, false);
    panel->setOpaque(false);
    panel->setClearBackground(true);
    panel->setHasShadow(false);
    panel->setHidesOnDeactivate(false);
    panel->setLevel(level);
    panel->setCollectionBehavior(CollectionBehavior::canJoinAllSpaces |
                                 CollectionBehavior::ignoresCycle |
                                 CollectionBehavior::fullScreenAuxiliary);
    panel->setIdentifier(identifier);
    return panel;
}

std::string stripZonesWhole(double value) {
    return std::to_string(static_cast<long>(std::lround(value)));
}

// Makes a frame-shaped path: under the even-odd rule a point inside both rectangles is crossed
// twice and stays unpainted. The fill must therefore pass FillRule::evenOdd, and `inner` must lie
// within `outer`.
Path stripZonesEvenOdd(const Rect& outer, const Rect& inner) {
    Path path = Path::rect(outer);
    path.addRect(inner);
    return path;
}

Path stripZonesLine(Point from, Point to) {
    Path path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

}  // namespace

// The reset hook holds the bare pointer, which stays valid because the object is never deleted.
// The screen observer's captured `this` relies on the same thing.
StripZones& StripZones::shared() {
    static StripZones& made = *[] {
        auto* zones = new StripZones;  // kept for the life of the process
        platform::ResetHooks::add("StripZones", [zones] { zones->reset(); });
        return zones;
    }();
    return made;
}

// Goes further than hide(): it also drops the disc's panel and the screen observer. `watching_`
// has to be cleared along with the token, or the next show() would not observe screen changes
// again.
void StripZones::reset() {
    for (auto& panel : panels_) panel->orderOut();
    panels_.clear();
    if (markButton_) markButton_->orderOut();
    markButton_.reset();
    if (screenWatch_) platform::NotificationCenter::default_().removeObserver(*screenWatch_);
    screenWatch_.reset();
    watching_ = false;
    on = false;
}

bool StripZones::isShowing() const {
    return !panels_.empty() && panels_.front()->isVisible();
}

void StripZones::toggle() {
    if (isShowing())
        hide();
    else
        show();
    // Stores what is really on screen after the switch, not what was asked for: with no display
    // show() makes no panel, so false is stored.
    platform::UserDefaults::standard().set(kOnKey, isShowing());
}

void StripZones::show() {
    on = true;
    rebuild();
    for (auto& panel : panels_) panel->orderFrontRegardless();
    showMarkButton();
    // hide() leaves the observer in place, so this flag keeps a second show() from adding another
    // one.
    if (!watching_) {
        watching_ = true;
        screenWatch_ = platform::NotificationCenter::default_().addObserver(
            platform::kApplicationDidChangeScreenParametersNotification,
            [this](const platform::Notification&) {
                // The observer outlives hide(), so without this check a display change would bring
                // hidden zones back.
                if (!isShowing()) return;
                rebuild();
                for (auto& panel : panels_) panel->orderFrontRegardless();
            },
            platform::NotificationCenter::Delivery::mainQueue);
    }
    DebugLog::write("[ZONES] on — " + std::to_string(panels_.size()) + " screen(s)");
}

void StripZones::hide() {
    on = false;
    if (markButton_) markButton_->orderOut();
    for (auto& panel : panels_) panel->orderOut();
    panels_.clear();
    DebugLog::write("[ZONES] off");
}

// Replaces the zone panel without showing it; callers must order the new one to the front. Old
// panels are ordered out before their references go. Frame, visible area and pill size are read
// here, so the picture keeps these numbers until the next rebuild.
void StripZones::rebuild() {
    for (auto& panel : panels_) panel->orderOut();
    panels_.clear();
    const std::optional<platform::Screen> screen = stripZonesDisplay();
    if (!screen) return;
    auto panel = stripZonesPanel(screen->frame, kLevel, "StripZones");
    panel->setIgnoresMouseEvents(true);
    const double pill = FolderStrip::stripPill(ConfigManager::shared().config().appearance.pillSize);
    auto host = std::make_shared<platform::ui::HostingView>(
        StripZonesView{screen->frame, screen->visibleFrame, FolderStrip::Metrics(pill, true)});
    host->setFrame({0, 0, screen->frame.width(), screen->frame.height()});
    panel->setContentView(host);
    panels_.push_back(std::move(panel));
}

void StripZones::showMarkButton() {
    const std::optional<platform::Screen> screen = stripZonesDisplay();
    if (!screen) return;
    const Rect vis = screen->visibleFrame;
    Point origin{vis.minX() + 22, vis.minY() + 62};
    if (auto stored = platform::UserDefaults::standard().string(kMarkOriginKey)) {
        const Point p = platform::pointFromString(*stored);
        // Keeps a stored origin on the present display, which may be smaller than the one it was
        // saved on. With a visible width from 0 to 1440 and a 64-point disc, a stored x of 2000
        // becomes 1376. The outer max makes the left and bottom edges win if the disc doesn't fit.
        origin = {std::max(vis.minX(), std::min(vis.maxX() - kMarkSide, p.x)),
                  std::max(vis.minY(), std::min(vis.maxY() - kMarkSide, p.y))};
    }
    // The disc's panel is made once and survives hide(); later calls only move it and bring it
    // forward.
    if (!markButton_) {
        markButton_ = stripZonesPanel({origin.x, origin.y, kMarkSide, kMarkSide}, kMarkLevel,
                                      "StripZonesMark");
        auto disc = std::make_shared<MarkDisc>(Rect{0, 0, kMarkSide, kMarkSide});
        disc->onMark = [] {
            if (HotkeyManager* engine = HotkeyManager::current()) engine->dropMark();
        };
        disc->onMoved = [](Point to) {
            platform::UserDefaults::standard().set(kMarkOriginKey, platform::stringFromPoint(to));
        };
        markButton_->setContentView(disc);
    }
    markButton_->setFrameOrigin(origin);
    markButton_->orderFrontRegardless();
}

std::vector<StripZonesView::LegendEntry> StripZonesView::legend(
    const FolderStrip::Metrics& metrics) {
    const double snap = metrics.snapDistance();
    const double leave = metrics.leaveReach();
    return {
        {kZonesBlue.opacity(0.8),
         "snap zone " + stripZonesWhole(snap) + " — the strip's edge in here"},
        {Color::orange.opacity(0.45), "let go " + stripZonesWhole(snap + leave)},
        {Color::white(1, 0.55), "45°"},
        {Color::green.opacity(0.75), "gap " + stripZonesWhole(FolderStrip::Metrics::edgeGap)},
    };
}

double StripZonesView::diagonalReach(const FolderStrip::Metrics& metrics) {
    return 4 * (metrics.snapDistance() + metrics.leaveReach()) + 120;
}

void StripZonesView::draw(platform::drawing::GraphicsContext& g) const {
    using platform::drawing::FillRule;
    const Rect whole{0, 0, frame.width(), frame.height()};
    // Turns the visible area from screen coordinates, where y runs up, into the view's, where y
    // runs down. With a frame from y 0 to 900 and a visible area from 0 to 875, the top lands at
    // 900 - 875 = 25, below the menu bar.
    const Rect v{visible.minX() - frame.minX(), frame.maxY() - visible.maxY(), visible.width(),
                 visible.height()};
    const double snap = metrics.snapDistance();
    const double leave = metrics.leaveReach();
    const StrokeStyle thin = stripLine(1);

    g.fill(stripZonesEvenOdd(whole, v), Color::black.opacity(0.28), FillRule::evenOdd);
    // The orange ring is painted over the full let-go depth first and the blue snap ring over its
    // outer part, so only the strip between `snap` and `snap + leave` stays plain orange.
    g.fill(stripZonesEvenOdd(v, v.insetBy(snap + leave, snap + leave)), Color::orange.opacity(0.10),
           FillRule::evenOdd);
    g.fill(stripZonesEvenOdd(v, v.insetBy(snap, snap)), kZonesBlue.opacity(0.22),
           FillRule::evenOdd);
    g.stroke(Path::rect(v.insetBy(snap, snap)), kZonesBlue.opacity(0.6), thin);
    Path corners;
    corners.addRect({v.minX(), v.minY(), snap, snap});
    corners.addRect({v.maxX() - snap, v.minY(), snap, snap});
    corners.addRect({v.minX(), v.maxY() - snap, snap, snap});
    corners.addRect({v.maxX() - snap, v.maxY() - snap, snap, snap});
    g.fill(corners, kZonesBlue.opacity(0.35));
    Path spots;
    // Each edge-centre spot reaches `snap` to both sides of the middle and `snap` inward, so with
    // a snap of 20 it measures 40 by 20.
    spots.addRect({v.minX(), v.midY() - snap, snap, 2 * snap});
    spots.addRect({v.maxX() - snap, v.midY() - snap, snap, 2 * snap});
    spots.addRect({v.midX() - snap, v.minY(), 2 * snap, snap});
    spots.addRect({v.midX() - snap, v.maxY() - snap, 2 * snap, snap});
    g.fill(spots, kZonesBlue.opacity(0.35));

    Path cross = stripZonesLine({v.midX(), v.minY()}, {v.midX(), v.maxY()});
    cross.addPath(stripZonesLine({v.minX(), v.midY()}, {v.maxX(), v.midY()}));
    StrokeStyle dashed = stripLine(1);
    dashed.dash = {5, 5};
    g.stroke(cross, Color::pink.opacity(0.55), dashed);

    Path ticks = stripZonesLine({v.midX(), v.minY()}, {v.midX(), v.minY() + snap});
    ticks.addPath(stripZonesLine({v.midX(), v.maxY()}, {v.midX(), v.maxY() - snap}));
    ticks.addPath(stripZonesLine({v.minX(), v.midY()}, {v.minX() + snap, v.midY()}));
    ticks.addPath(stripZonesLine({v.maxX(), v.midY()}, {v.maxX() - snap, v.midY()}));
    g.stroke(ticks, kZonesBlue.opacity(0.8), thin);

    // The same reach on both axes is what makes these lines run at 45 degrees, whatever the
    // display's proportions.
    const double d = diagonalReach(metrics);
    Path diagonals = stripZonesLine({v.minX(), v.minY()}, {v.minX() + d, v.minY() + d});
    diagonals.addPath(stripZonesLine({v.maxX(), v.minY()}, {v.maxX() - d, v.minY() + d}));
    diagonals.addPath(stripZonesLine({v.minX(), v.maxY()}, {v.minX() + d, v.maxY() - d}));
    diagonals.addPath(stripZonesLine({v.maxX(), v.maxY()}, {v.maxX() - d, v.maxY() - d}));
    StrokeStyle dotted = stripLine(1);
    dotted.dash = {4, 4};
    g.stroke(diagonals, Color::white(1, 0.35), dotted);

    StrokeStyle gapDash = stripLine(1);
    gapDash.dash = {6, 5};
    g.stroke(Path::rect(v.insetBy(FolderStrip::Metrics::edgeGap, FolderStrip::Metrics::edgeGap)),
             Color::green.opacity(0.75), gapDash);
    g.stroke(Path::rect(v), Color::white(1, 0.25), thin);

    // The legend.
    const std::vector<LegendEntry> entries = legend(metrics);
    std::vector<double> widths;
    double total = 0;
    for (const LegendEntry& e : entries) {
        // Estimates the width of the nine-point monospaced text at 5.4 points a character, plus 14
        // for the swatch and padding. Characters are counted, not bytes: "45°" has three, giving
        // 30.2, though it takes four bytes in UTF-8.
        const double w = static_cast<double>(platform::text::characterCount(e.text)) * 5.4 + 14;
        widths.push_back(w);
        total += w;
    }
    const double lx = v.minX() + 22, ly = v.minY() + 22;
    // The extra 40 covers the 5-point lead-in, three 10-point gaps between four entries and 5
    // points at the end; another legend entry needs 10 more.
    g.fill(Path::roundedRect({lx, ly, total + 40, 18}, 5), Color::black.opacity(0.5));
    const platform::drawing::Font font =
        platform::drawing::Font::system(9, platform::drawing::FontWeight::regular,
                                        platform::drawing::FontDesign::monospaced);
    double x = lx + 5;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        g.fill(Path::roundedRect({x, ly + 6.5, 5, 5}, 1.5), entries[i].color);
        // Nine-point text centred on the legend's middle line.
        g.drawText(entries[i].text, font, Color::white(1, 0.8), {x + 9, ly + 9 - 5.5});
        x += widths[i] + 10;
    }
}

platform::ui::View StripZonesView::body(platform::ui::Context&) const {
    // The canvas closure holds its own copy, so drawing doesn't depend on this view value still
    // being alive.
    const StripZonesView copy = *this;
    return platform::ui::Canvas(
        [copy](platform::drawing::GraphicsContext& g, platform::Size) { copy.draw(g); });
}

MarkDisc::MarkDisc(Rect frame) {
    setFrame(frame);
    setWantsLayer(true);
}

Point MarkDisc::pointerOnScreen(Point inView) const {
    const Point origin = window() ? window()->frame().origin : Point{};
    return origin + inView;
}

void MarkDisc::mouseDown(Point p) {
    if (!window()) return;
    pressed = true;
    downAt = pointerOnScreen(p);
    // Remembers where in the panel the press landed, so the panel doesn't jump under the pointer.
    // With the origin at (100, 100) and a press at (130, 120) the grab is (30, 20); a pointer at
    // (140, 120) then puts the origin at (110, 100).
    grab = downAt - window()->frame().origin;
}

void MarkDisc::mouseDragged(Point p) {
    if (!pressed || !window()) return;
    // The point is in window coordinates, which move with the panel: the screen point stays.
    window()->setFrameOrigin(pointerOnScreen(p) - grab);
}

void MarkDisc::mouseUp(Point p) {
    if (!pressed) return;
    pressed = false;
    const Point at = pointerOnScreen(p);
    // Compares only the press and release points, in screen coordinates, because a point in the
    // view hardly changes while the panel follows the pointer.
    if (at.distance(downAt) < 4) {
        if (onMark) onMark();
    } else if (onMoved && window()) {
        onMoved(window()->frame().origin);
    }
}

// Computes the scale from the clock instead of storing it per frame. A negative `scaleChangedAt`
// means the disc has never turned, so the target applies at once. Halfway through growing from 1,
// at 0.08 s, it gives 1 + 0.2 * 0.5 = 1.1.
double MarkDisc::scale() const {
    const double to = hovering ? 1.2 : 1;
    if (scaleChangedAt < 0) return to;
    const double elapsed = platform::Clock::shared().uptime() - scaleChangedAt;
    const double t = std::clamp(elapsed / kGrowSeconds, 0.0, 1.0);
    return scaleFrom + (to - scaleFrom) * t;
}

void MarkDisc::mouseEntered() {
    if (!hovering) turnTo(true);
}

void MarkDisc::mouseExited() {
    if (hovering) turnTo(false);
}

void MarkDisc::turnTo(bool over) {
    // Must come before the two lines below, since scale() reads both fields. A pointer leaving at
    // 1.1 then shrinks the disc from 1.1 rather than from a sudden 1.2.
    scaleFrom = scale();
    scaleChangedAt = platform::Clock::shared().uptime();
    hovering = over;
    // Frames come while the disc grows or shrinks, so the window draws each step.
    if (growth_ && growth_->isValid()) return;
    // The link ends itself once the change is over. A turn during a running change reuses it,
    // because the callback reads the latest `scaleChangedAt`.
    growth_ = platform::DisplayLink::make(*this, [this](platform::DisplayLink& link) {
        if (platform::Clock::shared().uptime() - scaleChangedAt >= kGrowSeconds) link.invalidate();
    });
    growth_->addToMainRunLoop();
}

MarkDisc::~MarkDisc() {
    // The link's callback captures `this`, so it must not fire after the disc is gone.
    if (growth_) growth_->invalidate();
}

void MarkDisc::drawContent(platform::drawing::GraphicsContext& g) const {
    // At full scale the disc is 52.8 points wide, which leaves 5.6 on each side of the 64-point
    // panel.
    const double side = 44 * scale();
    const Rect bounds{0, 0, frame().width(), frame().height()};
    const Rect disc{bounds.midX() - side / 2, bounds.midY() - side / 2, side, side};
    g.beginShadow(Color::black.opacity(0.35), 6, {0, -2});
    g.fill(Path::ellipse(disc), Color::pink);
    g.endShadow();
    const platform::drawing::Font font =
        platform::drawing::Font::system(10, platform::drawing::FontWeight::heavy);
    g.drawText("MARK", font, Color::white(1), {bounds.midX() - 13, bounds.midY() - 7});
}

}  // namespace kestramond
