/*
 * Keeps one screen-sized overlay panel for the pointer trail and turns the store's samples into
 * filled shapes on it. show() makes the panel on first use, rebuilds the hosted canvas when the
 * screen frame differs and raises the alpha to 1. prewarmComposite() runs the same path ahead of
 * need, then drops the alpha, so the panel stays ordered in but does not count as showing. The
 * canvas reads the store through a raw pointer at each draw, so the store must outlive the panel's
 * content. ribbon() turns samples into a centre line, smooths it, then widens it into overlapping
 * pieces.
 */
#include "Kestramond/overlays/TrailWindowController.h"

#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/overlays/TrailStore.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/overlays/TrailGeometry.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using platform::drawing::Path;

TrailWindowController::~TrailWindowController() {
    if (panel_) panel_->orderOut();
}

// A parked panel is still ordered in, so visibility alone proves nothing; the alpha must also be
// above the park level.
bool TrailWindowController::isShowing() const {
    return panel_ && panel_->isVisible() && panel_->alphaValue() > kParkedAlpha;
}

void TrailWindowController::show(const platform::Screen& screen, TrailStore& store) {
    if (panel_) {
        char line[80];
        std::snprintf(line, sizeof line, "[TRAILVIS] show: ordered=%s alpha=%.2f",
                      panel_->isVisible() ? "yes" : "NO", panel_->alphaValue());
        DebugLog::write(std::string(line));
    } else {
        // At zero size the panel differs from any real screen frame, so the first show counts as
        // fresh and sizes it below.
        panel_ = std::make_shared<OverlayPanel>(platform::Size{0, 0}, kLevel);
        panel_->setAppearance(platform::drawing::Appearance::darkAqua());
    }
    // Worked out before setFrame, which would make the two frames equal and hide the change from
    // the content rebuild.
    const bool fresh = !panel_->contentView() || panel_->frame() != screen.frame;
    const bool alreadyUp = panel_->isVisible() && panel_->alphaValue() > kParkedAlpha && !fresh;
    if (panel_->frame() != screen.frame) panel_->setFrame(screen.frame, false);
    if (fresh) {
        // The layer holds its own copy of the screen frame for converting samples to view points,
        // so another screen needs a new host.
        auto host = std::make_shared<ui::HostingView>(TrailScreenLayer{&store, screen.frame});
        host->setFrame(platform::Rect({0, 0}, screen.frame.size));
        panel_->setContentView(host);
    }
    // Coming back from parked or ordered out, the content is updated before the alpha rises, so
    // that an old drawing is not the first thing seen.
    if (!(panel_->isVisible() && panel_->alphaValue() > kParkedAlpha)) {
        if (auto* host = dynamic_cast<ui::HostingView*>(panel_->contentView())) host->updateNow();
    }
    // A panel already up on the same frame skips the ordering and pinning; one whose frame changed
    // goes through both again.
    if (!alreadyUp) {
        panel_->orderFrontRegardless();
        StationarySpace::pin(panel_.get());
    }
    panel_->setAlphaValue(1);
}

void TrailWindowController::prewarmComposite(const platform::Screen& screen, TrailStore& store) {
    DebugLog::write(std::string("[TRAILGHOST] enter — panel exists=") + (panel_ ? "true" : "false"));
    // An existing panel may be showing a trail, and parking it here would hide that trail.
    if (panel_) return;
    show(screen, store);
    if (!panel_) {
        DebugLog::write("[TRAILGHOST] show produced NO panel");
        return;
    }
    // Not zero, so the panel still takes part in compositing, yet under kParkedAlpha, so
    // isShowing() is false during the wait.
    panel_->setAlphaValue(0.01);
    // The token expires with this controller. The raw store pointer is used only after that check,
    // which also covers it when the store is the one that holds this controller as a member.
    std::weak_ptr<int> alive = alive_;
    TrailStore* owner = &store;
    platform::MainQueue::asyncAfter(0.25, [this, alive, owner] {
        if (alive.expired()) return;
        // A session that opened during the quarter second may have raised the alpha to 1 through
        // show(); parking now would blank its trail.
        if (owner->menuVisible) {
            DebugLog::write("[TRAILGHOST] put-away yielded — session already open");
            return;
        }
        panel_->setAlphaValue(0);
        DebugLog::write("[OPEN] trail composited ON-SCREEN — parked at alpha 0");
    });
}

void TrailWindowController::orderOut() {
    if (panel_) panel_->orderOut();
}

// ---- The canvas ----

