/*
 * Serves window pictures to a card by splitting the work: the main thread owns the state and calls
 * the card back, while a serial queue asks the window server and captures. A request first uses
 * what is cached or kept, else takes one shot, and for an on-screen window it then enters a loop
 * in which each finished frame schedules the next. Blocks carry the counter values of the moment
 * they were queued, and on return to the main thread a mismatch means the result is stale. A
 * separate background pass fills the kept store, which outlives the session's cache.
 */
#include "Kestramond/windows/WindowPreview.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/windows/CVDWindowImage.h"
#include "Platform/appkit/ScreenCapture.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/ImageResample.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

double windowPreviewNow() {
    return platform::Clock::shared().uptime();
}

const char* windowPreviewFlag(bool value) {
    return value ? "true" : "false";
}

}  // namespace

// The reset hook assigns a fresh State into the same object, so references handed out earlier stay
// valid.
WindowPreview::State& WindowPreview::state() {
    static State& made = *[] {
        auto* s = new State;  // kept for the life of the process
        platform::ResetHooks::add("WindowPreview", [s] { *s = State{}; });
        return s;
    }();
    return made;
}

platform::SerialQueue& WindowPreview::queue() {
    static auto& made = *new platform::SerialQueue(kQueueLabel);
    return made;
}

// Compares the box's aspect with the image's to find the side that limits. An 800×600 image in a
// 240×240 box at scale 2 has aspect 1.33 against 1, so width limits: 240×180 points, redrawn at
// 480×360 pixels. A 300×200 image in the same box would need 480×320, which is larger than it is,
// so it comes back unchanged.
std::optional<WindowPreview::Picture> WindowPreview::fitted(const Picture& image,
                                                            platform::Size box, double scale) {
    const int iw = image.pixelWidth(), ih = image.pixelHeight();
    const double aspect = ih < 1 ? kNoHeightAspect : static_cast<double>(iw) / ih;
    // A box of height 1 or less is not divided by; its width stands in for the aspect.
    const double boxAspect = box.height > 1 ? box.width / box.height : box.width;
    double width = box.width, height = box.width / aspect;
    if (boxAspect > aspect) {
        height = box.height;
        width = box.height * aspect;
    }
    // The minimum applies to each side alone, so a very long image gives up its aspect: 2000×20 in
    // a 240×240 box at scale 2 works out at 480×4 and becomes 480×16.
    const int pw = std::max(kFitMinPixels, static_cast<int>(scale * width));
    const int ph = std::max(kFitMinPixels, static_cast<int>(scale * height));
    // One side being smaller is enough to redraw. When the redraw yields nothing, the image is
    // returned at its full size.
    if (pw < iw || ph < ih) {
        if (auto drawn = platform::drawing::redrawn(
                image, pw, ph, platform::drawing::Interpolation::high, scale > 0 ? scale : 1))
            return drawn;
    }
    return image;
}

bool WindowPreview::showsNothing(const Picture& image, bool onScreen) {
    const int cells = WindowPick::shotCells;
    auto rgb =
        platform::drawing::rgbBytes(image, cells, cells, platform::drawing::Interpolation::medium);
    // A picture whose bytes can't be read counts as showing something, so it is not rejected as
    // blank.
    if (!rgb) return false;
    return WindowPick::shotShowsNothing(*rgb, cells, cells, onScreen);
}

// A failed or empty list, a null entry and a missing flag all read as off screen.
bool WindowPreview::onScreen(std::uint32_t windowID) {
    auto list = platform::WindowList::copy(platform::kWindowListOptionIncludingWindow, windowID);
    if (!list || list->empty() || !list->front()) return false;
    return list->front()->onScreen.value_or(false);
}

// A failed capture and a blank one both leave `good` false. When `good` is true the picture is
// present, which callers rely on when they dereference it unchecked.
WindowPreview::Shot WindowPreview::shoot(std::uint32_t windowID, platform::Size box, double scale,
                                         bool onScreen) {
    Shot shot;
    auto raw = CVDWindowImage(windowID, kShotOptions, platform::Rect::null());
    if (!raw) return shot;
    shot.rawWidth = raw->pixelWidth();
    shot.rawHeight = raw->pixelHeight();
    shot.picture = fitted(*raw, box, scale);
    shot.good = shot.picture && !showsNothing(*shot.picture, onScreen);
    return shot;
}

// `kept` and `keptOrder` must hold the same ids. Storing an id again moves it to the back, so
// eviction goes by last store: with order 4, 7, 9, keeping 4 gives 7, 9, 4, and 7 is the next to
// go.
void WindowPreview::keep(std::uint32_t windowID, const Picture& picture) {
    State& s = state();
    s.kept[windowID] = Kept{picture, windowPreviewNow()};
    std::erase(s.keptOrder, windowID);
    s.keptOrder.push_back(windowID);
    while (static_cast<int>(s.keptOrder.size()) > WindowPick::keptCap) {
        s.kept.erase(s.keptOrder.front());
        s.keptOrder.erase(s.keptOrder.begin());
    }
}

