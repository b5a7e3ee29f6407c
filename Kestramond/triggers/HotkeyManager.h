#pragma once

// The trigger engine: one session event tap, run on a thread of its own ("KestramondTapThread"),
// that sees every key, click and modifier change before any application does. It recognises lane
// chords, double taps and the chord pressed again over its own ring, the built-in chords and the
// alternates key, swallows what belongs to the program, and hands each recognised gesture to the
// main thread through the stored callbacks and the `KestramondTriggerFired` notification.
//
// Threads. The tap thread owns the recognisers' fields (marked "tap thread" below). Settings from
// the main thread reach it as blocks performed on its run loop (at once, on the caller's thread,
// before that thread exists). What the main thread publishes for the tap is atomic or under
// `ringKeyLock`. Work for the application goes to the main queue with copied values; the tap
// never waits for the main thread. Delays are main-queue blocks whose bodies run on the tap
// thread. Every block holds the engine weakly: once the destructor has returned none runs, and
// the destructor waits for one running on the tap thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Kestramond/actions/KeySender.h"
#include "Kestramond/triggers/AtomicPoint.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/TapDrag.h"
#include "Kestramond/triggers/TapFilter.h"
#include "Kestramond/windows/WindowCover.h"
#include "KestramondCore/arrange/ArrangeKeys.h"
#include "KestramondCore/input/AlternatesDoors.h"
#include "KestramondCore/input/ClickGuard.h"
#include "KestramondCore/input/DirectionKeys.h"
#include "KestramondCore/input/HyperKeySpec.h"
#include "KestramondCore/input/MenuOpener.h"
#include "KestramondCore/input/ModifierTap.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "KestramondCore/input/ParsedHotkey.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/input/TriggerStep.h"
#include "KestramondCore/insights/RecognisedAction.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"
#include "Platform/input/Event.h"
#include "Platform/input/EventTaps.h"

namespace platform {
class RunLoop;
}

namespace kestramond {

// A pointer-move notice of the engine: set and called on the main thread like any callback; the
// tap thread only reads how many of them are set, so a move nobody listens to is not handed over.
template <class... Args>
class MoveNotice {
public:
    explicit MoveNotice(std::atomic<int>& setCount) : setCount_(setCount) {}
    MoveNotice(const MoveNotice&) = delete;
    MoveNotice& operator=(const MoveNotice&) = delete;
    ~MoveNotice() {
        if (body_) setCount_.fetch_sub(1);
    }
    MoveNotice& operator=(std::function<void(Args...)> body) {
        const bool was = static_cast<bool>(body_);
        body_ = std::move(body);
        if (was != static_cast<bool>(body_)) setCount_.fetch_add(body_ ? 1 : -1);
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(body_); }
    void operator()(Args... args) const { body_(args...); }

private:
    std::function<void(Args...)> body_;
    std::atomic<int>& setCount_;
};

class HotkeyManager {
public:
    // ---- Value types ----
    enum class LaneKind { main, context, window, switcher, picker };
    static constexpr std::array<LaneKind, 5> laneOrder{
        LaneKind::main, LaneKind::context, LaneKind::window, LaneKind::switcher, LaneKind::picker};
    static const char* laneName(LaneKind lane);
    static std::optional<LaneKind> laneKind(std::string_view name);
    // By position: compass and picker are one lane.
    static TriggerStep::Lane stepLane(LaneKind lane);
    static LaneKind laneKind(TriggerStep::Lane lane);

    struct LaneChord {
        std::uint16_t keyCode = 0;
        std::uint64_t flags = 0;
        bool isDouble = false;
        bool operator==(const LaneChord&) const = default;
    };
    struct PendingPress {
        MenuOpener opener;
        engine::EventTime at;
    };
    struct LaneState {
        std::vector<LaneChord> chords;
        std::optional<std::uint16_t> pendingKeyCode;
        std::optional<PendingPress> pendingPress;
    };
    struct PendingTap {
        std::uint16_t keyCode = 0;
        std::uint64_t flags = 0;
        std::optional<LaneKind> single;
        LaneKind double_ = LaneKind::main;
        bool keyUpSeen = false;
        int generation = 0;
    };
    struct ChordAgain {
        std::uint16_t keyCode = 0;
        MenuOpener opener;
        LaneKind lane = LaneKind::main;
        engine::EventTime downAt;
        bool used = false;
    };
    struct LastTap {
        MenuOpener opener;
        engine::EventTime at;
    };
    struct LaneMatch {
        std::optional<LaneKind> single;
        std::optional<LaneKind> double_;
        bool operator==(const LaneMatch&) const = default;
    };
    struct HubClose {
        double at = 0;
        platform::Point point;
        double radius = 0;
        LaneKind lane = LaneKind::main;
    };
    // One modifier (or hyper-held modifier) that opens a lane.
    using BoundRow = ModifierTrigger::Bound;
    using BoundModifier = BoundRow;
    struct RingKeyState {
        DirectionKeys::OpenGate gate;
        RingKeys::Snapshot snapshot;
        std::optional<MenuOpener> openedBy;
    };
    // The held key or modifier that keeps alternates showing.
    struct HeldAlternates {
        enum class Kind { modifier, key };
        Kind kind = Kind::modifier;
        std::uint64_t flags = 0;    // modifier
        std::uint16_t keyCode = 0;  // key
        static HeldAlternates modifier(std::uint64_t mask) { return {Kind::modifier, mask, 0}; }
        static HeldAlternates key(std::uint16_t code) { return {Kind::key, 0, code}; }
        bool operator==(const HeldAlternates&) const = default;
    };
    struct AltKey {
        std::string id;
        std::uint64_t mask = 0;
    };

