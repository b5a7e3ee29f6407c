/*
 * Turns a pill's configuration and drawing sizes into the two inputs of the face planner: the
 * surface to draw on and the facts of the pill. Both are plain values built afresh on each call,
 * and nothing here draws.
 */
#include "Kestramond/view/faces/FaceMetrics.h"

#include "Kestramond/view/faces/PillGlyph.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

double FaceMetrics::fraction(SwitcherIconScale scale) {
    switch (scale) {
        case SwitcherIconScale::small:
            return 0.45;
        case SwitcherIconScale::medium:
            return 0.68;
        case SwitcherIconScale::full:
            return 0.88;
    }
    return 0.45;
}

FaceSurface FaceMetrics::surface() const {
    FaceSurface out;
    out.labelsShown = showLabels;
    out.onLauncher = switcher.has_value();
    out.compassPortal = compassPortal;
    out.pillSize = pillSize;
    out.smallSide = iconSize;
    // A launcher's own scale wins over the app icon scale; with neither set, bigFraction keeps the
    // default that FaceSurface gives it.
    if (switcher) {
        out.bigFraction = fraction(*switcher);
    } else if (appIconScale) {
        out.bigFraction = fraction(*appIconScale);
    }
    // The side of the square inscribed in a circle of 0.69 times half the pill: a pill of 100
    // gives a radius of 34.5 and a side of about 48.8.
    out.dialRoom = pillSize * 0.5 * 0.69 * std::sqrt(2.0);
    return out;
}

FaceFacts faceFacts(const SliceConfig& slice, bool appIconFace, std::optional<FaceHint> hint) {
    using Kind = PillGlyph::Source::Kind;
    FaceFacts facts;
    switch (PillGlyph::source(slice, appIconFace).kind) {
        case Kind::favicon:
            facts.icon = FaceIcon::siteIcon;
            break;
        case Kind::appIcon:
            facts.icon = FaceIcon::appIcon;
            break;
        case Kind::fileIcon:
            facts.icon = FaceIcon::fileIcon;
            break;
        case Kind::letter:
            facts.icon = FaceIcon::none;
            break;
        // Source kinds without a case of their own are planned as a glyph.
        default:
            facts.icon = FaceIcon::glyph;
            break;
    }
    const ActionType kind = ActionType::from(slice.actionType);
    facts.hasLabelText = !slice.label.empty();
    facts.labelHidden = slice.hideLabel;
    facts.isWindowPetal = kind == ActionType::focusWindow;
    facts.isFolder = slice.actionType == "submenu";
    facts.isDial = kind == ActionType::dial;
    facts.opensApp = kind == ActionType::launch;
    facts.sizeChoice = slice.faceSize;
    facts.hint = hint;
    return facts;
}

}  // namespace kestramond
