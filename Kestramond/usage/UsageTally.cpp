#include "Kestramond/usage/UsageTally.h"

#include <algorithm>

#include "Kestramond/usage/RecommendationEngine.h"
#include "Kestramond/usage/UsageObserver.h"

namespace kestramond {

UsageTally::UsageTally(const UsageSnapshot& snap) {
    for (const auto& [key, count] : snap.chords) {
        const std::optional<Parts> parts = split(key);
        if (!parts) continue;
        App& into = app(parts->app);
        const int chord = number(into, parts->chord);
        into.totals[chord] = count;  // one usage key per chord of an app
        into.total += count;
        into.counted = true;
    }
    for (const auto& [dayKey, keys] : snap.chordsByDay) {
        // The keys of one app sit together in the sorted map: each app is looked up once a day,
        // and the keys after its first are only checked to start with "app|".
        std::string_view prefix;  // of the current app; empty before the first
        App* current = nullptr;
        Day* today = nullptr;
        for (const auto& [key, count] : keys) {
            const std::string_view text = key;
            if (prefix.empty() || !text.starts_with(prefix)) {
                const std::size_t bar = text.find('|');
                if (bar == std::string_view::npos) {
                    prefix = {};
                    continue;
                }
                prefix = text.substr(0, bar + 1);
                const std::string_view bundleId = text.substr(0, bar);
                current = bundleId == "unknown" ? nullptr : &app(bundleId);
                today = nullptr;
            }
            if (!current) continue;
            const std::string_view chord = text.substr(prefix.size());
            if (RecommendationEngine::blocklist().contains(chord)) continue;
            const int number = UsageTally::number(*current, chord);
            if (!today) today = &day(*current, dayKey);
            today->uses.push_back({number, count});
        }
    }
}

void UsageTally::counted(std::string_view usageKey, std::string_view dayKey) {
    const std::optional<Parts> parts = split(usageKey);
    if (!parts) return;
    App& into = app(parts->app);
    const int chord = number(into, parts->chord);
    into.totals[chord] = into.totals[chord].value_or(0) + 1;
    into.total += 1;
    into.counted = true;
    Day& today = day(into, dayKey);
    for (Use& use : today.uses)
        if (use.chord == chord) {
            ++use.count;
            return;
        }
    today.uses.push_back({chord, 1});
}

std::optional<UsageTally::Parts> UsageTally::split(std::string_view usageKey) {
    const std::size_t bar = usageKey.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    const Parts parts{usageKey.substr(0, bar), usageKey.substr(bar + 1)};
    if (parts.app == "unknown" || RecommendationEngine::blocklist().contains(parts.chord))
        return std::nullopt;
    return parts;
}

UsageTally::App& UsageTally::app(std::string_view bundleId) {
    auto found = apps_.find(bundleId);
    if (found == apps_.end()) found = apps_.emplace(std::string(bundleId), App{}).first;
    return found->second;
}

int UsageTally::number(App& app, std::string_view chord) {
    if (const auto found = app.numbers.find(chord); found != app.numbers.end()) return found->second;
    const int number = static_cast<int>(app.chords.size());
    app.chords.emplace_back(chord);
    app.totals.emplace_back();
    app.numbers.emplace(std::string(chord), number);
    return number;
}

UsageTally::Day& UsageTally::day(App& app, std::string_view key) {
    // Days are counted in date order: a new one goes last, save when the clock or the time zone
    // moves back.
    if (app.days.empty() || app.days.back().key < key)
        return app.days.emplace_back(Day{std::string(key), {}});
    if (app.days.back().key == key) return app.days.back();
    const auto at = std::lower_bound(app.days.begin(), app.days.end(), key,
                                     [](const Day& day, std::string_view k) { return day.key < k; });
    if (at != app.days.end() && at->key == key) return *at;
    return *app.days.insert(at, Day{std::string(key), {}});
}

}  // namespace kestramond