    // Every key event the program synthesizes carries this in its source user-data field
    // (field 42); the tap never takes such an event for the user's.
    static constexpr std::int64_t kOwnEventMarker = KeySender::kOwnEventMarker;
    // The tap's event types: buttons, moves and drags, keys and modifiers, scrolls, the other
    // button's drags, gestures, quick look and pressure. Fixed for the tap's life.
    static constexpr platform::EventMask kEventMask = 0x628401CFE;
    static constexpr int kMaxDoorLines = 400;
    static constexpr double kTapMaxSeconds = 0.25;
    static constexpr double kTapAgainSeconds = 0.35;
    static constexpr double kHoldRevealSeconds = 0.25;
    static constexpr const char* kThreadName = "KestramondTapThread";
    static constexpr const char* kTriggerFired = "KestramondTriggerFired";
    static constexpr const char* gestureLabChanged = "KestramondGestureLabChanged";

    HotkeyManager();
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    // The live engine (the last one created and not yet destroyed), or null.
    static HotkeyManager* current();

    // ---- Life cycle (main thread) ----
    // Installs the main lane's chords and (re)creates the tap.
    void start(const std::string& triggerString, const std::string& alt);
    void stop();
    void reassertTap(const std::string& reason);
    // Reads the gesture lab's chord again and hands it to the tap thread.
    void refreshGestureLabChord();
    bool hasEventTap() const { return eventTap_ != nullptr; }
    // The trackpad's four-finger tap callback follows `padClickLane` and `padGestureStyle`.
    void syncTapCallback();

    // The tap's plain callback; `userInfo` is the engine, unretained.
    static std::optional<platform::Event> hotkeyCallback(platform::EventTapProxy proxy,
                                                         platform::EventType type,
                                                         const platform::Event& event,
                                                         void* userInfo);
    // The body of the tap (tap thread): the event to pass on, or none to swallow it.
    std::optional<platform::Event> handleEvent(platform::Event event);
    // When the event being handled came (now, outside one): what the engine's durations between
    // events are measured with.
    engine::EventTime eventNow() const { return handling_ ? *handling_ : engine::EventTime::now(); }
    std::optional<engine::EventTime> handling_;  // tap thread

    // The tap thread's run loop, starting the thread on first use.
    static platform::RunLoop& ensureTapRunLoop();
    // The tap thread's run loop when it runs, else null.
    static platform::RunLoop* tapRunLoop();
    // The text a key event types, at most 4 UTF-16 units, as UTF-8.
    static std::string typedCharacter(const platform::Event& event);

    // ---- Lanes and chords ----
    void updateTrigger(const std::string& trigger, const std::string& alt);
    void updateContextTrigger(const std::string& trigger, const std::string& alt);
    void updateWindowTrigger(const std::string& trigger, const std::string& alt);
    void updateSwitcherTrigger(const std::string& trigger, const std::string& alt);
    void updatePickerTrigger(const std::string& trigger, const std::string& alt);
    static std::vector<LaneChord> parseChords(const std::vector<std::string>& strings);
    // The rows of the bindings whose lane is one of the five lane names.
    static std::vector<BoundRow> boundRows(const std::map<std::string, std::string>& table);
    // Tap thread.
    LaneMatch matchLanes(std::uint16_t keyCode, std::uint64_t activeFlags) const;
    bool isLaneChordKey(std::uint16_t keyCode) const;
    bool aChordIsHeld() const;
    void doubleTapTimedOut(int generation);
    void updateOpeners(bool tap, bool flick, bool chords, bool hyperModifier, bool hyperFingers,
                       bool capsLockAlone);
    ModifierTap::Openers pressOpeners() const;
    // Main thread: a click on the hub closed the ring.
    void noteHubCloseClick(TriggerStep::Lane lane, double hubRadius);

