// Stand-in for the Pomodoro on the ring until its timer is built: a gesture is recorded
// ("RadialMenuController.applyPomodoro up") and changes nothing; the capsule follows the model's
// state through its own stand-in.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/dials/RingDials.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

void RingDials::applyPomodoro(PomodoroGesture gesture) {
    if (!model()) return;
    StandInCalls::record(std::string("RadialMenuController.applyPomodoro ") +
                         (gesture == PomodoroGesture::up ? "up" : "down"));
}

void RingDials::syncPomodoroCapsule() {
    if (!model()) return;
    const RadialConfig& config = ConfigManager::shared().config();
    PomodoroCapsuleWindow::shared().update(model()->pomodoro.peek(), config.pomodoroWork,
                                           config.pomodoroRest);
}

}  // namespace kestramond
