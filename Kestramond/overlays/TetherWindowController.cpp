/*
 * Simulates a rope trailing between an armed pill and the pointer, and paints it with the pill and
 * a pointer blob on an overlay panel. While the display link runs, a tick has advance read the
 * model, step the rope state and return a Frame, which goes into lastFrame_ for the canvas closure
 * to paint. The link pauses when the panel is hidden or nothing is selected; a selection change or
 * a show wakes it. The panel must exist before install, and install must precede startFrames,
 * which makes the link from the hosting view.
 */
#include "Kestramond/overlays/TetherWindowController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using platform::drawing::Color;
using platform::drawing::Path;

namespace {

constexpr int kTetherLast = TetherRopeState::kNodes - 1;  // 39
constexpr double kTetherBlur = 7;

double tetherLength(Point p) { return std::hypot(p.x, p.y); }
Point tetherMinus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point tetherPlus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point tetherTimes(Point a, double k) { return {a.x * k, a.y * k}; }

}  // namespace

// ---- The rope ----

void TetherView::stepRope(TetherRopeState& rope, int sel, Point a, Point e, Point b,
                          std::optional<Point> hub, double pill, double dt) {
    // 1. Reset.
    if (static_cast<int>(rope.nodes.size()) != TetherRopeState::kNodes || rope.forSelection != sel) {
        // Zeroing the head makes step 3 fall back to the straight line from a to b, and dropping
        // prevB keeps the jump from the last selection's pointer from being taken for motion.
        rope.forSelection = sel;
        rope.tintDirX = e.x;
        rope.tintDirY = e.y;
        rope.nodes.resize(TetherRopeState::kNodes);
        for (int i = 0; i < TetherRopeState::kNodes; ++i)
            rope.nodes[static_cast<std::size_t>(i)] =
                tetherPlus(a, tetherTimes(tetherMinus(b, a), static_cast<double>(i) / kTetherLast));
        rope.headX = rope.headY = 0;
        rope.prevB.reset();
    }
    std::vector<Point>& n = rope.nodes;
    // 2.
    n[0] = a;
    // The relaxation below moves only nodes 1 to 37, so the two ends and the node behind the
    // pointer act as fixed supports.
    n[kTetherLast] = b;
    // 3. The head's direction.
    if (rope.prevB) {
        const Point t = tetherMinus(b, *rope.prevB);
        const double len = tetherLength(t);
        // Moves of 1.5 points or less leave the heading alone, so jitter can't spin the head. At
        // 1/60 s a larger one turns it 18/60 = 0.3 of the way.
        if (len > 1.5) {
            const double f = std::min(18 * dt, 1.0);
            double hx = rope.headX + (t.x / len - rope.headX) * f;
            double hy = rope.headY + (t.y / len - rope.headY) * f;
            const double hl = std::max(std::hypot(hx, hy), 0.001);
            rope.headX = hx / hl;
            rope.headY = hy / hl;
        }
    }
    rope.prevB = b;
    if (rope.headX == 0 && rope.headY == 0) {
        const Point d = tetherMinus(b, a);
        const double len = std::max(tetherLength(d), 1.0);
        rope.headX = d.x / len;
        rope.headY = d.y / len;
    }
    const Point head{rope.headX, rope.headY};
    // 4.
    n[kTetherLast - 1] = tetherMinus(b, tetherTimes(head, 16));
    // 5. The stiff root.
    const Point ab = tetherMinus(b, a);
    // The further the pointer lies from e, the direction in which the rope leaves the pill, the
    // longer the stiff part: 5 with the pointer straight ahead, 9 at a right angle, 13 straight
    // behind.
    const double cosTheta = (e.x * ab.x + e.y * ab.y) / std::max(tetherLength(ab), 1.0);
    const int stiff = 5 + static_cast<int>(4 * (1 - cosTheta));
    // 6. Relaxation in place.
    for (int pass = 0; pass < 4; ++pass) {
        // Drawing each node to the midpoint of its neighbours takes out kinks. Node j + 1 reads
        // node j after its move, so a correction travels down the rope within one pass.
        for (int j = 0; j <= kTetherLast - 3; ++j) {
            const std::size_t at = static_cast<std::size_t>(j);
            const Point mid{(n[at].x + n[at + 2].x) / 2, (n[at].y + n[at + 2].y) / 2};
            Point target = mid;
            if (j + 1 < stiff) {
                // The pull toward e is 0.55 at node 1 and fades by the square: with stiff at 9,
                // node 8 gets about 0.03. reach keeps the node's present distance, so the pull
                // bends without stretching.
                const double w = 0.55 * std::pow(1 - static_cast<double>(j) / stiff, 2);
                const double reach = std::max(tetherLength(tetherMinus(n[at + 1], n[at])), 0.001);
                const Point straight = tetherPlus(n[at], tetherTimes(e, reach));
                target = tetherPlus(tetherTimes(mid, 1 - w), tetherTimes(straight, w));
            }
            // The rate falls toward the pointer, so that part lags more: at 1/60 s node 1 would
            // get 0.66 and is cut to 0.5, while node 37 gets 0.2. The cap stops a long frame from
            // overshooting.
            const double k = std::min(
                dt * (30 * std::pow(1 - static_cast<double>(j + 1) / kTetherLast, 3) + 12), 0.5);
            n[at + 1] = tetherPlus(n[at + 1], tetherTimes(tetherMinus(target, n[at + 1]), k));
        }
    }
    // 7. Even spacing over max(L, 1).
    std::array<double, TetherRopeState::kNodes> cumulative{};
    for (int i = 1; i < TetherRopeState::kNodes; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        cumulative[at] = cumulative[at - 1] + tetherLength(tetherMinus(n[at], n[at - 1]));
    }
    const double total = std::max(cumulative.back(), 1.0);
    std::array<Point, TetherRopeState::kNodes> spaced;
    spaced.front() = n.front();
    spaced.back() = n.back();
    std::size_t seg = 1;
    for (int k = 1; k < kTetherLast; ++k) {
        const double want = total * k / kTetherLast;
        while (seg < n.size() - 1 && cumulative[seg] < want) ++seg;
        const double segLen = std::max(cumulative[seg] - cumulative[seg - 1], 0.001);
        // The clamp matters when the rope is shorter than 1 point: total is then floored, want can
        // pass the real end, and the node stays on the last one.
        const double f = std::clamp((want - cumulative[seg - 1]) / segLen, 0.0, 1.0);
        spaced[static_cast<std::size_t>(k)] =
            tetherPlus(n[seg - 1], tetherTimes(tetherMinus(n[seg], n[seg - 1]), f));
    }
    // Built in a separate array because the loop still reads the old nodes. The spacing has also
    // slid node 38, so it is put back behind the pointer next.
    std::copy(spaced.begin(), spaced.end(), n.begin());
    // 8.
    n[kTetherLast - 1] = tetherMinus(b, tetherTimes(head, 16));
    // 9. Clear of the hub.
    if (hub) {
        // rho is the radius kept free around the hub. With the anchor 100 points away and a pill
        // of 40 it is 114; a node at 64 is 50 short and at 1/60 s moves out by 0.2 of that, 10
        // points.
        const double rho = 0.35 * pill + tetherLength(tetherMinus(a, *hub));
        const double g = std::min(12 * dt, 1.0);
        for (int i = 1; i < kTetherLast; ++i) {
            Point& node = n[static_cast<std::size_t>(i)];
            const Point away = tetherMinus(node, *hub);
            double d = tetherLength(away);
            if (rho > 1 && d <= 1) d = 1;
            if (rho > d) node = tetherPlus(node, tetherTimes(away, g * (rho - d) / d));
        }
    }
}

