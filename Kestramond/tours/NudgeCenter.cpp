/*
 * Decides at a menu open whether to show a reminder toast, and keeps the numbers that decision
 * rests on. An open raises the stored open count, then a snapshot of the defaults, the finished
 * tours and the current day goes to the rules. When they pick a tour, its count and the day are
 * stored and the toast is queued on the main queue. The forced path uses the same snapshot but
 * stores nothing.
 */
#include "Kestramond/tours/NudgeCenter.h"

#include <cmath>
#include <cstdio>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

std::string NudgeCenter::today() {
    const platform::DateParts p =
        platform::dateParts(platform::Clock::shared().now(), platform::TimeZone::utc());
    char text[16];
    // Zero padding gives a fixed form such as 2031-04-09: ten characters and the terminator,
    // within the 16 bytes.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    return text;
}

bool NudgeCenter::enabled() {
    return platform::UserDefaults::standard().boolean(kEnabledKey).value_or(true);
}

void NudgeCenter::setEnabled(bool on) {
    platform::UserDefaults::standard().set(kEnabledKey, on);
    DebugLog::write(std::string("[DISCOVER] reminders ") + (on ? "on" : "off"));
}

std::map<std::string, int> NudgeCenter::shown() {
    std::map<std::string, int> counts;
    const auto stored = platform::UserDefaults::standard().numbers(kShownKey);
    if (!stored) return counts;
    // A dictionary holding anything but whole counts reads as empty, like one of another type.
    for (const auto& [id, value] : *stored) {
        // NaN fails the first test and infinity the last. The upper bound also keeps the cast
        // below within an int. One bad entry empties the whole result: counts of 2 and 1.5 read as
        // no counts.
        if (value != std::floor(value) || value < 0 || value > 1e9) return {};
        counts[id] = static_cast<int>(value);
    }
    return counts;
}

// Gathers everything the rules look at into one value. Missing numbers read as 0, and a missing
// day stays empty.
Nudge::State NudgeCenter::state() {
    const auto& defaults = platform::UserDefaults::standard();
    Nudge::State state;
    state.opens = static_cast<int>(defaults.integer(kOpensKey).value_or(0));
    state.done = DiscoverProgress::done();
    state.shown = shown();
    state.lastShownDay = defaults.string(kDayKey);
    state.today = today();
    return state;
}

void NudgeCenter::menuOpened(bool practice) {
    if (practice) return;
    auto& defaults = platform::UserDefaults::standard();
    const std::int64_t opens = defaults.integer(kOpensKey).value_or(0) + 1;
    defaults.setLater(kOpensKey, opens, kCountsWriteDelay);
    if (!enabled()) return;
    const Nudge::State now = state();
    const std::optional<Nudge::Rule> rule = Nudge::pick(now);
    if (!rule) return;
    // The key holds one dictionary, so the full map is written back with one entry raised. A tour
    // not yet in it starts at 0 and becomes 1.
    std::map<std::string, int> counts = now.shown;
    const int count = ++counts[rule->tourID];
    platform::UserDefaults::Numbers stored;
    for (const auto& [id, value] : counts) stored[id] = value;
    defaults.setLater(kShownKey, std::move(stored), kCountsWriteDelay);
    // The day goes in before the toast waits, so a second open meanwhile shows nothing.
    defaults.setLater(kDayKey, now.today, kCountsWriteDelay);
    DebugLog::write([&] {
        return "[DISCOVER] nudge after " + std::to_string(opens) + " opens: " + rule->tourID +
               " (shown " + std::to_string(count) + "×)";
    });
    // The text is copied into the block because `rule` is gone by the time the toast is due.
    platform::MainQueue::asyncAfter(kToastDelay, [text = rule->text] {
        FiredToast::showInfo(text, kTipHold, false);
    });
}

void NudgeCenter::showNextNow() {
    const Nudge::State now = state();
    // The first rule still wanted wins, so the order of the rules decides which tip is shown.
    for (const Nudge::Rule& rule : Nudge::rules()) {
        if (!Nudge::stillWanted(rule, now)) continue;
        DebugLog::write("[DISCOVER] nudge forced: " + rule.tourID);
        FiredToast::showInfo(rule.text, kTipHold, false);
        return;
    }
    FiredToast::showInfo("Every tour is done — nothing to remind you of", 2.5, false);
}

void NudgeCenter::reset() {
    auto& defaults = platform::UserDefaults::standard();
    // The keys are removed rather than zeroed; `state` then reads 0 opens, no counts and no day.
    defaults.remove(kOpensKey);
    defaults.remove(kShownKey);
    defaults.remove(kDayKey);
    DebugLog::write("[DISCOVER] reminders reset");
    platform::NotificationCenter::default_().post(kestramondDiscoverDidChange);
}

}  // namespace kestramond
