// The one way a pill takes effect: `executeSlice` counts and logs the fire, applies the
// suppressions, schedules the following steps, tests the pill's own condition and runs its kind.

#include <cstdio>
#include <filesystem>

#include "Kestramond/actions/KeySender.h"
#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/carry/RingCarry.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/FrameMeter.h"
#include "KestramondCore/kinds/FilePill.h"
#include "Kestramond/library/PillLibrary.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController+Fire.h"
#include "Kestramond/overlays/ConfettiWindow.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/tours/OnboardingPractice.h"
#include "Kestramond/windows/LayoutRunner.h"
#include "Kestramond/windows/WindowManager.h"
#include "Kestramond/windows/WindowPicker.h"
#include "KestramondCore/model/StepCondition.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

// Opens no dial: the request is written as one line to `StandInCalls`, so a caller's choice of
// dial can be read back there. `icon`, `step`, `face` and `at` do not reach that line, and the
// `(void)` casts keep the compiler from warning about them; two calls that differ only in those
// four record the same text.
void RingCarry::openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                         const std::string& label, double sensitivity,
                         const std::optional<std::string>& keyTarget,
                         const std::optional<std::string>& appTarget, std::optional<double> step,
                         const std::optional<std::string>& face,
                         const std::optional<platform::Uuid>& pillID,
                         std::optional<platform::Point> at) {
    (void)icon;
    (void)step;
    (void)face;
    (void)at;
    // `%g` writes at most six significant digits and no trailing zeros, so 1.0 reads "1" and 0.25
    // reads "0.25"; its longest results, such as "-1.23457e+308", fit well within 32 bytes.
    char sens[32];
    std::snprintf(sens, sizeof sens, "%g", sensitivity);
    // A missing target or pill shows as "-", while a target that is present but empty leaves
    // nothing after its "=".
    StandInCalls::record("RadialMenuController.openDial " + label + " cw=" + cw + " ccw=" + ccw +
                         " sensitivity=" + sens + " keyTarget=" + keyTarget.value_or("-") +
                         " appTarget=" + appTarget.value_or("-") +
                         " pill=" + (pillID ? pillID->toString() : std::string("-")));
}

}  // namespace kestramond
