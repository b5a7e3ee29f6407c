/*
 * Turns one notification into a timed script played on the live ring. A delivery enters at handle,
 * which either moves the pointer and posts the rest of the request again, or reads it into a
 * Script and queues the steps on the main queue. The queued ring steps look the ring up again when
 * they fire, so one that finds no ring does nothing and queues nothing further. Delays given
 * inside a step count from that step, while the final close counts from the delivery itself, so a
 * script must ask for a hold long enough for its other steps.
 */
#include "Kestramond/diagnostics/OpenCloseProbe.h"

#include <limits>

#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/diagnostics/ProbeValues.h"
#include "Kestramond/editor/EditorShellWindowController.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/ProbeRing.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TouchMonitorSupport.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/input/Event.h"
#include "Platform/input/EventPost.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// A function-local static is built at first use, so the flag exists whichever of observe and the
// reset hook touches it first.
bool& openCloseObserved() {
    static bool observed = false;
    return observed;
}

// Runs while the program's statics are initialised. A reset puts the flag back to false, and
// without that a later observe would return early and add no observer.
const bool openCloseRegistered = [] {
    platform::ResetHooks::add("OpenCloseProbe", [] { openCloseObserved() = false; });
    return true;
}();

void openCloseStep(double after, std::function<void(ProbeRing&)> step) {
    platform::MainQueue::asyncAfter(after, [step = std::move(step)] {
        if (ProbeRing* ring = ProbeRing::current()) step(*ring);
    });
}

// Posts at the hid location, so the move enters through the system's input stream instead of being
// handed straight to the ring.
void openClosePostMove(platform::Point at) {
    platform::Event event;
    event.type = platform::EventType::mouseMoved;
    event.location = at;
    event.buttonNumber = 0;
    platform::EventPost::post(event, platform::EventPost::Location::hid);
}

// Needs script.edit to be set, since it is dereferenced without a test; openCloseArrange queues
// this step only when it is. The lambda may hold the raw ring pointer because choose calls it
// before returning and does not keep it.
void openCloseEdit(const OpenCloseProbe::Script& script) {
    ProbeRing* ring = ProbeRing::current();
    if (!ring || !ring->probeModel()) return;
    const std::string& edit = *script.edit;
    const std::optional<OpenCloseProbe::Choice> choice = OpenCloseProbe::choose(
        edit, ring->probeModel()->slices.peek(),
        [ring](const platform::Uuid& id) { return ring->probeIsEmptySeat(id); });
    // An edit text that names no pill stops here, so no editor opens and no samples, template or
    // pictures are queued. The arrange step has queued the leave step on its own, so that still
    // runs.
    if (!choice) {
        DebugLog::write("[PROBE-OC] edit " + edit + " — no such pill");
        return;
    }
    DebugLog::write("[PROBE-OC] edit " + edit + " → editor on " + choice->id.toString());
    ring->probeOpenEditor(choice->id, choice->route);
    // Taken once probeOpenEditor has returned, so the sample offsets count from the end of that
    // call. Even the 0 ms sample goes through the queue and runs after this function.
    const double t0 = platform::Clock::shared().uptime();
    for (const int ms : OpenCloseProbe::kFocusSamplesMs)
        platform::MainQueue::asyncAfter(ms / 1000.0,
                                        [ms, t0] { OpenCloseProbe::focusSample(ms, t0); });
    // The template is a fresh blank pill with a random id and only its action type set, posted 0.3
    // s after the editor opens. The focus samples up to 200 ms therefore fall before it and the
    // 450 ms one after it.
    if (script.tmpl) {
        platform::MainQueue::asyncAfter(OpenCloseProbe::kTemplateAfter, [kind = *script.tmpl] {
            SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
            pill.actionType = kind;
            platform::NotificationCenter::default_().post(
                std::string(ConfigNotifications::editorApplyTemplate), {{"pill", pill.encode()}});
        });
    }
    // Both blocks run without asking for a ring. The edit step comes 0.4 s after arrange mode
    // begins, so they fire about 1.2 s and 1.8 s after that moment. A stay above 1.8 keeps the
    // editor open for both.
    platform::MainQueue::asyncAfter(OpenCloseProbe::kCoverAfter,
                                    [] { OpenCloseProbe::coverAndRingPicture(); });
    platform::MainQueue::asyncAfter(OpenCloseProbe::kEditorPictureAfter,
                                    [] { OpenCloseProbe::editorPicture(); });
}

