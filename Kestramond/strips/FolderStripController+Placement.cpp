// Where strips sit: the capsule on screen, the nearest screen, the window frame that puts a
// capsule at a point, landings (held edges, edge centres, neighbours, clear places), the ghost,
// lying down under the hand, the on-screen check and dragging a file out.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/DirectoryDragSource.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/StripGhost.h"
#include "Kestramond/strips/StripText.h"
#include "Kestramond/strips/StripWindowCard.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/DraggingSession.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace ui = platform::ui;

// Made anew on each call, so measurements follow the current strip pill; code that needs several
// values keeps one copy.
FolderStrip::Metrics FolderStripController::metrics() {
    return FolderStrip::Metrics(FolderStripModel::stripPill(), true);
}

// Gives the zero point when no screen source is installed.
Point FolderStripController::pointerNow() {
    platform::ScreenSource* source = platform::ScreenSource::installed();
    return source ? source->pointerLocation() : Point{};
}

int FolderStripController::pillCount(const Strip& strip) {
    return FolderStripModel::pillCount(strip.model->folder.peek());
}

// Returns the capsule's centre in screen space, where y goes up, while `inset.height` counts down
// from the window's top. Frame bottom 100, height 300, inset 20, content 60, centre 30 gives 100 +
// 280 - 30 = 350. changeLength and put solve this same sum backwards, so the three must change
// together.
Point FolderStripController::capsuleOnScreen(const Strip& strip) {
    const FolderStrip::Metrics m = metrics();
    const int n = pillCount(strip);
    const FolderStrip::Orientation o = strip.model->orientation.peek();
    const Size s = m.size(n, o);
    const Point c = m.capsuleCentre(n, o);
    const Rect f = strip.panel->frame();
    const Size inset = strip.model->inset.peek();
    return {f.minX() + c.x + inset.width, f.minY() + (f.height() - inset.height) - (s.height - c.y)};
}

// Takes the screen that holds the point, otherwise the one whose frame is closest.
platform::Screen FolderStripController::screenNearest(Point p) {
    const std::vector<platform::Screen> screens = platform::Screen::screens();
    // The mouse-in-rectangle rule of unflipped space: left and top edges in, right and bottom out.
    for (const platform::Screen& s : screens) {
        const Rect& f = s.frame;
        // An edge shared by two screens belongs to just one: with frames 0 to 1440 and 1440 to
        // 2880, x = 1440 falls to the second.
        if (p.x >= f.minX() && p.x < f.maxX() && p.y > f.minY() && p.y <= f.maxY()) return s;
    }
    const platform::Screen* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const platform::Screen& s : screens) {
        const Rect& f = s.frame;
        // Zero while the point lies within the frame's span on that axis. A point 30 left of and
        // 40 below a frame is 50 away.
        const double dx = p.x < f.minX() ? f.minX() - p.x : (p.x > f.maxX() ? p.x - f.maxX() : 0);
        const double dy = p.y < f.minY() ? f.minY() - p.y : (p.y > f.maxY() ? p.y - f.maxY() : 0);
        const double d = std::hypot(dx, dy);
        // Strictly less, so the earlier screen wins a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = &s;
        }
    }
    if (best) return *best;
    // Reached only when the screen list gave nothing; the last resort is a default Screen.
    return platform::Screen::main().value_or(platform::Screen{});
}

// Without `centre` this is the capsule where it now stands; snapDrawn passes one to ask about a
// place the strip has not moved to.
Rect FolderStripController::drawnCapsule(const Strip& strip, std::optional<Point> centre) {
    return metrics().capsule(pillCount(strip), strip.model->orientation.peek(),
                             centre.value_or(capsuleOnScreen(strip)));
}

void FolderStripController::coverPointer(Strip& strip) {
    // Windows here catch the pointer over their whole frame; the cover is kept as state so the
    // restore step and its serial behave as everywhere else.
    strip.covered = true;
    // A second call within the hold raises the serial, so the first timer no longer ends the cover
    // early.
    const int serial = ++strip.coverSerial;
    std::weak_ptr<Strip> weak = this->strip(strip.id());
    platform::MainQueue::asyncAfter(kCoverHold, [weak, serial] {
        if (auto held = weak.lock(); held && held->coverSerial == serial) held->covered = false;
    });
}

// Sets the frame and centres the content in it without animation. With a window of content plus
// twice the headroom, the inset is exactly the headroom on each axis.
void FolderStripController::placeWindow(Strip& strip, Point origin, Size window, Size content) {
    setFrame(strip, {origin, window});
    ui::withTransaction({std::nullopt, true}, [&] {
        strip.model->inset =
            Size{(window.width - content.width) / 2, (window.height - content.height) / 2};
    });
}

