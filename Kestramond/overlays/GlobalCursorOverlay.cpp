/*
 * Keeps a small panel centred on the pointer and draws the program's own dot in it while the
 * system arrow is hidden. A repeating timer drives one step method, which moves the panel, samples
 * the system cursor for a new shape and renews the hide; starting, re-asserting and prewarming run
 * the same step directly. Clicks, typing and the ring's truth point arrive as separate calls that
 * change the shared pointer state, the panel's alpha or the point to follow. Delayed blocks,
 * observers and the timer check a liveness token first, so those left from before a reset do
 * nothing.
 */
#include "Kestramond/overlays/GlobalCursorOverlay.h"

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/SystemCursorReader.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// In seconds. At 120 steps a second, sampling every 4th step reads the seed 30 times a second, and
// reinforcing every 30th renews the hide 4 times a second. Both intervals stretch if this step is
// made longer.
constexpr double kRoamingStep = 1.0 / 120;
// The seed is sampled every 4th step, the arrow hide reinforced every 30th.
constexpr int kRoamingSampleEvery = 4;
constexpr int kRoamingReinforceEvery = 30;
// In seconds; the log text "+150ms" in the activation observer repeats this value by hand, so
// change the two together.
constexpr double kRoamingActivationAgain = 0.15;
// Must stay below the 0.02 tested at the end of the prewarm: a higher alpha would be taken for a
// dot in use, and the panel would not be ordered out.
constexpr double kRoamingPrewarmAlpha = 0.01;
constexpr double kRoamingPrewarmBack = 0.25;

const char* roamingStyleText() { return CustomCursor::styleEnabled() ? "dot" : "system"; }

}  // namespace

GlobalCursorOverlay& GlobalCursorOverlay::shared() {
    static GlobalCursorOverlay* instance = [] {
        auto* made = new GlobalCursorOverlay;  // kept for the life of the process
        platform::ResetHooks::add("GlobalCursorOverlay", [made] { made->reset(); });
        return made;
    }();
    return *instance;
}

// The panel and its host go along with the old pointer state, because the view inside was built on
// that state object and would not see changes to the new one. Replacing the liveness token expires
// the weak copies held by pending blocks.
void GlobalCursorOverlay::reset() {
    ticker_.invalidate();
    removeObservers();
    if (panel_) panel_->orderOut();
    panel_.reset();
    host_.reset();
    truthOverride_.reset();
    state_ = std::make_shared<PointerState>();
    typingHidden_ = false;
    sampleTick_ = 0;
    lastSeed_ = -1;
    tick_ = 0;
    lastPoint_.reset();
    alive_ = std::make_shared<int>(0);
}

bool GlobalCursorOverlay::wanted() {
    return CustomCursor::styleEnabled() && ConfigManager::shared().config().cursorScope == "global";
}

// The hosted view shares the pointer state object, so later changes of shape or press are made on
// that state and the panel is not rebuilt for them.
void GlobalCursorOverlay::makePanel() {
    const double side = PointerLook::panel;
    panel_ = std::make_shared<OverlayPanel>(platform::Size{side, side}, platform::WindowLevels::cursor);
    panel_->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                  platform::CollectionBehavior::stationary |
                                  platform::CollectionBehavior::ignoresCycle |
                                  platform::CollectionBehavior::fullScreenAuxiliary);
    host_ = std::make_shared<platform::ui::HostingView>(
        platform::ui::View(PointerDotView{state_}).frame(side, side));
    host_->setFrame(platform::Rect(0, 0, side, side));
    panel_->setContentView(host_);
}

// May be called again while running: an existing panel is reused, a valid timer is kept and the
// observers are not added twice. The alpha is set to 1 on either path, since a prewarm or typing
// may have lowered it.
void GlobalCursorOverlay::start() {
    if (panel_)
        panel_->setAlphaValue(1);
    else {
        makePanel();
        panel_->setAlphaValue(1);
    }
    typingHidden_ = false;
    // Placed before it is ordered in, so the panel does not first show at a stale position.
    follow();
    panel_->orderFrontRegardless();
    StationarySpace::pinAboveEverything(panel_.get());
    CustomCursor::hide();
    observeSpaceChanges();
    if (!ticker_.isValid()) {
        std::weak_ptr<int> alive = alive_;
        ticker_ = platform::Timer::scheduled(platform::RunLoop::main(), kRoamingStep, true,
                                             [alive](platform::Timer&) {
                                                 if (!alive.expired()) shared().follow();
                                             });
    }
    DebugLog::write(std::string("[CURSOR] roaming dot ON (style=") + roamingStyleText() + ")");
}