// The arrange step schedules the nudge, the edit step and the leave step after itself.
void openCloseArrange(const OpenCloseProbe::Script& script) {
    openCloseStep(OpenCloseProbe::kArrangeAt, [script](ProbeRing& ring) {
        DebugLog::write("[PROBE-OC] enter arrange");
        ring.probeEnterArrange(OpenCloseProbe::kVia);
        // The nested delay counts from the arrange step, hence the subtraction: 0.55 - 0.5 leaves
        // 0.05 s. Passing kNudgeAt itself would put the nudge at 1.05 s.
        openCloseStep(OpenCloseProbe::kNudgeAt - OpenCloseProbe::kArrangeAt, [](ProbeRing&) {
            OpenCloseProbe::nudge(
                platform::Pointer::shared().eventLocation().value_or(platform::Point{}));
        });
        if (script.edit)
            openCloseStep(OpenCloseProbe::kEditAfterArrange,
                          [script](ProbeRing&) { openCloseEdit(script); });
        // The stay counts from entering arrange mode, not from opening the editor. Only whether an
        // edit was asked for is captured, and in that case the editor closes before the ring
        // leaves arrange mode.
        openCloseStep(script.stay, [edit = script.edit.has_value()](ProbeRing& leaving) {
            if (edit) EditorShellWindowController::shared().close();
            DebugLog::write("[PROBE-OC] leave arrange");
            leaving.probeLeaveArrange(OpenCloseProbe::kVia);
        });
    });
}

// Needs script.reveal to be set, which handle checks. The times from the delivery are 0.5 s for
// picture 0, 1.1 s for the reveal, then about 1.13, 2.0, 2.3 and 2.7 s for pictures 1 to 4. A hold
// above 2.7 covers the whole sequence.
void openCloseReveal(const OpenCloseProbe::Script& script) {
    openCloseStep(OpenCloseProbe::kRevealPrepareAt, [lock = script.lock](ProbeRing& ring) {
        HotkeyManager* engine = ring.probeEngine();
        // The lock needs an engine whose menu is open. The callback may be empty, so it is tested
        // before the call. Picture 0 is taken whether or not the lock was applied.
        if (lock && engine && AppPaths::isDevBuild() && engine->menuIsOpen()) {
            engine->setAltLocked(true);
            if (engine->onAltLock) engine->onAltLock(true);
        }
        OpenCloseProbe::snap(0, "the ring before the right-click");
    });
    openCloseStep(OpenCloseProbe::kRevealRowAt, [index = *script.reveal](ProbeRing& ring) {
        const KestramondModel* model = ring.probeModel();
        if (!model) return;
        const std::vector<SliceConfig>& roots = model->slices.peek();
        // The index comes from the request, so it is checked in 64 bits before it is cast. With 6
        // root pills, 0 to 5 pass; -1 and 6 end the step with no log line and no fold.
        if (index < 0 || index >= static_cast<std::int64_t>(roots.size())) return;
        const SliceConfig& pill = roots[static_cast<std::size_t>(index)];
        DebugLog::write("[PROBE-OC] reveal row " + std::to_string(index) + " '" + pill.label + "'");
        ring.probeSetEditPill(pill.id);
        using P = OpenCloseProbe;
        platform::MainQueue::asyncAfter(P::kLeavingSeatAfter,
                                        [] { P::snap(1, "the card just leaving its seat"); });
        platform::MainQueue::asyncAfter(P::kRevealedAfter, [] { P::snap(2, "revealed"); });
        // The fold needs a ring, so it goes through openCloseStep; if the ring has gone, pictures
        // 3 and 4 are not queued either. Setting no edit pill is what starts the fold.
        openCloseStep(P::kFoldAfter, [](ProbeRing& folding) {
            folding.probeSetEditPill(std::nullopt);
            platform::MainQueue::asyncAfter(P::kFoldingAfter, [] { P::snap(3, "folding home"); });
            platform::MainQueue::asyncAfter(P::kLandedAfter, [] { P::snap(4, "landed"); });
        });
    });
}

}  // namespace

