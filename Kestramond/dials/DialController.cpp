/*
 * Runs the single floating dial panel, from opening it near a point to fading it out. show() fills
 * the shared model, the wheel and the panel, then publishes the face's square for the event tap.
 * Swipes and key turns both end in applyNotches(), which turns the wheel, calls the step callback
 * and renews the text in the centre. Pointer moves and drags keep the centre and handOn_ current;
 * hitRadius() follows from these, so the published square has to be renewed with them. A drag can
 * also end by parking the pill in a corner of the screen.
 */
#include "Kestramond/dials/DialController.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/actions/SystemLevel.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/dials/CornerDialController.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/dials/DialFace.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/kinds/CornerDial.h"
#include "KestramondCore/kinds/DialFaces.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

constexpr int kDialPanelLevel = 102;
// Used for the drawn size and for the hit radius alike, so the two stay in step: a pill of 40
// gives a face of 60 and a radius of 30.
constexpr double kDialGrowth = 1.5;
constexpr double kDialFadeIn = 0.15;
constexpr double kDialFadeOut = 0.12;
// Seconds the face stays active without a turn: this long after opening, the shorter time below
// after each notch.
constexpr double kDialOpenDwell = 1.4;
constexpr double kDialNotchDwell = 0.8;
constexpr platform::CubicBezier kDialFadeCurve{0.25, 0.1, 0.25, 1};

double dialPillSize() {
    return ConfigManager::shared().config().appearance.pillSize;
}

// What the tap thread reads, written whole on the main thread.
struct DialTapShare {
    // Guards both fields, so a reader gets the frame together with the pill size it was published
    // with.
    std::mutex mutex;
    platform::Rect frame;
    double pillSize = 0;
};

DialTapShare& dialTapShare() {
    // Allocated once and not destroyed, so a tap thread still running at exit finds a live mutex.
    // The reset hook is added on first use only.
    static DialTapShare& shared = *[] {
        auto* made = new DialTapShare;
        platform::ResetHooks::add("DialController.faceFrameForTap", [made] {
            std::lock_guard lock(made->mutex);
            made->frame = {};
            made->pillSize = 0;
        });
        return made;
    }();
    return shared;
}

platform::Rect dialSquare(platform::Point centre, double radius) {
    return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
}

}  // namespace

// ---- The tap's share ----

platform::Rect DialController::faceFrameForTap() {
    std::lock_guard lock(dialTapShare().mutex);
    return dialTapShare().frame;
}

void DialController::setFaceFrameForTap(platform::Rect frame) {
    DialTapShare& share = dialTapShare();
    // The pill size is copied here with the frame, so swipeReaches() needs no access to the
    // configuration. It is read before the lock is taken, which keeps the lock short.
    const double pill = dialPillSize();
    std::lock_guard lock(share.mutex);
    share.frame = frame;
    share.pillSize = pill;
}

// Tells whether a point is close enough to the face to turn it. The reach is the face's radius
// plus 0.3 of a pill: with a pill of 40 and a face 60 wide, 30 + 12 = 42 from the centre.
bool DialController::swipeReaches(platform::Point point) {
    platform::Rect face;
    double pill = 0;
    {
        std::lock_guard lock(dialTapShare().mutex);
        face = dialTapShare().frame;
        pill = dialTapShare().pillSize;
    }
    // An empty frame means no dial is open. Without this test, points within 0.3 of a pill of the
    // origin would still count as hits.
    if (face.width() <= 0) return false;
    const platform::Point c = face.center();
    return std::hypot(point.x - c.x, point.y - c.y) <= pill * 0.5 * 0.6 + face.width() / 2;
}

// ---- The panel ----

DialController& DialController::shared() {
    static DialController& instance = *new DialController;
    return instance;
}

DialController::DialController() : model_(std::make_shared<DialModel>()) {
    // Puts the singleton back to its idle state. The panel's view was built with a raw pointer to
    // the model, so panel_ and model_ must be replaced together. The new alive_ token makes
    // delayed work that holds the old one do nothing.
    platform::ResetHooks::add("DialController.shared", [this] {
        wheel_.stop();
        if (dwellTimer_) dwellTimer_->cancel();
        dwellTimer_.reset();
        if (outsideClick_) platform::EventMonitor::removeMonitor(outsideClick_);
        outsideClick_ = 0;
        if (panel_) panel_->orderOut();
        panel_.reset();
        model_ = std::make_shared<DialModel>();
        wheel_.model.reset();
        scrollTurner_ = {};
        centreNS_ = {};
        readout_ = {};
        pillID_.reset();
        onStep_ = nullptr;
        onClosed_ = nullptr;
        hoverArmed_ = handOn_ = isDragging_ = false;
        dragGrabOffset_ = {};
        alive_ = std::make_shared<int>(0);
    });
}

