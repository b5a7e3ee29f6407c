/*
 * Decides how one pill face looks from the facts of the pill and of the surface it is drawn on.
 * The decisions run in a fixed order: whether the icon is drawn feeds the label choice, both feed
 * the size, and the size feeds the icon side. Nothing is kept between calls, so equal inputs give
 * equal plans.
 */
#include "KestramondCore/layout/FaceEngine.h"

#include <algorithm>

namespace kestramond {

std::string_view title(FaceSize size) {
    switch (size) {
        case FaceSize::small:
            return "Small";
        case FaceSize::medium:
            return "Medium";
        case FaceSize::big:
            return "Big";
    }
    return {};
}

bool onIconGrid(FaceIcon icon) {
    return icon == FaceIcon::appIcon || icon == FaceIcon::fileIcon;
}

FacePlan FaceEngine::plan(const FaceFacts& facts, const FaceSurface& surface) {
    FacePlan p;
    // A window petal with a label shows the label instead of its app icon.
    p.drawsIcon = facts.icon != FaceIcon::none &&
                  (!facts.isWindowPetal || facts.icon == FaceIcon::siteIcon || facts.labelHidden);
    p.labelDrawn = facts.hasLabelText && !facts.labelHidden &&
                   (surface.labelsShown || !p.drawsIcon || facts.isWindowPetal);
    // An explicit size choice counts only when the icon stands alone on a surface with larger
    // sizes; beside a label or on a compass portal the face is small.
    if (!p.drawsIcon || p.labelDrawn || surface.compassPortal || !surface.bigFraction)
        p.size = FaceSize::small;
    else
        p.size = facts.sizeChoice.value_or(defaultSize(facts, surface));
    p.iconSide = side(p.size, facts, surface);
    p.labelMayShrink = !facts.isWindowPetal;
    if (p.drawsIcon) p.hint = facts.hint;
    p.fallbackMark = !p.drawsIcon && !p.labelDrawn;
    return p;
}

FaceSize FaceEngine::defaultSize(const FaceFacts& facts, const FaceSurface& surface) {
    if (facts.isWindowPetal || facts.isFolder) return FaceSize::small;
    if (facts.icon == FaceIcon::appIcon && facts.opensApp) return FaceSize::big;
    return surface.onLauncher ? FaceSize::big : FaceSize::small;
}

double FaceEngine::side(FaceSize size, const FaceFacts& facts, const FaceSurface& surface) {
    if (size == FaceSize::small || !surface.bigFraction) return surface.smallSide;
    double big = *surface.bigFraction * surface.pillSize;
    if (!onIconGrid(facts.icon)) big *= appIconBody;
    if (facts.isDial) big = std::min(big, surface.dialRoom);
    // Medium is halfway between the small side and the finished big side: with a fraction of 0.5,
    // a pill of 100 and a small side of 30, an app icon gets 50 for big and 40 for medium.
    return size == FaceSize::big ? big : (big + surface.smallSide) * 0.5;
}

bool FaceEngine::bubbleShowsName(bool labelDrawn, bool isFolder, bool hasTitle) {
    return hasTitle && !labelDrawn && !isFolder;
}

}  // namespace kestramond