WindowPick::PreviewSource WindowPreview::picture(const platform::Uuid& petal,
                                                 const CensusWindow& window, platform::Size box,
                                                 double scale, Deliver deliver) {
    State& s = state();
    // Both counters move before any early return, so even a request answered with a fallback
    // retires the previous card's pending shot and live loop.
    const int generation = ++s.aimGeneration;
    s.aimPetal = petal;
    ++s.liveGeneration;
    const auto cached = s.cache.find(petal);
    const bool hasCached = cached != s.cache.end();
    // Copied here because the queue block must not touch the main thread's state.
    std::optional<Kept> kept;
    if (auto at = s.kept.find(window.windowID); at != s.kept.end()) kept = at->second;
    // Asked once per session and remembered until `endSession`, so a grant that changes midway is
    // noticed only in the next session.
    if (!s.grantThisRing) s.grantThisRing = platform::ScreenCapture::shared().preflightAccess();
    if (!*s.grantThisRing)
        return WindowPick::PreviewSource::fallback(WindowPick::FallbackReason::noPermission);
    if (window.facts.minimised)
        return WindowPick::PreviewSource::fallback(WindowPick::FallbackReason::minimised);
    WindowPick::PreviewSource answer = WindowPick::PreviewSource::capture();
    if (hasCached) {
        // Runs inside this call, so the caller's callback must be ready before it asks for a
        // picture.
        deliver(cached->second);
        answer = WindowPick::PreviewSource::cached();
    }
    const double t0 = windowPreviewNow();
    const int session = s.session;
    const std::uint32_t id = window.windowID;
    queue().async([id, hasCached, kept, session, generation, petal, deliver, box, scale, t0] {
        const bool shown = onScreen(id);
        // Off screen, a kept picture wins over a new shot and also replaces a cached one already
        // delivered.
        if (!shown && kept) {
            platform::MainQueue::async([id, kept, session, generation, petal, deliver] {
                State& s = state();
                if (s.session != session || s.aimGeneration != generation) return;
                s.cache.insert_or_assign(petal, kept->img);
                deliver(kept->img);
                DebugLog::write(
                    logText("[WINPICK] kept picture for window %u — off screen, %d s old", id,
                            static_cast<int>(windowPreviewNow() - kept->at)));
            });
            return;
        }
        // The cached picture is already on the card, so no first shot is taken. The live loop
        // starts only if the window is on screen; otherwise the cached picture stays.
        if (hasCached) {
            platform::MainQueue::async(
                [id, shown, session, generation, petal, deliver, box, scale] {
                    const State& s = state();
                    if (s.session == session && s.aimGeneration == generation && shown)
                        startLive(petal, id, box, scale, deliver);
                });
            return;
        }
        Shot shot = shoot(id, box, scale, shown);
        platform::MainQueue::async([id, shown, shot = std::move(shot), session, generation, petal,
                                    deliver, box, scale, t0] {
            State& s = state();
            // Logged before the stale checks, so dropped shots appear too.
            DebugLog::write(logText(
                "[WINPICK] shot ms=%d id=%u px=%dx%d→%dx%d gen=%d stale=%s blank=%s onScreen=%s",
                static_cast<int>((windowPreviewNow() - t0) * 1000), id, shot.rawWidth,
                shot.rawHeight, shot.picture ? shot.picture->pixelWidth() : 0,
                shot.picture ? shot.picture->pixelHeight() : 0, generation,
                windowPreviewFlag(generation != s.aimGeneration), windowPreviewFlag(!shot.good),
                windowPreviewFlag(shown)));
            if (s.session != session) return;
            if (!shot.good) {
                if (s.aimGeneration != generation) return;
                // Tells the card there is no picture yet; for an on-screen window the loop still
                // starts, and a later good frame can fill it.
                deliver(std::nullopt);
                if (shown) startLive(petal, id, box, scale, deliver);
                return;
            }
            // Cached even when the aim has moved on, so returning to this petal within the session
            // is answered at once.
            s.cache.insert_or_assign(petal, *shot.picture);
            if (!shown) {
                if (s.aimGeneration == generation) deliver(*shot.picture);
                return;
            }
            // Reached only for on-screen windows; off-screen shots stay in the session's cache and
            // never enter the kept store.
            keep(id, *shot.picture);
            if (s.aimGeneration != generation) return;
            deliver(*shot.picture);
            startLive(petal, id, box, scale, deliver);
        });
    });
    return answer;
}

// Call only right after checking the session and aim on the main thread, since the loop adopts the
// counters as they are now. The first refresh waits a full interval because a picture or a blank
// answer was just delivered.
void WindowPreview::startLive(const platform::Uuid& petal, std::uint32_t windowID,
                              platform::Size box, double scale, Deliver deliver) {
    State& s = state();
    s.livePetal = petal;
    next(WindowPick::liveFrameInterval, petal, windowID, box, scale, std::move(deliver),
         s.liveGeneration, s.session);
}