void OpenCloseProbe::observe() {
    (void)openCloseRegistered;
    if (!AppPaths::isDevBuild() || openCloseObserved()) return;
    // Set before the observer is added, so a second call finds it true and one delivery is not
    // handled twice.
    openCloseObserved() = true;
    platform::DistributedNotificationCenter::default_().addObserver(
        kNotification,
        [](const platform::Notification& notification) { handle(notification.userInfo); });
}

std::optional<double> OpenCloseProbe::number(const std::string& text) {
    return probes::strict<double>(text);
}

std::optional<std::int64_t> OpenCloseProbe::integer(const std::string& text) {
    return probes::strict<std::int64_t>(text);
}

std::string OpenCloseProbe::numberText(double value) {
    return touch::shortestText(value);
}

// Some keys count only beside the key they depend on: hoverAt needs hover, edit and stay need
// arrange, tmpl needs edit, and lock needs reveal. With arrange "0" and edit "3", edit stays empty
// and no editor opens. A number that does not convert counts as absent.
OpenCloseProbe::Script OpenCloseProbe::read(const platform::UserInfo& info) {
    auto numberOf = [&info](const char* key) -> std::optional<double> {
        const std::optional<std::string> text = probes::text(info, key);
        return text ? number(*text) : std::nullopt;
    };
    auto integerOf = [&info](const char* key) -> std::optional<std::int64_t> {
        const std::optional<std::string> text = probes::text(info, key);
        return text ? integer(*text) : std::nullopt;
    };
    Script script;
    script.hold = numberOf("hold").value_or(kDefaultHold);
    script.hover = integerOf("hover");
    if (script.hover) script.hoverAt = numberOf("hoverAt").value_or(kDefaultHoverAt);
    // Only the exact text "1" switches this on; an absent key or "true" compares unequal and
    // leaves it off.
    script.arrange = probes::text(info, "arrange") == "1";
    if (script.arrange) {
        script.edit = probes::text(info, "edit");
        script.stay = numberOf("stay").value_or(kDefaultStay);
        if (script.edit) script.tmpl = probes::text(info, "tmpl");
    }
    script.reveal = integerOf("reveal");
    if (script.reveal) script.lock = probes::text(info, "lock") == "1";
    return script;
}

std::optional<platform::Point> OpenCloseProbe::placement(const platform::UserInfo& info) {
    const std::optional<std::string> text = probes::text(info, "at");
    if (!text) return std::nullopt;
    std::vector<double> numbers;
    std::size_t start = 0;
    // The bound includes the text's size so that a trailing empty piece ends the loop normally.
    // For "5," the pieces are "5" and an empty one, then start becomes 3 and the loop stops.
    while (start <= text->size()) {
        std::size_t comma = text->find(',', start);
        if (comma == std::string::npos) comma = text->size();
        // Empty pieces and pieces that are not numbers are dropped, not refused: "10,,20" gives
        // the point (10, 20), while "10" and "1,2,3" give none.
        if (comma > start)
            if (const std::optional<double> n = number(text->substr(start, comma - start)))
                numbers.push_back(*n);
        start = comma + 1;
    }
    if (numbers.size() != 2) return std::nullopt;
    return platform::Point{numbers[0], numbers[1]};
}

