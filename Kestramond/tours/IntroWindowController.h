#pragma once

// The short animation before the first onboarding: a dark card springs up, the brand glyph is
// traced on it in silver, then it all runs backwards and the window closes. One intro at a time;
// main thread.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/Date.h"
#include "Platform/ui/View.h"

namespace platform {
class Window;
}

namespace kestramond {

// When the rewind began (none: the intro plays forward).
struct IntroExit {
    std::optional<platform::Date> startedAt;
    static IntroExit& shared();
};

struct IntroView {
    static constexpr double kSide = 340;
    static constexpr double kHold = 1.5;      // the finished picture's time
    static constexpr double kRewind = 0.7;    // the exit's length

    platform::Date start;
    const IntroExit* exit = nullptr;

    // The picture's time for a frame at `now`: fixed at the finished picture under Reduce
    // Motion, run backwards (slowly at first) while the exit runs.
    static double pictureTime(double sinceStart, std::optional<double> sinceExit,
                              bool reduceMotion);
    // The card's side at picture time t: an ease-out with overshoot to 218 by 0.3 s.
    static double cardSide(double t);
    // How much of the glyph is traced at t, 0...1, smoothed.
    static double traced(double t);
    // Draws the picture at time t into a 340 pt square (y down).
    static void draw(platform::drawing::GraphicsContext& g, double t);

    platform::ui::View body(platform::ui::Context& ctx) const;
};

class IntroWindowController {
public:
    static IntroWindowController& shared();
    // Shows the intro and runs `then` once when its window has closed; at once when an intro is
    // already playing (which goes on and runs its own completion later).
    void play(std::function<void()> then);
    platform::Window* window() const { return window_.get(); }

private:
    IntroWindowController() = default;
    void close(const std::function<void()>& then);
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