// Fits the window to the current pill count and orientation; an equal size returns early and
// leaves the position alone.
void FolderStripController::resize(Strip& strip) {
    const FolderStrip::Metrics m = metrics();
    const int n = pillCount(strip);
    const FolderStrip::Orientation o = strip.model->orientation.peek();
    const Size content = m.size(n, o);
    const Size window{content.width + 2 * m.headroom(), content.height + 2 * m.headroom()};
    if (strip.panel->frame().size == window) return;
    const Rect vf = screenNearest(capsuleOnScreen(strip)).visibleFrame;
    const Point at = FolderStrip::place(strip.panel->frame().origin, window, content, vf, o, m, n,
                                        std::nullopt);
    placeWindow(strip, {std::round(at.x), std::round(at.y)}, window, content);
}

// Tells which edge a strip lies along: left or right for a vertical one, bottom or top for a
// horizontal one.
std::optional<FolderStripController::DockEdge> FolderStripController::edgeOf(const Strip& strip) {
    const Rect d = drawnCapsule(strip);
    // The frame is drawn in by the 10 points that landings keep from the edge, so a latched
    // capsule measures 0 and up to 11 more still counts as docked.
    const Rect v = screenNearest({d.midX(), d.midY()}).visibleFrame.insetBy(10, 10);
    if (FolderStrip::isVertical(strip.model->orientation.peek())) {
        if (d.minX() - v.minX() <= 11) return DockEdge::left;
        if (v.maxX() - d.maxX() <= 11) return DockEdge::right;
    } else {
        if (d.minY() - v.minY() <= 11) return DockEdge::bottom;
        if (v.maxY() - d.maxY() <= 11) return DockEdge::top;
    }
    return std::nullopt;
}

