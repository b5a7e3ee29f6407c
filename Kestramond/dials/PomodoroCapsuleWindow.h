#pragma once

// Stand-in for the floating Pomodoro capsule until it is built: given the Pomodoro and the work
// and rest lengths, a running, paused or ringing one is recorded as shown (with its state), an
// idle one as hidden. It makes no window.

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
            platform::ResetHooks::add("PomodoroCapsuleWindow", [made] {
                made->onStop = nullptr;
                made->onContinue = nullptr;
                made->onSwitch = nullptr;
            });
            return made;
        }();
        return instance;
    }

    // The ringing alarm's buttons: stop, continue, and the switch between work and rest.
    std::function<void()> onStop;
    std::function<void()> onContinue;
    std::function<void()> onSwitch;

    // Fades the capsule out and hides it.
    void dismissAnimated() { StandInCalls::record("PomodoroCapsuleWindow.dismissAnimated"); }

    void update(const Pomodoro& pomodoro, double /*work*/, double /*rest*/) {
        switch (pomodoro.run) {
            case Pomodoro::Run::idle:
                StandInCalls::record("PomodoroCapsuleWindow.hide");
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
