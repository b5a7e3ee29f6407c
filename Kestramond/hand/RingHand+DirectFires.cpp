// Firing a root pill or petal at once, or arming a tether to a root pill for a later release or
// click; and the end of a folder pill's shrink once its folder opens or closes.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

namespace {

// An equal value is left alone, so arming with unchanged numbers assigns nothing to the observed
// field.
template <class T>
void tetherArmWrite(platform::ui::Observed<T>& field, const T& value) {
    if (!(field.peek() == value)) field = value;
}

}  // namespace

void RingHand::armTether(int index) {
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    // Arming is refused while another selection is armed, so a second call never moves the tether.
    // With six rows the valid indices are 0 to 5, and this bounds test has to come before the
    // unchecked indexing below.
    if (ringComposition().currentRootDisabled().contains(index) || !session().isVisible() ||
        stickyFlickSelection_ || index < 0 || index >= static_cast<int>(rows.size()))
        return;
    const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
    if (!ringFiring().mayArm(pill, index)) {
        DebugLog::write("[TRANSIT] armTether(" + std::to_string(index) +
                        ") refused — gate (suppressed=" +
                        (suppressReArmIndex_ ? std::to_string(*suppressReArmIndex_) : "nil") + ")");
        return;
    }
    // Comes after every refusal, so a refused arm leaves the current arm state as it was.
    clearArmFill();
    if (model()) tetherArmWrite(model()->armDrain, 1.0);
    stickyFlickSelection_ = index;
    if (model())
        tetherArmWrite(model()->stickyIsCancel,
                       pill.actionType == std::optional<std::string>("cancelConfirm"));
    tether_.hasLeftOrigin = false;
    if (session().hotkeyManager()) session().hotkeyManager()->stickyArmed = true;
    // An origin that is already recorded is kept, while hasLeftOrigin starts over with each new
    // arm.
    if (!tether_.originIndex) tether_.originIndex = index;
    if (model()) {
        tetherArmWrite(model()->stickySelection, std::optional<int>(index));
        tetherArmWrite(model()->stickyPillScreen, ringGeometry().pillScreenPoint(index));
        tetherArmWrite(model()->stickyHubScreen,
                       std::optional<platform::Point>(panel() ? panel()->frame().center()
                                                              : platform::Point(0, 0)));
        // The panel's own screen is preferred and the main screen stands in for it. Without a
        // panel the model fields are still written but no tether window is shown.
        std::optional<platform::Screen> screen = panel() ? panel()->screen() : std::nullopt;
        if (!screen) screen = platform::Screen::main();
        if (panel() && screen) tetherWindow_.show(*model(), *screen);
    }
    DebugLog::write("[FLICK-SELECT] sticky " + std::to_string(index) + " '" + pill.label + "' — " +
                    (ConfigManager::shared().config().researchReselection
                         ? "fluid border + verb label"
                         : "tether window on"));
    // Hover is set only if it isn't already on this pill, so arming the hovered pill doesn't hover
    // it twice.
    if (!model() || model()->hoveredSlice.peek() != index)
        setHovered(ArrangeSurface::root, index, false);
    const auto hint = ringFiring().armCommitHint(pill);
    FiredToast::showArmHint(hint.first, hint.second);
}

}  // namespace kestramond