// Orders strips by edge: top, left, right, bottom, then those at no edge. Strips of equal rank
// fall back on position.
bool FolderStripController::numbersBefore(const Strip& a, const Strip& b) {
    const auto rank = [](const Strip& s) {
        const std::optional<DockEdge> edge = edgeOf(s);
        if (!edge) return 10;
        switch (*edge) {
            case DockEdge::top: return 0;
            case DockEdge::left: return 1;
            case DockEdge::right: return 2;
            case DockEdge::bottom: return 3;
        }
        return 10;
    };
    const auto key = [](const Strip& s) {
        const Rect d = drawnCapsule(s);
        // Vertical strips run from the top down. As y goes up, the top is negated: 900 becomes
        // -900 and comes before -600. Horizontal strips run from left to right.
        return FolderStrip::isVertical(s.model->orientation.peek()) ? -d.maxY() : d.minX();
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return key(a) < key(b);
}

// Works on the capsule's centre in four steps: held sides are fixed, free axes latch to near
// edges, a latched strip is drawn to the edge's middle, and the result is kept within the frame.
Rect FolderStripController::landingRect(int count, Orientation shape, FolderStrip::Hold hold,
                                        Point centre, const Rect& v) {
    const FolderStrip::Metrics m = metrics();
    const Rect sized = m.capsule(count, shape, {0, 0});
    const double L = sized.width(), H = sized.height(), d = m.snapDistance();
    double x = centre.x, y = centre.y;
    // Centres that leave a 10 point gap at the edge. In a frame from 0 to 1000, a capsule 200 long
    // gets 110 and 890.
    const double leftX = v.minX() + 10 + L / 2, rightX = v.maxX() - 10 - L / 2;
    const double bottomY = v.minY() + 10 + H / 2, topY = v.maxY() - 10 - H / 2;
    using Case = FolderStrip::Hold::Case;
    // Any hold but a free one fixes x; only a corner fixes y as well, so a side hold can still
    // slide up and down.
    if (hold.kind != Case::free) x = hold.left ? leftX : rightX;
    if (hold.kind == Case::corner) y = hold.bottom ? bottomY : topY;
    if (hold.kind == Case::free) {
        // Measured from the capsule's side, not its centre: with length 200 and x = 130 the side
        // is 30 from an edge at 0, and it latches if the snap distance is above 30.
        if (x - L / 2 - v.minX() < d)
            x = leftX;
        else if (v.maxX() - (x + L / 2) < d)
            x = rightX;
    }
    if (hold.kind != Case::corner) {
        if (y - H / 2 - v.minY() < d)
            y = bottomY;
        else if (v.maxY() - (y + H / 2) < d)
            y = topY;
    }
    // One point of slack lets a centre that came to rest at a side by itself count like a held
    // one.
    const bool atSide = hold.kind != Case::free || std::abs(x - leftX) <= 1 ||
                        std::abs(x - rightX) <= 1;
    if (hold.kind != Case::corner) {
        if (std::abs(y - bottomY) <= 1) {
            // Not done at a side, where a pull to the middle would take the strip out of its
            // corner.
            if (!atSide && std::abs(x - v.midX()) < d) x = v.midX();
        } else if (std::abs(y - topY) <= 1) {
            if (!atSide && std::abs(x - v.midX()) < d) x = v.midX();
        } else if (atSide && std::abs(y - v.midY()) < d) {
            y = v.midY();
        }
    }
    // If the capsule is longer than the frame, the two limits cross and the right one wins.
    // std::clamp would be undefined with its limits crossed.
    x = std::min(std::max(x, leftX), rightX);
    y = std::min(std::max(y, bottomY), topY);
    return {x - L / 2, y - H / 2, L, H};
}

// Sets a strip end to end with a near neighbour, moving it only along its own length. Each step
// works on the rectangle as the one before left it, so with several neighbours in reach the last
// match decides.
Rect FolderStripController::snapToNeighbours(Rect r, bool vertical,
                                             const std::optional<Id>& except) const {
    const double d = metrics().snapDistance();
    for (const Rect& grown : claims(except)) {
        // Takes back the 10 points claims added, leaving the bare capsule.
        const Rect n = grown.insetBy(10, 10);
        if (vertical) {
            // The two must overlap across their width, so a strip in another column is no
            // neighbour.
            if (r.minX() < n.maxX() && r.maxX() > n.minX()) {
                // With the neighbour's top at 300, a strip whose bottom is at 290 moves to 310, if
                // 10 is under the snap distance.
                if (std::abs(r.minY() - n.maxY()) < d)
                    r.origin.y = n.maxY() + 10;
                else if (std::abs(n.minY() - r.maxY()) < d)
                    r.origin.y = n.minY() - 10 - r.height();
            }
        } else if (r.minY() < n.maxY() && r.maxY() > n.minY()) {
            if (std::abs(r.minX() - n.maxX()) < d)
                r.origin.x = n.maxX() + 10;
            else if (std::abs(n.minX() - r.maxX()) < d)
                r.origin.x = n.minX() - 10 - r.width();
        }
    }
    return r;
}

// The landing from edges and holds alone, with other strips left out. An explicit shape comes
// first, then the pending one, then the one now shown.
Rect FolderStripController::rawLanding(const Strip& strip, std::optional<Orientation> next) {
    const Orientation shape =
        next.value_or(strip.pendingShape.value_or(strip.model->orientation.peek()));
    const Point c = capsuleOnScreen(strip);
    return landingRect(pillCount(strip), shape, strip.hold, c, screenNearest(c).visibleFrame);
}

// Refines rawLanding in order: neighbours first, then the nearest clear place, which has the last
// word because a snap may end on another strip. If no clear place is found, the snapped one
// stands.
std::optional<FolderStripController::Landing> FolderStripController::predictedLanding(
    const Strip& strip, std::optional<Orientation> next) const {
    if (!strip.panel->isVisible()) return std::nullopt;
    const Orientation shape =
        next.value_or(strip.pendingShape.value_or(strip.model->orientation.peek()));
    const bool vertical = FolderStrip::isVertical(shape);
    Rect r = rawLanding(strip, shape);
    r = snapToNeighbours(r, vertical, strip.id());
    const std::vector<Rect> taken = claims(strip.id());
    if (const std::optional<Rect> clear = FolderStrip::nearestClear(
            r, taken, screenNearest(capsuleOnScreen(strip)).visibleFrame))
        r = *clear;
    return Landing{r, vertical};
}

// Does for a folder without a strip what predictedLanding does for an existing one, with the
// pointer as the capsule's centre. An empty folder has no landing.
std::optional<FolderStripController::Landing> FolderStripController::birthPreview(
    const SliceConfig& folder, Point p) const {
    const Rect v = screenNearest(p).visibleFrame;
    const int n = FolderStripModel::pillCount(folder);
    if (n == 0) return std::nullopt;
    const FolderStrip::Metrics m = metrics();
    const Rect start = m.capsule(n, Orientation::horizontal, p);
    // Stands in for a drag direction: the signs point to the half of the screen the pointer is in.
    const Point toward{p.x < v.midX() ? -1.0 : 1.0, p.y < v.midY() ? -1.0 : 1.0};
    const FolderStrip::Hold hold = FolderStrip::hold(start, toward, v, m, FolderStrip::Hold::free());
    const Orientation shape = FolderStrip::shape(hold, p, v);
    const bool vertical = FolderStrip::isVertical(shape);
    Rect r = landingRect(n, shape, hold, p, v);
    r = snapToNeighbours(r, vertical, folder.id);
    if (const std::optional<Rect> clear = FolderStrip::nearestClear(r, claims(folder.id), v))
        r = *clear;
    // With nothing held and the landing within 2 points of the pointer, there is no move to
    // preview.
    if (hold.isFree() && std::hypot(r.midX() - p.x, r.midY() - p.y) <= 2) return std::nullopt;
    return Landing{r, vertical};
}

// Places the window so that the capsule's centre comes to `p`, to within the rounding of the
// origin to whole points.
void FolderStripController::put(Strip& strip, Point p) {
    const FolderStrip::Metrics m = metrics();
    const int n = pillCount(strip);
    const Orientation o = strip.model->orientation.peek();
    const Size content = m.size(n, o);
    const Size window{content.width + 2 * m.headroom(), content.height + 2 * m.headroom()};
    const Point c = m.capsuleCentre(n, o);
    placeWindow(strip,
                {std::round(p.x - (window.width - content.width) / 2 - c.x),
                 std::round(p.y - (window.height - content.height) / 2 - c.y)},
                window, content);
}

// `want` is a window origin, but it is the capsule that has to meet the edges, so the capsule is
// shifted by the same step and tested there. Its distance to the edge is then added to the origin:
// a left side that would be at 4 in a frame starting at 0 adds 6.
Point FolderStripController::snapDrawn(const Strip& strip, Point want, const Rect& s) {
    const Point now = strip.panel->frame().origin;
    const Point centre = capsuleOnScreen(strip);
    const Rect d = drawnCapsule(strip, Point{centre.x + want.x - now.x, centre.y + want.y - now.y});
    const double reach = metrics().snapDistance();
    Point out = want;
    if (d.minX() - s.minX() < reach)
        out.x += s.minX() + 10 - d.minX();
    else if (s.maxX() - d.maxX() < reach)
        out.x += s.maxX() - 10 - d.maxX();
    if (d.minY() - s.minY() < reach)
        out.y += s.minY() + 10 - d.minY();
    else if (s.maxY() - d.maxY() < reach)
        out.y += s.maxY() - 10 - d.maxY();
    return out;
}

// Turns a standing strip horizontal so that the pill under the hand stays under it.
void FolderStripController::lieDown(Strip& strip, Point hand) {
    const Orientation was = strip.model->orientation.peek();
    if (!FolderStrip::isVertical(was) || !strip.panel->isVisible()) return;
    const FolderStrip::Metrics m = metrics();
    const int n = pillCount(strip);
    // Must be read before the orientation changes, because the index below counts along the
    // standing capsule.
    const Rect d = drawnCapsule(strip);
    // Never below 1, so the division below cannot be by zero.
    const double step = m.pill + m.gap <= 1 ? 1 : m.pill + m.gap;
    // Pills count from the top down: top 500, hand 400, lead 10 and step 50 give 90 / 50, so index
    // 1. A hand beyond either end takes the end pill, and an empty strip gives 0.
    const int index =
        std::clamp(static_cast<int>(std::floor((d.maxY() - hand.y - m.lead()) / step)), 0,
                   std::max(n - 1, 0));
    ui::withTransaction({std::nullopt, true},
                        [&] { strip.model->orientation = Orientation::horizontal; });
    const Size content = m.size(n, Orientation::horizontal);
    const Size window{content.width + 2 * m.headroom(), content.height + 2 * m.headroom()};
    const Point c = m.capsuleCentre(n, Orientation::horizontal);
    const double length = m.run(std::max(n, 1));
    // `c.x - length / 2` is the capsule's left end, and the rest leads to the middle of the chosen
    // pill: lead 10, step 50, index 1 and pill 40 make 80.
    const Point origin{
        std::round(hand.x - (window.width - content.width) / 2 -
                   (c.x - length / 2 + m.lead() + step * index + m.pill / 2)),
        std::round(hand.y - (window.height - content.height) / 2 - c.y)};
    placeWindow(strip, origin, window, content);
    // `grab` is the hand's offset from the window origin, so it is taken again for the new frame.
    if (strip.grab) strip.grab = Point{hand.x - origin.x, hand.y - origin.y};
    // Otherwise rawLanding would prefer the pending shape to the horizontal one just set.
    strip.pendingShape.reset();
    DebugLog::write(stripText("[STRIP] %s lies down (%s → horizontal) about pill %d",
                              strip.label().c_str(),
                              was == Orientation::verticalLeft ? "verticalLeft" : "verticalRight",
                              index));
}

// Only writes to the log and moves nothing. A strip in the hand is skipped, and up to 1 point over
// the edge is tolerated.
void FolderStripController::checkOnScreen(const Strip& strip, const Rect& screen,
                                          const std::string& why) {
    if (strip.grab) return;
    const Rect d = drawnCapsule(strip);
    const Point v = FolderStrip::nudge(d, screen);
    if (std::abs(v.x) > 1 || std::abs(v.y) > 1)
        DebugLog::write(stripText("[STRIP-VIOLATION] %s off screen by %.0f,%.0f — drawn=%s screen=%s",
                                  why.c_str(), v.x, v.y, stripRect(d).c_str(),
                                  stripRect(screen).c_str()));
}

// Shows where a dragged strip would land if let go now, and hides the ghost when that is no
// different from where it is.
void FolderStripController::updateGhost(Strip& strip) {
    StripGhost& ghost = StripGhost::shared();
    if (!strip.dragging || !strip.panel->isVisible()) return ghost.hide();
    const std::optional<Landing> g = predictedLanding(strip);
    if (!g) return ghost.hide();
    const Rect d = drawnCapsule(strip);
    const bool vertical = FolderStrip::isVertical(strip.model->orientation.peek());
    const bool away = std::hypot(g->rect.midX() - d.midX(), g->rect.midY() - d.midY()) > 2;
    // A landing in the same place is still shown if the strip would turn over there.
    if (!away && g->vertical == vertical) return ghost.hide();
    // Read before show, so the log gets one line when the ghost appears and not one for each move.
    const bool wasShowing = ghost.panel() && ghost.panel()->isVisible();
    std::vector<Rect> neighbours = claims(strip.id());
    // The latch test needs bare capsules, so the gap from claims is taken off again.
    for (Rect& r : neighbours) r = r.insetBy(10, 10);
    const bool latched =
        FolderStrip::latchedToCentreOrCorner(g->rect, screenNearest(capsuleOnScreen(strip)).visibleFrame) ||
        FolderStrip::latchedToNeighbour(g->rect, neighbours);
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    const double ratio = look.pillSize > 0 ? look.pillCornerRadius / look.pillSize : 0.22;
    const FolderStrip::Metrics m = metrics();
    ghost.show(g->rect, m.cornerRadius(m.pill * ratio), latched, *strip.panel);
    if (!wasShowing)
        DebugLog::write(stripText("[STRIPGHOST] %s promises %s", strip.label().c_str(),
                                  stripRect(g->rect).c_str()));
}

// The wait lets 0.05 s pass before `flipping` ends. No serial is needed, as a repeated call only
// sets false again.
void FolderStripController::revealGlass(Strip& strip) {
    std::weak_ptr<Strip> weak = this->strip(strip.id());
    platform::MainQueue::asyncAfter(0.05, [weak] {
        if (auto held = weak.lock())
            ui::withTransaction({std::nullopt, true}, [&] { held->model->flipping = false; });
    });
}

// Needs a host and a current event, as the drag starts from that event's location; without either,
// nothing is changed.
void FolderStripController::beginFileDrag(Strip& strip, const DirectoryStrip::Entry& entry) {
    if (!strip.host) return;
    const std::optional<platform::Event>& event = platform::Application::shared().currentEvent();
    if (!event) return;
    strip.fileDragged = true;
    StripWindowCard::hide("file drag");
    // Set before the session begins, so the path is already there when dragging starts.
    DirectoryStrips::outbound() = entry.path;
    const std::vector<platform::Screen> screens = platform::Screen::screens();
    // Turns y over against the first screen's top: with a top of 900, an event at 200 becomes 700.
    const double top = screens.empty() ? 0 : screens.front().frame.maxY();
    platform::DraggingSessions::shared().begin(DirectoryDragSource::shared(), {entry.path},
                                               {event->location.x, top - event->location.y});
    DebugLog::write("[DIRSTRIP] file drag out (" + std::string(DirectoryStrip::toString(entry.kind)) +
                    ")");
}

}  // namespace kestramond
