/*
 * Plays a short confetti burst in one reusable overlay panel centred on a screen point. A call to
 * `burst` reaches `play`, which moves the panel, swaps in freshly seeded pieces and starts a
 * display link whose ticks ask the hosting view to redraw. Drawing derives everything from the
 * time since the burst began, so no piece is changed between frames. A delayed clean-up then
 * empties the window, unless the generation counter shows that a newer burst has taken over. The
 * same drawing code also renders still frames to PNG files at fixed times.
 */
#include "Kestramond/overlays/ConfettiWindow.h"

#include <cmath>
#include <string>

#include "Kestramond/feel/FeelSnapshot.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;

namespace {

constexpr std::uint64_t kConfettiSeedHash = 2654435761ull;
// Waits 0.05 s longer than the burst itself, so the clean-up cannot cut off its last frames.
constexpr double kConfettiCleanUp = ConfettiBurst::duration + 0.05;
constexpr std::uint64_t kConfettiSnapshotSeed = 42;
constexpr double kConfettiSnapshotTimes[] = {0.12, 0.45, 1.0};
constexpr const char* kConfettiSnapshotNotification = "com.kestramond.dev.confettiSnapshot";

}  // namespace

// ---- The view ----

const std::vector<Color>& ConfettiView::palette() {
    static const std::vector<Color> colours = {Color::red,  Color::orange, Color::yellow,
                                               Color::green, Color::mint,  Color::blue,
                                               Color::purple};
    return colours;
}

void ConfettiView::draw(platform::drawing::GraphicsContext& g, platform::Size size,
                        const std::vector<ConfettiBurst::Piece>& pieces, double t) {
    const auto& colours = palette();
    for (const ConfettiBurst::Piece& piece : pieces) {
        const ConfettiBurst::State s = ConfettiBurst::state(piece, t);
        // Skipped before `save`, so each saved graphics state still has its matching `restore`.
        if (s.alpha <= 0) continue;
        g.save();
        g.translate(size.width / 2 + s.offset.x, size.height / 2 + s.offset.y);
        g.rotate(s.rotation);
        // The 7 must match the length of `palette()`, or the index could run past its end. The
        // absolute value keeps negative colours in range: 9 gives index 2 (yellow) and -8 gives
        // index 1 (orange).
        const Color colour = colours[static_cast<std::size_t>(std::abs(piece.colour) % 7)].opacity(s.alpha);
        if (piece.round) {
            g.fill(platform::drawing::Path::ellipse(
                       platform::Rect(-piece.size / 2, -piece.size / 2, piece.size, piece.size)),
                   colour);
        } else {
            // The strip's height follows its rotation, which makes it seem to tumble. At size 10
            // and rotation 0 it is 10 * 0.5 * 1 = 5 high; when the cosine nears 0 the floor of
            // 0.25 keeps it at 1.25 rather than vanishing.
            const double high = piece.size * 0.5 * std::max(std::abs(std::cos(0.7 * s.rotation)), 0.25);
            g.fill(platform::drawing::Path::roundedRect(
                       platform::Rect(-piece.size / 2, -high / 2, piece.size, high), 1),
                   colour);
        }
        g.restore();
    }
}

ui::View ConfettiView::body(ui::Context&) const {
    // The canvas closure takes copies, not `this`, because it may run after this view value is
    // gone; the shared pointer keeps the pieces alive for it.
    auto drawn = pieces;
    const double begun = start;
    const std::optional<double> at = fixed;
    return ui::Canvas([drawn, begun, at](platform::drawing::GraphicsContext& g, platform::Size size) {
               if (!drawn) return;
               // A fixed time freezes the frame for snapshots; otherwise the age comes from the
               // uptime clock, the same clock `play` used for `start`.
               const double t = at ? *at : platform::Clock::shared().uptime() - begun;
               draw(g, size, *drawn, t);
           })
        .allowsHitTesting(false)
        .tag("ConfettiView");
}

// ---- The window ----

ConfettiWindow& ConfettiWindow::shared() {
    static ConfettiWindow* instance = [] {
        auto* made = new ConfettiWindow;  // kept for the life of the process
        platform::ResetHooks::add("ConfettiWindow", [made] {
            if (made->link_) made->link_->invalidate();
            made->link_.reset();
            if (made->panel_) made->panel_->orderOut();
            made->panel_.reset();
            made->host_.reset();
            made->live_.reset();
            made->generation_ = 0;
            // Replacing the token expires the weak copies held by earlier clean-ups and link
            // callbacks. The generation alone would not stop them, since it restarts at 0 and soon
            // repeats old numbers.
            made->alive_ = std::make_shared<int>(0);
        });
        return made;
    }();
    return *instance;
}