Path TetherView::ribbon(std::span<const Point> pts, double pill, bool rootFlare,
                        std::optional<double> tailOnly) {
    const std::size_t n = pts.size();
    if (n <= 2) return {};
    std::vector<double> s(n, 0);
    for (std::size_t i = 1; i < n; ++i) s[i] = s[i - 1] + tetherLength(tetherMinus(pts[i], pts[i - 1]));
    const double total = std::max(s[n - 1], 1.0);
    std::vector<Point> left, right;
    for (std::size_t i = 0; i < n; ++i) {
        // Lengths and tangents come from the whole line, so the tail keeps the widths and normals
        // it has in the full ribbon.
        if (tailOnly && s[i] < total - *tailOnly) continue;
        const Point t = i == 0 ? tetherMinus(pts[1], pts[0])
                        : i + 1 < n ? tetherMinus(pts[i + 1], pts[i - 1])
                                    : tetherMinus(pts[n - 1], pts[n - 2]);
        const double len = std::max(tetherLength(t), 0.001);
        const Point normal{-t.y / len, t.x / len};
        double half = 0.17 * pill;
        // The flare starts at 0.32 of a pill and is gone after 0.7 of one. For a pill of 40 the
        // half width shrinks from 12.8 to 6.8 over the first 28 points.
        if (rootFlare && s[i] < 0.7 * pill)
            half = 0.17 * pill + (0.32 * pill - 0.17 * pill) * std::pow(1 - s[i] / (0.7 * pill), 2);
        if (s[i] / total > 0.82) {
            // The last 18 percent widens again to meet the pointer's blob. Squaring u gives a
            // gentle start: at 91 percent of the length u is 0.5, so a quarter of the widening is
            // done.
            const double u = (s[i] / total - 0.82) / 0.18;
            half += u * u * (0.32 * pill - half);
        }
        left.push_back(tetherPlus(pts[i], tetherTimes(normal, half)));
        right.push_back(tetherMinus(pts[i], tetherTimes(normal, half)));
    }
    if (left.size() < 3) return {};
    Path path;
    path.moveTo(left.front());
    auto smoothEdge = [&path](const std::vector<Point>& edge) {
        if (edge.size() < 3) {
            for (const Point& p : edge) path.lineTo(p);
            return;
        }
        for (std::size_t i = 1; i + 1 < edge.size(); ++i)
            path.quadTo(edge[i], {(edge[i].x + edge[i + 1].x) / 2, (edge[i].y + edge[i + 1].y) / 2});
        path.lineTo(edge.back());
    };
    smoothEdge(left);
    std::reverse(right.begin(), right.end());
    smoothEdge(right);
    path.close();
    return path;
}

