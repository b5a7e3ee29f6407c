/*
 * Watches a group of placed windows with a repeating timer and decides from their frames when to
 * let them go. `start` fills the single shared state, and each `tick` copies it, reads the frames
 * on the Accessibility queue and returns to the main queue, where `decide` gives the verdict.
 * Because a reading can arrive after the memory was released or armed again, it carries the arming
 * number it was taken under and is dropped if that no longer matches.
 */
#include "Kestramond/windows/LayoutSession.h"

#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/WindowCommand.h"
#include "Kestramond/windows/WindowManager.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

namespace {

// Main thread only.
struct LayoutSessionState {
    // Filled while the timer is valid; `stop` empties it together with the screen.
    std::vector<LayoutSession::Member> members;
    std::optional<platform::Screen> screen;
    double startedAt = 0;
    platform::Timer timer;
    // Counts armings, so a tick's readings can tell the memory they were taken for.
    std::uint64_t arming = 0;
};

LayoutSessionState& layoutSessionState() {
    // Allocated once and never freed, so it can't be destroyed at exit while a callback or reset
    // hook still refers to it.
    static auto& state = *new LayoutSessionState;
    return state;
}

const bool layoutSessionResetRegistered = [] {
    platform::ResetHooks::add("LayoutSession", [] {
        // The timer is stopped before the state is overwritten, so no tick meets a state without a
        // screen.
        layoutSessionState().timer.invalidate();
        layoutSessionState() = {};
    });
    return true;
}();

}  // namespace

void LayoutSession::start(const std::vector<std::pair<platform::AxElement, std::string>>& windows,
                          const platform::Screen& screen) {
    // Must come first: it ends the old timer and logs the release before the new members go in.
    stop("new layout");
    auto& state = layoutSessionState();
    state.members.clear();
    for (const auto& [window, region] : windows) state.members.push_back({window, region});
    state.screen = screen;
    state.startedAt = platform::Clock::shared().uptime();
    ++state.arming;
    state.timer = platform::Timer::scheduled(platform::RunLoop::main(), kTick, true,
                                             [](platform::Timer&) { tick(); });
    const std::size_t n = state.members.size();
    DebugLog::write(
        [n] { return "[LAYOUT] partner memory armed — " + std::to_string(n) + " windows"; });
}

void LayoutSession::stop(const std::string& reason) {
    auto& state = layoutSessionState();
    // A valid timer is what marks the memory as armed, so a second call does nothing and logs
    // nothing.
    if (!state.timer.isValid()) return;
    state.timer.invalidate();
    state.timer = {};
    state.members.clear();
    state.screen.reset();
    DebugLog::write([&] { return "[LAYOUT] partner memory released (" + reason + ")"; });
}

bool LayoutSession::armed() { return layoutSessionState().timer.isValid(); }
std::vector<LayoutSession::Member> LayoutSession::members() { return layoutSessionState().members; }

void LayoutSession::tick() {
    auto& state = layoutSessionState();
    if (platform::Clock::shared().uptime() - state.startedAt > kLimit) {
        stop("10 min");
        return;
    }
    // Copies, because the state may change on the main thread while the other queue is reading.
    const std::vector<Member> snapshot = state.members;
    const platform::Screen screen = *state.screen;
    const platform::Rect visible = screen.visibleFrame;
    const double primaryH = WindowManager::primaryHeight();
    const std::uint64_t arming = state.arming;
    WindowManager::axAsync([snapshot, screen, visible, primaryH, arming] {
        std::vector<std::optional<platform::Rect>> frames;
        for (const Member& member : snapshot) {
            auto position = member.window.copyAttribute("AXPosition");
            // A failed read of position or size leaves an empty entry, which `decide` takes as a
            // closed window. The entry is still added so that frames and members keep the same
            // indices.
            if (position.error != platform::AxError::success) {
                frames.emplace_back();
                continue;
            }
            auto size = member.window.copyAttribute("AXSize");
            if (size.error != platform::AxError::success) {
                frames.emplace_back();
                continue;
            }
            frames.emplace_back(platform::Rect(
                position.as<platform::Point>().value_or(platform::Point{}),
                size.as<platform::Size>().value_or(platform::Size{})));
        }
        platform::MainQueue::async([frames, snapshot, screen, visible, primaryH, arming] {
            auto& now = layoutSessionState();
            // Released meanwhile, or re-armed (even with as many windows): not ours any more.
            if (!now.timer.isValid() || now.arming != arming ||
                now.members.size() != snapshot.size())
                return;
            decide(frames, snapshot, visible, primaryH, screen);
        });
    });
}

void LayoutSession::decide(const std::vector<std::optional<platform::Rect>>& frames,
                           const std::vector<Member>& snapshot, const platform::Rect& visible,
                           double primaryH, const platform::Screen& screen) {
    std::vector<std::size_t> alive;
    for (std::size_t i = 0; i < frames.size() && i < snapshot.size(); ++i)
        if (frames[i]) alive.push_back(i);
    if (alive.empty()) {
        stop("all closed");
        return;
    }
    // With nobody missing, the only question is whether the user has moved something.
    if (alive.size() == snapshot.size()) {
        for (std::size_t i : alive) {
            auto command = WindowCommands::fromRawValue(snapshot[i].region);
            auto place = command ? WindowCommands::frac(*command) : std::nullopt;
            // A region without a fraction has no expected frame, so its window is not checked for
            // movement.
            if (!place) continue;
            const platform::Rect expected = place->on(visible);
            const platform::Rect& f = *frames[i];
            // Accessibility measures from the top of the primary display downwards, the expected
            // frame from the bottom upwards. With a primary height of 1080, a window at y 25 and
            // 1000 high has its lower edge at 1080 - 25 - 1000 = 55.
            const double minY = primaryH - f.minY() - f.height();
            // One measure out of tolerance is enough. Against an expected width of 960, a window
            // 950 wide passes and one 940 wide releases the memory.
            if (std::abs(f.minX() - expected.minX()) > kTolerance ||
                std::abs(minY - expected.minY()) > kTolerance ||
                std::abs(f.width() - expected.width()) > kTolerance ||
                std::abs(f.height() - expected.height()) > kTolerance) {
                stop("user rearranged");
                return;
            }
        }
        // All partners are in place, so the memory stays armed for the next tick.
        return;
    }
    // Reached only when at least one partner is gone. The unit rectangle is the whole usable area,
    // and releasing afterwards keeps the next tick from judging the survivor by its old region.
    if (alive.size() == 1) {
        WindowManager::place(snapshot[alive.front()].window, UnitRect{0, 0, 1, 1}, screen);
        DebugLog::write(
            [] { return std::string("[LAYOUT] partner closed → survivor filled the screen"); });
        stop("survivor filled");
        return;
    }
    stop("member closed (multi-region)");
}

}  // namespace kestramond