    // ---- Firing ----
    void fire(LaneKind lane, std::uint16_t keyCode, const MenuOpener& opener);
    void fireOpen(LaneKind lane, const MenuOpener& opener, const std::string& gesture);
    void fireRelease(LaneKind lane, bool parked);
    void openAsTap(LaneKind lane, const MenuOpener& opener, const std::string& gesture);
    void noteMenuOpenedBy(const std::optional<MenuOpener>& opener);
    // The menu controller sets it; the observer runs on each assignment.
    void setMenuIsOpen(bool open);
    bool menuIsOpen() const { return menuIsOpen_.load(); }
    // Whether a dial turns in fine steps (exactly Option and Shift held); logs each change.
    static bool dialFine(const std::string& source);

    // ---- Alternates ----
    void endAlternates(const std::string& reason);
    void unlockAlternates(const std::string& reason);
    void updateAlternatesKey(const std::optional<std::string>& id);
    void flipAlternatesLock(const std::string& reason);
    void endKeyHoldAlternates(const std::string& reason);
    void armHeldAlternates(HeldAlternates held, const std::string& why, bool keeps,
                           std::function<bool(HotkeyManager&)> mayEngage);
    void openLocked(LaneKind lane, const MenuOpener& opener, bool turned);
    std::optional<double> sinceLastTap(const MenuOpener& opener,
                                       const engine::EventTime& now) const;
    void alternatesKeyEdge(std::uint64_t flags);
    bool altLocked() const { return altLocked_.load(); }
    // Sets the lock without telling the ring (the caller reports it through `onAltLock`).
    void setAltLocked(bool on) { altLocked_.store(on); }
    static AlternatesDoors altDoors();
    static void setAltDoors(const AlternatesDoors& doors);

    // ---- Bound modifier keys: tap, double tap, hold (tap thread) ----
    void modifierEdge(std::uint64_t flags);
    void releaseTap(LaneKind lane, const MenuOpener& by, double held, const std::string& tag,
                    const std::string& who, const std::string& note);
    void voidHeldModifier(const std::string& why, bool ringOwnsIt);
    bool swipeSpentAtPress(const BoundModifier& bound) const;
    void beginPressGuide();
    // A wheel dial is open, or a corner dial shows its hot frame.
    static bool dialLive();

    // ---- The hyper key (tap thread) ----
    void capsKey(const platform::Event& event, bool down);
    void capsJoinsHeldKey();
    void capsFlickMoved(const platform::Event& event);

    // ---- The fn witness ----
    // Tap thread: runs the keyboards' fn reader while some menu key (a hyper hold while the
    // hyper key is on, or a modifier menu) is fn.
    void syncFnWitness();
    // Main thread: the keyboards' fn went down or up.
    void fnFromKeyboard(bool down);

    // ---- Ring keys (tap thread unless said) ----
    // True: the key is the ring's and the event is swallowed.
    bool claimRingKey(const platform::Event& event, bool down);
    RingKeys::Owner ringKeyOwner(std::uint16_t keyCode, const platform::Event& event);
    bool keysLeftTheRing();
    bool ringKeyStaysWithRing(const platform::Event& event, bool keyUp);
    void forwardRingKey(std::uint16_t keyCode, RingKeys::Kind kind, bool down,
                        const platform::Event& event, bool early);
    void spendHeldPressForRing();
    // Main thread: the layer key typed while the menu was on its way, while the gate is on.
    std::optional<std::pair<TriggerStep::Lane, std::uint16_t>> earlyLayerKey();
    // Main thread: where the keyboard went while the ring is open. The ring's panel resigned key
    // with no key window left (the front app's pid and name); a window of ours became key; an
    // app activated.
    void ringResignedKey(std::int32_t frontPid, const std::string& frontName);
    void ourWindowBecameKey();
    void applicationActivated(std::int32_t pid, const std::string& name);
    // Main thread: observes the window key notices and app activations for the three above, once.
    void watchRingFocus();
    // The observers `watchRingFocus` added, with their centres; removed with the engine.
    std::vector<std::pair<platform::NotificationCenter*, platform::NotificationCenter::Token>>
        focusObservers;
    std::atomic<bool> focusLeftTheRing{false};
    std::atomic<std::int32_t> keysOwnerPid{0};
    // A key the ring owns went down or up (main thread).
    std::function<void(DirectionKeys::KeyEvent)> onRingKey;
    // ---- Hyper finger taps (main thread; the body runs on the tap thread) ----
    void hyperFingerTap(int fingers);
    // Tap thread: whether a click or gesture with that many fingers belongs to a finger tap.
    bool hyperFingerClickBound(int fingers) const;
    bool fingerTapGate() const;
    void dropMark();

