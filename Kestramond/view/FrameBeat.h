#pragma once

// Drives one labelled animation from a display link and records its frames. `run` starts the
// beat with a step that gets the clamped seconds since the previous frame and answers whether to
// go on; when the run stops (the step answers false, or `stop`) the beat writes one
// "[FRAMES:<label>]" line with the run's hitch ratio, drops and worst gap. Destroying a running
// beat stops its link without a report. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DisplayLink.h"

namespace platform::ui {
class NativeView;
}

namespace kestramond {

class FrameBeat {
public:
    using Step = std::function<bool(double dt)>;

    static constexpr std::size_t maxFrames = 2400;
    static constexpr double maxStep = 0.05;

    explicit FrameBeat(std::string label);
    ~FrameBeat();
    FrameBeat(const FrameBeat&) = delete;
    FrameBeat& operator=(const FrameBeat&) = delete;

    // Starts the beat on `view`'s display (the primary screen's without one), or hands a running
    // beat the new step from its next frame. With no screen the step is kept but nothing runs.
    void run(platform::ui::NativeView* view, Step step);
    // Stops a running beat and reports; nothing when it is not running.
    void stop();
    bool isRunning() const { return link != nullptr; }

    const std::string label;
    std::shared_ptr<platform::DisplayLink> link;
    Step step;
    double last = 0;
    std::vector<double> stamps;
    std::vector<double> targets;

private:
    // What the link calls: it reaches the beat only while the beat exists.
    struct Target {
        FrameBeat* beat = nullptr;
    };

    void tick(const platform::DisplayLink& link);
    void finish();
    void report() const;

    std::shared_ptr<Target> target_;
};

}  // namespace kestramond
