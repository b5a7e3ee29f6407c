#pragma once

// When the system arrow disappears and when it comes back. It is hidden while the custom pointer
// style is on and the ring is open or the roaming dot runs, while the ring draws a pointer flight,
// and while a dial turns. The window server counts hides per process, so every display hide here
// is undone by exactly one show on the same display: the style hide counts its reinforcements,
// each hold remembers the displays it hid on, and a show without a hide does nothing. Main
// thread, except `dialTurnHiddenForTap`, which the event-tap thread reads and clears.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/windows/CustomCursorScope.h"
#include "Platform/appkit/Cursor.h"
#include "Platform/drawing/Image.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

struct CustomCursor {
    // A hide owned by one caller, released by the caller or by its own timeout.
    class ArrowHold {
    public:
        ArrowHold(std::string name, std::function<void()> onRelease);
        // Hides on every active display unless already in force; restarts the timeout.
        void hold(double seconds, const std::string& timeoutWhy);
        // Shows on exactly the displays hidden on; nothing when not in force.
        void release(const std::string& why);
        bool hidden() const { return hidden_; }
        const std::vector<std::uint32_t>& displays() const { return displays_; }
        void reset();

    private:
        std::string name_;
        std::function<void()> onRelease_;
        bool hidden_ = false;
        std::vector<std::uint32_t> displays_;
        std::optional<platform::WorkItem> timer_;
    };

    // True unless the configured pointer style is the system's arrow.
    static bool styleEnabled();
    static bool wantsArrowHidden(bool menuOpen);
    // Hides the arrow for the custom style (once; a watchdog gives it back if the ring vanished).
    static void hide();
    // Restores it; without `force` it stays hidden while the roaming dot needs it hidden.
    static void show(bool force);
    // One more hide on every display while the style hide is in force.
    static void reinforceHide();
    static void enableBackgroundCursorControl();
    // The active displays, or the main display alone when the list cannot be read.
    static std::vector<std::uint32_t> activeDisplays();

    static ArrowHold& flightHold();
    static ArrowHold& dialHold();
    static bool hidden();
    static int depth();
    static bool watchdogRunning();

    // The arrow with a folder badge beside its ink (the ring's folder drop mode); made on first
    // use, its hot spot the arrow's.
    static const platform::Cursor& folderMode();
    // The box of an image's visible ink (alpha of 41 or more), in points with rows from the top;
    // the whole image when it has no pixels or no ink.
    static platform::Rect inkBounds(const platform::drawing::Image& image);
    // The image as two bitmaps, at its point size and at twice it.
    static platform::drawing::Image bitmapped(const platform::drawing::Image& image);

    // The developer visibility recorder; it needs a visibility query this system lacks.
    static void startVisibilityProbe();

    // The arrow is hidden while a dial turns; the tap releases that hold when the pointer moves.
    static inline std::atomic<bool> dialTurnHiddenForTap{false};
};

}  // namespace kestramond
