// Firm presses on a Force Touch trackpad: while the hand rests on a pill marked for a hard press,
// the pressure drives the press depth the ring draws on it, and entering the deep stage fires it.
// Pills without the mark never react.

#include <algorithm>
#include <cmath>

#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/Motion.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

constexpr double kPressDepthNoise = 0.005;

}  // namespace

std::optional<RingHand::PressTarget> RingHand::resolvedHardPressTarget() const {
    if (!model()) return std::nullopt;
    const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
    const std::optional<int> petal = model()->satelliteHovered.peek();
    if (model()->satelliteParent.peek() && petal && *petal >= 0 &&
        *petal < static_cast<int>(petals.size()) &&
        ringFolders().altResolvedPetals(petals, false)[static_cast<std::size_t>(*petal)].hardPress)
        return PressTarget{*petal, true};
    // A hovered petal without the mark falls through to the hovered root pill.
    const std::optional<int> root = model()->hoveredSlice.peek();
    if (!root || *root < 0) return std::nullopt;
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    if (*root >= static_cast<int>(rows.size()) || !rows[static_cast<std::size_t>(*root)].hardPress)
        return std::nullopt;
    return PressTarget{*root, false};
}

void RingHand::handlePressure(int stage, double force) {
    if (stage != lastPressureStage_)
        DebugLog::write("[PRESS] stage " + std::to_string(lastPressureStage_) + " → " +
                        std::to_string(stage));
    if (session().isVisible() && model() && !ringFiring().sessionCommitted()) {
        const std::optional<PressTarget> target = resolvedHardPressTarget();
        if (stage < 1 || !target) {
            if (model()->pressIndex.peek()) {
                platform::ui::withAnimation(Motion::spring(0.25, 0.6), [&] {
                    model()->pressIndex = std::nullopt;
                    if (model()->pressDepth.peek() != 0) model()->pressDepth = 0.0;
                });
            }
        } else {
            const double depth = stage > 1 ? 1.0 : std::clamp(force, 0.0, 1.0);
            if (model()->pressIndex.peek() != target->index ||
                model()->pressIsSatellite.peek() != target->satellite) {
                model()->pressIndex = std::optional<int>(target->index);
                model()->pressIsSatellite = target->satellite;
            }
            if (std::abs(model()->pressDepth.peek() - depth) > kPressDepthNoise)
                model()->pressDepth = depth;
        }
        // Only the first event of the deep stage fires.
        if (stage == 2 && lastPressureStage_ <= 1) {
            DebugLog::write("[PRESS] deep press (stage 2)");
            if (target) {
                const SliceConfig pill = target->satellite
                                             ? ringFolders().altResolvedPetals(
                                                   model()->satelliteSlices.peek(),
                                                   false)[static_cast<std::size_t>(target->index)]
                                             : ringComposition().resolvedSlices(
                                                   false)[static_cast<std::size_t>(target->index)];
                // A launch pill with window petals opens them instead of echoing a fire.
                const bool opensWindows = ActionType::from(pill.actionType) == ActionType::launch &&
                                          WindowPicker::petals(pill).has_value();
                if (!opensWindows)
                    ringCues().fired(RingCues::EchoKind::fire,
                                     RingCues::EchoAt{target->index, target->satellite}, false);
                ringFiring().fireResolvedSlice(pill, true, false, false, std::nullopt, false,
                                               false);
            }
        }
    }
    lastPressureStage_ = stage;
}

}  // namespace kestramond