// ---- A frame ----

Color TetherView::tint(bool cancel) {
    return cancel ? Color::rgb(1.0, 0.23, 0.19) : Color::rgb(0.196, 0.843, 0.294);
}

std::optional<TetherView::Frame> TetherView::advance(double now) const {
    if (!model || !rope) return std::nullopt;
    // 1.
    if (ConfigManager::shared().config().researchReselection) return std::nullopt;
    const std::optional<int> sel = model->stickySelection.peek();
    const std::optional<Point> pillScreen = model->stickyPillScreen.peek();
    const std::optional<Point> cursorScreen = model->stickyCursorScreen.peek();
    if (!sel || !pillScreen || !cursorScreen) return std::nullopt;
    // 2.
    const auto toView = [this](Point g) { return Point{g.x - screenFrame.minX(), screenFrame.maxY() - g.y}; };
    // Screen y goes up and view y goes down, so toView measures from the frame's top: with the top
    // at 900, 850 becomes 50.
    const Point p = toView(*pillScreen);
    const Point u = toView(*cursorScreen);
    std::optional<Point> h;
    if (const auto hubScreen = model->stickyHubScreen.peek()) h = toView(*hubScreen);
    const AppearanceConfig& look = model->appearance.peek();
    const double pill = look.pillSize;
    // 3, 4.
    Point d = h ? tetherMinus(p, *h) : tetherMinus(u, p);
    // The rope leaves away from the hub, or toward the pointer without one. Coincident points give
    // a zero direction, not a division by zero.
    d = tetherTimes(d, 1 / std::max(tetherLength(d), 1.0));
    const Point anchor = tetherPlus(p, tetherTimes(d, pill / 2 + 16));
    // 5, 6.
    const double dt = std::clamp(now - rope->lastTime, 0.0, 0.05);
    rope->lastTime = now;
    stepRope(*rope, *sel, anchor, d, u, h, pill, dt);
    // 7.
    Frame f;
    f.pill = p;
    f.pointer = u;
    f.pillSize = pill;
    f.cornerRadius = look.pillCornerRadius;
    f.cancel = model->stickyIsCancel.peek();
    f.rope = {p, {(p.x + anchor.x) / 2, (p.y + anchor.y) / 2}};
    f.rope.insert(f.rope.end(), rope->nodes.begin(), rope->nodes.end());
    // 10.
    const double reach = tetherLength(tetherMinus(u, p));
    // The tint grows with the distance, within 0.62 and 1.6 pills: for a pill of 40, a pointer 200
    // points away gets 56 and one 20 away gets 24.8.
    f.tintLength = std::max(0.62 * pill, std::min(0.28 * std::max(reach, 1.0), 1.6 * pill));
    // 11.
    Point v = tetherMinus(u, p);
    double r = reach;
    if (f.rope.size() >= 2 && pill > 0) {
        // Walks back over half a pill of rope and aims from there, so the direction follows the
        // bend at the pointer and not the straight line from the pill.
        double walked = 0;
        std::size_t i = f.rope.size() - 1;
        while (i > 0 && walked < pill / 2) {
            walked += tetherLength(tetherMinus(f.rope[i], f.rope[i - 1]));
            --i;
        }
        v = tetherMinus(u, f.rope[i]);
        r = tetherLength(v);
    }
    // 12.
    if (rope->tintDirX == 0 && rope->tintDirY == 0) {
        rope->tintDirX = d.x;
        rope->tintDirY = d.y;
    }
    // Too close for a steady direction (3.2 points or less for a pill of 40), the old one is kept.
    // The 0.6 and 0.4 shares apply per frame, whatever dt is.
    if (r > std::max(3.0, 0.08 * pill)) {
        const double mx = 0.6 * v.x / r + 0.4 * rope->tintDirX;
        const double my = 0.6 * v.y / r + 0.4 * rope->tintDirY;
        const double len = std::max(std::hypot(mx, my), 0.001);
        rope->tintDirX = mx / len;
        rope->tintDirY = my / len;
    }
    f.tintDir = {rope->tintDirX, rope->tintDirY};
    return f;
}