// The panel's side leaves room around the grown face: a pill of 40 gives 102, against a face of
// 60.
double DialController::side() const {
    return dialPillSize() * 2.25 + 12;
}

bool DialController::isOpen() const {
    // The panel stays visible during its fade out, so visibility alone isn't enough: a showing
    // whose number is in closing_ already counts as closed.
    return panel_ && panel_->isVisible() && closing_ != shows_;
}

// The larger of the expected radius and that of the face as the model has it. With a pill of 40
// that is 20 at rest and 30 under the hand or while active, and it stays 30 as long as the model's
// diameter is still 60.
double DialController::hitRadius() const {
    const double g = handOn_ || model_->active() ? kDialGrowth : 1;
    const double face = model_->faceDiameter().value_or(0);
    return std::max(dialPillSize() / 2 * g, face / 2);
}

void DialController::publishTapFrame() {
    setFaceFrameForTap(dialSquare(centreNS_, hitRadius()));
}

void DialController::resize() {
    const double g = handOn_ || model_->active() ? kDialGrowth : 1;
    wheel_.growFace(dialPillSize() * g);
    // Published only while the dial is open; otherwise a late resize would refill the frame that
    // close() emptied.
    if (HotkeyManager::dialOpenForTap.load()) publishTapFrame();
}

// Starts the wait over, so only the latest call counts. When it runs out the face turns inactive
// and shrinks, unless the pointer is still on it, since resize() also looks at handOn_.
void DialController::restartDwell(double seconds) {
    if (dwellTimer_) dwellTimer_->cancel();
    std::weak_ptr<int> alive = alive_;
    dwellTimer_ = platform::MainQueue::asyncAfter(seconds, [this, alive] {
        if (alive.expired()) return;
        dwellTimer_.reset();
        model_->active = false;
        resize();
    });
}

