/*
 * Shows a small dial in each screen corner that a pill in the config names, and lets the user turn
 * it by scrolling there. refresh() brings the built faces in line with the config and wires the
 * engine's callbacks. Pointer moves choose the awake corner and publish its hot frame; the tap's
 * thread tests scrolls against that frame alone and queues scroll() on the main thread. A press,
 * drag and release move a face to another corner or unpark it, by rewriting the pill and
 * refreshing. The hot frame has its own lock; the faces, the awake corner and the dragged corner
 * have none.
 */
#include "Kestramond/dials/CornerDialController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/SavedPills.h"
#include "Kestramond/dials/CornerDialRing.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/dials/DialScrollTurner.h"
#include "Kestramond/dials/DialStepper.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/dials/DialFace.h"
#include "Kestramond/view/dials/DialModel.h"
#include "Kestramond/view/dials/DialWheel.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/SiteKey.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

namespace {

using Corner = CornerDial::Corner;

// A sleeping face sits one level below kCornerMenuBarLevel, an awake one well above it.
constexpr int kCornerAsleepLevel = 23;
constexpr int kCornerAwakeLevel = 102;
constexpr int kCornerMenuBarLevel = 24;
// Seconds without a notch before the face stops being active.
constexpr double kCornerIdle = 0.8;
// Seconds after a notch until the readout is taken a second time.
constexpr double kCornerReadBack = 0.08;

double cornerPillSize() {
    return ConfigManager::shared().config().appearance.pillSize;
}

double cornerRadius(double mult) {
    return CornerDial::radius(cornerPillSize() / 2, mult, 0);
}

// One and a half times the largest diameter, so a face grows inside its window without resizing
// it: a turning radius of 60 gives a side of 180.
double cornerPanelSide() {
    return 2 * cornerRadius(CornerDial::Size::turning) * 1.5;
}

// Faces, hot frame and hit tests all take their screen from here, so they agree on the geometry.
std::optional<platform::Screen> cornerScreen() {
    if (auto primary = platform::Screen::primary()) return primary;
    return platform::Screen::main();
}

std::string cornerRaw(Corner corner) {
    return std::string(CornerDial::rawValue(corner));
}

std::string cornerRectText(const platform::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f)", r.minX(), r.minY(), r.width(),
                  r.height());
    return text;
}

// The hot frame the tap reads, written whole on the main thread.
struct CornerHot {
    std::mutex mutex;
    platform::Rect frame;
};

// Never freed, since the reset hook keeps the pointer and the tap's thread may ask at any time.
CornerHot& cornerHot() {
    static CornerHot& made = *[] {
        auto* h = new CornerHot;
        platform::ResetHooks::add("CornerDialController.hotFrameForTap", [h] {
            std::lock_guard guard(h->mutex);
            h->frame = {};
        });
        return h;
    }();
    return made;
}

// The lane of a layer: the app of a context menu, or the browser of a site's menu.
std::optional<std::string> cornerLane(const std::string& menuKey) {
    if (auto app = MenuStoreKey::bundleId(menuKey)) return app;
    if (MenuStoreKey::isSite(menuKey))
        if (auto parts = SiteKey::split(menuKey)) return parts->bundleId;
    return std::nullopt;
}

// A pill, then its children, then its alternative, depth first.
void cornerVisit(const SliceConfig& pill, const std::optional<std::string>& lane,
                 std::map<Corner, CornerDialController::ParkedPill>& found) {
    // try_emplace keeps the first pill found for a corner: when a pill and its child both name the
    // same one, the parent, visited first, gets it. A corner name that does not convert is passed
    // over.
    if (ActionType::from(pill.actionType) == ActionType::dial && pill.dialCorner)
        if (auto corner = CornerDial::fromRawValue(*pill.dialCorner); corner)
            found.try_emplace(*corner, CornerDialController::ParkedPill{pill, lane});
    if (pill.children)
        for (const SliceConfig& child : *pill.children) cornerVisit(child, lane, found);
    if (auto alt = pill.altAction()) cornerVisit(*alt, lane, found);
}

}  // namespace

