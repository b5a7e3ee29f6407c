#pragma once

// A display link: a callback once per display frame of the screen a view is on, at a frame rate
// the owner prefers within the screen's maximum. Here it is a repeating main-loop timer at
// 1 / min(preferred, the screen's maximum frames per second, 120): under the manual clock,
// `advance(1.0 / 120)` is one frame, and a jump of the clock followed by one loop turn is one late
// frame (missed frames are skipped, not queued). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

struct Screen;
class Window;
namespace ui {
class NativeView;
}

struct FrameRateRange {
    float minimum = 0;
    float maximum = 0;
    float preferred = 0;
    bool operator==(const FrameRateRange&) const = default;
};

class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    using Tick = std::function<void(DisplayLink&)>;
    // The fastest a link here runs.
    static constexpr double kMaxFramesPerSecond = 120;

    // A link for the screen `view` is on (the main screen while it has no window); it runs once
    // added to the main run loop.
    static std::shared_ptr<DisplayLink> make(ui::NativeView& view, Tick tick);
    // A link for `screen`, for animations that have no view of their own.
    static std::shared_ptr<DisplayLink> make(const Screen& screen, Tick tick);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    void setPreferredFrameRateRange(FrameRateRange range);
    FrameRateRange preferredFrameRateRange() const { return range_; }
    void addToMainRunLoop();
    // Stops the ticks for good.
    void invalidate();
    bool isValid() const { return valid_; }
    bool isRunning() const { return timer_ != 0; }
    // A paused link wakes no timer and counts as not live; resumed, its next frame is due at
    // once.
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    // A frame wanted before the next refresh: ticks now (a running link only), and the next
    // tick comes a frame interval later.
    void fireNow();

    // The time of the frame being ticked, and of the next one (the clock's uptime).
    double timestamp() const { return timestamp_; }
    double targetTimestamp() const { return targetTimestamp_; }
    // Seconds between two frames at the current rate.
    double frameInterval() const;

    // Links added to the main run loop, not paused and not invalidated.
    static int liveCount();
    // Whether a live link may change what `window` draws without saying so: one made for a view
    // in it, for a view now in no window or gone, or for a screen (its ticks may touch any
    // window). A window none of whose views has a live link changes only through what it says.
    static bool ticksFor(const Window& window);

private:
    DisplayLink(double screenMaximum, Tick tick, std::weak_ptr<ui::NativeView> view, bool forView);
    void schedule(double firstFire);
    void fire();

    double screenMaximum_;
    Tick tick_;
    // The view a link was made for (none for a screen's link).
    std::weak_ptr<ui::NativeView> view_;
    bool forView_ = false;
    FrameRateRange range_{60, 60, 60};
    bool valid_ = true;
    bool added_ = false;
    bool paused_ = false;
    std::uint64_t timer_ = 0;
    double nextFire_ = 0;
    double timestamp_ = 0;
    double targetTimestamp_ = 0;
};

}  // namespace platform