void DialController::show(platform::Point at, const std::string& icon, const std::string& label,
                          const Readout& readout, double, std::optional<platform::Uuid> pillID,
                          Step onStep, std::function<void()> onClosed) {
    // A dial shown over an open one ends the earlier showing first, while its pill and readout are
    // still in place. The callback is moved out before the call, so it can't run twice.
    if (panel_ && panel_->isVisible() && onClosed_) {
        auto previous = std::move(onClosed_);
        onClosed_ = nullptr;
        previous();
    }
    pillID_ = pillID;
    onStep_ = std::move(onStep);
    onClosed_ = std::move(onClosed);
    readout_ = readout;
    // A new number makes a fade still running from the last close() harmless: its completion finds
    // another number and leaves the panel up.
    ++shows_;

    DialModel& m = *model_;
    m.appBadge = readout.kind == Readout::Kind::appVolume ? std::optional<std::string>(readout.app)
                                                          : std::nullopt;
    m.icon = icon;
    m.label = label;

    wheel_.model = model_;
    // Looks the panel up at each call, because on the first show it is only built further down.
    wheel_.host = [this]() -> platform::ui::NativeView* {
        return panel_ ? panel_->contentView() : nullptr;
    };
    wheel_.reset();

    m.hovering = false;
    m.centreText = std::nullopt;
    handOn_ = false;
    const double pill = dialPillSize();
    platform::ui::withTransaction({std::nullopt, true}, [&] {
        m.active = true;
        m.faceDiameter = std::optional<double>(pill * kDialGrowth);
    });
    refreshLevel();
    restartDwell(kDialOpenDwell);
    // This kind shows its resting text in place of a level, so it is set after refreshLevel() and
    // wins.
    if (readout.kind == Readout::Kind::faces) m.centreText = readout.rest;
    hoverArmed_ = false;
    platform::ui::withTransaction({std::nullopt, true}, [&] { m.appearScale = 1.0; });

    const double s = side();
    // Built once and reused by later shows; setFrame() below applies the side for the current pill
    // size each time.
    if (!panel_) {
        panel_ = std::make_shared<platform::Panel>(platform::Rect(0, 0, s, s),
                                                   platform::StyleMask::nonactivatingPanel,
                                                   platform::BackingStore::buffered, false);
        panel_->setOpaque(false);
        panel_->setClearBackground(true);
        panel_->setHasShadow(false);
        panel_->setLevel(kDialPanelLevel);
        panel_->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                      platform::CollectionBehavior::fullScreenAuxiliary);
        panel_->setReleasedWhenClosed(false);
        panel_->setContentView(
            std::make_shared<FirstClickHostingView>(DialFace{model_.get(), [this] { close(); }}));
    }

    std::optional<platform::Screen> screen = platform::Screen::underCursor();
    if (!screen) screen = platform::Screen::main();
    if (!screen) {
        auto all = platform::Screen::screens();
        if (!all.empty()) screen = all.front();
    }
    // Without a screen the panel cannot be placed: it opens where it was asked to.
    const platform::Rect visible =
        screen ? screen->visibleFrame : platform::Rect(at.x - s, at.y - s, 2 * s, 2 * s);
    // Keeps the centre this far inside the visible frame: with a pill of 40 the margin is 90, so a
    // request at x = 10 on a screen starting at 0 opens at 90. The screen is the one under the
    // cursor, so a point on another screen is pulled over to this one.
    const double margin = pill / 2 + 70;
    platform::Point p = at;
    p.x = std::min(std::max(p.x, visible.minX() + margin), visible.maxX() - margin);
    p.y = std::min(std::max(p.y, visible.minY() + margin), visible.maxY() - margin);
    const platform::Rect frame(std::round(p.x - s / 2), std::round(p.y - s / 2), s, s);
    panel_->setFrame(frame, true);
    centreNS_ = frame.center();

    // The pointer may already be on the new face. Setting this now gives feed() the right state to
    // compare with; hoverArmed_ stays false, so it doesn't count as hovering yet.
    handOn_ = CornerDial::isOn(platform::Pointer::shared().location(), centreNS_,
                               pill / 2 * kDialGrowth, 0);

    panel_->setAlphaValue(0);
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
    panel_->animateAlpha(1, kDialFadeIn, kDialFadeCurve);

    // The opening bounce swells to 1.28 after a short delay, then springs back to 1.0. Both steps
    // hold the model weakly, so they do nothing once a reset has dropped it.
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<DialModel> weakModel = model_;
    platform::MainQueue::asyncAfter(0.02, [alive, weakModel] {
        auto later = weakModel.lock();
        if (alive.expired() || !later) return;
        platform::ui::withAnimation(platform::ui::Animation::easeOut(0.1),
                                    [&] { later->appearScale = 1.28; });
        platform::MainQueue::asyncAfter(0.1, [weakModel] {
            auto settled = weakModel.lock();
            if (!settled) return;
            platform::ui::withAnimation(Motion::spring(0.36, 0.42),
                                        [&] { settled->appearScale = 1.0; });
        });
    });

    HotkeyManager::dialOpenForTap.store(true);
    publishTapFrame();
    // Added only when none is held, since a show over an open dial keeps the earlier monitor.
    if (!outsideClick_)
        outsideClick_ = platform::EventMonitor::addGlobalMonitor(
            platform::eventMaskFor(platform::EventType::rightMouseDown),
            [this](const platform::Event&) { close(); });
    DebugLog::write("[DIAL] show at (" + std::to_string(static_cast<long>(centreNS_.x)) + "," +
                    std::to_string(static_cast<long>(centreNS_.y)) + ") icon=" + icon);
}

void DialController::close() {
    // The press the tap keeps for the face (its start and whether it moved) is the tap's own: it
    // drops it at its next event once the dial is closed.
    HotkeyManager::dialOpenForTap.store(false);
    // The tap's share is cleared before the early return below, so this happens even when the
    // panel is already hidden or fading.
    setFaceFrameForTap({});
    isDragging_ = false;
    if (outsideClick_) platform::EventMonitor::removeMonitor(outsideClick_);
    outsideClick_ = 0;
    // A second call during the fade stops here, so the sound and the closed callback come once per
    // showing.
    if (!panel_ || !panel_->isVisible() || closing_ == shows_) return;
    closing_ = shows_;
    if (RingPresence* ring = RingPresence::current()) ring->playSurfaceVoice("dial-close");
    wheel_.stop();
    if (dwellTimer_) dwellTimer_->cancel();
    dwellTimer_.reset();
    const std::uint64_t closed = shows_;
    panel_->animateAlpha(0, kDialFadeOut, kDialFadeCurve, [this, closed] {
        // A dial shown during the fade keeps the panel.
        if (panel_ && shows_ == closed) panel_->orderOut();
    });
    DebugLog::write("[DIAL] close");
    // Moved out and cleared before it is called, so a callback that shows a new dial doesn't have
    // its own callbacks wiped afterwards.
    auto closedCallback = std::move(onClosed_);
    onClosed_ = nullptr;
    onStep_ = nullptr;
    if (closedCallback) closedCallback();
}

