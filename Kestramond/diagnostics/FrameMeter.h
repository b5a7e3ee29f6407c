#pragma once

// The least of the frame meter until frame timing is built: labelled marks (counted by label,
// the last one kept), the per-open frame session's kind and frame count, the frame budget, the
// one-shot next-frame closure the frame clock runs at its next tick; metered pill faces count
// their builds; the goo renderer adds up its cost. Main thread.

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "Platform/appkit/Screen.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class FrameMeter {
public:
    static FrameMeter& shared() {
        static FrameMeter& instance = *[] {
            auto* made = new FrameMeter;
            platform::ResetHooks::add("FrameMeter", [made] {
                *made = FrameMeter{};
                frameBudgetMs = kDefaultBudgetMs;
            });
            return made;
        }();
        return instance;
    }

    // The goo renderer's calls: their cost in milliseconds and their number.
    double gooMs = 0;
    int gooFrames = 0;

    // 1000 / 120 until a screen tells otherwise.
    static constexpr double kDefaultBudgetMs = 1000.0 / 120;
    static inline double frameBudgetMs = kDefaultBudgetMs;

    void mark(const std::string& label) {
        ++marks_[label];
        lastMarkLabel = label;
    }
    int marks(const std::string& label) const {
        auto it = marks_.find(label);
        return it == marks_.end() ? 0 : it->second;
    }
    std::string lastMarkLabel;

    // One closure the next frame takes, clears and calls; setting it replaces one still waiting.
    std::function<void()> onNextFrame;

    // One display frame: its time and the next frame's.
    void tick(double now, double target) {
        lastTick = now;
        lastTarget = target;
        if (session) ++sessionFrames;
        if (auto next = std::exchange(onNextFrame, nullptr)) next();
    }
    double lastTick = 0;
    double lastTarget = 0;

    // The frame session of one open ("open", "context", "window", "apps", "compass").
    void beginSession(const std::string& kind) {
        session = kind;
        sessionFrames = 0;
    }
    void endSession() { session.reset(); }
    std::optional<std::string> session;
    int sessionFrames = 0;

    // The budget from the highest refresh rate among the screens (under 31 counts as 30).
    static void refreshFrameBudget(const std::optional<platform::Screen>&) {
        int best = 0;
        for (const auto& screen : platform::Screen::screens())
            best = std::max(best, std::max(screen.maximumFramesPerSecond, 30));
        frameBudgetMs = best > 0 ? 1000.0 / best : kDefaultBudgetMs;
    }

    // Evaluations of metered pill faces.
    int faceBuilds = 0;

    // The ring body's builds: their summed milliseconds and their number.
    double bodyMs = 0;
    int bodyBuilds = 0;

private:
    std::map<std::string, int> marks_;
};

}  // namespace kestramond