    // ---- Settings the shell applies (each stored on the tap thread) ----
    // "tap", "press" or "both"; any other text is "press".
    void updatePadGestureStyle(const std::string& style);
    void updatePadTapZones(bool on);
    // Modifier id to lane name; "capslock" names the Caps Lock key's lane.
    void updateModifierMenus(const std::map<std::string, std::string>& menus);
    // A lane name, compared without case; any other text means no lane. Reads `liftCommitWanted`.
    void updatePadClickTrigger(const std::string& lane);
    // Where a key reaches other programs unless it is held first, the remapped key (110) is held
    // whatever modifiers are down while the hyper key or the Caps Lock trigger is on, so it and
    // the keys typed with it stay with the tap; `name` names the physical key in messages. Main
    // thread.
    void holdHyperKey(bool on, const std::string& name);
    void updateHyperOptions(bool includesShift, HyperKeySpec::QuickPress quickPress,
                            HyperKeySpec::MouseStamp mouse,
                            const std::map<std::string, std::string>& fingerTaps,
                            const std::map<std::string, std::string>& modifierHolds);
    std::map<std::string, std::string> hyperFingerTaps() const;
    std::vector<ParsedHotkey> screenshotChords() const;
    void setScreenshotChords(std::vector<ParsedHotkey> chords);
    std::vector<platform::Rect> editorFrames() const;
    void setEditorFrames(std::vector<platform::Rect> frames);

    // Runs `body` with the ring-key state under `ringKeyLock`.
    template <class Body>
    auto withRingKeys(Body&& body) {
        std::lock_guard guard(ringKeyLock);
        return body(ringKeyState);
    }
    RingKeys::Snapshot ringKeySnapshot();

    // ---- Tap thread state (read by tests after the tap thread settled) ----
    std::map<LaneKind, LaneState> lanes;
    std::optional<PendingTap> pendingTap;
    int tapGeneration = 0;
    std::optional<ChordAgain> chordAgain;
    std::optional<LastTap> lastTap;
    std::uint64_t lastTrigFlags = 0;
    std::uint64_t lastKeyTrigFlags = 0;
    bool keyboardShortcutsOn = true;
    bool modifierTapOpens = true;
    bool modifierFlickOpens = true;
    bool hyperModifierOpens = true;
    bool hyperFingerOpens = true;
    bool capsAloneOpens = false;
    std::optional<LaneKind> capsLane;
    std::string padGestureStyle = "press";
    bool padTapZones = false;
    std::optional<LaneKind> padClickLane;
    // Whether the trackpad monitor runs for the pad-click lane or the lift commit.
    bool padClickMonitorWanted = false;
    std::vector<BoundModifier> modifierLanes;
    std::optional<BoundModifier> heldModifier;
    bool pressLatent = false;
    bool pressHyper = false;
    bool controlHeld = false;
    std::uint64_t lastModFlags = 0;
    bool leftButtonDown = false;
    bool capsHeld = false;
    engine::EventTime capsDownAt;
    std::optional<platform::Point> capsFlickAnchor;
    std::optional<engine::EventTime> capsFlickFirstMoveAt;
    bool capsFlickSpent = true;
    bool capsFlickOpened = false;
    // A ring that hyper plus fingers opened, released when the key comes up.
    std::optional<LaneKind> hyperFingerHeldLane;
    int hyperFingerHeldCount = 0;
    bool hyperUsedAsModifier = false;
    std::uint64_t hyperMask = HyperKeySpec::mask(true);
    HyperKeySpec::QuickPress hyperQuickPress = HyperKeySpec::QuickPress::none;
    HyperKeySpec::MouseStamp hyperMouse{true, false, false, false};
    std::vector<BoundModifier> hyperLanes;
    // Whether the trackpad monitor hands finger taps to the engine.
    bool fingerTapsWanted = false;
    std::optional<HeldAlternates> keyHoldAlternates;
    // Whether `keyHoldAlternates` holds a key, for the main thread.
    std::atomic<bool> holdsAlternatesKey{false};
    // A delayed block that can be cancelled until it runs (any thread).
    struct Delayed {
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
        void cancel() const { cancelled->store(true); }
    };
    std::optional<Delayed> keyHoldWork;
    std::optional<Delayed> holdWork;
    bool pressShowedAlternates = false;
    bool holdFired = false;
    bool pressUsedByRing = false;
    engine::EventTime controlDownAt;
    // The flick of the press in progress.
    std::optional<platform::Point> flickAnchorCG;
    std::optional<engine::EventTime> flickFirstMoveAt;
    bool flickOpened = false;
    bool flickSpent = false;
    bool flickTooSlow = false;
    // The key whose flick opened a parked ring, until it comes up.
    std::optional<BoundModifier> flickParkedKey;
    std::optional<AltKey> altKey;
    bool altKeyDown = false;
    std::optional<engine::EventTime> altKeyTap;
    bool altKeyHoldArmed = false;
    DirectionKeys::OwedUps ringOwedKeyUps;
    // Keys held down whose passing to the application over the open ring was logged, and the
    // opening of the ring they were logged in.
    std::set<std::uint16_t> unclaimedNoted;
    std::uint64_t unclaimedNotedOpening = 0;
    bool shiftWasHeld = false;
    double focusNotedAt = 0;
    std::optional<std::uint16_t> arrangeOwedKeyUp;
    std::set<std::uint16_t> dialOwedKeyUps;
    bool annotateHeld = false;
    // The gesture lab's chord as the tap sees it (flags kept to the four modifiers); tap thread.
    std::optional<ParsedHotkey> gestureLabChord;
    bool gestureLabHeld = false;
    std::optional<HubClose> hubClose;
    bool swallowNextLeftUp = false;
    int ptraceKeys = 0;
    std::atomic<double> ptraceLastKeyT{0};  // uptime; the mark reads it from main
    std::optional<engine::EventTime> lastKeyAt;  // the last key press, for the typing gate
    double tapCreatedAt = 0;