platform::drawing::Color TrailScreenLayer::color() {
    // Read from the settings at each draw, so a new colour or opacity needs no new panel content.
    const RadialConfig& config = ConfigManager::shared().config();
    const platform::drawing::Color base = config.trailColor.empty()
                                              ? platform::drawing::Color::white(1)
                                              : colorFromHex(config.trailColor);
    return base.opacity(config.trailOpacity);
}

ui::View TrailScreenLayer::body(ui::Context& ctx) const {
    if (store) ctx.observe(*store);
    const TrailStore* source = store;
    const platform::Rect frame = screenFrame;
    // The closure keeps the pointer and not the samples, so each draw uses the buffer, settings
    // and clock of that moment; the same samples give an older trail on a later draw.
    return ui::Canvas([source, frame](platform::drawing::GraphicsContext& g, platform::Size) {
               if (!source) return;
               const auto& samples = source->buffer().points;
               if (!samples.empty()) Probes::trailMark(2, samples.back().point);
               const RadialConfig& config = ConfigManager::shared().config();
               const Look look{config.trailWidth, config.trailLifetime, config.trailStreamline};
               const double now = platform::Clock::shared().now().secondsSince1970;
               const std::vector<Path> paths = ribbon(samples, now, look, frame);
               if (paths.empty()) return;
               const platform::drawing::Color tint = color();
               // The pieces overlap one another. Lighten is set inside the layer so that it
               // governs how they combine among themselves, and the finished layer then goes onto
               // the panel as one picture.
               g.beginTransparencyLayer();
               g.setBlendMode(platform::drawing::BlendMode::lighten);
               for (const Path& p : paths) g.fill(p, tint);
               g.setBlendMode(platform::drawing::BlendMode::normal);
               g.endTransparencyLayer();
           })
        .allowsHitTesting(false)
        .tag("TrailScreenLayer");
}

// Builds both half discs that start at `from` and keeps the one whose bounds centre lies nearer to
// `toward`, so the result does not hang on which way clockwise turns in a y-down view. With centre
// (0,0), from (0,1) and toward (1,0), the bounds centres are (0.5,0) and (-0.5,0), at distances
// 0.5 and 1.5; the first wins.
Path TrailScreenLayer::cap(Point center, Point from, Point toward) {
    const double radius = std::hypot(from.x - center.x, from.y - center.y);
    const double start = std::atan2(from.y - center.y, from.x - center.x);
    auto half = [&](bool clockwise) {
        Path p;
        p.moveTo(from);
        p.addArc(center, radius, start, start + M_PI, clockwise);
        p.close();
        return p;
    };
    const Path counter = half(false);
    const Path clockwise = half(true);
    auto reach = [&](const Path& p) {
        const Point c = p.bounds().center();
        return std::hypot(c.x - toward.x, c.y - toward.y);
    };
    return reach(counter) < reach(clockwise) ? counter : clockwise;
}

