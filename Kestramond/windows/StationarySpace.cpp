/*
 * Moves windows into up to two window-server spaces that are made on the first pin, and keeps the
 * space ids and the pinned window numbers in one main-thread state object. Both kinds of pin run
 * through the same helper, which adds the window to its space and then takes it out of the others.
 * A change of the display arrangement throws the ids away and pins the ordinary windows again.
 * Which server calls exist is cached separately under a lock, because the question about a
 * window's spaces may come from another thread.
 */
#include "Kestramond/windows/StationarySpace.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

using platform::SpaceCall;
using platform::SpaceID;

// Each space call, looked up once: absent when the framework lacks it. Any thread.
class StationarySpaceCalls {
public:
    // The lock is held through the lookup, so two threads can't both resolve the same call. An
    // absent call is cached as false and not asked for again until `reset`.
    bool has(SpaceCall call) {
        std::lock_guard lock(mutex_);
        auto& resolved = resolved_[static_cast<std::size_t>(call)];
        if (!resolved) resolved = platform::WindowServerPrivate::shared().hasSpaceCall(call);
        return *resolved;
    }
    void reset() {
        std::lock_guard lock(mutex_);
        resolved_ = {};
    }

private:
    std::mutex mutex_;
    // Indexed by the value of the SpaceCall, so each value must stay below 8; an empty entry means
    // not looked up yet.
    std::array<std::optional<bool>, 8> resolved_{};
};

StationarySpaceCalls& stationarySpaceCalls() {
    static auto& calls = *new StationarySpaceCalls;
    return calls;
}

// The main thread's state.
struct StationarySpaceState {
    // An id of 0 means that the space doesn't exist, and the next pin of that kind makes it.
    SpaceID spaceID = 0;
    SpaceID cursorSpaceID = 0;
    // Window numbers, not pointers, so a closed window leaves only a stale number behind and
    // nothing that could dangle.
    std::set<int> pinned;
    std::set<int> cursorPinned;
    bool observing = false;
};

StationarySpaceState& stationarySpaceState() {
    static auto& state = *new StationarySpaceState;
    return state;
}

// Runs during static initialisation, so the hook is in place before any pin. It clears the state
// and the cached lookups together.
const bool stationarySpaceResetRegistered = [] {
    platform::ResetHooks::add("StationarySpace", [] {
        stationarySpaceState() = {};
        stationarySpaceCalls().reset();
    });
    return true;
}();

// True only when every listed call exists; the check stops at the first one that is absent.
bool stationarySpaceHas(std::initializer_list<SpaceCall> calls) {
    return std::all_of(calls.begin(), calls.end(),
                       [](SpaceCall call) { return stationarySpaceCalls().has(call); });
}

// Puts the window into the space of that kind (made first when there is none).
bool stationarySpacePinInto(platform::Window* window, bool top, void (*observe)()) {
    // The pinned sets and the server calls both work by number, so a window without a positive one
    // is refused and can be pinned later, once it has one.
    if (!window || window->windowNumber() <= 0) return false;
    const int number = window->windowNumber();
    auto& state = stationarySpaceState();
    std::set<int>& pinned = top ? state.cursorPinned : state.pinned;
    if (pinned.count(number)) return true;
    // All five calls are needed for a working pin, so they are checked before anything changes: a
    // space that was created but could not be shown would be of no use.
    if (!stationarySpaceHas({SpaceCall::mainConnection, SpaceCall::create,
                             SpaceCall::setAbsoluteLevel, SpaceCall::show, SpaceCall::addWindows}))
        return false;
    // Observing starts before the space is made, so a display change after this point is heard.
    if (observe) observe();
    auto& server = platform::WindowServerPrivate::shared();
    const platform::ConnectionID connection = server.mainConnectionID();
    // A reference into the state, so the id assigned below is kept for the following pins.
    SpaceID& space = top ? state.cursorSpaceID : state.spaceID;
    if (space == 0) {
        space = server.spaceCreate(connection, 1);
        // The id stays 0 here and the window isn't recorded, so a later pin tries to create the
        // space again.
        if (space == 0) return false;
        // Level and visibility are set once per space, before its first window is added.
        server.spaceSetAbsoluteLevel(
            connection, space,
            top ? platform::windowLevelForKey(platform::kCursorWindowLevelKey) : 0);
        server.showSpaces(connection, {space});
    }
    const std::vector<std::uint32_t> windows{static_cast<std::uint32_t>(number)};
    server.addWindowsToSpaces(connection, windows, {space});
    // The window joins the new space before it leaves the others, so it is never without one. When
    // either call is absent this step is skipped, and the window still counts as pinned although
    // it keeps its other spaces.
    if (stationarySpaceHas({SpaceCall::removeWindows, SpaceCall::copySpaces})) {
        if (auto held = server.copySpacesForWindows(connection, 7, windows)) {
            std::vector<SpaceID> others;
            // The target space is among those the window is now in, so it is left out of the
            // removal: held in 5, 9 and 12 with target 12, only 5 and 9 go.
            for (SpaceID id : *held)
                if (id != space) others.push_back(id);
            if (!others.empty()) server.removeWindowsFromSpaces(connection, windows, others);
        }
    }
    pinned.insert(number);
    const SpaceID id = space;
    DebugLog::write([&] {
        return "[SPACE] pinned window " + std::to_string(number) + " into " +
               (top ? "TOP space " : "private space ") + std::to_string(id);
    });
    return true;
}

}  // namespace