// One built face with what drives it. It ends when its entry leaves parked_, so delayed work looks
// it up again instead of holding a pointer.
struct CornerDialController::Parked {
    Corner corner = Corner::topLeft;
    SliceConfig pill;
    std::optional<std::string> lane;
    std::shared_ptr<ZonePanel> panel;
    std::shared_ptr<DialModel> model;
    DialController::Step step;
    // Asked anew at each use, because the answer can follow the frontmost app.
    std::function<std::optional<std::string>()> appFor;
    DialScrollTurner turner;
    // The current radius, changed by grow(); hit tests and the hot frame follow it.
    double radius = 0;
    platform::Timer idle;
    DialWheel wheel;
    // Differs for each build, so a delayed callback can tell a rebuilt face from the one it was
    // made for.
    std::uint64_t serial = 0;
};

// ---- The hot frame ----

platform::Rect CornerDialController::hotFrameForTap() {
    std::lock_guard guard(cornerHot().mutex);
    return cornerHot().frame;
}

void CornerDialController::setHotFrameForTap(platform::Rect frame) {
    std::lock_guard guard(cornerHot().mutex);
    cornerHot().frame = frame;
}

// ---- The controller ----

CornerDialController& CornerDialController::shared() {
    static CornerDialController& instance = *new CornerDialController;  // lives as the process
    return instance;
}

CornerDialController::CornerDialController() {
    // The hook may hold `this` because shared() never frees its instance.
    platform::ResetHooks::add("CornerDialController.shared", [this] { reset(); });
}

// Defaulted here, below the definition of Parked, which is only a declared name to code that sees
// the header alone.
CornerDialController::~CornerDialController() = default;

// Timers and wheels stop before their faces are destroyed. Emptying the hot frame makes the tap's
// callback decline scrolls from then on.
void CornerDialController::reset() {
    for (auto& [corner, face] : parked_) {
        face->idle.invalidate();
        face->wheel.stop();
        face->panel->orderOut();
    }
    parked_.clear();
    awake_.reset();
    dragging_.reset();
    if (hoverShield_) hoverShield_->orderOut();
    hoverShield_.reset();
    setHotFrameForTap({});
}

bool CornerDialController::naturalScrolling() {
    return DialScrollTurner::naturalScrolling();
}

std::map<Corner, CornerDialController::ParkedPill> CornerDialController::parkedPills() {
    std::map<Corner, ParkedPill> found;
    ConfigManager::shared().config().forEachLayer(
        [&found](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
            // Found once per layer and handed down, so children and alternatives share the lane of
            // the menu they sit in.
            const std::optional<std::string> lane = cornerLane(ref.menu);
            for (const SliceConfig& pill : pills) cornerVisit(pill, lane, found);
            return false;
        });
    return found;
}

// The pointer is good only until the corner is torn down, which refresh(), park() and unpark() can
// all cause.
CornerDialController::Parked* CornerDialController::face(Corner corner) const {
    auto found = parked_.find(corner);
    return found == parked_.end() ? nullptr : found->second.get();
}

std::vector<Corner> CornerDialController::builtCorners() const {
    std::vector<Corner> corners;
    for (const auto& entry : parked_) corners.push_back(entry.first);
    return corners;
}

const DialModel* CornerDialController::model(Corner corner) const {
    Parked* f = face(corner);
    return f ? f->model.get() : nullptr;
}

platform::Panel* CornerDialController::panel(Corner corner) const {
    Parked* f = face(corner);
    return f ? f->panel.get() : nullptr;
}

std::optional<double> CornerDialController::radius(Corner corner) const {
    Parked* f = face(corner);
    return f ? std::optional<double>(f->radius) : std::nullopt;
}

std::optional<platform::Uuid> CornerDialController::pillID(Corner corner) const {
    Parked* f = face(corner);
    return f ? std::optional<platform::Uuid>(f->pill.id) : std::nullopt;
}

