// The engine's life cycle: the tap thread, the tap's creation, teardown and revival, the tap
// callback, the hops between threads, and the settings the shell applies.
#include "Kestramond/triggers/HotkeyManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/GestureLab.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "KestramondCore/input/PadTapZones.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/foundation/Text.h"
#include "Platform/input/TapAnswers.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Semaphore.h"
#include "Platform/runtime/Thread.h"

namespace kestramond {

namespace {

using engine::uptime;

// The tap thread: started once per process and never stopped.
std::atomic<platform::RunLoop*> tapLoop{nullptr};
std::mutex tapLoopStart;

std::atomic<HotkeyManager*> currentEngine{nullptr};

// Stamped when the process starts; a test's fixture counts as a new process.
std::atomic<double> processStartedAt{0};
[[maybe_unused]] const bool processStamped = [] {
    processStartedAt.store(platform::Clock::shared().uptime());
    platform::ResetHooks::add("HotkeyManager.processStartedAt",
                              [] { processStartedAt.store(platform::Clock::shared().uptime()); });
    return true;
}();

struct TypeState {
    std::mutex mutex;
    AlternatesDoors doors;
    std::function<void(std::uint16_t, std::uint64_t)> captureCallback;
    std::function<void(std::uint16_t, std::uint64_t)> detectiveHook;
    std::function<void(std::uint16_t)> navKeyUpHook;
    std::optional<platform::Rect> sidePanelFrame;
};

TypeState& typeState() {
    static TypeState& shared = *[] {
        auto* made = new TypeState;
        platform::ResetHooks::add("HotkeyManager.typeState", [made] {
            {
                std::lock_guard lock(made->mutex);
                made->doors = AlternatesDoors{};
                made->captureCallback = nullptr;
                made->detectiveHook = nullptr;
                made->navKeyUpHook = nullptr;
                made->sidePanelFrame.reset();
            }
            HotkeyManager::liveModifierRaws.store(0);
            HotkeyManager::lastDialFine.store(false);
            HotkeyManager::dialOpenForTap.store(false);
            HotkeyManager::pillHoveredForTap.store(false);
            HotkeyManager::markCount.store(0);
            HotkeyManager::navHoldKeyForTaps.store(-1);
            HotkeyManager::lastOpen = {};
            HotkeyManager::openingKey.reset();
            HotkeyManager::dialDrag.clear();
            HotkeyManager::cornerDrag.clear();
            HotkeyManager::folderPressActive.store(false);
            HotkeyManager::stripTearActive.store(false);
            HotkeyManager::ptrMoveCount.store(0);
            HotkeyManager::ptrDragCount.store(0);
        });
        return made;
    }();
    return shared;
}

constexpr const char* kLaneNames[] = {"main", "context", "window", "switcher", "picker"};

}  // namespace

HotkeyManager::LastOpen HotkeyManager::lastOpen;
std::optional<MenuOpener> HotkeyManager::openingKey;

std::string HotkeyManager::text(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    return std::string(buffer,
                       std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

const char* HotkeyManager::laneName(LaneKind lane) {
    return kLaneNames[static_cast<int>(lane)];
}

std::optional<HotkeyManager::LaneKind> HotkeyManager::laneKind(std::string_view name) {
    for (LaneKind lane : laneOrder)
        if (name == laneName(lane)) return lane;
    return std::nullopt;
}

TriggerStep::Lane HotkeyManager::stepLane(LaneKind lane) {
    return TriggerStep::allLanes[static_cast<std::size_t>(lane)];
}

HotkeyManager::LaneKind HotkeyManager::laneKind(TriggerStep::Lane lane) {
    for (std::size_t i = 0; i < TriggerStep::allLanes.size(); ++i)
        if (TriggerStep::allLanes[i] == lane) return laneOrder[i];
    return LaneKind::main;
}

namespace {

// The live engines by number, for the move blocks on the main queue: a block carries a number
// (posting it allocates nothing) and finds nothing once its engine is gone.
struct EngineRegistry {
    std::mutex lock;
    std::uint64_t last = 0;
    std::map<std::uint64_t, HotkeyManager*> live;
};

EngineRegistry& engineRegistry() {
    static auto* registry = new EngineRegistry;  // kept for the life of the process
    return *registry;
}

}  // namespace

HotkeyManager::HotkeyManager() : life_(std::make_shared<Life>()) {
    life_->self = this;
    {
        EngineRegistry& registry = engineRegistry();
        std::lock_guard guard(registry.lock);
        engineId_ = ++registry.last;
        registry.live[engineId_] = this;
    }
    ownPid = platform::ProcessTable::shared().currentProcessId();
    typeState();
    for (LaneKind lane : laneOrder) lanes[lane] = LaneState{};
    hyperLanes = boundRows(HyperKeySpec::defaultModifierHolds());
    currentEngine.store(this);
}

HotkeyManager::~HotkeyManager() {
    // The tap calls back with this engine unretained: no callback may start from here on.
    if (eventTap_) {
        eventTap_->setEnabled(false);
        eventTap_->invalidate();
        eventTap_.reset();
    }
    if (gestureLabObserver_)
        platform::NotificationCenter::default_().removeObserver(*gestureLabObserver_);
    // A workspace replaced since (a test's desktop) took its observers with it.
    for (const auto& [center, token] : focusObservers)
        if (center == &platform::NotificationCenter::default_() ||
            center == &platform::Workspace::shared().notificationCenter())
            center->removeObserver(token);
    {
        // Waits for a block running on the tap thread; later ones find no engine.
        std::unique_lock guard(life_->mutex);
        life_->self = nullptr;
    }
    {
        EngineRegistry& registry = engineRegistry();
        std::lock_guard guard(registry.lock);
        registry.live.erase(engineId_);
    }
    HotkeyManager* self = this;
    currentEngine.compare_exchange_strong(self, nullptr);
}

HotkeyManager* HotkeyManager::current() {
    return currentEngine.load();
}

// ---- Threads ----

platform::RunLoop* HotkeyManager::tapRunLoop() {
    return tapLoop.load();
}

platform::RunLoop& HotkeyManager::ensureTapRunLoop() {
    if (auto* loop = tapLoop.load()) return *loop;
    std::lock_guard guard(tapLoopStart);
    if (auto* loop = tapLoop.load()) return *loop;
    platform::Semaphore ready;
    platform::Thread::start(kThreadName, true, [&ready] {
        platform::RunLoop& loop = platform::RunLoop::current();
        tapLoop.store(&loop);
        ready.signal();
        // The loop waits for work for ever; nothing stops it.
        loop.run();
    });
    ready.wait();
    return *tapLoop.load();
}

void HotkeyManager::onMain(std::function<void(HotkeyManager&)> body) {
    {
        // A move block already queued delivers only what came before this.
        std::lock_guard guard(moves_.lock);
        if (moves_.posted) moves_.sealed = true;
    }
    // What the block does answers the event the tap reads now: a ring it closes keeps the keys
    // let go before that event and hands on those after it.
    platform::MainQueue::async([weak = Weak(life_), body = std::move(body),
                                mark = platform::TapAnswers::shared().letGoMark()]() mutable {
        platform::TapAnswers& answers = platform::TapAnswers::shared();
        answers.beginAnswering(mark);
        withEngine(weak, body);
        answers.endAnswering();
    });
}

void HotkeyManager::deliverMoves(std::uint64_t engineId) {
    HotkeyManager* engine = nullptr;
    {
        EngineRegistry& registry = engineRegistry();
        std::lock_guard guard(registry.lock);
        auto at = registry.live.find(engineId);
        if (at != registry.live.end()) engine = at->second;
    }
    if (!engine) return;
    PendingMove move;
    {
        std::lock_guard guard(engine->moves_.lock);
        move = engine->moves_.move;
        engine->moves_.posted = false;
        engine->moves_.sealed = false;
    }
    engine->deliverMove(move);
}

void HotkeyManager::onTap(std::function<void(HotkeyManager&)> body) {
    if (auto* loop = tapRunLoop()) {
        loop->perform(
            [weak = Weak(life_), body = std::move(body)]() mutable { withEngine(weak, body); });
        loop->wakeUp();
    } else {
        body(*this);
    }
}

HotkeyManager::Delayed HotkeyManager::afterOnTap(double seconds,
                                                 std::function<void(HotkeyManager&)> body) {
    // No timer on the tap loop: the main queue keeps the time and hands the body over, and the
    // body checks again on the tap thread that nobody cancelled it meanwhile.
    Delayed delayed;
    platform::MainQueue::asyncAfter(
        seconds, [weak = Weak(life_), body = std::move(body), flag = delayed.cancelled]() mutable {
            if (flag->load()) return;
            auto hop = [&](HotkeyManager& self) {
                self.onTap([body, flag](HotkeyManager& engine) {
                    if (!flag->load()) body(engine);
                });
            };
            withEngine(weak, hop);
        });
    return delayed;
}

// ---- The tap ----

void HotkeyManager::refreshGestureLabChord() {
    std::optional<ParsedHotkey> chord;
    const std::string& text = GestureLab::shared().store.chord;
    if (!text.empty()) {
        if (auto parsed = KeyCodeMap::parse(text))
            chord = ParsedHotkey{parsed->keyCode, parsed->modifiers & ModifierFlags::hyper};
    }
    onTap([chord](HotkeyManager& engine) { engine.gestureLabChord = chord; });
}

void HotkeyManager::start(const std::string& triggerString, const std::string& alt) {
    updateTrigger(triggerString, alt);
    if (!gestureLabObserver_) {
        gestureLabObserver_ = platform::NotificationCenter::default_().addObserver(
            gestureLabChanged,
            [weak = Weak(life_)](const platform::Notification&) {
                auto refresh = [](HotkeyManager& self) { self.refreshGestureLabChord(); };
                withEngine(weak, refresh);
            },
            platform::NotificationCenter::Delivery::mainQueue);
    }
    refreshGestureLabChord();
    watchRingFocus();
    if (parseChords({triggerString, alt}).empty())
        platform::Console::write("Kestramond: Cannot parse trigger hotkey '" + triggerString + "'");
    stop();
    auto tap = platform::EventTaps::shared().createSessionTap(
        platform::EventTapPlacement::head, platform::EventTapOptions::activeFilter, kEventMask,
        &HotkeyManager::hotkeyCallback, this);
    if (!tap) {
        platform::Console::write(
            "Kestramond: Failed to create CGEvent tap. Check Accessibility permissions.");
        onMain([](HotkeyManager& self) {
            if (self.onTapFailed) self.onTapFailed();
        });
        return;
    }
    tapCreatedAt = uptime();
    const double afterLaunch = (tapCreatedAt - processStartedAt.load()) * 1000;
    DebugLog::write([&] { return text("[TAP] created %.0f ms after launch", afterLaunch); });
    eventTap_ = std::move(tap);
    tapLoop_ = &ensureTapRunLoop();
    eventTap_->addTo(*tapLoop_);
    eventTap_->setEnabled(true);
    platform::Console::write("Kestramond: Event tap started for trigger '" + triggerString + "'");
}

void HotkeyManager::stop() {
    if (!eventTap_) return;
    eventTap_->setEnabled(false);
    eventTap_->removeFrom(tapLoop_ ? *tapLoop_ : platform::RunLoop::main());
    eventTap_->invalidate();
    eventTap_.reset();
    tapLoop_ = nullptr;
}

void HotkeyManager::reassertTap(const std::string& reason) {
    if (!eventTap_) {
        DebugLog::write("[TAP] reassert (" + reason + ") — no tap to revive");
    } else if (eventTap_->isEnabled()) {
        DebugLog::write("[TAP] reassert (" + reason + ") — already alive");
    } else {
        eventTap_->setEnabled(true);
        forgetHand("tap was disabled");
        DebugLog::write("[TAP] reassert (" + reason + ") — was DISABLED, re-enabled");
    }
}

std::optional<platform::Event> HotkeyManager::hotkeyCallback(platform::EventTapProxy,
                                                             platform::EventType type,
                                                             const platform::Event& event,
                                                             void* userInfo) {
    using platform::EventType;
    auto* self = static_cast<HotkeyManager*>(userInfo);
    if (type == EventType::tapDisabledByTimeout || type == EventType::tapDisabledByUserInput) {
        const char* reason = type == EventType::tapDisabledByTimeout ? "Timeout" : "UserInput";
        DebugLog::write([&] {
            return std::string("[TAP] CGEventTap disabled by ") + reason + " — re-enabling";
        });
        if (self && self->eventTap_) {
            self->eventTap_->setEnabled(true);
            self->forgetHand(std::string("tap disabled by ") + reason);
            DebugLog::write("[TAP] re-enable returned, tap should be alive again");
        } else {
            DebugLog::write("[TAP] re-enable FAILED — tap reference is nil");
        }
        return event;
    }
    if (!self) return event;
    if (type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
        type == EventType::keyDown || type == EventType::flagsChanged) {
        // Counted up front so that the 401st line never comes, whatever the order of threads.
        if (self->doorLines.load() < kMaxDoorLines &&
            self->doorLines.fetch_add(1) < kMaxDoorLines) {
            DebugLog::write([&] {
                const char* what = type == EventType::flagsChanged ? "flags"
                                   : type == EventType::keyDown    ? "keyDown"
                                                                   : "click";
                return text("[DOOR] +%.2fs %s flags=%llx paused=%d menuOpen=%d srcPid=%lld",
                            uptime() - self->tapCreatedAt, what,
                            static_cast<unsigned long long>(event.flags),
                            self->paused.load() ? 1 : 0, self->menuIsOpen() ? 1 : 0,
                            static_cast<long long>(event.sourcePid));
            });
        }
    }
    const std::optional<engine::EventTime> outer = self->handling_;
    self->handling_ = engine::EventTime::of(event, uptime());
    auto passed = self->handleEvent(event);
    self->handling_ = outer;
    if (type == EventType::leftMouseDown && self->releasesEatenClick(event, !passed)) return event;
    return passed;
}

std::string HotkeyManager::typedCharacter(const platform::Event& event) {
    std::u16string_view units = event.unicodeString().substr(0, 4);
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void HotkeyManager::syncTapCallback() {
    const bool wanted = padClickLane.has_value() && padGestureStyle != "press";
    // The trackpad monitor keeps and calls its callback on the main thread; the tap itself is
    // decided on the tap thread, which owns the fields it reads.
    onMain([wanted](HotkeyManager& self) {
        if (!wanted) {
            TouchMonitor::onFourFingerTap = nullptr;
            return;
        }
        TouchMonitor::onFourFingerTap = [weak =
                                             Weak(self.life_)](std::optional<platform::Point> at) {
            auto hop = [at](HotkeyManager& engine) {
                engine.onTap([at](HotkeyManager& tap) { tap.fourFingerTap(at); });
            };
            withEngine(weak, hop);
        };
    });
}

void HotkeyManager::fourFingerTap(std::optional<platform::Point> at) {
    if (!padClickLane) return;
    // The hyper finger tap owns four fingers then.
    if (hyperKeyEnabled.load() && capsHeld && HyperKeySpec::fingerTapLane(4, hyperFingerTaps()))
        return;
    LaneKind lane = *padClickLane;
    if (padTapZones && at) {
        auto zoneLane = PadTapZones::lane(at->x, at->y);
        if (zoneLane && *zoneLane != TriggerStep::Lane::compass) {
            lane = laneKind(*zoneLane);
            DebugLog::write([&] {
                static constexpr const char* zones[] = {"north", "east", "south", "west", "centre"};
                return text("[PADTAP] zone %s at (%.2f,%.2f) → %s",
                            zones[static_cast<int>(PadTapZones::zone(at->x, at->y))], at->x, at->y,
                            laneName(lane));
            });
        }
    }
    // A press held in arrange mode is a drag: four fingers landing then are part of it.
    if (HotkeyManager::editPressPointSet.load()) {
        DebugLog::write("[PADTAP] tap ignored — an arrange drag is in progress");
        return;
    }
    DebugLog::write(std::string("[PADTAP] tap → ") + laneName(lane));
    fireOpen(lane, MenuOpener::pad(), "");
    fireRelease(lane, false);
}

// ---- Settings ----

std::vector<HotkeyManager::BoundRow> HotkeyManager::boundRows(
    const std::map<std::string, std::string>& table) {
    std::vector<BoundRow> rows;
    for (auto& bound : ModifierTrigger::bound(table))
        if (laneKind(bound.lane)) rows.push_back(std::move(bound));
    return rows;
}

void HotkeyManager::updatePadGestureStyle(const std::string& style) {
    std::string value = (style == "tap" || style == "both") ? style : "press";
    onTap([value](HotkeyManager& self) {
        self.padGestureStyle = value;
        self.syncTapCallback();
    });
}

void HotkeyManager::updatePadTapZones(bool on) {
    onTap([on](HotkeyManager& self) { self.padTapZones = on; });
}

void HotkeyManager::updateModifierMenus(const std::map<std::string, std::string>& menus) {
    auto rows = boundRows(menus);
    std::optional<LaneKind> caps;
    if (auto it = menus.find("capslock"); it != menus.end()) caps = laneKind(it->second);
    onTap([rows = std::move(rows), caps](HotkeyManager& self) {
        self.modifierLanes = rows;
        self.capsLane = caps;
        self.syncFnWitness();
    });
}

void HotkeyManager::updatePadClickTrigger(const std::string& lane) {
    auto kind = laneKind(platform::text::lowercased(lane));
    const bool lift = liftCommitWanted.load();
    onTap([kind, lift](HotkeyManager& self) {
        self.padClickLane = kind;
        self.padClickMonitorWanted = kind.has_value() || lift;
        self.syncTapCallback();
    });
    // The lane decided here, not read back: the store above may not have run yet.
    if (!kind && !lift) return;
    TouchMonitor::start();
    TouchMonitor::onRelease = [] {
        TriggerHooks::padLifted();
    };
    TouchMonitor::onTwist = [weak = Weak(life_)] {
        auto twist = [](HotkeyManager& self) {
            if (!self.menuIsOpen() || !altDoors().twist) return;
            self.onTap(
                [](HotkeyManager& engine) { engine.flipAlternatesLock("two-finger twist"); });
        };
        withEngine(weak, twist);
    };
    if (!TouchMonitor::available)
        platform::Console::write(
            "Kestramond: pad-click trigger bound but the multitouch stream is unavailable (no "
            "Force Touch trackpad, or MultitouchSupport changed).");
}

void HotkeyManager::updateHyperOptions(bool includesShift, HyperKeySpec::QuickPress quickPress,
                                       HyperKeySpec::MouseStamp mouse,
                                       const std::map<std::string, std::string>& fingerTaps,
                                       const std::map<std::string, std::string>& modifierHolds) {
    auto rows = boundRows(modifierHolds);
    {
        std::lock_guard guard(ringKeyLock);
        hyperFingerTaps_ = fingerTaps;
    }
    const bool anyTap = HyperKeySpec::anyFingerTapBound(fingerTaps);
    const std::uint64_t mask = HyperKeySpec::mask(includesShift);
    onTap([=, rows = std::move(rows)](HotkeyManager& self) {
        self.hyperLanes = rows;
        self.fingerTapsWanted = anyTap;
        self.hyperMask = mask;
        self.hyperQuickPress = quickPress;
        self.hyperMouse = mouse;
        self.syncFnWitness();
    });
    if (anyTap) {
        TouchMonitor::start();
        TouchMonitor::onFingerTap = [weak = Weak(life_)](int fingers,
                                                         std::optional<platform::Point>) {
            auto tap = [fingers](HotkeyManager& self) { self.hyperFingerTap(fingers); };
            withEngine(weak, tap);
        };
    } else {
        TouchMonitor::onFingerTap = nullptr;
        TouchMonitor::anyFingerTapWanted = false;
    }
}

std::map<std::string, std::string> HotkeyManager::hyperFingerTaps() const {
    std::lock_guard guard(const_cast<std::mutex&>(ringKeyLock));
    return hyperFingerTaps_;
}

std::vector<ParsedHotkey> HotkeyManager::screenshotChords() const {
    std::lock_guard guard(const_cast<std::mutex&>(ringKeyLock));
    return screenshotChords_;
}

void HotkeyManager::setScreenshotChords(std::vector<ParsedHotkey> chords) {
    std::lock_guard guard(ringKeyLock);
    screenshotChords_ = std::move(chords);
}

std::vector<platform::Rect> HotkeyManager::editorFrames() const {
    std::lock_guard guard(const_cast<std::mutex&>(ringKeyLock));
    return editorFrames_;
}

void HotkeyManager::setEditorFrames(std::vector<platform::Rect> frames) {
    std::lock_guard guard(ringKeyLock);
    editorFrames_ = std::move(frames);
}

RingKeys::Snapshot HotkeyManager::ringKeySnapshot() {
    return withRingKeys([](RingKeyState& state) { return state.snapshot; });
}

AlternatesDoors HotkeyManager::altDoors() {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    return shared.doors;
}

void HotkeyManager::setAltDoors(const AlternatesDoors& doors) {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    shared.doors = doors;
}

void HotkeyManager::setCaptureCallback(std::function<void(std::uint16_t, std::uint64_t)> callback) {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    shared.captureCallback = std::move(callback);
}

void HotkeyManager::setDetectiveHook(std::function<void(std::uint16_t, std::uint64_t)> hook) {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    shared.detectiveHook = std::move(hook);
}

void HotkeyManager::setNavKeyUpHook(std::function<void(std::uint16_t)> hook) {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    shared.navKeyUpHook = std::move(hook);
}

void HotkeyManager::setSidePanelFrameForTap(std::optional<platform::Rect> frame) {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    shared.sidePanelFrame = frame;
}

std::function<void(std::uint16_t, std::uint64_t)> HotkeyManager::takeCaptureCallback() {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    auto taken = std::move(shared.captureCallback);
    shared.captureCallback = nullptr;
    return taken;
}

std::function<void(std::uint16_t, std::uint64_t)> HotkeyManager::detectiveHook() {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    return shared.detectiveHook;
}

std::function<void(std::uint16_t)> HotkeyManager::navKeyUpHook() {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    return shared.navKeyUpHook;
}

std::optional<platform::Rect> HotkeyManager::sidePanelFrameForTap() {
    auto& shared = typeState();
    std::lock_guard lock(shared.mutex);
    return shared.sidePanelFrame;
}

}  // namespace kestramond
