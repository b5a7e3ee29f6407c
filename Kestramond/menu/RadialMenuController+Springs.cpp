// The progress springs: one per-frame pass over every running spring handle, the folder open and
// confirm pull that start them, and the picture a closing satellite leaves behind it.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/AnimSpeed.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/LogText.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Cap on a spring's first step. The gap since the previous frame can reach back before the spring
// was started, so its first move is held to half a 60 Hz frame at most.
constexpr double kSpringsFirstStep = 1.0 / 120;
constexpr double kSpringsMaxStep = 0.05;
constexpr double kSpringsZeta = 0.68;
constexpr double kSpringsLogAfterMs = 8;
constexpr int kSpringsPetalSeats = 7;

double springsWallNow() {
    return platform::Clock::shared().now().secondsSince1970;
}

std::string springsOptional(std::optional<int> value) {
    return value ? std::to_string(*value) : std::string("nil");
}

}  // namespace

// Elapsed time in animation seconds: 0.4 s on the wall at factor 0.5 gives 0.2. A settled,
// replaced or stopped spring gives nullopt, so this has to be read before `live` is cleared.
std::optional<double> SpringHandle::runningFor() const {
    if (!live) return std::nullopt;
    return (springsWallNow() - startedAt) * AnimSpeed::factor();
}

void RadialMenuController::stepProgressSprings(double now) {
    // 1.
    if (springs.list.empty()) {
        // Zero stands for no previous frame, so idle time is not counted as a step when a spring
        // is next added.
        springs.lastTime = 0;
        return;
    }
    // 2, 3.
    const double dt = now - springs.lastTime;
    if (springs.lastTime > 0 && dt > 0) {
        const double speed = AnimSpeed::factor();
        // Indexed: a settle callback may start another spring, which appends to the list.
        for (std::size_t i = 0; i < springs.list.size(); ++i) {
            // Holds its own reference: a settle callback can grow the list and move its storage,
            // or put another handle in the slot.
            const std::shared_ptr<SpringHandle> spring = springs.list[i];
            if (!spring->live) continue;
            // With dt = 1/60 the first step is 1/120 and later ones are 1/60. With dt = 0.2 and
            // speed 0.5 a later step is 0.05 * 0.5 = 0.025, since speed is applied after the cap.
            const double step =
                std::min(dt, spring->stepped ? kSpringsMaxStep : kSpringsFirstStep) * speed;
            spring->stepped = true;
            double value = spring->get();
            HouseSpring::step(value, spring->velocity, spring->target, spring->omega,
                              spring->zeta, step);
            spring->set(value);
            ++spring->writes;
            if (!HouseSpring::settled(value, spring->velocity, spring->target)) continue;
            // The settle test may pass just short of the target, so the last write lands on it
            // exactly.
            spring->set(spring->target);
            // Cleared before the callback, which may then reuse the slot and sees runningFor() as
            // nullopt.
            spring->live = false;
            const double ms = (springsWallNow() - spring->startedAt) * 1000;
            if (ms > kSpringsLogAfterMs)
                DebugLog::write(logText("[SPRING] %d writes over %.0fms (%.0f/s)", spring->writes,
                                        ms, spring->writes / (ms / 1000)));
            // Reached by settling alone: a spring replaced or stopped through `live` ends without
            // its callback.
            if (spring->onSettle) spring->onSettle();
        }
        std::erase_if(springs.list, [](const auto& spring) { return !spring->live; });
        if (springs.list.empty() && !visible_) stopFrameClock();
    }
    // 4. A spring added to an empty list is first stepped on the frame after this one.
    springs.lastTime = now;
}

// Runs from whatever get() returns towards the target; nothing here sets a start value or takes
// over the old spring's velocity.
std::shared_ptr<SpringHandle> RadialMenuController::startProgressSpring(
    std::shared_ptr<SpringHandle>& slot, double target, std::function<double()> get,
    std::function<void(double)> set, std::function<void()> onSettle) {
    if (slot) slot->live = false;
    auto spring = std::make_shared<SpringHandle>();
    spring->target = target;
    spring->get = std::move(get);
    spring->set = std::move(set);
    spring->onSettle = std::move(onSettle);
    spring->startedAt = springsWallNow();
    spring->omega = HouseSpring::omega;
    spring->zeta = kSpringsZeta;
    springs.list.push_back(spring);
    if (!frameLink && panel) startFrameClock();
    slot = spring;
    return spring;
}

// Carries satOpenT from its present value to 1, so a caller who wants the whole open must lower it
// first.
void RadialMenuController::startSatOpenTimer() {
    // The closures outlive this call and hold a raw `this`, so the token is tested before `model`.
    // The getter's fallback is the target, which leaves an orphaned spring no distance to cover.
    std::weak_ptr<bool> alive = weakSelf();
    startProgressSpring(
        springs.satOpen, 1,
        [this, alive] { return !alive.expired() && model ? model->satOpenT.peek() : 1.0; },
        [this, alive](double value) {
            if (!alive.expired() && model && model->satOpenT.peek() != value)
                model->satOpenT = value;
        },
        nullptr);
}