// Compares by pill id: a face stays while its corner still wants the same pill. If topLeft changes
// from pill A to pill B, A's face is torn down first and B's is built in the emptied corner.
void CornerDialController::refresh() {
    const std::map<Corner, ParkedPill> want = parkedPills();
    // Gathered first, because tearDown() erases from parked_, which must not happen while the loop
    // walks it.
    std::vector<Corner> gone;
    for (const auto& [corner, built] : parked_) {
        auto wanted = want.find(corner);
        if (wanted == want.end() || wanted->second.pill.id != built->pill.id)
            gone.push_back(corner);
    }
    for (Corner corner : gone) tearDown(corner);
    for (const auto& [corner, wanted] : want)
        if (!parked_.contains(corner)) build(corner, wanted);
    // Kept faces are placed too, since the screen may have changed; place() returns early for one
    // already in position.
    for (auto& entry : parked_) place(*entry.second);
    wireTap();
    std::vector<std::string> raws;
    for (const auto& entry : parked_) raws.push_back(cornerRaw(entry.first));
    std::sort(raws.begin(), raws.end());
    std::string list;
    for (const std::string& raw : raws) list += (list.empty() ? "" : ",") + raw;
    DebugLog::write("[CORNERDIAL] " + std::to_string(parked_.size()) + " parked: " + list);
}

// Stops the timer and the wheel before the face goes, then drops whatever still names the corner.
// If it was the awake one, publishing with awake_ cleared empties the hot frame and hides the
// shield.
void CornerDialController::tearDown(Corner corner) {
    auto found = parked_.find(corner);
    if (found == parked_.end()) return;
    Parked& gone = *found->second;
    gone.idle.invalidate();
    gone.wheel.stop();
    gone.panel->orderOut();
    parked_.erase(found);
    if (dragging_ == corner) dragging_.reset();
    if (awake_ == corner) {
        awake_.reset();
        publishHotFrame();
    }
}

void CornerDialController::build(Corner corner, const ParkedPill& wanted) {
    auto made = std::make_unique<Parked>();
    // The reference stays valid after `made` is moved into parked_, because the object itself does
    // not move.
    Parked& f = *made;
    f.corner = corner;
    f.pill = wanted.pill;
    f.lane = wanted.lane;
    f.serial = ++built_;

    // Built at the origin; refresh() calls place() afterwards to bring the window to its corner.
    const double side = cornerPanelSide();
    f.panel = std::make_shared<ZonePanel>(platform::Rect(0, 0, side, side),
                                          platform::StyleMask::nonactivatingPanel,
                                          platform::BackingStore::buffered, false);
    f.panel->freeFrame = true;
    f.panel->wantsKey = false;
    f.panel->wantsMain = false;
    f.panel->setFloatingPanel(true);
    f.panel->setAppearance(platform::drawing::Appearance::darkAqua());
    f.panel->setOpaque(false);
    f.panel->setClearBackground(true);
    f.panel->setHasShadow(false);
    f.panel->setLevel(kCornerAsleepLevel);
    f.panel->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                   platform::CollectionBehavior::fullScreenAuxiliary);
    // The shared pointer owns the panel, so closing must not release it as well.
    f.panel->setReleasedWhenClosed(false);
    // The face takes no mouse events itself. Moves and scrolls reach it through the engine's
    // callbacks.
    f.panel->setIgnoresMouseEvents(true);

    const SliceConfig& pill = f.pill;
    // The pill's script field supplies the counterclockwise action, and is empty when unset.
    const std::string ccw = pill.script.value_or("");
    if (pill.hotkey.starts_with("app:volume") || ccw.starts_with("app:volume")) {
        const std::optional<std::string> bundle = pill.bundleId;
        const std::optional<std::string> lane = f.lane;
        // The pill's own app comes first, then the lane, then the frontmost app unless that is
        // this one. A pill with an empty bundle id in a browser's site menu therefore acts on that
        // browser, whatever is in front.
        f.appFor = [bundle, lane]() -> std::optional<std::string> {
            if (bundle && !bundle->empty()) return bundle;
            if (lane && !lane->empty()) return lane;
            const auto front = platform::Workspace::shared().frontmostApplication();
            if (front && front->bundleIdentifier &&
                *front->bundleIdentifier != platform::Bundle::main().identifier())
                return front->bundleIdentifier;
            return std::nullopt;
        };
    } else {
        f.appFor = [] { return std::optional<std::string>(); };
    }
    // Decided once, at build. Without a ring the face still shows and turns, but its step does
    // nothing.
    if (CornerDialRing::current())
        f.step = DialStepper::make(pill.hotkey, ccw, f.appFor, pill.dialStep);
    else
        f.step = [](int, bool) {};

    f.model = std::make_shared<DialModel>();
    f.radius = cornerRadius(CornerDial::Size::parked);
    DialModel& m = *f.model;
    m.icon = pill.icon;
    m.label = pill.label;
    m.faceDiameter = std::optional<double>(2 * f.radius);
    m.windowSide = std::optional<double>(side);
    m.parked = true;
    f.wheel.model = f.model;
    // Weak, so the wheel's callback does not keep the panel alive; once it is gone the wheel gets
    // no view.
    const std::weak_ptr<ZonePanel> weakPanel = f.panel;
    f.wheel.host = [weakPanel]() -> platform::ui::NativeView* {
        auto panel = weakPanel.lock();
        return panel ? panel->contentView() : nullptr;
    };
    wearCornerLook(f, true);
    m.centreText = std::nullopt;

    // The view is given a bare pointer, so the model must live as long as the panel shows it.
    auto host = std::make_shared<FirstClickHostingView>(DialFace{f.model.get(), [] {}});
    f.panel->setContentView(host);
    host->setFrame({0, 0, side, side});
    // From here on face() finds it.
    parked_[corner] = std::move(made);
    f.panel->orderFrontRegardless();
    DebugLog::write("[CORNERDIAL] " + cornerRaw(corner) +
                    " panel level=" + std::to_string(f.panel->level()) + " (menu bar is " +
                    std::to_string(kCornerMenuBarLevel) + ")");
}

