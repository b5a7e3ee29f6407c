#pragma once

// Partner memory: after a layout placed two or more windows side by side, they are watched as
// partners for up to ten minutes, every 0.7 s. When one closes and a single partner is left, the
// survivor fills the display's usable area; when the user moves a partner off its region, when
// several outlive a closure, or when all are closed, the memory is let go without touching a
// window. One memory at a time: arming a new one releases the old. Main thread; the windows'
// frames are read on the Accessibility queue.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/appkit/Screen.h"
#include "Platform/ax/AxElement.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct LayoutSession {
    static constexpr double kTick = 0.7;
    static constexpr double kLimit = 600;
    // How far (points) a partner may stray from its region on any measure.
    static constexpr double kTolerance = 12;

    struct Member {
        platform::AxElement window;
        std::string region;  // the stored name of the window command it was placed into
        bool operator==(const Member&) const = default;
    };

    // Arms the memory for these windows (in placement order) on that display.
    static void start(const std::vector<std::pair<platform::AxElement, std::string>>& windows,
                      const platform::Screen& screen);
    // Lets the memory go, if one is armed, and logs why.
    static void stop(const std::string& reason);

    // What the tests read.
    static bool armed();
    static std::vector<Member> members();

private:
    static void tick();
    // The verdict on one tick's readings (top-left frames, none: the window cannot be read).
    static void decide(const std::vector<std::optional<platform::Rect>>& frames,
                       const std::vector<Member>& snapshot, const platform::Rect& visible,
                       double primaryH, const platform::Screen& screen);
};

}  // namespace kestramond