bool StationarySpace::pin(platform::Window* window) {
    return stationarySpacePinInto(window, false, [] {
        auto& state = stationarySpaceState();
        // Every ordinary pin that gets this far comes through here, so the flag keeps it to one
        // observer and one rebuild per display change.
        if (state.observing) return;
        state.observing = true;
        platform::NotificationCenter::default_().addObserver(
            platform::kApplicationDidChangeScreenParametersNotification,
            [](const platform::Notification&) { handleDisplayChange(); },
            platform::NotificationCenter::Delivery::mainQueue);
    });
}

bool StationarySpace::pinAboveEverything(platform::Window* window) {
    // The top space installs no observer of its own; it is forgotten by the display change handler
    // that an ordinary pin registers.
    return stationarySpacePinInto(window, true, nullptr);
}

void StationarySpace::handleDisplayChange() {
    auto& state = stationarySpaceState();
    if (state.spaceID == 0) return;
    // Id and pins are copied and then cleared first, because `pin` returns early for a number
    // still in the set and would reuse an id that isn't 0.
    const SpaceID old = state.spaceID;
    const std::set<int> wasPinned = state.pinned;
    state.spaceID = 0;
    state.pinned.clear();
    // The top space is left to its windows' next pin, which makes a new one.
    state.cursorSpaceID = 0;
    state.cursorPinned.clear();
    // A copy: pinning touches nothing of the list, but a window may close meanwhile.
    const std::vector<platform::Window*> windows = platform::Application::shared().windows();
    // The first matching window creates the new space and the rest join it. Numbers whose windows
    // are gone match nothing and so drop out of the set.
    for (platform::Window* window : windows)
        if (wasPinned.count(window->windowNumber())) pin(window);
    // The old space is destroyed only after its windows were offered the new one, so they have
    // somewhere to go first.
    if (stationarySpaceHas({SpaceCall::mainConnection, SpaceCall::destroy})) {
        auto& server = platform::WindowServerPrivate::shared();
        server.spaceDestroy(server.mainConnectionID(), old);
    }
}

void StationarySpace::destroyAll() {
    if (!stationarySpaceHas({SpaceCall::mainConnection, SpaceCall::destroy})) return;
    auto& server = platform::WindowServerPrivate::shared();
    const platform::ConnectionID connection = server.mainConnectionID();
    auto& state = stationarySpaceState();
    if (state.spaceID != 0) server.spaceDestroy(connection, state.spaceID);
    if (state.cursorSpaceID != 0) server.spaceDestroy(connection, state.cursorSpaceID);
    state.spaceID = 0;
    state.cursorSpaceID = 0;
    state.pinned.clear();
    state.cursorPinned.clear();
}

std::optional<bool> StationarySpace::isOnAnySpace(int windowNumber) {
    // Touches only the locked call cache and the server, not the main thread's state, which is
    // what allows another thread to call it.
    if (!stationarySpaceHas({SpaceCall::mainConnection, SpaceCall::copySpaces}))
        return std::nullopt;
    auto& server = platform::WindowServerPrivate::shared();
    auto held = server.copySpacesForWindows(server.mainConnectionID(), 7,
                                            {static_cast<std::uint32_t>(windowNumber)});
    // A failed query gives no answer, while an empty list is a real answer: the window is on no
    // space.
    if (!held) return std::nullopt;
    return !held->empty();
}

bool StationarySpace::isPinned(const platform::Window& window) {
    return stationarySpaceState().pinned.count(window.windowNumber()) > 0;
}
platform::SpaceID StationarySpace::spaceID() { return stationarySpaceState().spaceID; }
platform::SpaceID StationarySpace::cursorSpaceID() { return stationarySpaceState().cursorSpaceID; }
std::set<int> StationarySpace::pinned() { return stationarySpaceState().pinned; }
std::set<int> StationarySpace::cursorPinned() { return stationarySpaceState().cursorPinned; }

}  // namespace kestramond