// Follows the pointer and grows or shrinks the face as it enters or leaves. Ignored during a drag,
// when the face moves along with the pointer.
void DialController::feed(platform::Point point) {
    if (!panel_ || !panel_->isVisible() || isDragging_) return;
    const bool on = CornerDial::isOn(point, centreNS_, hitRadius(), 0);
    if (on != handOn_) {
        handOn_ = on;
        resize();
    }
    // The model's face diameter can change without a resize here, so the square is published again
    // once its radius is off by more than half a point.
    if (HotkeyManager::dialOpenForTap.load() &&
        std::abs(faceFrameForTap().width() / 2 - hitRadius()) > 0.5)
        publishTapFrame();
    // Hovering counts only after the pointer has been off the face once, so a dial opened right
    // under the pointer doesn't start out hovered.
    bool wanted = false;
    if (!handOn_)
        hoverArmed_ = true;
    else
        wanted = hoverArmed_;
    if (model_->hovering() != wanted) model_->hovering = wanted;
}

void DialController::dragBegan(platform::Point at) {
    if (!panel_ || !panel_->isVisible()) return;
    isDragging_ = true;
    // Remembers where the face was gripped, so it doesn't jump to the pointer: centre (500, 400)
    // pressed at (510, 395) gives (10, -5), and a move to (610, 495) puts the centre at (600,
    // 500).
    dragGrabOffset_ = {at.x - centreNS_.x, at.y - centreNS_.y};
    if (!handOn_) {
        handOn_ = true;
        resize();
    }
}

void DialController::dragMoved(platform::Point to) {
    if (!isDragging_ || !panel_) return;
    centreNS_ = {to.x - dragGrabOffset_.x, to.y - dragGrabOffset_.y};
    const double s = panel_->frame().width();
    // Only the window origin is rounded; centreNS_ keeps its fractions, so hit tests and the
    // published square use the exact centre.
    panel_->setFrameOrigin({std::round(centreNS_.x - s / 2), std::round(centreNS_.y - s / 2)});
    publishTapFrame();
}

void DialController::dragEnded(bool clicked) {
    isDragging_ = false;
    if (clicked) {
        close();
        return;
    }
    if (pillID_) {
        CornerDialController& corners = CornerDialController::shared();
        // The dial closes only if parking succeeded; otherwise it stays open as a floating panel
        // where it was dropped.
        if (auto corner = corners.cornerFor(centreNS_); corner && corners.park(*pillID_, *corner)) {
            Haptics::feel(HapticFeel::tick);
            close();
            return;
        }
    }
    // Centre plus grip offset gives back the pointer's last drag position, which decides whether
    // the hand is still on the face.
    const platform::Point grab{centreNS_.x + dragGrabOffset_.x, centreNS_.y + dragGrabOffset_.y};
    const bool on = CornerDial::isOn(grab, centreNS_, hitRadius(), 0);
    if (on != handOn_) {
        handOn_ = on;
        resize();
    }
}

bool DialController::scroll(double dy, bool momentum, platform::Point at) {
    if (!panel_ || !panel_->isVisible() || isDragging_) return false;
    if (!swipeReaches(at)) return false;
    // Small movements may yield no notch yet. The swipe is still reported as taken, because it was
    // over the face.
    const int n = scrollTurner_.notches(dy, momentum);
    if (n != 0) applyNotches(n);
    return true;
}

void DialController::keyTurn(int notches) {
    if (!panel_ || !panel_->isVisible() || isDragging_ || notches == 0) return;
    applyNotches(notches);
}

// Carries out n notches, the sign giving the direction. Each turns the wheel by 30, or by 10 when
// fine: n = -2 turns it by -60 or -20. The step callback receives the same n and fine flag.
void DialController::applyNotches(int n) {
    const bool fine = HotkeyManager::dialFine("wheel");
    wheel_.turn(n * (fine ? 10.0 : 30.0));
    wheel_.kick();
    if (!model_->active()) {
        model_->active = true;
        resize();
    }
    restartDwell(kDialNotchDwell);
    if (RingPresence* ring = RingPresence::current())
        ring->surfaceHoverCue("dial", "dialNotch", true);
    if (onStep_) onStep_(n, fine);
    if (readout_.kind == Readout::Kind::faces) {
        model_->centreText = n >= 1 ? readout_.cw : readout_.ccw;
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // Read back a moment after the step callback, which gives the level time to change first.
    platform::MainQueue::asyncAfter(0.08, [this, alive] {
        if (!alive.expired()) refreshLevel();
    });
}

void DialController::refreshLevel() {
    const std::optional<double> level = readout_.currentLevel();
    // A reading that is not a number cannot be shown as a percentage: the text stays.
    if (!level || !std::isfinite(*level)) return;
    // Rounded to a whole percentage without a sign: 0.426 becomes "43". The model is written only
    // when the text differs.
    const std::string text = std::to_string(std::lround(*level * 100));
    if (model_->centreText() != text) model_->centreText = std::optional<std::string>(text);
}

}  // namespace kestramond