void TetherView::draw(platform::drawing::GraphicsContext& g, const Frame& f, platform::Size size) {
    using platform::drawing::LayerFilters;
    const double p = f.pillSize;
    const Path body = ribbon(f.rope, p, true, std::nullopt);
    const Path blob = Path::ellipse(platform::Rect(f.pointer.x - p / 2, f.pointer.y - p / 2, p, p));
    // 8. The black body: blurred, then thresholded.
    LayerFilters black;
    // Blur leaves a soft fringe around each shape. Where two fringes overlap, their alpha can pass
    // 0.5 and turn solid, which bridges the gap.
    black.threshold = LayerFilters::AlphaThreshold{0.5, 1, Color::black};
    black.blurRadius = kTetherBlur;
    g.beginFilterLayer(black);
    g.fill(Path::roundedRect(platform::Rect(f.pill.x - p / 2, f.pill.y - p / 2, p, p), f.cornerRadius),
           Color::black);
    g.fill(body, Color::black);
    g.fill(blob, Color::black);
    g.endFilterLayer();
    // 13. The tint at the pointer's end.
    LayerFilters tinted;
    tinted.threshold = LayerFilters::AlphaThreshold{0.5, 1, tint(f.cancel)};
    tinted.blurRadius = kTetherBlur;
    g.beginFilterLayer(tinted);
    g.fill(ribbon(f.rope, p, true, f.tintLength + p / 2), Color::black);
    g.fill(blob, Color::black);
    // 14. Shaded to black along the rope, over the tint only.
    g.setBlendMode(platform::drawing::BlendMode::sourceAtop);
    const Point from = tetherPlus(f.pointer, tetherTimes(f.tintDir, p / 2));
    const Point to = tetherMinus(f.pointer, tetherTimes(f.tintDir, f.tintLength));
    // A stepped linear gradient: clear to 0.35 of the way, then darkening to opaque black.
    const int steps = 24;
    const Point axis = tetherMinus(to, from);
    const double axisLen = std::max(tetherLength(axis), 0.001);
    const Point dir = tetherTimes(axis, 1 / axisLen);
    const Point across{-dir.y, dir.x};
    const double far = std::hypot(size.width, size.height);
    for (int i = 0; i < steps; ++i) {
        const double a = static_cast<double>(i) / steps, b = static_cast<double>(i + 1) / steps;
        const double mid = (a + b) / 2;
        // Taken at the band's middle: band 7 of 0 to 23 lies at 0.31 and is skipped as clear, band
        // 16 at 0.69 gets 0.52.
        const double alpha = mid <= 0.35 ? 0 : (mid - 0.35) / 0.65;
        if (alpha <= 0) continue;
        // The last band runs on to far, so the part beyond the gradient's end is covered too.
        const double s0 = a * axisLen, s1 = i + 1 == steps ? far : b * axisLen;
        Path band;
        band.moveTo(tetherPlus(tetherPlus(from, tetherTimes(dir, s0)), tetherTimes(across, far)));
        band.lineTo(tetherPlus(tetherPlus(from, tetherTimes(dir, s1)), tetherTimes(across, far)));
        band.lineTo(tetherMinus(tetherPlus(from, tetherTimes(dir, s1)), tetherTimes(across, far)));
        band.lineTo(tetherMinus(tetherPlus(from, tetherTimes(dir, s0)), tetherTimes(across, far)));
        band.close();
        g.fill(band, Color::black.opacity(alpha));
    }
    g.setBlendMode(platform::drawing::BlendMode::normal);
    g.endFilterLayer();
}

