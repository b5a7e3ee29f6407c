// The window picker's census session: which apps a ring names, when each is asked, what its
// answer publishes, and the fires and hovers that wait for it.

#include "Kestramond/session/WindowPicker.h"

#include <memory>
#include <utility>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/WindowPreview.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

double windowPickerNow() {
    return platform::Clock::shared().uptime();
}

// The last non-empty part of a bundle id split at ".".
std::string windowPickerShortName(const std::string& bundleId) {
    std::string last, part;
    // The added "." closes the last part, so no extra step is needed after the loop. "a.b.notes"
    // gives "notes", and "a.b." gives "b" because empty parts are skipped.
    for (char c : bundleId + ".") {
        if (c != '.') {
            part += c;
            continue;
        }
        if (!part.empty()) last = part;
        part.clear();
    }
    return last;
}

const char* windowPickerVerdictName(LaunchVerdict verdict) {
    switch (verdict) {
        case LaunchVerdict::launch:
            return "launch";
        case LaunchVerdict::activate:
            return "activate";
        case LaunchVerdict::pick:
            return "pick";
    }
    return "activate";
}

}  // namespace

WindowPicker::State& WindowPicker::state() {
    // Made on first use. A reset assigns a new State into the same object instead of replacing it,
    // so references handed out earlier stay valid.
    static State& made = *[] {
        auto* s = new State;  // kept for the life of the process
        platform::ResetHooks::add("WindowPicker", [s] { *s = State{}; });
        return s;
    }();
    return made;
}

// Appends the apps of launch pills in the order they first appear. The caller passes the same seen
// set for each layer, so an app named in several layers is listed once. It goes one level deep:
// the layer's pills and their children.
void WindowPicker::bundleIds(const std::vector<SliceConfig>& layer, std::vector<std::string>& into,
                             std::set<std::string>& seen) {
    const auto take = [&into, &seen](const SliceConfig& pill) {
        if (ActionType::from(pill.actionType) != ActionType::launch || !pill.bundleId ||
            pill.bundleId->empty() || seen.contains(*pill.bundleId))
            return;
        seen.insert(*pill.bundleId);
        into.push_back(*pill.bundleId);
    };
    const auto withAlternative = [&take](const SliceConfig& pill) {
        take(pill);
        // Only the first alternative action is considered, and it too must be a launch to be
        // taken.
        if (pill.altActionBox && !pill.altActionBox->empty()) take(pill.altActionBox->front());
    };
    for (const SliceConfig& pill : layer) {
        withAlternative(pill);
        if (pill.children)
            for (const SliceConfig& child : *pill.children) withAlternative(child);
    }
}

// Notes which apps this ring names but asks none of them yet; askNow, whenAnswered and survey do
// that. It doesn't clear earlier picks or targets, so endSession must have run for the previous
// ring.
void WindowPicker::beginSession(const std::vector<std::vector<SliceConfig>>& layers, int) {
    platform::MainQueue::asyncAfter(kKeepVisibleAfter, [] {
        // The app list is read when the delay is over, not now. It is therefore filled by the
        // lines below, and empty if the ring has closed in the meantime.
        WindowPreview::keepVisible(state().sessionApps, "menu open", false);
    });
    std::vector<std::string> apps;
    std::set<std::string> seen;
    for (const auto& layer : layers) bundleIds(layer, apps, seen);
    State& s = state();
    // Copied before the list is moved away on the next line.
    s.awaiting = std::set<std::string>(apps.begin(), apps.end());
    s.sessionApps = std::move(apps);
}

void WindowPicker::endSession() {
    State& s = state();
    // Raising the number makes answers still on their way to this ring count as stale. The site
    // memory, its misses and each window's last site are left alone, since they outlive the ring.
    ++s.generation;
    s.picks.clear();
    s.singles.clear();
    s.petalsByPill.clear();
    s.targets.clear();
    s.awaiting.clear();
    s.asked.clear();
    // The waiters aren't called here. Each one's timer holds its own copy and still reports false
    // when its time is up.
    s.waiters.clear();
    s.sessionApps.clear();
    s.windowCounts.clear();
    WindowPreview::endSession();
}

