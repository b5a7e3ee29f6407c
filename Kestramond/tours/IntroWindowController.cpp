/*
 * Plays a short logo animation in a borderless window and then runs a callback. `play` opens the
 * window and schedules the exit; the view, redrawn by a timeline, turns clock time into a picture
 * time and `draw` paints the picture for it. The two meet in `IntroExit`: once the controller sets
 * `startedAt` there, the view runs the same picture backwards. With reduced motion the finished
 * picture stands still and the window fades out instead.
 */
#include "Kestramond/tours/IntroWindowController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/feel/NavThud.h"
#include "Kestramond/view/KestramondMark.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingController.h"
#include "Platform/ui/TimelineView.h"

namespace kestramond {

namespace drawing = platform::drawing;
namespace ui = platform::ui;

namespace {

constexpr double kIntroCard = 218;
// Maps 824 design units to 196.2, which is 90 % of the card's 218. The line, 84 design units wide,
// comes out at about 20.
constexpr double kIntroScale = 196.2 / 824;
constexpr double kIntroLine = 84 * kIntroScale;
// Seconds from `play` to the rewind. The tracing ends at 0.3 + 0.95 = 1.25, so the finished mark
// stands for 0.7 before it.
constexpr double kIntroRewindAt = 1.95;
constexpr double kIntroCloseAfter = 0.75;
constexpr double kIntroStillHold = 1.0;
constexpr double kIntroStillFade = 0.2;

// The gradient `gradient` painted inside the stroke of `path`.
void introStroke(drawing::GraphicsContext& g, const drawing::Path& path, double width,
                 drawing::LineCap cap, drawing::LineJoin join, const drawing::Gradient& gradient,
                 platform::Point from, platform::Point to) {
    g.save();
    g.clip(path.strokedPath(width, cap, join));
    g.drawLinearGradient(gradient, from, to, drawing::GradientExtent::extendBoth);
    g.restore();
}

}  // namespace

IntroExit& IntroExit::shared() {
    static IntroExit* instance = [] {
        auto* made = new IntroExit;  // kept for the life of the process
        platform::ResetHooks::add("IntroExit", [made] { made->startedAt.reset(); });
        return made;
    }();
    return *instance;
}

// An exit overrides both the running time and reduced motion. The time falls from `kHold` to 0,
// slowly at first: halfway through the rewind `e` is 0.5 and the time is still 0.75 of `kHold`.
double IntroView::pictureTime(double sinceStart, std::optional<double> sinceExit,
                              bool reduceMotion) {
    double t = reduceMotion ? kHold : sinceStart;
    if (sinceExit) {
        const double e = std::clamp(*sinceExit / kRewind, 0.0, 1.0);
        t = kHold * (1 - e * e);
    }
    return t;
}

// The card grows past its size and settles within 0.3 s: the side is 0 at the start, about 237 at
// 0.15 and 218 from 0.3 on.
double IntroView::cardSide(double t) {
    const double x = std::clamp(t / 0.3, 0.0, 1.0) - 1;
    return kIntroCard * (1 + 2.70158 * x * x * x + 1.70158 * x * x);
}

// Starts when the card has settled and eases at both ends: 0 up to 0.3, 0.5 at 0.775 and 1 from
// 1.25 on.
double IntroView::traced(double t) {
    const double p = std::clamp((t - 0.3) / 0.95, 0.0, 1.0);
    return p * p * (3 - 2 * p);
}

void IntroView::draw(drawing::GraphicsContext& g, double t) {
    const platform::Point c{kSide / 2, kSide / 2};
    const double side = cardSide(t);
    // At the start and at the end of the rewind the card has no size worth drawing.
    if (side <= 1) return;
    const platform::Rect card{c.x - side / 2, c.y - side / 2, side, side};
    g.save();
    // The corner radius grows with the card, reaching about 49 at full size.
    g.clip(drawing::Path::roundedRect(card, side * 186 / 824, drawing::Corners::continuous));
    g.drawLinearGradient({{drawing::Color::rgb(0.09, 0.09, 0.106),
                           drawing::Color::rgb(0.031, 0.031, 0.039)},
                          {0, 1}},
                         {c.x, card.minY()}, {c.x, card.maxY()});
    g.restore();

    const double p = traced(t);
    if (p <= 0) return;
    const drawing::Gradient silver{{drawing::Color::rgb(0.957, 0.957, 0.965),
                                    drawing::Color::rgb(0.725, 0.725, 0.753)},
                                   {0, 1}};
    const platform::Point top{c.x, c.y - 88.726}, bottom{c.x, c.y + 88.726};
    const KestramondGlyph glyph{kIntroScale, c.x, c.y};
    const double pi = std::numbers::pi;
    const double start = pi / 2 + 0.5;
    const double head = start + p * 2 * pi;
    // The line has a round tip while it is being traced; after the full turn its ends meet and are
    // cut flat.
    const drawing::LineCap cap = p < 1 ? drawing::LineCap::round : drawing::LineCap::butt;
    introStroke(g, glyph.arc(start, head, false), kIntroLine, cap, drawing::LineJoin::round,
                silver, top, bottom);
    // Near the second pass over the centre the line's end is drawn again on top, with a shadow
    // on the branch it crosses, so the end passes over the beginning.
    const double over = start + 2 * pi - 1;
    // The last radian of the turn is the part drawn twice, so this is passed once `p` exceeds 1 -
    // 1 / (2 * pi), about 0.84.
    if (head <= over) return;
    const drawing::Path piece = glyph.arc(over, head, false);
    g.save();
    // Holds the shadow to the crossed branch, so it does not darken the card around the line.
    g.clip(glyph.arc(3 * pi / 2 - 0.5, 3 * pi / 2 + 0.5, false)
               .strokedPath(kIntroLine, drawing::LineCap::butt, drawing::LineJoin::miter));
    drawing::LayerFilters blur;
    // The shadow is a wider copy of the line, about 27 against 20, moved right and down and
    // blurred by about 3. It goes down before the piece is stroked again on top.
    blur.blurRadius = 13 * kIntroScale;
    g.beginFilterLayer(blur);
    g.fill(piece.strokedPath(30 * kIntroScale + kIntroLine, drawing::LineCap::butt,
                             drawing::LineJoin::miter)
               .transformed(platform::AffineTransform::translation(14.92 * kIntroScale,
                                                                   6.1 * kIntroScale)),
           drawing::Color::black.opacity(0.72));
    g.endFilterLayer();
    g.restore();
    introStroke(g, piece, kIntroLine, cap, drawing::LineJoin::miter, silver, top, bottom);
}

ui::View IntroView::body(ui::Context&) const {
    const platform::Date begun = start;
    // A plain pointer that the view does not own. Null means no exit; what `play` passes lives as
    // long as the process.
    const IntroExit* leaving = exit;
    return ui::TimelineView(ui::TimelineSchedule::animation(1.0 / 60), [begun, leaving](platform::Date now) {
               std::optional<double> sinceExit;
               if (leaving && leaving->startedAt)
                   sinceExit = now.secondsSince1970 - leaving->startedAt->secondsSince1970;
               const double t = pictureTime(now.secondsSince1970 - begun.secondsSince1970,
                                            sinceExit,
                                            platform::Workspace::shared().reduceMotion());
               return ui::Canvas([t](drawing::GraphicsContext& g, platform::Size) { draw(g, t); })
                   .frame(kSide, kSide)
                   .tag("IntroView");
           })
        .frame(kSide, kSide);
}

IntroWindowController& IntroWindowController::shared() {
    static IntroWindowController* instance = [] {
        auto* made = new IntroWindowController;  // kept for the life of the process
        platform::ResetHooks::add("IntroWindowController", [made] {
            if (made->window_) made->window_->orderOut();
            made->window_.reset();
            // A new token expires the weak pointers held by callbacks still waiting, so they leave
            // later windows alone.
            made->alive_ = std::make_shared<int>(0);
        });
        return made;
    }();
    return *instance;
}

void IntroWindowController::play(std::function<void()> then) {
    // One intro at a time: a second call does not restart the animation, but its callback still
    // runs, at once.
    if (window_) {
        if (then) then();
        return;
    }
    auto host = std::make_shared<ui::HostingController>(
        ui::View(IntroView{platform::Clock::shared().now(), &IntroExit::shared()}));
    auto window = std::make_shared<platform::Window>(platform::Rect{},
                                                     platform::StyleMask::borderless,
                                                     platform::BackingStore::buffered, false);
    window->setContentViewController(host);
    window->setClearBackground(true);
    window->setOpaque(false);
    window->setHasShadow(false);
    window->setLevel(platform::WindowLevels::floating);
    window->setReleasedWhenClosed(false);
    platform::Rect frame{0, 0, IntroView::kSide, IntroView::kSide};
    const auto screens = platform::Screen::screens();
    const platform::Point pointer = platform::Pointer::shared().location();
    // Prefers the screen under the pointer, then the first in the list. With no screens the frame
    // stays at the origin.
    const auto under = std::find_if(screens.begin(), screens.end(),
                                    [&](const platform::Screen& s) { return s.frame.contains(pointer); });
    if (under != screens.end() || !screens.empty()) {
        const platform::Rect visible = (under != screens.end() ? *under : screens.front()).visibleFrame;
        frame.origin = {visible.midX() - IntroView::kSide / 2, visible.midY() - IntroView::kSide / 2};
    }
    window->setFrame(frame, true);
    window->orderFrontRegardless();
    NavThud::play(SoundCue::logo);
    window_ = window;
    // An exit time left from an earlier play would put the new view at the end of its rewind,
    // where nothing is drawn.
    IntroExit::shared().startedAt.reset();

    std::weak_ptr<int> alive = alive_;
    // The window is closed before `then` runs, so a `then` that calls `play` can open a new one.
    // After a reset the close is skipped but `then` still runs.
    auto finish = [alive, then = std::move(then)] {
        if (!alive.expired()) shared().close({});
        if (then) then();
    };
    if (platform::Workspace::shared().reduceMotion()) {
        platform::MainQueue::asyncAfter(kIntroStillHold, [alive, finish] {
            // With the window already gone there is nothing to fade, so the callback runs without
            // the wait.
            if (alive.expired() || !shared().window_) return finish();
            shared().window_->animateAlpha(0, kIntroStillFade, {0.42, 0, 0.58, 1}, finish);
        });
        return;
    }
    // The rewind starts at 1.95 s and `finish` follows 0.75 s later, 2.7 s after the call.
    platform::MainQueue::asyncAfter(kIntroRewindAt, [alive, finish] {
        IntroExit::shared().startedAt = platform::Clock::shared().now();
        platform::MainQueue::asyncAfter(kIntroCloseAfter, finish);
        (void)alive;
    });
}

void IntroWindowController::close(const std::function<void()>&) {
    if (window_) window_->close();
    // An empty `window_` is what lets `play` start again. Without a window the call does nothing.
    window_.reset();
}

}  // namespace kestramond