// Calls share one slot: a new one takes over from the current value, and an onDone still waiting
// is dropped.
void RadialMenuController::startConfirmPull(double to, std::function<void()> onDone) {
    std::weak_ptr<bool> alive = weakSelf();
    startProgressSpring(
        springs.confirmPull, to,
        [this, alive] { return !alive.expired() && model ? model->confirmPullT.peek() : 0.0; },
        [this, alive](double value) {
            if (!alive.expired() && model && model->confirmPullT.peek() != value)
                model->confirmPullT = value;
        },
        std::move(onDone));
}

void RadialMenuController::captureSatCloseSnapshot(SatCloseRun::Kind kind) {
    // 1 to 3.
    const std::optional<double> openElapsed =
        springs.satOpen ? springs.satOpen->runningFor() : std::nullopt;
    // The reach at this moment, taken before step 4 overwrites satOpenT. A menu close keeps it; a
    // folder close replaces it.
    double f = model ? model->satOpenT.peek() : 1.0;
    double petalsGone = 0;
    if (model) {
        if (const std::optional<FanPicture> fan = fanPictureForHits(false)) {
            std::vector<double> distances;
            distances.reserve(fan->petals.size());
            for (const FanPlaced& petal : fan->petals)
                distances.push_back(std::hypot(petal.rest.x - fan->frame.center.x,
                                               petal.rest.y - fan->frame.center.y));
            petalsGone = FolderClose::petalsGoneReach(distances, model->appearance.peek().pillSize);
        }
    }
    // 4.
    if (springs.satOpen) springs.satOpen->live = false;
    if (!model) return;
    // The closing picture has its own reach in satCloseT, so the live one can go back to fully
    // open, even when nothing is captured below.
    if (model->satOpenT.peek() != 1) model->satOpenT = 1.0;
    // 5.
    const std::optional<int> parent = model->satelliteParent.peek();
    if (!model->fanOpen.peek() || !parent) {
        if (DebugLog::probeChannels().contains("SATCLOSE"))
            DebugLog::write("[SATCLOSE] NOT captured — petals=" +
                            std::to_string(model->satelliteSlices.peek().size()) +
                            " parent=" + springsOptional(parent) +
                            " torn=" + springsOptional(model->tornIndex.peek()));
        return;
    }
    // 6, 7. The petals as the ring shows them, without empty add seats, on their own seats.
    std::vector<SliceConfig> petals;
    for (const SliceConfig& petal : model->satelliteSlices.peek()) {
        const bool emptyAddSeat = petal.isAddSeat && petal.label.empty() && petal.icon.empty() &&
                                  petal.hotkey.empty() && !petal.actionType && !petal.children;
        if (!emptyAddSeat) petals.push_back(petal);
    }
    const bool force = model->firedShowsAlternate.peek().value_or(false);
    std::vector<SliceConfig> shown =
        DualList::keepingSeats(altResolvedPetals(petals, force), petals, kSpringsPetalSeats);
    // Slices, parent, reach and ring state are all in the model before the run starts.
    model->satCloseSlices = std::move(shown);
    model->satCloseParent = parent;
    // 8 to 10.
    double startElapsed = 0;
    if (kind == SatCloseRun::Kind::folder) {
        // Time and reach come from one start point, so the picture begins where the backward run
        // does. openElapsed is empty if the open had already settled.
        startElapsed = FolderClose::startElapsed(openElapsed);
        f = FolderClose::reachElapsed(startElapsed);
    }
    if (model->satCloseT.peek() != f) model->satCloseT = f;
    // A menu close brings no ring back. A folder close compares its start with petalsGone, which
    // is 0 when there was no fan to measure.
    const KestramondModel::ClosingRing closing =
        kind == SatCloseRun::Kind::menu ? KestramondModel::ClosingRing::none
        : FolderClose::ringReturns(startElapsed, petalsGone)
            ? KestramondModel::ClosingRing::returning
            : KestramondModel::ClosingRing::beneath;
    if (model->closingRing.peek() != closing) model->closingRing = closing;
    // 11, 12.
    startSatClose(kind, startElapsed, petalsGone);
    DebugLog::write(logText(
        "[SATCLOSE] captured %d petals parent=%d torn=%s — %s close from reach %.2f",
        static_cast<int>(model->satCloseSlices.peek().size()), *parent,
        springsOptional(model->tornIndex.peek()).c_str(),
        kind == SatCloseRun::Kind::menu ? "the menu's" : "the open backwards",
        model->satCloseT.peek()));
}

// Can be called with no close running or no model: the run, pill and timer are reset regardless,
// and only the model fields need the check.
void RadialMenuController::clearSatCloseAnim() {
    satClose.run.reset();
    if (FolderBackLight::shared().pill()) FolderBackLight::shared().pill = std::nullopt;
    if (model && model->closingRing.peek() != KestramondModel::ClosingRing::none)
        model->closingRing = KestramondModel::ClosingRing::none;
    satClose.timer.invalidate();
    satClose.timer = platform::Timer{};
    if (!model) return;
    model->satCloseSlices = std::vector<SliceConfig>{};
    if (model->satCloseParent.peek()) model->satCloseParent = std::nullopt;
    if (model->satCloseT.peek() != 0) model->satCloseT = 0.0;
}

}  // namespace kestramond
