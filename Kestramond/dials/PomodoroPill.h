#pragma once

// The Pomodoro capsule's view: the phase glyph and the clock in the state's colour on a dark
// rounded box, scaled to one of three sizes (compact, hovered with Stop and Pause or Resume,
// ringing or cue-only at full size, the ringing one with Stop, Continue and the switch). The box
// measures its content and springs to its size, bounces when the run changes or the alarm
// sounds, and shrinks toward its top edge while closing. It hangs from the top centre of the
// capsule's panel. Main thread.

#include <functional>
#include <string>

#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/drawing/Color.h"
#include "Platform/ui/View.h"

namespace kestramond {

// Carries the content's natural size up the tree; the last non-zero report wins.
struct PomodoroSizeKey {
    using Value = platform::Size;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, Value next) {
        if (next.width != 0 || next.height != 0) value = next;
    }
};

struct PomodoroPill {
    std::string text;
    platform::drawing::Color tint;
    bool hovered = false;
    bool ringing = false;
    std::string switchTitle = "Break";
    bool paused = false;
    std::function<void()> onStop;
    std::function<void()> onPause;
    std::function<void()> onContinue;
    std::function<void()> onSwitch;
    std::string stateKey = "idle";
    bool closing = false;
    int alarmPulse = 0;
    std::function<void()> onEditSettings;
    bool cueOnly = false;
    PomodoroPhase phase = PomodoroPhase::work;

    // The look's size: 42 ringing or cue-only, 24 hovered, 13 compact.
    double scaleSize() const;
    bool showsButtons() const { return (hovered || ringing) && !cueOnly; }

    // The symbol of a phase, and a symbol's width at 26.04 points (27 without an image).
    static std::string symbolFor(PomodoroPhase phase);
    static double glyphWidth(const std::string& symbol);
    // The line height of the 42-point clock font, and the height of a button.
    static double clockLineHeight();
    static double buttonHeight();

    platform::ui::View body(platform::ui::Context& ctx) const;

private:
    platform::ui::View content() const;
    platform::ui::View button(const std::string& title, bool filled,
                              const std::function<void()>& action) const;
};

}  // namespace kestramond