std::optional<OpenCloseProbe::Choice> OpenCloseProbe::choose(
    const std::string& edit, const std::vector<SliceConfig>& roots,
    const std::function<bool(const platform::Uuid&)>& isEmptySeat) {
    if (edit == "blank") {
        for (const SliceConfig& pill : roots)
            if (isEmptySeat(pill.id)) return Choice{pill.id, EditorRoute::main(pill.id)};
        return std::nullopt;
    }
    // Takes the first pill that has a face and no alternative yet, and routes to the alternative's
    // side of the editor under the root pill's id.
    if (edit == "newalt") {
        for (const SliceConfig& pill : roots)
            if (!pill.altAction() && !pill.isFaceless())
                return Choice{pill.id, EditorRoute::alt(pill.id)};
        return std::nullopt;
    }
    if (edit.starts_with("type:")) {
        const std::string kind = edit.substr(5);
        auto matches = [&kind](const SliceConfig& pill) {
            // A pill without an action type counts as "hotkey", so "type:hotkey" finds those as
            // well.
            return pill.actionType.value_or("hotkey") == kind && !pill.isFaceless();
        };
        // All root pills are tried before any alternative, so a match at root 5 wins over a
        // matching alternative on root 0. An alternative is then returned under its own id with
        // the main route.
        for (const SliceConfig& pill : roots)
            if (matches(pill)) return Choice{pill.id, EditorRoute::main(pill.id)};
        for (const SliceConfig& pill : roots)
            if (const std::optional<SliceConfig> alt = pill.altAction(); alt && matches(*alt))
                return Choice{alt->id, EditorRoute::main(alt->id)};
        return std::nullopt;
    }
    // A decimal index: digits only, a minus allowed (and then out of range).
    if (edit.empty() || edit.find_first_not_of("-0123456789") != std::string::npos)
        return std::nullopt;
    const std::optional<std::int64_t> n = integer(edit);
    // With 5 root pills "4" picks the last one, while "5" and "-1" pick none. A text such as "1-2"
    // passes the character test above and is left to the strict conversion.
    if (!n || *n < 0 || *n >= static_cast<std::int64_t>(roots.size())) return std::nullopt;
    const SliceConfig& pill = roots[static_cast<std::size_t>(*n)];
    return Choice{pill.id, EditorRoute::main(pill.id)};
}

// The second move returns to the exact point, so the pointer ends where the caller placed it and
// the one-point offset lasts only for the gap.
void OpenCloseProbe::nudge(platform::Point at) {
    openClosePostMove({at.x + 1, at.y});
    platform::MainQueue::asyncAfter(kMoveGap, [at] { openClosePostMove(at); });
}

void OpenCloseProbe::handle(const platform::UserInfo& info) {
    // 1. A placement first: the script runs again, without "at", at the new place.
    if (const std::optional<platform::Point> at = placement(info)) {
        platform::Pointer::shared().warp(*at);
        // The nudge waits for the next turn of the queue after the warp. Its second move comes
        // 0.02 s later, well before the repost at 0.15 s, so the pointer has settled when the
        // script starts.
        platform::MainQueue::async([at = *at] { nudge(at); });
        platform::MainQueue::asyncAfter(kRepostAfter, [info] {
            platform::UserInfo rest = info;
            // Without this the posted request would name a point again, and each delivery would
            // place the pointer and post another without end.
            rest.erase("at");
            platform::DistributedNotificationCenter::default_().post(kNotification,
                                                                     std::move(rest));
        });
        return;
    }
    const Script script = read(info);
    // 2.
    DebugLog::write("[PROBE-OC] open, close in " + numberText(script.hold) + "s");
    // With no ring, nothing is shown or held, but the steps below are still queued, and each looks
    // for a ring when its time comes.
    if (ProbeRing* ring = ProbeRing::current()) {
        ring->probeShow();
        ProbeRing::setHoldsRing(true);
    }
    // 3 to 7, in this order.
    if (script.arrange) openCloseArrange(script);
    if (script.reveal) openCloseReveal(script);
    if (script.hover)
        openCloseStep(script.hoverAt, [h = *script.hover](ProbeRing& ring) {
            DebugLog::write("[PROBE-OC] hover " + std::to_string(h));
            // The request holds 64 bits and the ring takes an int. A value such as 3000000000 is
            // passed on as no index, because a plain cast could turn it into the number of some
            // other pill.
            const bool fits =
                h >= std::numeric_limits<int>::min() && h <= std::numeric_limits<int>::max();
            ring.probeHoverRoot(fits ? std::optional<int>(static_cast<int>(h)) : std::nullopt);
        });
    // Queued on every run, and the hold flag is cleared outside the test for a ring. A ring that
    // has gone in the meantime therefore cannot leave the flag set.
    platform::MainQueue::asyncAfter(script.hold, [] {
        if (ProbeRing* ring = ProbeRing::current()) {
            DebugLog::write("[PROBE-OC] close");
            ring->probeDismiss(true, kVia);
        }
        ProbeRing::setHoldsRing(false);
    });
}

}  // namespace kestramond