// ---- The panel ----

TetherWindowController::~TetherWindowController() {
    // The callbacks hold a bare this. Invalidating the link stops the ticks, and alive_, declared
    // last and so destroyed first, has expired before the other members go.
    if (link_) link_->invalidate();
    if (panel_) panel_->orderOut();
}

void TetherWindowController::install(KestramondModel& model, const platform::Rect& frame) {
    view_ = TetherView{&model, frame, std::make_shared<TetherRopeState>()};
    std::weak_ptr<int> alive = alive_;
    armedWatch_ = model.stickySelection.subscribe([this, alive] {
        if (!alive.expired() && link_) link_->setPaused(false);
    });
    *lastFrame_ = std::nullopt;
    // The closure shares ownership of the frame and captures no this, so it stays valid if the
    // view outlives the controller.
    auto frameNow = lastFrame_;
    auto view = ui::Canvas([frameNow](platform::drawing::GraphicsContext& g, platform::Size size) {
                    if (*frameNow) TetherView::draw(g, **frameNow, size);
                })
                    .allowsHitTesting(false)
                    .tag("TetherView");
    if (!hosting_ || panel_->contentView() != hosting_.get()) {
        hosting_ = std::make_shared<ui::HostingView>(view);
        hosting_->setFrame(platform::Rect({0, 0}, frame.size));
        panel_->setContentView(hosting_);
    } else {
        hosting_->setFrame(platform::Rect({0, 0}, frame.size));
        hosting_->setRootView(view);
    }
}

void TetherWindowController::show(KestramondModel& model, const platform::Screen& screen) {
    if (!panel_) panel_ = std::make_shared<OverlayPanel>(screen.frame.size, kLevel);
    if (panel_->frame() != screen.frame) panel_->setFrame(screen.frame, false);
    install(model, screen.frame);
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
    startFrames();
}

void TetherWindowController::startFrames() {
    if (link_) {
        link_->setPaused(false);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    link_ = platform::DisplayLink::make(*hosting_, [this, alive](platform::DisplayLink& link) {
        if (alive.expired()) return;
        // Paused while hidden or while nothing is armed: arming a pill or showing wakes it.
        if (!panel_ || !panel_->isVisible() || !view_.model ||
            !view_.model->stickySelection.peek()) {
            // Asks for one empty redraw before pausing, so that no stale rope is left for the next
            // show.
            if (*lastFrame_) {
                *lastFrame_ = std::nullopt;
                hosting_->setNeedsUpdate();
            }
            link.setPaused(true);
            return;
        }
        *lastFrame_ = view_.advance(platform::Clock::shared().now().referenceSeconds());
        hosting_->setNeedsUpdate();
    });
    link_->addToMainRunLoop();
}

void TetherWindowController::prewarm(KestramondModel& model) {
    if (panel_) return;
    std::optional<platform::Screen> screen = platform::Screen::main();
    if (!screen) {
        const auto all = platform::Screen::screens();
        if (all.empty()) return;
        screen = all.front();
    }
    show(model, *screen);
    panel_->setAlphaValue(0);
    hosting_->updateNow();
    (void)hosting_->render();
    std::weak_ptr<int> alive = alive_;
    // Hidden on a later turn of the main queue; alpha returns to 1 only once the panel is out, so
    // the warm-up does not flash up.
    platform::MainQueue::async([this, alive] {
        if (alive.expired() || !panel_) return;
        panel_->orderOut();
        panel_->setAlphaValue(1);
        DebugLog::write("[TETHER] prewarmed (panel + host rendered once, parked out)");
    });
}

void TetherWindowController::orderOut() {
    if (!panel_ || !panel_->isVisible()) return;
    // The link is left running: its next tick finds the panel hidden and pauses itself.
    panel_->orderOut();
    *lastFrame_ = std::nullopt;
}

}  // namespace kestramond