// Switches between the corner look and the plain menu look worn during a drag. Whatever the corner
// look or placeReading() overrides has to be put back in the second half, or a dragged face would
// keep traces of its corner.
void CornerDialController::wearCornerLook(Parked& f, bool on) {
    DialModel& m = *f.model;
    DialModel::change(m.parked, on);
    if (on) {
        DialModel::change(m.faceRotation, CornerDial::markerDegrees(f.corner));
        DialModel::change(m.faceDiameter, std::optional<double>(2 * f.radius));
        // A face whose corner is not the awake one gets the idle reading.
        placeReading(f, !awake_ || *awake_ != f.corner);
        return;
    }
    DialModel::change(m.faceRotation, 0.0);
    DialModel::change(m.contentOffset, platform::Size{});
    DialModel::change(m.restDiameter, std::optional<double>());
    DialModel::change(m.readingFraction, std::optional<double>());
    DialModel::change(m.faceDiameter, std::optional<double>());
    DialModel::change(m.showsScale, true);
    DialModel::change(m.showsMarker, true);
    DialModel::change(m.contentTint, std::optional<platform::drawing::Color>());
    DialModel::change(m.maskTopInset, 0.0);
}

void CornerDialController::placeReading(Parked& f, bool idle) {
    DialModel& m = *f.model;
    const platform::Point offset = CornerDial::readingOffset(f.corner, !idle);
    DialModel::change(m.contentOffset, platform::Size{offset.x, offset.y});
    // Based on the parked size, not on the current radius, so it stays the same while the face
    // grows.
    DialModel::change(m.restDiameter,
                      std::optional<double>(2 * cornerRadius(CornerDial::Size::parked)));
    DialModel::change(m.readingFraction,
                      std::optional<double>(idle ? CornerDial::readingIdle : CornerDial::reading));
    // An idle face shows neither marker nor scale, and its content is dimmed.
    DialModel::change(m.showsMarker, !idle);
    DialModel::change(m.showsScale, !idle);
    DialModel::change(m.contentTint,
                      idle ? std::optional<platform::drawing::Color>(
                                 platform::drawing::Color::white(1, 0.38))
                           : std::nullopt);
}

