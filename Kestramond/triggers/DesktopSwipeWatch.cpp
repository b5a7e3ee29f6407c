#include "Kestramond/triggers/DesktopSwipeWatch.h"

#include <memory>

#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/input/SpaceSwipe.h"
#include "Platform/input/EventTaps.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

namespace {

struct SwipeWatchState {
    std::function<void()> onBegan;
    std::shared_ptr<platform::EventTap> tap;
};

SwipeWatchState& swipeWatch() {
    static SwipeWatchState& state = *[] {
        auto* made = new SwipeWatchState;
        platform::ResetHooks::add("DesktopSwipeWatch", [made] {
            if (made->tap) made->tap->invalidate();
            *made = SwipeWatchState{};
        });
        return made;
    }();
    return state;
}

std::optional<platform::Event> swipeWatchCallback(platform::EventTapProxy, platform::EventType type,
                                                  const platform::Event& event, void*) {
    SwipeWatchState& state = swipeWatch();
    if (type == platform::EventType::tapDisabledByTimeout ||
        type == platform::EventType::tapDisabledByUserInput) {
        if (state.tap) state.tap->setEnabled(true);
        return event;
    }
    const auto hidType = event.integerValue(platform::EventField::hidEventType);
    const auto phase = event.integerValue(platform::EventField::gesturePhase);
    if (!SpaceSwipe::began(static_cast<std::uint32_t>(type), hidType, phase)) return event;
    DebugLog::write("[SPACE] macOS began a desktop swipe");
    // A copy: the receiver may install another one while it runs.
    if (auto onBegan = state.onBegan) onBegan();
    return event;
}

}  // namespace

void DesktopSwipeWatch::install(std::function<void()> onBegan) {
    SwipeWatchState& state = swipeWatch();
    state.onBegan = std::move(onBegan);
    if (state.tap) return;
    state.tap = platform::EventTaps::shared().createSessionTap(
        platform::EventTapPlacement::head, platform::EventTapOptions::listenOnly,
        platform::eventMaskFor(platform::EventType::dockControl), &swipeWatchCallback, nullptr);
    if (!state.tap) {
        DebugLog::write(
            "[SPACE] desktop-swipe tap refused — the Space notification alone closes the ring");
        return;
    }
    state.tap->addTo(platform::RunLoop::main());
    state.tap->setEnabled(true);
}

bool DesktopSwipeWatch::installed() {
    return swipeWatch().tap != nullptr;
}

}  // namespace kestramond
