/*
 * Seeds the spring states for the model's current emergence kind, and builds the labelled bubbles
 * of the annotation overlay. In handle(), cut and close finish inside the switch, while open,
 * drill and arrive share the code after it. The annotation methods stand apart from that: they
 * read the slices and use emergePulseGuardTerm() to word pills that are not folders.
 */
#include "Kestramond/view/content/EmergePulse.h"

#include "Kestramond/view/layers/GooPhysics.h"

namespace kestramond {

namespace {

bool emergePulseGuarded(const SliceConfig& pill) {
    return pill.requireConfirm || pill.hardPress || pill.clickOnly;
}

bool emergePulseIsFolder(const SliceConfig& pill) {
    return pill.actionType && *pill.actionType == "submenu";
}

std::string emergePulseGuardTerm(const SliceConfig& pill, const char* plain) {
    // The first flag that is set names the pill: with both requireConfirm and hardPress the term
    // is Require-confirm.
    if (pill.requireConfirm) return "Require-confirm";
    if (pill.hardPress) return "Hard-press";
    if (pill.clickOnly) return "Click-only";
    return plain;
}

}  // namespace

void EmergePulse::handle(KestramondModel& model, GooSpringState& root, GooSpringState& sat,
                         const Hooks& hooks) {
    using Kind = KestramondModel::EmergeKind;
    root.lastTime = hooks.now;
    auto still = [&] {
        for (GooSpringState* s : {&root, &sat}) {
            s->present = 0;
            s->presentVel = 0;
        }
    };
    auto hubGoes = [&] {
        if (hooks.hubGoesNow) hooks.hubGoesNow();
    };
    const Kind kind = model.emergeKind();
    switch (kind) {
        case Kind::cut:
            GooPhysics::resetBridges(root, sat);
            still();
            hubGoes();
            model.gooBusy = false;
            return;
        case Kind::close:
            GooPhysics::resetBridges(root, sat);
            // Without soloFire, nothing in this case zeroes the springs or calls hubGoesNow, so
            // the close starts from the presence already reached.
            if (model.soloFire()) {
                still();
                hubGoes();
            }
            model.gooBusy = true;
            return;
        case Kind::open:
        case Kind::drill:
        case Kind::arrive:
            break;
    }
    GooPhysics::resetBridges(root, sat);
    if (kind == Kind::open && hooks.setHubSwallowT) hooks.setHubSwallowT(1);
    const bool staticEntrance = hooks.entranceMode == 1;
    // These kinds start fully present, with bodyT at 1 too, so no growth is left to run.
    if (kind == Kind::arrive || (kind == Kind::open && staticEntrance)) {
        root.present = 1;
        root.presentVel = 0;
        model.emergence.bodyT = 1.0;
    } else {
        root.present = kind == Kind::drill ? 0.25 : 0;
        root.presentVel = 0;
        // Backdates the clock for an animated open: at now 10.0 with a lead of 0.1, lastTime
        // becomes 9.9, so a step measured from it includes the lead.
        if (kind == Kind::open) root.lastTime = hooks.now - model.emergeLead;
    }
    // cut and close have returned by now, so they leave primedPulse as it was.
    if (model.primedPulse() != model.emergePulse()) model.primedPulse = model.emergePulse();
    model.gooBusy = true;
}

std::string EmergePulse::annotateTerm(const SliceConfig& pill) {
    if (emergePulseIsFolder(pill)) return emergePulseGuarded(pill) ? "Guarded folder" : "Folder";
    return emergePulseGuardTerm(pill, "Pill");
}

std::string EmergePulse::annotatePetalTerm(const SliceConfig& pill) {
    if (emergePulseIsFolder(pill)) return "Nested folder";
    return emergePulseGuardTerm(pill, "Petal");
}

std::vector<EmergePulse::Bubble> EmergePulse::annotationBubbles(
    const KestramondModel& model, platform::Point hub,
    const std::function<platform::Point(int)>& pillCenter,
    const std::function<std::optional<platform::Point>(int)>& satPetalCenter) {
    std::vector<Bubble> bubbles{{"Hub", hub}};
    const auto& slices = model.slices();
    for (int i = 0; i < static_cast<int>(slices.size()); ++i)
        bubbles.push_back({annotateTerm(slices[i]), pillCenter(i)});
    if (model.satelliteParent()) {
        const auto& petals = model.satelliteSlices();
        for (int i = 0; i < static_cast<int>(petals.size()); ++i) {
            if (auto at = satPetalCenter(i)) bubbles.push_back({annotatePetalTerm(petals[i]), *at});
        }
    }
    return bubbles;
}

}  // namespace kestramond