void CornerDialController::place(Parked& f) {
    const std::optional<platform::Screen> screen = cornerScreen();
    if (!screen) return;
    // Read from the panel rather than worked out again, so placing never changes the size it was
    // built with.
    const double side = f.panel->frame().width();
    const platform::Point centre = CornerDial::centre(f.corner, screen->frame, f.radius);
    // Rounded to whole points: a side of 181 about (0, 900) gives the origin (−91, 810).
    const platform::Rect frame(std::round(centre.x - side / 2), std::round(centre.y - side / 2),
                               side, side);
    // Already in place: no layout pass and no log line.
    if (frame == f.panel->frame()) return;
    f.panel->setFrame(frame, true);
    if (f.model->maskTopInset() != 0) f.model->maskTopInset = 0.0;
    char aim[48];
    std::snprintf(aim, sizeof aim, " aim=(%.0f,%.0f)", centre.x, centre.y);
    char mask[32];
    std::snprintf(mask, sizeof mask, " mask=%.0f", f.model->maskTopInset());
    DebugLog::write("[CORNERDIAL] " + cornerRaw(f.corner) + aim + " frame=" +
                    cornerRectText(screen->frame) + " visible=" +
                    cornerRectText(screen->visibleFrame) + " window=" +
                    cornerRectText(f.panel->frame()) + mask);
}

// Publishes the zone where scrolls belong to the awake face and lays the hover shield over it.
// With no awake face or no screen the frame stays empty and the shield is hidden. Call it after a
// change to awake_ or to the awake face's radius.
void CornerDialController::publishHotFrame() {
    platform::Rect hot;
    const std::optional<platform::Screen> screen = cornerScreen();
    if (awake_ && screen)
        if (Parked* f = face(*awake_)) {
            const platform::Point c = CornerDial::centre(f->corner, screen->frame, f->radius);
            const double r = f->radius + CornerDial::reach;
            // A square around the round zone, clipped to the visible frame: a radius of 50 with a
            // reach of 10 would give a side of 120 before clipping. The tap tests only this
            // square; scroll() then tests the circle.
            hot = platform::Rect(c.x - r, c.y - r, 2 * r, 2 * r).intersection(screen->visibleFrame);
        }
    setHotFrameForTap(hot);
    if (!hot.isEmpty()) {
        // Made at the first need and reused afterwards, being only hidden in between.
        if (!hoverShield_) {
            hoverShield_ = std::make_shared<platform::Panel>(
                platform::Rect{}, platform::StyleMask::nonactivatingPanel,
                platform::BackingStore::buffered, true);
            hoverShield_->setOpaque(false);
            hoverShield_->setClearBackground(true);
            hoverShield_->setHasShadow(false);
            // Below the level of an awake face. That face ignores the mouse, so events fall
            // through it onto the shield.
            hoverShield_->setLevel(kCornerAsleepLevel);
            hoverShield_->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                                platform::CollectionBehavior::fullScreenAuxiliary);
            hoverShield_->setReleasedWhenClosed(false);
            // It takes the mouse, so the pointer over the hot frame reaches neither the face nor
            // the windows underneath.
            hoverShield_->setIgnoresMouseEvents(false);
        }
        if (hoverShield_->frame() != hot) hoverShield_->setFrame(hot, false);
        if (!hoverShield_->isVisible()) hoverShield_->orderFrontRegardless();
    } else if (hoverShield_ && hoverShield_->isVisible()) {
        hoverShield_->orderOut();
    }
}

// Takes the callbacks away when no face is left and sets them otherwise. Calling it again just
// replaces them, so refresh() can do so each time.
void CornerDialController::wireTap() {
    CornerDialRing* ring = CornerDialRing::current();
    HotkeyManager* engine = ring ? ring->cornerEngine() : nullptr;
    if (parked_.empty()) {
        if (engine) {
            engine->onCornerMove = nullptr;
            engine->onCornerScroll = nullptr;
        }
        setHotFrameForTap({});
        return;
    }
    // Without an engine there is nothing to attach to; the faces stay up, and a later refresh()
    // tries again.
    if (!engine) return;
    engine->onCornerMove = [](platform::Point at) { shared().pointerMoved(at); };
    // On the tap's thread: the hot frame alone decides; the turn happens on main.
    engine->onCornerScroll = [](bool momentum, double dy, platform::Point at) {
        if (!hotFrameForTap().contains(at)) return false;
        // The answer goes back before the turn happens, so scroll()'s own result is not used here.
        // The values are copied for the later run.
        platform::MainQueue::async([dy, momentum, at] { shared().scroll(dy, momentum, at); });
        return true;
    };
}