// The panel object and the observers stay, so the next start can reuse them.
void GlobalCursorOverlay::stop() {
    ticker_.invalidate();
    if (panel_) panel_->orderOut();
    CustomCursor::show(true);
}

void GlobalCursorOverlay::removeObservers() {
    auto& center = platform::Workspace::shared().notificationCenter();
    // Each token is emptied after its removal; an empty space token is what lets the observers be
    // registered again later.
    for (auto* token : {&spaceObserver_, &activationObserver_, &deactivationObserver_}) {
        if (*token) center.removeObserver(**token);
        token->reset();
    }
}

void GlobalCursorOverlay::shutdown() {
    removeObservers();
    stop();
    if (panel_) panel_->close();
    panel_.reset();
    host_.reset();
}

// Without a panel nothing happens, and the step counters do not advance either. Each direct call
// counts as a step just like a timer call.
void GlobalCursorOverlay::follow() {
    if (!panel_) return;
    const platform::Point point =
        truthOverride_ ? *truthOverride_ : platform::Pointer::shared().location();
    // The panel moves only when the point differs from the last one; an empty last point forces a
    // placement even when the pointer is still. The origin is the point less half the panel's
    // side: with a side of 40, a pointer at (500, 300) would give (480, 280).
    if (!lastPoint_ || lastPoint_->x != point.x || lastPoint_->y != point.y) {
        lastPoint_ = point;
        const double half = PointerLook::panel / 2;
        panel_->setFrameOrigin({point.x - half, point.y - half});
        // A new point is what ends the hiding by typing. The panel is also ordered in again if it
        // went out in the meantime, since alpha alone would not bring it back.
        if (typingHidden_) {
            typingHidden_ = false;
            const double was = panel_->alphaValue();
            panel_->setAlphaValue(1);
            if (!panel_->isVisible()) panel_->orderFrontRegardless();
            DebugLog::write(logText("[CURSOR] dot back on movement (alpha was %.2f, visible=", was) +
                            (panel_->isVisible() ? "true" : "false") + ")");
        }
    }
    ++sampleTick_;
    std::optional<std::int32_t> changedSeed;
    // The seed is a cheap test for a changed cursor: the image data is read only when the seed
    // differs from the last one handled.
    if (sampleTick_ % kRoamingSampleEvery == 0)
        if (auto seed = SystemCursorReader::seed(); seed && *seed != lastSeed_) changedSeed = seed;
    if (!changedSeed) {
        // On the truth point the shape is held at the dot in the steps between seed changes too.
        if (truthOverride_ && state_->shape() != PointerShape::dot) state_->shape = PointerShape::dot;
    } else {
        lastSeed_ = *changedSeed;
        // Read before the kind is looked up: the first lookup may build the catalogue, which sets
        // other cursors in turn and ends on the arrow.
        const auto key = SystemCursorReader::currentKey();
        const SystemCursorKind kind = SystemCursorReader::kind(key);
        const PointerShape shape = PointerContext::shape(kind, truthOverride_.has_value());
        DebugLog::write("[CURSOR] sys " + (key ? key->description() : std::string("n/a")) + " = " +
                        std::string(rawValue(kind)) + " → " + std::string(rawValue(shape)));
        if (state_->shape() != shape) state_->shape = shape;
    }
    // A morph under way redraws the glyph every step.
    if (state_->morphing(platform::Clock::shared().uptime())) state_->frame();
    if (++tick_ % kRoamingReinforceEvery == 0) CustomCursor::reinforceHide();
}