std::vector<Path> TrailScreenLayer::ribbon(std::span<const TrailSample> samples, double now,
                                           const Look& look, const platform::Rect& screenFrame) {
    if (samples.size() < 2) return {};
    // A lifetime of zero or less falls back to the default that Look declares.
    const double lifetime = look.lifetime > 0 ? look.lifetime : 0.55;
    const double headWidth = look.headWidth;
    // 3. The centre line in view points, dropping points within 0.25 pt of the last kept.
    std::vector<Point> pts;
    pts.reserve(samples.size() + 1);
    for (const Point& g : TrailGeometry::drawnPath(samples, lifetime, now)) {
        // Samples have y up in global points, the view has y down from the screen's top left. On a
        // screen with minX 1440 and maxY 900, (1500, 880) becomes (60, 20).
        const Point v{g.x - screenFrame.minX(), screenFrame.maxY() - g.y};
        if (!pts.empty() && std::hypot(v.x - pts.back().x, v.y - pts.back().y) < 0.25) continue;
        pts.push_back(v);
    }
    if (pts.size() < 2) return {};
    // 4.
    const double headAge = now - samples.back().t;
    // 5. Thinning to 3 pt.
    if (pts.size() > 2) {
        std::vector<Point> thin{pts.front()};
        for (std::size_t i = 1; i < pts.size(); ++i)
            if (std::hypot(pts[i].x - thin.back().x, pts[i].y - thin.back().y) >= 3)
                thin.push_back(pts[i]);
        // The newest point stays even when it is nearer than 3 pt, so the ribbon still reaches the
        // head. Points at x = 0, 2, 4, 5 thin to 0, 4, 5.
        if (!(thin.back() == pts.back())) thin.push_back(pts.back());
        pts = std::move(thin);
    }
    // 6. Streamlining.
    if (pts.size() > 2) {
        std::vector<Point> ema{pts.front()};
        for (std::size_t i = 1; i < pts.size(); ++i) {
            const Point prev = ema.back();
            ema.push_back({prev.x + 0.45 * (pts[i].x - prev.x), prev.y + 0.45 * (pts[i].y - prev.y)});
        }
        // The running average lags behind its input, so the head is moved halfway back to the true
        // last point. For x = 0, 10, 20 the average is 0, 4.5, 11.475 and the head ends at
        // 15.7375.
        ema.back() = {(ema.back().x + pts.back().x) / 2, (ema.back().y + pts.back().y) / 2};
        pts = std::move(ema);
    }
    // 7. Box smoothing.
    if (pts.size() >= 4) {
        // Points taken on each side: streamline 0.35 gives 2.1, rounded to 2, so up to five points
        // are averaged. A negative setting gives 0, which changes nothing.
        const long k = std::max(std::lround(look.streamline * 6), 0L);
        std::vector<Point> box(pts);
        const long last = static_cast<long>(pts.size()) - 1;
        // The two end points keep their places, and near them the window is cut short. Sums read
        // pts and write box, so a smoothed point never feeds into the next one.
        for (long i = 1; i < last; ++i) {
            const long lo = std::max(i - k, 0L);
            const long hi = std::min(i + k, last);
            double sx = 0, sy = 0;
            for (long j = lo; j <= hi; ++j) {
                sx += pts[static_cast<std::size_t>(j)].x;
                sy += pts[static_cast<std::size_t>(j)].y;
            }
            const double n = static_cast<double>(hi - lo + 1);
            box[static_cast<std::size_t>(i)] = {sx / n, sy / n};
        }
        pts = std::move(box);
    }
    // 8.
    pts = TrailGeometry::smoothAlongArc(pts, 3, TrailGeometry::smoothingRadius);
    const std::size_t n = pts.size();
    // The count may have changed in the smoothing, and the caps below index n - 2.
    if (n < 2) return {};
    // 9.
    std::vector<double> arc(n, 0);
    for (std::size_t i = 1; i < n; ++i)
        arc[i] = arc[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    // The floor keeps the division in the taper defined when the points all but coincide.
    const double total = arc.back() <= 0.001 ? 0.001 : arc.back();
    // 10, 11, 12.
    const double scale = TrailGeometry::bodyScale(total, headAge, lifetime);
    std::vector<Point> left(n), right(n);
    std::vector<double> half(n);
    Point normal{0, 1};
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = i == 0 ? pts[0] : pts[i - 1];
        const Point b = i + 1 < n ? pts[i + 1] : pts[i];
        const Point t{b.x - a.x, b.y - a.y};
        const double len = std::hypot(t.x, t.y);
        // Where the neighbours coincide there is no direction, so the previous point's normal is
        // kept; the first point would use (0, 1).
        if (len >= 0.001) normal = {-t.y / len, t.x / len};
        // The half width grows with arc length from 0.6 to 1.0 of headWidth. With headWidth 12 and
        // scale 1 it is 7.2 at the tail, 9.6 midway and 12 at the head.
        half[i] = scale * (0.6 * headWidth + 0.4 * headWidth * arc[i] / total);
        left[i] = {pts[i].x + normal.x * half[i], pts[i].y + normal.y * half[i]};
        right[i] = {pts[i].x - normal.x * half[i], pts[i].y - normal.y * half[i]};
    }
    // 13.
    std::vector<Path> paths;
    // Room for n - 1 quads, at most n discs and 2 caps.
    paths.reserve(2 * n + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Path quad;
        quad.moveTo(left[i]);
        quad.lineTo(left[i + 1]);
        quad.lineTo(right[i + 1]);
        quad.lineTo(right[i]);
        quad.close();
        paths.push_back(std::move(quad));
    }
    // At a sharp turn the edge shared by two quads pinches the band; a disc keeps the full half
    // width around the point.
    for (std::size_t i = 0; i < n; ++i)
        if (half[i] > 0.25)
            paths.push_back(Path::ellipse(platform::Rect(pts[i].x - half[i], pts[i].y - half[i],
                                                         2 * half[i], 2 * half[i])));
    // Each cap aims at the neighbour mirrored through the end point, so it bulges away from the
    // body: a head at (10,0) after (7,0) aims at (13,0).
    const Point head = pts[n - 1], beforeHead = pts[n - 2];
    paths.push_back(cap(head, left[n - 1],
                        {head.x + (head.x - beforeHead.x), head.y + (head.y - beforeHead.y)}));
    const Point tail = pts[0], afterTail = pts[1];
    paths.push_back(cap(tail, left[0],
                        {tail.x - (afterTail.x - tail.x), tail.y - (afterTail.y - tail.y)}));
    return paths;
}

}  // namespace kestramond