void CornerDialController::grow(Corner corner, double mult) {
    Parked* f = face(corner);
    if (!f) return;
    const double r = cornerRadius(mult);
    // Differences up to half a point count as no change, so 60 to 60.3 returns here and leaves
    // level, reading and hot frame untouched.
    if (std::abs(f->radius - r) <= 0.5) return;
    f->radius = r;
    // An exact comparison, which works because callers pass the CornerDial::Size constants
    // themselves.
    const int level = mult == CornerDial::Size::parked ? kCornerAsleepLevel : kCornerAwakeLevel;
    if (f->panel->level() != level) f->panel->setLevel(level);
    f->wheel.growFace(2 * r);
    placeReading(*f, mult == CornerDial::Size::parked);
    // Comes after the radius is stored, since the hot frame is computed from it.
    publishHotFrame();
}

void CornerDialController::wake(Parked& f) {
    // Refreshed on waking, because the app in front may have changed since the last look.
    DialModel::change(f.model->appBadge, f.appFor());
    DialModel::change(f.model->hovering, true);
    grow(f.corner, CornerDial::Size::turning);
}

void CornerDialController::sleep(Parked& f) {
    DialModel::change(f.model->hovering, false);
    grow(f.corner, CornerDial::Size::parked);
}

// Keeps at most one corner awake. Leaving a zone puts its face to sleep, and moving straight from
// one zone to another does both in one call.
void CornerDialController::pointerMoved(platform::Point at) {
    // A dragged face wears the menu look until it lands; the pointer leaves it alone meanwhile.
    if (parked_.empty() || dragging_) return;
    const std::optional<platform::Screen> screen = cornerScreen();
    if (!screen) return;
    // Each face is tested with its current radius, so a grown one holds the pointer over a wider
    // zone than it needed to wake.
    Parked* found = nullptr;
    if (screen->frame.contains(at))
        for (auto& [corner, f] : parked_)
            if (CornerDial::isOn(at, CornerDial::centre(corner, screen->frame, f->radius),
                                 f->radius, CornerDial::reach)) {
                found = f.get();
                break;
            }
    if (found) {
        // Moves within the same zone end here, with no further work.
        if (awake_ == found->corner) return;
        if (awake_)
            if (Parked* other = face(*awake_)) sleep(*other);
        awake_ = found->corner;
        // wake() publishes again only if the radius really changes, so this call covers a face
        // already at full size.
        publishHotFrame();
        wake(*found);
        return;
    }
    if (!awake_) return;
    const Corner was = *awake_;
    // Cleared before sleep(), so the publishing inside grow() already sees no awake corner. The
    // call at the end covers the case where grow() returns early.
    awake_.reset();
    if (Parked* f = face(was)) sleep(*f);
    publishHotFrame();
}

// Returns true when the scroll falls on the awake face, even if it does not yet make a whole
// notch. The position is tested again because the call arrives later than the tap's check, and the
// face may have shrunk or gone meanwhile.
bool CornerDialController::scroll(double dy, bool momentum, platform::Point at) {
    if (!awake_) return false;
    Parked* f = face(*awake_);
    const std::optional<platform::Screen> screen = cornerScreen();
    if (!f || !screen || !screen->visibleFrame.contains(at)) return false;
    if (!CornerDial::isOn(at, CornerDial::centre(f->corner, screen->frame, f->radius), f->radius,
                          CornerDial::reach))
        return false;
    const int n = f->turner.notches(dy, momentum);
    if (n == 0) return true;
    const bool fine = HotkeyManager::dialFine("corner");
    if (f->step) f->step(n, fine);
    if (CornerDialRing::current())
        if (RingPresence* ring = RingPresence::current())
            ring->surfaceHoverCue("cornerDial", "dialNotch", true);
    // 30 degrees a notch, or 10 in fine mode, with the sign set by the corner: two fine notches
    // backwards give −20 times rimSign.
    f->wheel.turn((fine ? 10.0 : 30.0) * n * CornerDial::rimSign(f->corner));
    f->wheel.kick();
    grow(f->corner, CornerDial::Size::turning);
    DialModel::change(f->model->active, true);
    refreshReadout(*f, n);

    const Corner corner = f->corner;
    const std::uint64_t serial = f->serial;
    // Finds the face again when a delayed callback fires. A corner that was torn down gives null,
    // and so does one rebuilt meanwhile: serial 3 does not match serial 4.
    const auto same = [corner, serial]() -> Parked* {
        Parked* now = shared().face(corner);
        return now && now->serial == serial ? now : nullptr;
    };
    // The readout was taken right after the step; this second look catches a level that changes a
    // moment later.
    platform::MainQueue::asyncAfter(kCornerReadBack, [same, n] {
        if (Parked* later = same()) shared().refreshReadout(*later, n);
    });
    // Each notch restarts the wait, so the face rests 0.8 s after the last one, not the first.
    f->idle.invalidate();
    f->idle = platform::Timer::scheduled(kCornerIdle, false, [same](platform::Timer&) {
        Parked* later = same();
        if (!later) return;
        DialModel::change(later->model->active, false);
        CornerDialController& self = shared();
        // With the pointer still on it, the face keeps its turning size and only stops being
        // active.
        self.grow(later->corner, self.awake_ == later->corner ? CornerDial::Size::turning
                                                              : CornerDial::Size::parked);
    });
    return true;
}