    // ---- Published by the main thread, read on the tap thread ----
    std::atomic<bool> paused{false};
    std::atomic<bool> liftCommitWanted{false};
    std::atomic<double> doubleTapWindow{0.35};
    // While either is on, key code 110 not posted by this program is the Caps Lock trigger or
    // the hyper key.
    std::atomic<bool> hyperKeyEnabled{false};
    std::atomic<bool> capsTriggerEnabled{false};
    std::atomic<bool> editModeActive{false};
    std::atomic<bool> arranging{false};
    std::atomic<bool> editorOverRing{false};
    std::atomic<int> doorLines{0};
    std::atomic<double> menuOpenedAt{0};

    std::mutex ringKeyLock;
    RingKeyState ringKeyState;  // guarded by `ringKeyLock`

    // The feedback chip's frame in screen coordinates while it shows, the zero rectangle
    // otherwise: while the ring is open, pointer events inside it pass through to the chip.
    // Written on the main thread, read on the tap thread.
    void setFeedbackFrame(platform::Rect frame) {
        std::lock_guard guard(feedbackFrameLock_);
        feedbackFrame_ = frame;
    }
    platform::Rect feedbackFrame() const {
        std::lock_guard guard(feedbackFrameLock_);
        return feedbackFrame_;
    }

    WindowCover windowCover;  // the tap thread

    // ---- The ring's surfaces, published by main for the pointer steps ----
    std::atomic<bool> panelHasHardPress{false};
    std::atomic<bool> ringIsPreview{false};
    std::atomic<bool> confirmActive{false};
    std::atomic<bool> stickyArmed{false};
    std::atomic<bool> undoWindowActive{false};
    std::atomic<int> menuPanelWindowNumber{0};
    std::atomic<double> ringReach{0};
    // Frames in screen coordinates; clicks and scrolls in the legend and toggles pass through.
    struct Surfaces {
        platform::Rect legendFrame;
        platform::Rect togglesFrame;
        platform::Rect windowCardFrame;
        platform::Rect undoPillFrame;
    };
    void setSurfaces(const Surfaces& surfaces);
    Surfaces surfaces() const;

    // ---- The pointer steps' own state (tap thread) ----
    double coverNotedAt = 0;
    bool undoPillHovered = false;
    bool consumedLastRightMouseDown = false;
    bool padClickHeld = false;
    double trailProbeStamp = 0;

    // ---- The hand: pointer notes (tap thread) and the glide hand ----
    // The hand memory: the last pointer position from a trusted source (global display
    // coordinates). The ring reads it on main as it opens; `reassertTap` clears it.
    AtomicPoint trustedPointerCG;
    std::int64_t ownPid = 0;
    // The foreign process accepted as an input driver; -1: none.
    std::int64_t driverPid = -1;
    struct ForeignStream {
        std::int64_t pid = -1;
        int count = 0;
        double firstAt = 0;
    };
    ForeignStream foreignStream;
    double foreignNotedAt = 0;
    // The hand's own motion since the glide last took it (both threads, under the lock).
    std::mutex glideHandLock;
    platform::Point glideHandSum;
    ClickGuard clickGuard;
    bool consumedLastMouseDown = false;