void GlobalCursorOverlay::observeSpaceChanges() {
    // The space token stands for all three observers, which are added and removed together.
    if (spaceObserver_) return;
    auto& center = platform::Workspace::shared().notificationCenter();
    constexpr auto onMain = platform::NotificationCenter::Delivery::mainQueue;
    std::weak_ptr<int> alive = alive_;
    spaceObserver_ = center.addObserver(
        platform::kWorkspaceActiveSpaceDidChangeNotification,
        [alive](const platform::Notification&) {
            if (!alive.expired()) shared().reassert("space change", false);
        },
        onMain);
    activationObserver_ = center.addObserver(
        platform::kWorkspaceDidActivateApplicationNotification,
        [alive](const platform::Notification&) {
            if (alive.expired()) return;
            shared().reassert("app activation", false);
            // Activation re-asserts twice, at once and 150 ms later. The second pass is quiet to
            // spare the log, and checks the token again because a reset may fall in between.
            platform::MainQueue::asyncAfter(kRoamingActivationAgain, [alive] {
                if (!alive.expired()) shared().reassert("app activation +150ms", true);
            });
        },
        onMain);
    deactivationObserver_ = center.addObserver(
        platform::kWorkspaceDidDeactivateApplicationNotification,
        [alive](const platform::Notification&) {
            if (!alive.expired()) shared().reassert("app deactivation", false);
        },
        onMain);
}

// Observers can outlast a change of the setting, hence the check first. Clearing the last point
// makes the step below place the panel afresh, and clearing the typing flag beforehand keeps that
// step from logging a return on movement.
void GlobalCursorOverlay::reassert(const std::string& reason, bool quiet) {
    if (!wanted()) return;
    if (!quiet) DebugLog::write("[CURSOR] re-arm after " + reason);
    lastPoint_.reset();
    typingHidden_ = false;
    if (panel_) panel_->setAlphaValue(1);
    CustomCursor::reinforceHide();
    follow();
    if (panel_) {
        panel_->orderFrontRegardless();
        StationarySpace::pinAboveEverything(panel_.get());
    }
}

void GlobalCursorOverlay::noteClick(bool down) {
    if (!wanted()) return;
    if (state_->pressed() != down) state_->pressed = down;
    if (down) {
        CustomCursor::reinforceHide();
        DebugLog::write("[CURSOR] press → reinforce hide");
    }
}

// The cheap tests come first, so the accessibility query is not made for shortcuts, on the truth
// point or while the dot is already hidden. Hiding sets the alpha to 0 and leaves the panel
// ordered in, so the steps go on and can notice movement.
void GlobalCursorOverlay::noteTyping(bool cmdOrCtrl) {
    if (!wanted() || typingHidden_ || cmdOrCtrl || truthOverride_) return;
    const FocusedTextProbe::Answer focus = FocusedTextProbe::focusedIsText();
    if (focus.isText && !truthOverride_) {
        typingHidden_ = true;
        if (panel_) panel_->setAlphaValue(0);
        DebugLog::write("[CURSOR] dot hidden by typing (" + focus.role + ")");
    } else {
        DebugLog::write("[CURSOR] key with no text focus (" + focus.role + ") — dot stays");
    }
}

// Only stores the point; the panel moves there at the next step. A dot hidden by typing is shown
// at once, as the ring needs it visible.
void GlobalCursorOverlay::setTruthPoint(std::optional<platform::Point> point) {
    truthOverride_ = point;
    if (point && typingHidden_) {
        typingHidden_ = false;
        if (panel_) panel_->setAlphaValue(1);
    }
}

void GlobalCursorOverlay::standDown() {
    // With no panel and the arrow not hidden there is nothing to undo.
    if (!panel_ && !CustomCursor::hidden()) return;
    ticker_.invalidate();
    if (panel_) panel_->orderOut();
    CustomCursor::show(true);
    DebugLog::write("[CURSOR] stood down for screen capture");
}

void GlobalCursorOverlay::standUp() {
    if (!wanted()) return;
    start();
    DebugLog::write("[CURSOR] resumed after screen capture");
}

// Needs a panel made earlier, as none is created here. It is shown almost transparent for a
// quarter of a second so that it gets composited ahead of its first real use.
void GlobalCursorOverlay::prewarmComposite() {
    follow();
    // A running dot stays on screen: the prewarm would take it away until the next re-assert.
    if (!panel_ || ticker_.isValid()) return;
    panel_->setAlphaValue(kRoamingPrewarmAlpha);
    panel_->orderFrontRegardless();
    std::weak_ptr<int> alive = alive_;
    platform::MainQueue::asyncAfter(kRoamingPrewarmBack, [this, alive] {
        // An alpha above 0.02 means the dot was put to use during the wait, for instance by a
        // start that set it to 1, so it is left on screen.
        if (alive.expired() || !panel_ || panel_->alphaValue() > 0.02) return;
        panel_->orderOut();
        panel_->setAlphaValue(1);
        DebugLog::write("[OPEN] cursor dot composited ON-SCREEN — back out");
    });
}

}  // namespace kestramond