// Shows a level as a whole percentage, or else the face of the last turn. A level of 0.426 reads
// "43" and one of 1.2 is held to "100". If neither applies, the centre text is cleared.
void CornerDialController::refreshReadout(Parked& f, int direction) {
    const std::optional<std::string> app = f.appFor();
    DialModel::change(f.model->appBadge, app);
    const DialController::Readout readout = DialController::Readout::of(
        f.pill.hotkey, f.pill.script.value_or(""), app, f.pill.dialTurnFace);
    std::optional<std::string> text;
    // A level that is not finite counts as none; it could not be rounded to a number.
    if (const std::optional<double> level = readout.currentLevel();
        level && std::isfinite(*level)) {
        text = std::to_string(std::lround(std::clamp(*level, 0.0, 1.0) * 100));
    } else if (readout.kind == DialController::Readout::Kind::faces) {
        if (f.pill.dialTurnFace == "direction")
            text = std::string(CornerDial::turnGlyph(f.corner, direction >= 0));
        else
            text = direction < 0 ? readout.ccw : readout.cw;
    }
    DialModel::change(f.model->centreText, text);
}

// Rewrites the pill in the config and lets refresh() rebuild the faces from it. False means there
// was no ring, no dial pill with that id, or the write failed.
bool CornerDialController::park(const platform::Uuid& pillID, Corner corner) {
    CornerDialRing* ring = CornerDialRing::current();
    if (!ring) return false;
    std::optional<SliceConfig> pill = SavedPills::findPillOrAlt(pillID);
    if (!pill || ActionType::from(pill->actionType) != ActionType::dial) return false;
    // The present holder gives up the corner first. With two pills naming it, parkedPills() would
    // keep whichever it visited first.
    if (Parked* held = face(corner); held && held->pill.id != pillID)
        if (std::optional<SliceConfig> other = SavedPills::findPillOrAlt(held->pill.id)) {
            other->dialCorner.reset();
            ring->replaceParkedPill(other->id, *other);
        }
    pill->dialCorner = cornerRaw(corner);
    if (!ring->replaceParkedPill(pillID, *pill)) return false;
    refresh();
    DebugLog::write("[CORNERDIAL] '" + pill->label + "' parked in " + cornerRaw(corner) +
                    " by hand");
    return true;
}

void CornerDialController::unpark(const platform::Uuid& pillID,
                                  std::optional<platform::Point> openAt) {
    CornerDialRing* ring = CornerDialRing::current();
    if (!ring) return;
    std::optional<SliceConfig> pill = SavedPills::findPillOrAlt(pillID);
    if (!pill) return;
    // Looked up before refresh(), which tears down the face that holds it.
    std::optional<std::string> lane;
    for (const auto& entry : parked_)
        if (entry.second->pill.id == pillID) lane = entry.second->lane;
    pill->dialCorner.reset();
    // A write that fails leaves the face parked; opening a panel too would show the dial twice.
    if (!ring->replaceParkedPill(pillID, *pill)) return;
    refresh();
    DebugLog::write("[CORNERDIAL] '" + pill->label + "' unparked by hand");
    // Without a point the pill is only unparked and no panel opens.
    if (!openAt) return;
    // The pill's own app goes before the lane of its menu.
    const std::optional<std::string> app =
        pill->bundleId && !pill->bundleId->empty() ? pill->bundleId : lane;
    ring->openDial(pill->hotkey, pill->script.value_or(""), pill->icon, pill->label,
                               pill->dialSensitivity.value_or(1), std::nullopt, app,
                               pill->dialStep, pill->dialTurnFace, pill->id, openAt);
}