void WindowPicker::ask(const std::vector<std::string>& bundleIds, int gen, bool quiet,
                       std::function<void()> then) {
    // Marked before the census starts, so a second askNow for the same app is held back while the
    // first is running.
    state().asked.insert(bundleIds.begin(), bundleIds.end());
    WindowCensus::take(
        bundleIds,
        [gen, quiet](const std::string& bundleId, const WindowCensus::Answer& answer) {
            answered(bundleId, answer, gen, quiet);
        },
        std::move(then));
}

// Asks only for apps that this ring still awaits and that nobody has asked for yet, so it can be
// called repeatedly at no cost.
void WindowPicker::askNow(const std::vector<std::string>& bundleIds, const std::string& why) {
    const State& s = state();
    std::vector<std::string> kept;
    std::string list;
    for (const std::string& id : bundleIds) {
        if (!s.awaiting.contains(id) || s.asked.contains(id)) continue;
        kept.push_back(id);
        list += (list.empty() ? "" : ", ") + id;
    }
    if (kept.empty()) return;
    DebugLog::write("[WINPICK] " + why + " → asking " + list);
    ask(kept, s.generation, false, [] {});
}

// The order matters: stale answers are dropped first, then the count is refreshed, then the first
// answer is published, and the waiters come last so that they find the pick or single window
// already in place.
void WindowPicker::answered(const std::string& bundleId, const WindowCensus::Answer& answer,
                            int gen, bool quiet) {
    State& s = state();
    if (gen != s.generation) {
        DebugLog::write("[WINPICK] census app=" + bundleId +
                        " answered after its ring closed — dropped");
        return;
    }
    const bool running = answer.kind == WindowCensus::Answer::Kind::running;
    if (running)
        s.windowCounts[bundleId] = answer.windows ? static_cast<int>(answer.windows->size()) : 0;
    else
        s.windowCounts.erase(bundleId);
    // Only the first answer for an app gets past this point. A later one, as from a survey, has
    // refreshed the count but leaves the picks alone, so petals on screen don't change under the
    // hand.
    if (s.awaiting.erase(bundleId) == 0) return;
    if (running) {
        if (!quiet)
            DebugLog::write("[WINPICK] census " + bundleId + ": " +
                            (answer.windows ? std::to_string(answer.windows->size()) + " window(s)"
                                            : std::string("unreadable")) +
                            " in " + std::to_string(answer.ms) + " ms");
        publish(bundleId, answer.windows, quiet);
    }
    // Taken out of the map before any is called, because a waiter may run code that adds to or
    // clears the waiters.
    auto waiters = std::move(s.waiters[bundleId]);
    s.waiters.erase(bundleId);
    // True means that an answer came, even if it says the app isn't running.
    for (auto& waiter : waiters) waiter(true);
}

// Called only for running apps, hence the fixed true given to the verdict. Missing windows mean
// the census couldn't read them, which is kept apart from an empty list all the way into the
// verdict.
void WindowPicker::publish(const std::string& bundleId,
                           const std::optional<std::vector<CensusWindow>>& windows, bool quiet) {
    State& s = state();
    std::optional<std::vector<WindowFacts>> facts;
    if (windows) {
        facts.emplace();
        for (const CensusWindow& w : *windows) facts->push_back(w.facts);
    }
    const LaunchVerdict verdict = WindowPick::verdict(true, facts);
    if (verdict == LaunchVerdict::pick) {
        const std::vector<int> order = WindowPick::order(*facts);
        const int n = static_cast<int>(order.size());
        const WindowPick::Seats seats = WindowPick::seats(n, kPetalCap);
        Pick pick;
        for (int i = 0; i < seats.shown; ++i) {
            // The order holds indexes into the census list, not windows. Window and label are
            // added as a pair, since petals matches them by index.
            const CensusWindow& w = (*windows)[static_cast<std::size_t>(order[i])];
            pick.windows.push_back(w);
            pick.labels.push_back(WindowPick::petalLabel(w.facts.title, i));
        }
        // Takes the process of the first window from the last seat on. With a cap of 6, for
        // example, seven windows would take it from order[5], the sixth in order, while six
        // windows would leave it unset.
        if (n >= kPetalCap + 1)
            pick.overflowPid = (*windows)[static_cast<std::size_t>(order[kPetalCap - 1])].pid;
        DebugLog::write("[WINPICK] " + bundleId +
                        " → pick: " + std::to_string(pick.windows.size()) + " petal(s) of " +
                        std::to_string(n) + " window(s)" + (n >= kPetalCap + 1 ? " (+More…)" : ""));
        s.picks[bundleId] = std::move(pick);
        return;
    }
    int offerable = 0;
    if (windows) {
        const CensusWindow* single = nullptr;
        for (const CensusWindow& w : *windows)
            if (WindowPick::pickable(w.facts)) {
                ++offerable;
                // Ends up at the last pickable window, which is the only one whenever it is used
                // below. It points into the census list, so the map stores a copy.
                single = &w;
            }
        if (offerable == 1)
            s.singles[bundleId] = *single;
        else
            s.singles.erase(bundleId);
    }
    if (!quiet)
        DebugLog::write("[WINPICK] " + bundleId + " → " + windowPickerVerdictName(verdict) + " (" +
                        (windows ? std::to_string(offerable) + " window(s) to choose from"
                                 : std::string("census could not read it")) +
                        ")");
}

