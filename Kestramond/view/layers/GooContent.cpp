// The content view's goo members: each builds the goo's reads over this view and hands over to
// the physics, the strands or the picture builder.

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/RingEntrance.h"
#include "Kestramond/view/content/EmergePulse.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/GooContentReads.h"
#include "Kestramond/view/layers/GooPicture.h"
#include "Kestramond/view/layers/GooStrands.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

// Without a model the picture is empty. The builder is asked for its probe line before the picture
// is built, and the log is written only when it returns one.
KestramondContent::GooPicture KestramondContent::gooPicture() const {
    if (!model) return {};
    const GooContentReads reads(*this);
    GooPictureBuilder builder(*model, *gooState, *satGooState, hubSwallowT(), reads);
    if (auto line = builder.closingProbeLine(platform::Clock::shared().mediaTime()))
        DebugLog::write(*line);
    return builder.gooPicture();
}

// Takes a step length, where tickGoo takes the current time. The method is const because it
// changes only what gooState and satGooState point to, not the handles themselves.
void KestramondContent::stepGooSpring(double dt) const {
    if (!model) return;
    const GooContentReads reads(*this);
    GooPhysics::stepGooSpring(*model, {*gooState, *satGooState, hubSwallowT()}, reads, dt);
}

void KestramondContent::tickGoo(double now) const {
    if (!model) return;
    const GooContentReads reads(*this);
    tickGooPhysics(*model, {*gooState, *satGooState, hubSwallowT()}, reads, now);
}

// Needs no model check, since only the two goo states are touched.
void KestramondContent::resetBridges() const {
    GooPhysics::resetBridges(*gooState, *satGooState);
}

// A missing model also gives nullopt, so a caller can't tell it from the strands finding no
// isolated pill.
std::optional<int> KestramondContent::isolatedRootPill() const {
    if (!model) return std::nullopt;
    const GooContentReads reads(*this);
    return GooStrands(*model, *gooState, *satGooState, reads).isolatedRootPill();
}

void KestramondContent::handleEmergePulse() const {
    if (!model) return;
    EmergePulse::Hooks hooks;
    // This callback and the next capture this view, not a copy, so they are valid only while it
    // exists.
    hooks.setHubSwallowT = [this](double t) {
        // The write is wrapped with no animation given, so hubSwallowT isn't handed one of its own
        // here.
        platform::ui::withAnimation(std::nullopt, [&] { hubSwallowT.set(t); });
    };
    hooks.hubGoesNow = [this] { hubGoesNow(); };
    hooks.entranceMode = RingEntrance::entranceMode();
    // Sampled once, so the whole pulse is handled at a single time.
    hooks.now = platform::Clock::shared().mediaTime();
    EmergePulse::handle(*model, *gooState, *satGooState, hooks);
}

std::string KestramondContent::annotateTerm(const SliceConfig& pill) {
    return EmergePulse::annotateTerm(pill);
}

std::string KestramondContent::annotatePetalTerm(const SliceConfig& pill) {
    return EmergePulse::annotatePetalTerm(pill);
}

// Without a model this is an empty stack of the same side, so the layout doesn't change. Hit
// testing is off so that the bubbles don't take clicks meant for the ring below.
platform::ui::View KestramondContent::annotationOverlay() const {
    std::vector<platform::ui::View> bubbles;
    if (model) {
        // One value serves as both x and y, as the centre lies on the diagonal of the square
        // frame.
        const double h = RingCapture::modelFrameCenter(*model);
        for (const EmergePulse::Bubble& bubble : EmergePulse::annotationBubbles(
                 *model, Point(h, h), [this](int i) { return pillCenter(i); },
                 [this](int i) { return satPetalCenter(i); }))
            bubbles.push_back(bubbleView(bubble.at, bubble.text));
    }
    const double side = canvasSide();
    return platform::ui::ZStack(std::move(bubbles)).frame(side, side).allowsHitTesting(false);
}

}  // namespace kestramond
