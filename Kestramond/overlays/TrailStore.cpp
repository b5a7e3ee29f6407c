/*
 * Collects hand and glide points into one shared buffer, keeps the trail window on the screen
 * being drawn on, and ages the points away. Points enter through feed and beginGlide, which drop
 * them when their trail is off, motion is reduced or the session is quiet; otherwise both make
 * sure a repeating timer runs. Its age step prunes old points, and once the buffer is empty it
 * stops the timer and hides the window unless a setting or an open menu keeps it.
 */
#include "Kestramond/overlays/TrailStore.h"

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "KestramondCore/overlays/TrailGate.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

double trailNow() { return platform::Clock::shared().now().secondsSince1970; }

bool motionReduced() { return platform::Workspace::shared().reduceMotion(); }

}  // namespace

TrailStore::TrailStore() = default;

TrailStore::~TrailStore() { ager_.invalidate(); }

void TrailStore::menuDidOpen(const std::optional<platform::Screen>& screen, bool openedBySwipe) {
    menuVisible = true;
    closeStamp.reset();
    const RadialConfig& config = ConfigManager::shared().config();
    // menuDidClose leaves this set, so points that arrive after a quiet session has closed are
    // dropped too.
    quietSession = !TrailGate::sessionDraws(openedBySwipe, config.quickSwipeTrail);
    if (quietSession) {
        clearAll();
        hideIfIdle();
        return;
    }
    if (config.mouseTrail && screen) showOn(*screen);
}

void TrailStore::menuDidClose() {
    menuVisible = false;
    closeStamp = trailNow();
    // Points left over are run out by the timer, which goes through hideIfIdle itself when the
    // last one is gone.
    if (!buffer().points.empty())
        ensureAger();
    else
        hideIfIdle();
}

void TrailStore::syncFeature() {
    const RadialConfig& config = ConfigManager::shared().config();
    if (config.mouseTrail) return;
    // Glide points are still wanted here, so only the hand's go; with both trails off everything
    // is cleared and the window hidden.
    if (config.glideTrail) {
        clearHand();
        return;
    }
    clearAll();
    window.orderOut();
}

void TrailStore::beginGlide(platform::Point from, const std::optional<platform::Screen>& screen) {
    if (!ConfigManager::shared().config().glideTrail || motionReduced() || quietSession) return;
    if (screen) showOn(*screen);
    buffer.modify([&](TrailBuffer& b) { b.feed(from, trailNow(), Author::glide); });
    ensureAger();
}

void TrailStore::feed(platform::Point point, Author author, std::optional<double> at) {
    const RadialConfig& config = ConfigManager::shared().config();
    if (!TrailGate::draws(author, config.mouseTrail, config.glideTrail) || motionReduced() ||
        quietSession)
        return;
    // Fed as a copy and stored only if accepted: a refused point leaves the buffer and lastFeedAt_
    // as they were.
    TrailBuffer next = buffer();
    if (next.feed(point, at.value_or(trailNow()), author)) {
        buffer = std::move(next);
        lastFeedAt_ = trailNow();
        Probes::trailMark(1, point);
        runOutRedraws_ = 0;
        if (author == Author::hand) Probes::trailCircling(buffer().points);
    }
    for (const platform::Screen& screen : platform::Screen::screens()) {
        if (!screen.frame.contains(point)) continue;
        if (screen.frame != screenFrame_) showOn(screen);
        break;
    }
    ensureAger();
}

void TrailStore::hideIfIdle() {
    const RadialConfig& config = ConfigManager::shared().config();
    if (!buffer().points.empty() || menuVisible || (config.trailAlwaysOn && config.mouseTrail))
        return;
    window.orderOut();
}

void TrailStore::clearHand() {
    buffer.modify([](TrailBuffer& b) { b.clearHand(); });
}

void TrailStore::clearAll() {
    buffer.modify([](TrailBuffer& b) { b.clearAll(); });
}

void TrailStore::showOn(const platform::Screen& screen) {
    screenFrame_ = screen.frame;
    window.show(screen, *this);
}

void TrailStore::ensureAger() {
    // feed calls this for each point it lets through, so a running timer is left alone and its
    // rhythm is not reset.
    if (ager_.isValid()) return;
    std::weak_ptr<int> alive = alive_;
    ager_ = platform::Timer::scheduled(platform::RunLoop::main(), kAgerInterval, true,
                                       [this, alive](platform::Timer& t) {
                                           if (alive.expired()) {
                                               t.invalidate();
                                               return;
                                           }
                                           age();
                                       });
}

void TrailStore::age() {
    const double now = trailNow();
    TrailBuffer pruned = buffer();
    if (pruned.prune(ConfigManager::shared().config().trailLifetime, now)) {
        buffer = std::move(pruned);
        ++runOutRedraws_;
        if (buffer().points.empty()) {
            const int redraws = runOutRedraws_;
            const double since = (now - lastFeedAt_) * 1000;
            DebugLog::write([redraws, since] {
                char line[120];
                std::snprintf(line, sizeof line,
                              "[TRAIL] run-out: %d redraws over %.0f ms after the last point",
                              redraws, since);
                return std::string(line);
            });
            Probes::trailLanded("stroke ended (baseline)");
        }
    } else if (!buffer().points.empty() && now - lastFeedAt_ > kAgerInterval) {
        // Nothing expired on this tick, but points remain and none was added for more than an
        // interval. The buffer is unchanged, so the counter is raised to mark that time has
        // passed.
        agingTick = agingTick() + 1;
        ++runOutRedraws_;
    }
    if (buffer().points.empty()) {
        // Stops the timer from inside its own callback; the next feed finds it invalid and
        // schedules a new one.
        ager_.invalidate();
        hideIfIdle();
    }
}

}  // namespace kestramond