// Lets an app take part that wasn't in the ring's layers when it opened. An app already listed is
// left as it is, even if it has answered, so it isn't awaited a second time.
void WindowPicker::adopt(const std::string& bundleId) {
    State& s = state();
    if (bundleId.empty()) return;
    for (const std::string& id : s.sessionApps)
        if (id == bundleId) return;
    s.sessionApps.push_back(bundleId);
    s.awaiting.insert(bundleId);
    DebugLog::write("[WINPICK] " + bundleId +
                    " joined this ring's census at its fire (added while the ring was open)");
}

// Asks all of the session's apps again, including those askNow has asked already, to get fresh
// window counts. The callback is skipped if the session names no apps or the ring has closed
// before the census ends.
void WindowPicker::survey(std::function<void(const std::map<std::string, int>&)> then) {
    const State& s = state();
    if (s.sessionApps.empty()) return;
    const int gen = s.generation;
    const double start = windowPickerNow();
    const std::size_t asked = s.sessionApps.size();
    ask(s.sessionApps, gen, true, [gen, start, asked, then = std::move(then)] {
        const State& now = state();
        if (now.generation != gen) return;
        const long ms = static_cast<long>((windowPickerNow() - start) * 1000);
        std::string running;
        for (const auto& entry : now.windowCounts)  // sorted by bundle id
            running += (running.empty() ? "" : " ") + windowPickerShortName(entry.first) + "=" +
                       std::to_string(entry.second);
        DebugLog::write("[WINPICK] survey: " + std::to_string(asked) + " app(s) in " +
                        std::to_string(ms) +
                        " ms — running: " + (running.empty() ? std::string("none") : running));
        if (then) then(now.windowCounts);
    });
}

// Calls back exactly once: with true when the app's answer comes, or with false after the given
// seconds. An app that isn't awaited, because it has answered or isn't part of the session, gets
// true at once.
void WindowPicker::whenAnswered(const std::string& bundleId, double within,
                                std::function<void(bool)> then) {
    State& s = state();
    if (!s.awaiting.contains(bundleId)) {
        then(true);
        return;
    }
    askNow({bundleId}, "a fire waits");
    auto once = std::make_shared<std::function<void(bool)>>(std::move(then));
    auto guarded = [once](bool answered) {
        if (!*once) return;
        // Emptied before the call, so that whichever of answer and timer comes second finds
        // nothing to run, even if the callback itself leads back here.
        auto call = std::exchange(*once, nullptr);
        call(answered);
    };
    s.waiters[bundleId].push_back(guarded);
    platform::MainQueue::asyncAfter(within, [guarded] { guarded(false); });
}

// Starts an app's census ahead of a fire. The callback runs only if the answer comes within the
// hover wait; if the app has answered already or is too slow, nothing is called.
void WindowPicker::askEarly(const std::string& bundleId, std::function<void()> then) {
    if (bundleId.empty()) return;
    adopt(bundleId);
    if (!state().awaiting.contains(bundleId)) return;
    // Comes first so that the log names the hover as the reason. The askNow inside whenAnswered
    // then finds the app already asked and does nothing.
    askNow({bundleId}, "the hand reached its pill");
    whenAnswered(bundleId, kHoverWait, [then = std::move(then)](bool answered) {
        if (answered && then) then();
    });
}

}  // namespace kestramond
