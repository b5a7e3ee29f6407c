/*
 * Wraps display streams and window images in checks that the system function is there first, and
 * tells whether part of the screen changed since the last question. The refresh callback adds
 * rectangles to one process-wide store, and a consume tests them and empties it, both under the
 * same lock. Until registration succeeds nothing fills that store. A stream goes through create,
 * start and stop, and stop keeps it alive a little longer.
 */
#include "Kestramond/windows/DisplayStreamShim.h"

#include <array>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>

#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Console.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/windows/WindowImages.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {
namespace {

using platform::DisplayStreams;

// The store of changed rectangles, process-wide.
struct CVDDirtyStore {
    // Guards `rects`, `count` and `saturated`; `registered` is atomic because the watch start
    // reads it without the lock.
    std::mutex lock;
    std::array<platform::Rect, kCVDDirtyCapacity> rects{};
    std::uint32_t count = 0;
    bool saturated = false;
    std::atomic<bool> registered{false};

    // Old rectangles may stay in the array, as only the first `count` are read.
    void reset() {
        std::lock_guard guard(lock);
        count = 0;
        saturated = false;
        registered = false;
    }
};

CVDDirtyStore& cvdDirty() {
    // Never deleted, so a refresh callback that arrives during process exit still finds a live
    // store and mutex.
    static CVDDirtyStore& store = *[] {
        auto* made = new CVDDirtyStore;
        platform::ResetHooks::add("CVDDirtyStore", [made] { made->reset(); });
        return made;
    }();
    return store;
}

constexpr double kCVDStreamRelease = 2;

}  // namespace

bool CVDTry(const std::function<void()>& block) {
    try {
        block();
        return true;
    } catch (const std::exception& error) {
        platform::Console::write(std::string("[CVDShim] exception: ") + error.what());
    } catch (...) {
        platform::Console::write("[CVDShim] exception: unknown");
    }
    return false;
}

CVDStream CVDDisplayStreamCreate(std::uint32_t display, int width, int height, bool showCursor,
                                 platform::SerialQueue& queue,
                                 std::function<void(std::int32_t, CVDSurfaceRef)> handler,
                                 double minimumFrameTime) {
    auto& streams = DisplayStreams::shared();
    if (!streams.has(DisplayStreams::kCreate) || !streams.has(DisplayStreams::kShowCursorKey) ||
        !streams.has(DisplayStreams::kMinimumFrameTimeKey)) {
        platform::Console::write("[CVDShim] CGDisplayStream symbols missing from CoreGraphics");
        return nullptr;
    }
    return streams.create(display, width, height, {showCursor, minimumFrameTime}, queue,
                          std::move(handler));
}

std::int32_t CVDDisplayStreamStart(const CVDStream& stream) {
    auto& streams = DisplayStreams::shared();
    if (!stream || !streams.has(DisplayStreams::kStart)) return 0;
    return streams.start(*stream);
}

void CVDDisplayStreamStop(const CVDStream& stream) {
    if (!stream) return;
    auto& streams = DisplayStreams::shared();
    if (streams.has(DisplayStreams::kStop)) streams.stop(*stream);
    // The capture is the whole purpose of this empty task: it keeps the stream alive for 2 s even
    // if the caller drops its own pointer at once.
    platform::MainQueue::asyncAfter(kCVDStreamRelease, [stream] { (void)stream; });
}

bool CVDScreenDirtyWatchStart() {
    CVDDirtyStore& store = cvdDirty();
    if (store.registered) return true;
    auto& streams = DisplayStreams::shared();
    if (!streams.has(DisplayStreams::kRegisterRefresh)) {
        platform::Console::write(
            "[CVDShim] CGRegisterScreenRefreshCallback missing — dirty gate off");
        return false;
    }
    // Zero means success; after a failure the flag stays false, so the next call tries again.
    store.registered = streams.registerScreenRefresh(cvdRefreshCB) == 0;
    return store.registered;
}

void cvdRefreshCB(const std::vector<platform::Rect>& rects) {
    CVDDirtyStore& store = cvdDirty();
    std::lock_guard guard(store.lock);
    for (const platform::Rect& rect : rects) {
        // With 64 rectangles held, the 65th is dropped and only sets the flag, which makes the
        // next consume answer true for whatever area it asks about.
        if (store.count >= kCVDDirtyCapacity) {
            store.saturated = true;
            return;
        }
        store.rects[store.count++] = rect;
    }
}

bool CVDConsumeDirty(const platform::Rect& rect) {
    CVDDirtyStore& store = cvdDirty();
    std::lock_guard guard(store.lock);
    bool changed = store.saturated;
    for (std::uint32_t i = 0; i < store.count && !changed; ++i)
        changed = store.rects[i].intersects(rect);
    // The whole store goes, including rectangles outside `rect`, so a question about a second area
    // right afterwards sees only newer changes.
    store.count = 0;
    store.saturated = false;
    return changed;
}

std::optional<platform::drawing::Image> CVDWindowListImage(std::uint32_t options,
                                                           const platform::Rect& rect) {
    platform::WindowServer* server = platform::WindowServer::installed();
    if (!server) return std::nullopt;
    // Stays 1 with the nominal flag, and also when there is no main screen to ask.
    double scale = 1;
    if (!(options & platform::kWindowImageNominalResolution))
        if (auto screen = platform::Screen::main()) scale = screen->backingScaleFactor;
    return server->windowListImage(rect, scale);
}

}  // namespace kestramond
