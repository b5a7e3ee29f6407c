// Dial pills turned where they sit on the open ring: the dial under the pointer is marked, each
// scroll event over it is at most one notch of its command, its face spins and reads the level
// back a moment later, and the turn ends 0.8 s after the last notch or when the ring closes.

#include <cmath>
#include <string>

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/kinds/MenuDialSwipe.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {

namespace {

constexpr double kMenuDialReadBack = 0.08;
constexpr double kMenuDialIdle = 0.8;
// Turn of the face per notch: three notches spin it by 90 degrees, or by 30 when turning finely.
constexpr double kMenuDialNotchDegrees = 30;
constexpr double kMenuDialFineDegrees = 10;

}  // namespace

// Picks the list the pointer is over, an open folder before the ring, together with the hovered
// index into that same list. The model must exist. The returned pointer refers to the model's
// petals or to `dialRows_`, so it is good only until those change.
RingCarry::DialSurface RingCarry::dialSurface() {
    const KestramondModel& m = *model();
    if (m.satelliteParent.peek() && m.bloomIsFolder() && m.fanOpen.peek())
        return {&m.satelliteSlices.peek(), m.satelliteHovered.peek(), "folder"};
    ringComposition().resolvedSlices(false, dialRows_);
    return {&dialRows_, m.hoveredSlice.peek(), "ring"};
}

// Collects the rows that can be turned, in ascending order, into a buffer the callers reuse. An
// app-volume dial whose app has no audio is left out, so it is neither marked nor takes the
// scroll.
void RingCarry::surfaceDials(const DialSurface& surface, std::vector<int>& into) {
    into.clear();
    const std::vector<SliceConfig>& pills = *surface.pills;
    for (std::size_t i = 0; i < pills.size(); ++i) {
        const SliceConfig& pill = pills[i];
        if (ActionType::from(pill.actionType) != ActionType::dial) continue;
        if (pill.isAppVolumeDial()) {
            const std::optional<std::string> app = dialApp(pill.bundleId);
            if (!app || !AppVolume::shared().hasAudio(*app)) continue;
        }
        into.push_back(static_cast<int>(i));
    }
}

// Marks the dial under the pointer and unmarks the others. While arranging or live editing no
// target is looked for.
void RingCarry::menuDialHoverChanged() {
    if (!model() || !session().isVisible()) return;
    KestramondModel& m = *model();
    std::optional<platform::Uuid> target;
    if (!m.editArrangeMode.peek() && !editMode().liveEditMode()) {
        const DialSurface surface = dialSurface();
        surfaceDials(surface, dialIndices_);
        if (const std::optional<int> at = MenuDialSwipe::target(surface.hovered, dialIndices_)) {
            const SliceConfig& pill = (*surface.pills)[static_cast<std::size_t>(*at)];
            target = pill.id;
            if (DialModel* face = menuDialFace(pill)) face->hovering = true;
        }
    }
    // With no target every id differs from it, so this also clears the last mark when the pointer
    // leaves the dials.
    for (auto& [id, spin] : m.menuDialClock.wheels)
        if (id != target) DialModel::change(spin.dial->hovering, false);
}

// True means that a dial has taken the scroll, even if it was too small for a notch; false leaves
// it to the caller.
bool RingCarry::turnMenuDial(double deltaY, bool isMomentum) {
    if (!session().isVisible() || !model()) return false;
    KestramondModel& m = *model();
    if (m.editArrangeMode.peek() || editMode().liveEditMode()) return false;
    const DialSurface surface = dialSurface();
    surfaceDials(surface, dialIndices_);
    const std::optional<int> at = MenuDialSwipe::target(surface.hovered, dialIndices_);
    if (!at) return false;
    const SliceConfig& pill = (*surface.pills)[static_cast<std::size_t>(*at)];

    // The turner and step are kept as long as the swipe stays on one pill. Another pill starts
    // with fresh ones, so nothing from the former dial's swipe counts toward it.
    if (!menuDialSwipe_ || menuDialSwipe_->id != pill.id) {
        DialAppSource app = [] { return std::optional<std::string>(); };
        if (pill.isAppVolumeDial()) {
            std::weak_ptr<bool> alive = weakSelf();
            // The app is looked up whenever the step asks for it, not fixed when the swipe begins,
            // and only while this object is alive.
            app = [this, alive, bundleId = pill.bundleId]() -> std::optional<std::string> {
                if (alive.expired()) return std::nullopt;
                return dialApp(bundleId);
            };
        }
        menuDialSwipe_ = MenuDialSwipeState{
            pill.id, DialScrollTurner{},
            std::make_shared<DialController::Step>(dialStepper(
                pill.hotkey, pill.script.value_or(""), std::move(app), pill.dialStep))};
        DebugLog::write([&] {
            return "[MENUDIAL] the swipe turns '" + pill.label + "' (under the pointer) on the " +
                   surface.name + ", " + std::to_string(dialIndices_.size()) + " dial(s) there)";
        });
    }
    const int notches = menuDialSwipe_->turner.notches(deltaY, isMomentum);
    if (notches == 0) return true;

    // The pill may move in memory while the step runs (a step that changes the ring): keep it.
    const SliceConfig turned = pill;
    const bool fine = HotkeyManager::dialFine("menu");
    // The extra reference keeps the step alive while it runs, even if it ends the turn and
    // `menuDialSwipe_` is reset under it.
    const std::shared_ptr<DialController::Step> step = menuDialSwipe_->step;
    (*step)(notches, fine);
    m.menuDialClock.wheel(turned.id).turn(notches *
                                          (fine ? kMenuDialFineDegrees : kMenuDialNotchDegrees));
    ringCues().surfaceHoverCue("menuDial", "dialNotch", true);
    if (DialModel* face = menuDialFace(turned)) DialModel::change(face->active, true);
    // The tick rises with every notch and again at the read-back, so each gives a new value: a
    // turn at tick 4 goes to 5, then to 6. Without a turn it starts at 1.
    const std::optional<MenuDialTurn> turn = m.menuDialClock.turn();
    m.setMenuDialTurn(MenuDialTurn{turned.id, (turn ? turn->tick : 0) + 1});
    menuDialReadBack(turned);

    // Each notch replaces the idle timer. A scroll without a notch has returned above and does not
    // prolong the turn.
    menuDialIdle_.invalidate();
    std::weak_ptr<bool> alive = weakSelf();
    menuDialIdle_ = platform::Timer::scheduled(kMenuDialIdle, false, [this, alive](platform::Timer&) {
        if (!alive.expired()) endMenuDialTurn();
    });
    return true;
}

// Reads the level again after a short wait, since the command may not have taken effect when the
// step returns. The pill is captured by value because the rows may have changed by then.
void RingCarry::menuDialReadBack(const SliceConfig& pill) {
    std::weak_ptr<KestramondModel> weakModel = model();
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::asyncAfter(kMenuDialReadBack, [this, weakModel, alive, pill] {
        const std::shared_ptr<KestramondModel> m = weakModel.lock();
        if (!m) return;
        const std::optional<MenuDialTurn> turn = m->menuDialClock.turn();
        // The late reading is dropped if the turn has ended or moved to another dial.
        if (!turn || turn->id != pill.id) return;
        if (alive.expired() || !menuDialSwipe_ || menuDialSwipe_->id != pill.id) return;
        m->setMenuDialTurn(MenuDialTurn{pill.id, turn->tick + 1});
        if (auto it = m->menuDialClock.wheels.find(pill.id); it != m->menuDialClock.wheels.end())
            refreshMenuDialValue(pill, *it->second.dial);
    });
}

// Stops the timer, sets the face inactive and forgets the swipe. It also works with no swipe
// running, in which case only a leftover turn is cleared.
void RingCarry::endMenuDialTurn() {
    menuDialIdle_.invalidate();
    menuDialIdle_ = platform::Timer{};
    KestramondModel* m = model().get();
    if (menuDialSwipe_ && m)
        if (auto it = m->menuDialClock.wheels.find(menuDialSwipe_->id);
            it != m->menuDialClock.wheels.end())
            DialModel::change(it->second.dial->active, false);
    menuDialSwipe_.reset();
    if (m && m->menuDialClock.turn()) m->setMenuDialTurn(std::nullopt);
}

std::optional<platform::Uuid> RingCarry::menuDialSwipeID() const {
    if (!menuDialSwipe_) return std::nullopt;
    return menuDialSwipe_->id;
}

// Brings the pill's face up to date and returns it, or null without a model. The pointer belongs
// to the model's clock, so don't keep it.
DialModel* RingCarry::menuDialFace(const SliceConfig& pill) {
    if (!model()) return nullptr;
    MenuDialTurnClock& clock = model()->menuDialClock;
    // Has to come first: `at` below throws for an id without a wheel.
    clock.wheel(pill.id);
    DialModel& dial = *clock.wheels.at(pill.id).dial;
    dial.wearMenuLook();
    DialModel::change(dial.icon, pill.icon.empty() ? std::string("dial.medium") : pill.icon);
    DialModel::change(dial.label, pill.label);
    DialModel::change(dial.appBadge, pill.isAppVolumeDial() ? dialApp(pill.bundleId)
                                                            : std::optional<std::string>());
    refreshMenuDialValue(pill, dial);
    return &dial;
}

void RingCarry::refreshMenuDialValue(const SliceConfig& pill, DialModel& dial) {
    const std::optional<std::string> app =
        pill.isAppVolumeDial() ? dialApp(pill.bundleId) : std::nullopt;
    const std::optional<double> level =
        DialController::Readout::of(pill.hotkey, pill.script.value_or(""), app, std::nullopt)
            .currentLevel();
    // A reading that is not a number shows as no level.
    std::optional<std::string> text;
    // The level is a fraction shown as a whole percentage: 0.426 becomes "43".
    if (level && std::isfinite(*level)) text = std::to_string(std::lround(*level * 100));
    DialModel::change(dial.centreText, text);
}

}  // namespace kestramond