    void notePointerEvent(const platform::Event& event);
    void noteGlideHandDelta(const platform::Event& event);
    // Clears the hand memory; logs only when there was one. Any thread.
    void forgetHand(const std::string& reason);
    // For each left mouse-down after the body: true when the click must pass after all.
    bool releasesEatenClick(const platform::Event& event, bool eaten);
    // Main thread: starts a glide's sum at zero, and takes it on each tick.
    void resetGlideHand();
    platform::Point takeGlideHand();
    // In screen coordinates (origin bottom left).
    bool inEditorZone(platform::Point point) const;
    bool isInsideEditorFrame(platform::Point point) const { return inEditorZone(point); }
    // Main thread sets the ring panel's frame and how far inside it the ring's hit frame begins.
    void setMenuPanelFrame(platform::Rect frame, double inset);
    platform::Rect menuHitFrame() const;
    // ---- Probes ----
    // The last 24 pointer events (under `ringKeyLock`: main reads them).
    struct PathEntry {
        double t = 0;
        platform::Point p;
        double dx = 0, dy = 0;
        std::int64_t pid = 0;
    };
    static constexpr std::size_t kPathLength = 24;
    struct PtraceBucket {
        double start = 0;
        double lastMoveT = 0;
        int n = 0;
        double px = 0;
        double maxGapMs = 0;
        double sumLagMs = 0;
        double maxLagMs = 0;
        int minFingers = std::numeric_limits<int>::max();
        int maxFingers = 0;
    };
    PtraceBucket ptrace;
    double lastPointerMoveT = 0;  // uptime
    struct LastDisplay {
        std::uint32_t id = 0;
        platform::Point at;
    };
    std::optional<LastDisplay> ptrLastDisplay;
    void probeDisplayCrossing(const platform::Event& event);
    void recordPtrace(const platform::Event& event);
    // The path, oldest first, as text. Any thread.
    std::string pointerPathDescription();
    std::vector<PathEntry> pointerPath();
    // Main thread: the cover probe, run on the tap thread.
    void probeCover(platform::Point at);
    // Called on the main queue for each mark.
    std::function<void()> onVoskMark;

    // ---- Type-level state ----
    // The flags of the last modifier change the tap saw.
    static inline std::atomic<std::uint64_t> liveModifierRaws{0};
    static inline std::atomic<bool> lastDialFine{false};
    static inline std::atomic<bool> dialOpenForTap{false};
    static inline std::atomic<bool> pillHoveredForTap{false};
    // The last flick: from the press's place to the pointer, y up; and whether its key still
    // holds a parked ring (false: the key holds the ring).
    static inline AtomicPoint lastFlickVector;
    static inline std::atomic<bool> lastFlickKeyStillDown{false};
    // Drags of the dial panel and of a corner dial (the tap follows them; a dial torn out of the
    // ring begins one from main), and whether each moved more than 6 points.
    static inline TapDrag dialDrag;
    static inline TapDrag cornerDrag;
    // A folder pill is pressed in the ring; a folder strip is being torn off (main publishes).
    static inline std::atomic<bool> folderPressActive{false};
    // When the last gesture opened a ring (seconds since 1970; 0: none). Set here from the tap's
    // thread; the ring's open reads and clears it.
    static inline std::atomic<double> triggeredAt{0};
    // An arrange drag holds a press point; the finger-tap handlers read it from the tap's thread.
    static inline std::atomic<bool> editPressPointSet{false};
    // The window overview the ring started is showing; Escape clears it.
    static inline std::atomic<bool> exposeActive{false};
    static inline std::atomic<bool> stripTearActive{false};
    static inline std::atomic<int> ptrMoveCount{0};
    static inline std::atomic<int> ptrDragCount{0};
    static inline std::atomic<int> markCount{0};
    // A key the ring session holds for navigation (its auto-repeats are swallowed); -1: none.
    static inline std::atomic<int> navHoldKeyForTaps{-1};
    // How the lane callback running now was opened (main thread; at rest "hotkey", empty).
    struct LastOpen {
        std::string source = "hotkey";
        std::string gesture;
    };
    static LastOpen lastOpen;
    static std::optional<MenuOpener> openingKey;
    // One-shot key capture for the hotkey recorder, the shortcut map's observer of modified keys
    // and the ring session's observer of key releases: main thread sets, the tap takes.
    static void setCaptureCallback(std::function<void(std::uint16_t, std::uint64_t)> callback);
    static void setDetectiveHook(std::function<void(std::uint16_t, std::uint64_t)> hook);
    static void setNavKeyUpHook(std::function<void(std::uint16_t)> hook);
    static void setSidePanelFrameForTap(std::optional<platform::Rect> frame);
    static std::optional<platform::Rect> sidePanelFrameForTap();
    // Tap thread: takes the capture callback (it runs once), or reads the observers.
    static std::function<void(std::uint16_t, std::uint64_t)> takeCaptureCallback();
    static std::function<void(std::uint16_t, std::uint64_t)> detectiveHook();
    static std::function<void(std::uint16_t)> navKeyUpHook();

