#pragma once

// Stand-in for the floating Pomodoro capsule until it is built: given the Pomodoro and the work
// and rest lengths, a running, paused or ringing one is recorded as shown (with its state), an
// idle one as hidden; an alarm tone's pulse is recorded as a render of the last state. It makes
// no window.

#include <functional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class PomodoroCapsuleWindow {
public:
    static PomodoroCapsuleWindow& shared() {
        static PomodoroCapsuleWindow& instance = *[] {
            auto* made = new PomodoroCapsuleWindow;  // kept for the life of the process
            platform::ResetHooks::add("PomodoroCapsuleWindow", [made] { *made = {}; });
            return made;
        }();
        return instance;
    }

    // The buttons: stop, pause or resume, continue, the switch between work and rest, and the
    // menu item that opens the Pomodoro settings.
    std::function<void()> onStop;
    std::function<void()> onPause;
    std::function<void()> onContinue;
    std::function<void()> onSwitch;
    std::function<void()> onEditSettings;
    // Cue-only mode: full size, no buttons.
    bool cue = false;
    // Raised at every alarm tone.
    int alarmPulse = 0;
    // The key of the last render; emptied to let the next one through.
    std::string lastText;

    // Fades the capsule out and hides it.
    void dismissAnimated() { StandInCalls::record("PomodoroCapsuleWindow.dismissAnimated"); }
    void hide() { StandInCalls::record("PomodoroCapsuleWindow.hide"); }
    void renderLast() { StandInCalls::record("PomodoroCapsuleWindow.renderLast"); }

    // The show sequence for a state.
    void update(const Pomodoro& pomodoro, double /*work*/, double /*rest*/) {
        switch (pomodoro.run) {
            case Pomodoro::Run::idle:
                hide();
                return;
            case Pomodoro::Run::running:
                StandInCalls::record("PomodoroCapsuleWindow.show running");
                return;
            case Pomodoro::Run::paused:
                StandInCalls::record("PomodoroCapsuleWindow.show paused");
                return;
            case Pomodoro::Run::ringing:
                StandInCalls::record("PomodoroCapsuleWindow.show ringing");
                return;
        }
    }
};

}  // namespace kestramond