// One turn of the live loop: capture on the queue, then deliver and reschedule on the main thread.
// The counter check there is the loop's only exit, so one more capture may run after a stop, its
// result dropped. A bad frame leaves the last picture up and the loop running.
void WindowPreview::next(double after, const platform::Uuid& petal, std::uint32_t windowID,
                         platform::Size box, double scale, Deliver deliver, int live, int session) {
    queue().asyncAfter(after, [petal, windowID, box, scale, deliver, live, session] {
        const double began = windowPreviewNow();
        Shot shot = shoot(windowID, box, scale, true);
        const double cost = windowPreviewNow() - began;
        platform::MainQueue::async(
            [petal, windowID, box, scale, deliver, live, session, cost, shot = std::move(shot)] {
                State& s = state();
                if (s.liveGeneration != live || s.session != session) return;
                if (shot.good) {
                    s.cache.insert_or_assign(petal, *shot.picture);
                    keep(windowID, *shot.picture);
                    deliver(*shot.picture);
                }
                // Capture time is taken off the wait to hold the pace. With an interval of 0.066
                // s, a 0.020 s capture waits 0.046 s, while a 0.1 s capture would give a negative
                // wait and gets the floor of 0.005 s.
                next(std::max(WindowPick::liveFrameInterval - cost, kLiveFloor), petal, windowID,
                     box, scale, deliver, live, session);
            });
    });
}

// The two endings are decided separately: the live counter halts the refresh loop, the aim counter
// stops delivery of a first or kept picture still on its way. A good first shot is still cached.
void WindowPreview::stopLive(const platform::Uuid& petal) {
    State& s = state();
    const WindowPick::StopEnds ends = WindowPick::stopEnds(petal, s.livePetal, s.aimPetal);
    if (ends.live) {
        ++s.liveGeneration;
        s.livePetal.reset();
    }
    if (ends.aim) {
        ++s.aimGeneration;
        s.aimPetal.reset();
    }
}

void WindowPreview::keepVisible(const std::vector<std::string>& bundleIds, const std::string& why,
                                bool retry) {
    if (bundleIds.empty() || !platform::ScreenCapture::shared().preflightAccess()) return;
    const std::set<std::string> wanted(bundleIds.begin(), bundleIds.end());
    // Gathered on the main thread, where the store lives, and passed to the queue as a copy.
    std::set<std::uint32_t> young;
    const double now = windowPreviewNow();
    for (const auto& [id, kept] : state().kept)
        if (now - kept.at < WindowPick::keptRefresh) young.insert(id);
    queue().async([bundleIds, wanted, young, why, retry] {
        std::set<std::int64_t> pids;
        for (const auto& app : platform::Workspace::shared().runningApplications())
            if (app.bundleIdentifier && wanted.contains(*app.bundleIdentifier))
                pids.insert(app.processIdentifier);
        if (pids.empty()) return;
        std::vector<std::uint32_t> candidates;
        auto list = platform::WindowList::copy(platform::kWindowListOptionOnScreenOnly |
                                               platform::kWindowListExcludeDesktopElements);
        for (const auto& entry : list.value_or(platform::WindowListCopy::value_type{})) {
            if (!entry || !entry->number || !entry->ownerPid || !entry->layer || !entry->bounds)
                continue;
            const platform::WindowListBounds& b = *entry->bounds;
            if (!b.width || !b.height) continue;
            const auto id = static_cast<std::uint32_t>(*entry->number);
            // Layer 0 is the normal window level, so menus, panels and the Dock's layers are left
            // out.
            if (!pids.contains(*entry->ownerPid) || *entry->layer != 0 || young.contains(id) ||
                *b.width < WindowPick::userWindowMinWidth ||
                *b.height < WindowPick::userWindowMinHeight)
                continue;
            candidates.push_back(id);
        }
        // Windows cut here are not counted in `asked`, so they cause no retry.
        if (static_cast<int>(candidates.size()) > kKeepPerPass) candidates.resize(kKeepPerPass);
        std::vector<std::pair<std::uint32_t, Picture>> shots;
        for (std::uint32_t id : candidates) {
            Shot shot = shoot(id, {kKeepBox, kKeepBox}, kKeepScale, true);
            if (shot.good) shots.emplace_back(id, *shot.picture);
        }
        const int asked = static_cast<int>(candidates.size());
        platform::MainQueue::async([bundleIds, why, retry, asked, shots = std::move(shots)] {
            for (const auto& [id, picture] : shots) keep(id, picture);
            const int got = static_cast<int>(shots.size());
            if (asked > 0)
                DebugLog::write(logText("[WINPICK] kept %d of %d on-screen window(s) — %s", got,
                                        asked, why.c_str()));
            // The second pass runs with `retry` true and can't schedule a third. With 4 asked and
            // 3 good it runs once, skipping stored windows while they are younger than
            // `keptRefresh`.
            if (!retry && got < asked)
                platform::MainQueue::asyncAfter(WindowPick::keptRetryDelay, [bundleIds, why] {
                    keepVisible(bundleIds, why + " · again", true);
                });
        });
    });
}

// The session counter ends the live loop and drops pending card results. The kept store is left
// alone, so the next session can still show windows that have gone off screen.
void WindowPreview::endSession() {
    State& s = state();
    s.cache.clear();
    ++s.session;
    ++s.aimGeneration;
    s.grantThisRing.reset();
}

}  // namespace kestramond