    // ---- Callbacks: main thread unless said ----
    // The lane's trigger and hold-release callbacks.
    std::function<void()>& triggerCallback(LaneKind lane);
    std::function<void(bool)>& holdReleaseCallback(LaneKind lane);
    std::function<void()> onTrigger;
    std::function<void()> onContextTrigger;
    std::function<void()> onWindowTrigger;
    std::function<void()> onSwitcherTrigger;
    std::function<void()> onPickerTrigger;
    // A lane's trigger was released; true when the press only parked the ring (a tap).
    std::function<void(bool)> onHoldRelease;
    std::function<void(bool)> onContextHoldRelease;
    std::function<void(bool)> onWindowHoldRelease;
    std::function<void(bool)> onSwitcherHoldRelease;
    std::function<void(bool)> onPickerHoldRelease;
    // A macro pad's encoder knob pushed and released; no path of the tap calls them.
    std::function<void()> onEncoderPush;
    std::function<void()> onEncoderPushRelease;
    std::function<void(std::optional<RecognisedAction>)> onRecordingFinished;
    std::function<void()> onTapFailed;
    // A modifier was held long enough to open the chooser for this target.
    std::function<void(const std::string&)> onModifierHold;
    // The ring is showing: a tap of the arrange key switches insert and swap.
    std::function<void()> onArrangeInsertTap;
    // The key whose flick parked the ring came up.
    std::function<void()> onFlickKeyUp;
    std::function<void(bool)> onScreenshotChord;
    std::function<void(ArrangeKeys::Step)> onArrangeHistoryKey;
    std::function<void(bool)> onAltLayer;
    std::function<void(bool)> onAltLock;
    std::function<void()> onEscape;
    std::function<void(bool)> onShiftChanged;
    std::function<void(bool)> onAnyClick;
    std::function<void(bool)> onAnyKeyDown;
    // The ring's pointer callbacks; points in screen coordinates.
    std::function<void(platform::Point, double)> onPanelMouseMoved;  // point, event date (1970 s)
    std::function<void(platform::Point)> onPanelMouseDown;
    std::function<void(platform::Point)> onPanelMouseDragged;
    std::function<void(platform::Point)> onPanelMouseUp;
    std::function<void(platform::Point)> onPanelRightMouseDown;
    std::function<void(platform::Point)> onOutsideMouseDown;
    std::function<void(int)> onPressureStage;
    std::function<void(double, bool)> onPomodoroScroll;  // delta, momentum
    // The move notices; how many are set, for the tap thread.
    std::atomic<int> moveNoticesSet{0};
    MoveNotice<platform::Point> onAnyMouseMoved{moveNoticesSet};
    // The location with the origin top left, and the event's deltas.
    MoveNotice<platform::Point, double, double> onTrailMove{moveNoticesSet};
    MoveNotice<platform::Point> onCornerMove{moveNoticesSet};
    MoveNotice<platform::Point> onDialMove{moveNoticesSet};
    MoveNotice<platform::Point> onStripMove{moveNoticesSet};
    // Tap thread, synchronously: momentum, delta, point; true swallows the scroll. Main may set
    // or clear them at any time.
    TapFilter<bool, double, platform::Point> onCornerScroll;
    TapFilter<bool, double, platform::Point> onDialScroll;
    std::function<void()> onUndoCancel;
    std::function<void(bool)> onUndoHover;
    // Tap thread, synchronously: the slash key went down or up over the open ring. Set it while
    // no ring is open.
    std::function<void(bool)> onAnnotate;

private:
    struct Life {
        std::shared_mutex mutex;
        HotkeyManager* self = nullptr;
    };
    using Weak = std::weak_ptr<Life>;