// Builds the panel and its hosting view together on first use, so a non-null `panel_` implies a
// non-null `host_`. Both are kept between bursts and go only on reset.
OverlayPanel& ConfettiWindow::ensurePanel() {
    if (panel_) return *panel_;
    panel_ = std::make_shared<OverlayPanel>(platform::Size{kSide, kSide}, kLevel);
    panel_->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                  platform::CollectionBehavior::fullScreenAuxiliary);
    host_ = std::make_shared<ui::HostingView>(ui::View{});
    host_->setFrame(platform::Rect(0, 0, kSide, kSide));
    panel_->setContentView(host_);
    return *panel_;
}

void ConfettiWindow::burst(platform::Point at) { shared().play(at); }

void ConfettiWindow::play(platform::Point at) {
    OverlayPanel& panel = ensurePanel();
    const int generation = ++generation_;
    // Half the side is taken off each way to centre the window: a burst at (600, 600) puts the
    // origin at (61.5, 61.5).
    panel.setFrame(platform::Rect(at.x - kSide / 2, at.y - kSide / 2, kSide, kSide), true);
    const auto millis =
        static_cast<std::uint64_t>(platform::Clock::shared().now().secondsSince1970 * 1000);
    // The generation keeps two bursts within the same millisecond from sharing a seed. The
    // arithmetic is unsigned, so overflow simply wraps.
    const std::uint64_t seed = static_cast<std::uint64_t>(generation) * kConfettiSeedHash + millis;
    live_ = ConfettiView{std::make_shared<const std::vector<ConfettiBurst::Piece>>(
                             ConfettiBurst::pieces(seed, ConfettiBurst::count)),
                         platform::Clock::shared().uptime(), std::nullopt};
    host_->setRootView(*live_);
    panel.orderFront();
    // Every display frame redraws the pieces while the burst lives.
    std::weak_ptr<int> alive = alive_;
    // A burst that starts before the previous clean-up finds the link still running and keeps it.
    // The callback reads `live_` on each tick rather than capturing the pieces, so it carries on
    // with the new ones.
    if (!link_) {
        link_ = platform::DisplayLink::make(*host_, [this, alive](platform::DisplayLink&) {
            if (!alive.expired() && live_ && host_) host_->setNeedsUpdate();
        });
        link_->addToMainRunLoop();
    }
    DebugLog::write("[CONFETTI] burst at (" + std::to_string(static_cast<long>(at.x)) + "," +
                    std::to_string(static_cast<long>(at.y)) + ")");
    platform::MainQueue::asyncAfter(kConfettiCleanUp, [this, alive, generation] {
        // Only the newest burst may clean up. If burst 2 starts half a second into burst 1, the
        // first clean-up sees generation 2 instead of 1 and returns, leaving the window to the
        // second.
        if (alive.expired() || !panel_ || generation_ != generation) return;
        panel_->orderOut();
        live_.reset();
        host_->setRootView(ui::View{});
        // Stops the per-frame callbacks while nothing is shown; clearing the pointer makes the
        // next `play` create a new link.
        if (link_) link_->invalidate();
        link_.reset();
    });
}

std::vector<std::filesystem::path> ConfettiWindow::writeSnapshots(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> written;
    // One fixed seed serves all the frames, so they show the same pieces at different ages and can
    // be compared from run to run.
    const auto pieces = std::make_shared<const std::vector<ConfettiBurst::Piece>>(
        ConfettiBurst::pieces(kConfettiSnapshotSeed, ConfettiBurst::count));
    int number = 0;
    for (double t : kConfettiSnapshotTimes) {
        // The number advances even when a frame is skipped, so a file name stays tied to its time:
        // if the 0.45 s frame has no pixels, the 1.0 s frame is still "confetti-2.png".
        const int index = number++;
        const ConfettiView view{pieces, platform::Clock::shared().uptime(), t};
        auto host = std::make_shared<ui::HostingView>(
            ui::ZStack({ui::fill(ui::Rectangle{}, Color::white(0.12)), ui::View(view)})
                .frame(kSide, kSide));
        // Off every screen, never ordered front.
        platform::Window window({-20000, -20000, kSide, kSide}, platform::StyleMask::borderless,
                                platform::BackingStore::buffered, false);
        window.setContentView(host);
        host->setFrame(platform::Rect(0, 0, kSide, kSide));
        // The window is never shown, so the view is brought up to date by hand before it is
        // rendered.
        host->updateNow();
        const auto image = host->render();
        if (!image.hasPixels()) continue;
        const auto path = folder / ("confetti-" + std::to_string(index) + ".png");
        platform::Files::createDirectories(folder);
        if (image.writePng(path)) written.push_back(path);
    }
    return written;
}

void ConfettiWindow::observeSnapshotProbe() {
    FeelSnapshot::observe(kConfettiSnapshotNotification, [] {
        writeSnapshots(platform::Paths::caches());
        DebugLog::write("[CONFETTI] snapshots written");
    });
}

}  // namespace kestramond