// Only an awake face can be picked up. From here until dragEnded(), pointerMoved() returns at
// once, so the face neither sleeps nor wakes another.
void CornerDialController::pressBegan(platform::Point) {
    if (!awake_) return;
    Parked* f = face(*awake_);
    if (!f) return;
    dragging_ = f->corner;
    wearCornerLook(*f, false);
}

void CornerDialController::dragMoved(platform::Point to) {
    if (!dragging_) return;
    Parked* f = face(*dragging_);
    if (!f) return;
    const double side = f->panel->frame().width();
    // Keeps the middle of the window under the pointer, on whole points.
    f->panel->setFrameOrigin({std::round(to.x - side / 2), std::round(to.y - side / 2)});
    if (f->model->maskTopInset() != 0) f->model->maskTopInset = 0.0;
}

// A drop near another corner parks the pill there, one near its own corner or a press without
// movement sends the face home, and a drop elsewhere unparks it and opens the dial at that point.
void CornerDialController::dragEnded(platform::Point at, bool moved) {
    if (!dragging_) return;
    const Corner from = *dragging_;
    // Cleared first, so each way out of here leaves pointer tracking working again.
    dragging_.reset();
    Parked* f = face(from);
    if (!f) return;
    // Puts the corner look back before the window; place() returns early if the window never left.
    const auto backHome = [this, f] {
        wearCornerLook(*f, true);
        place(*f);
    };
    if (!moved) {
        backHome();
        return;
    }
    // Parking and unparking rebuild the faces, this one among them.
    const platform::Uuid id = f->pill.id;
    const std::optional<Corner> to = cornerFor(at);
    if (!to) {
        unpark(id, at);
        return;
    }
    if (*to == from)
        backHome();
    else
        park(id, *to);
    Haptics::feel(HapticFeel::tick);
}

// Judges a drop by the screen it fell on, or by the usual corner screen if it fell on none. The
// answer names a corner and not a screen: place() puts the face on cornerScreen().
std::optional<Corner> CornerDialController::cornerFor(platform::Point centre) const {
    std::optional<platform::Screen> screen;
    for (const platform::Screen& s : platform::Screen::screens())
        if (s.frame.contains(centre)) {
            screen = s;
            break;
        }
    if (!screen) screen = cornerScreen();
    if (!screen) return std::nullopt;
    // Half the pill size times the turning factor, plus the reach: with a pill of 60, a factor of
    // 2 and a reach of 10 this would be 70 points, the edge included.
    const double reach = cornerPillSize() / 2 * CornerDial::Size::turning + CornerDial::reach;
    for (Corner corner : CornerDial::allCases) {
        const platform::Point c = CornerDial::centre(corner, screen->frame, 0);
        if (std::hypot(centre.x - c.x, centre.y - c.y) <= reach) return corner;
    }
    return std::nullopt;
}

// The lowest corner name, so the choice does not hang on the map's order. Null when nothing is
// parked.
CornerDialController::Parked* CornerDialController::firstByRaw() const {
    Parked* first = nullptr;
    std::string firstRaw;
    for (const auto& [corner, f] : parked_)
        if (const std::string raw = cornerRaw(corner); !first || raw < firstRaw) {
            first = f.get();
            firstRaw = raw;
        }
    return first;
}

// Turns the wheel alone: the pill's step does not run, so no setting changes. The returned view is
// the one that moves, or null when nothing is parked.
platform::ui::NativeView* CornerDialController::perfTurn(bool clockwise) {
    Parked* first = firstByRaw();
    if (!first) return nullptr;
    first->wheel.turn(clockwise ? 30 : -30);
    return first->panel->contentView();
}

// Looks at the same face as perfTurn(), provided the parked corners have not changed in between.
bool CornerDialController::perfTurnMoving() const {
    const Parked* first = firstByRaw();
    return first && first->wheel.beat.isRunning();
}

}  // namespace kestramond