    // Runs `body` with the engine if it still exists (holding it alive while it runs).
    template <class Body>
    static void withEngine(const Weak& weak, Body& body) {
        auto life = weak.lock();
        if (!life) return;
        std::shared_lock guard(life->mutex);
        if (life->self) body(*life->self);
    }
    // Hands `body` to the main queue.
    void onMain(std::function<void(HotkeyManager&)> body);
    // Pointer moves waiting for the main queue. One block carries them: moves that come while
    // it waits update it (the newest point wins, the deltas add up), so a stream of moves hands
    // over one block per turn of the main loop and allocates nothing. Another hand-off seals it,
    // keeping the order of what the main queue sees.
    struct PendingMove {
        platform::Point point;     // screen, y up
        platform::Point location;  // top-left origin
        double dx = 0, dy = 0;
        bool notices = false;             // the move notices want it
        bool trail = false;               // the "[TRAIL]" line is due
        std::optional<double> panelDate;  // the open ring's move, with the event's date
        // How far the taps had let go when the tap read it (`TapAnswers::letGoMark`): a ring
        // closed in answer keeps what they let go before it and hands on what came after.
        std::uint64_t mark = 0;
    };
    struct MoveMailbox {
        std::mutex lock;  // held for a few copies only
        bool posted = false;
        bool sealed = false;
        PendingMove move;
    };
    // Main thread: the notices and the ring's move of one (coalesced) pointer move.
    void deliverMove(const PendingMove& move);
    // Main thread: takes the mailbox and delivers it.
    static void deliverMoves(std::uint64_t engineId);
    // Runs `body` on the tap thread, or at once when there is none yet.
    void onTap(std::function<void(HotkeyManager&)> body);
    // `body` on the tap thread `seconds` from now (a main-queue delay).
    Delayed afterOnTap(double seconds, std::function<void(HotkeyManager&)> body);

    // Tap thread: a four-finger tap on the trackpad, at its place on the pad when known.
    void fourFingerTap(std::optional<platform::Point> at);
    void setLaneChords(LaneKind lane, const std::string& trigger, const std::string& alt);
    std::optional<MenuOpener> menuOpenedBy();
    void startPendingTap(std::uint16_t keyCode, std::uint64_t flags, LaneMatch match);
    void altLayerChanged(bool on);
    void altLockChanged(bool on);
    void modifierPress(const BoundModifier& row, std::uint64_t watched, bool viaHyper, bool latent);
    void modifierReleaseVerdict();
    void modifierHoldCheck(const std::string& id, bool chooserOn);
    // The flick step, for each pointer move: true when it re-anchored after a jump (the move
    // then passes without its notices).
    bool modifierFlick(const platform::Event& event);
    void setControlHeld(bool held);
    void flickOpens(platform::Point at, double travel, double dt);

    std::optional<platform::Event> keyboardPreamble(platform::Event& event, bool own, bool& goOn);
    std::optional<platform::Event> keyReleasePath(platform::Event& event, bool own);
    std::optional<platform::Event> keyPressPath(platform::Event& event);
    // Swallow (none) or go on (`goOn`) for the chord rules; `matched` when a lane matched.
    bool chordKeyDown(const platform::Event& event, std::uint64_t chordFlags);
    bool builtInChord(const platform::Event& event, bool autorepeat);
    void keyProbe(const platform::Event& event, const char* what);
    // The pointer steps; each answers whether it decided the event (`out` then holds it).
    bool coverPasses(const platform::Event& event, platform::Point point);
    bool leftPress(const platform::Event& event, platform::Point point);
    void pressureAndGestures(const platform::Event& event);
    bool pointerTail(const platform::Event& event, platform::Point point, bool& swallow);
    bool inPassThroughZone(platform::Point point, bool forScroll) const;
    std::optional<platform::Event> pointerMove(const platform::Event& event, platform::Point point);
    std::optional<platform::Event> scroll(const platform::Event& event, platform::Point point);

    // printf-style text for log lines.
    static std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));

    std::shared_ptr<Life> life_;
    // This engine's number among the live engines (what a posted move block carries).
    std::uint64_t engineId_ = 0;
    MoveMailbox moves_;
    std::shared_ptr<platform::EventTap> eventTap_;
    platform::RunLoop* tapLoop_ = nullptr;  // the loop the tap is on
    std::optional<std::uint64_t> gestureLabObserver_;
    std::atomic<bool> menuIsOpen_{false};
    std::atomic<std::uint64_t> menuOpenings_{0};
    std::atomic<bool> altLocked_{false};
    // Published under `ringKeyLock`.
    std::vector<platform::Rect> editorFrames_;
    Surfaces surfaces_;
    std::array<PathEntry, kPathLength> path_{};  // a ring buffer
    std::size_t pathStart_ = 0, pathCount_ = 0;
    platform::Rect menuPanelFrame_;
    double menuPanelInset_ = 0;
    std::vector<ParsedHotkey> screenshotChords_;
    std::map<std::string, std::string> hyperFingerTaps_ = HyperKeySpec::defaultFingerTaps();

private:
    mutable std::mutex feedbackFrameLock_;
    platform::Rect feedbackFrame_;  // guarded by `feedbackFrameLock_`
};

}  // namespace kestramond
