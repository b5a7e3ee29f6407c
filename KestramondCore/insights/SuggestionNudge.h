#pragma once

// The rules of the reminders that something the user just did could be a pill: the four kinds,
// the rationing, the gate and the text.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kestramond {

struct SuggestionNudge {
    enum class Kind { link, file, app, shortcut };

    static constexpr double cooldown = 60;
    static constexpr int dailyCap = 8;
    static constexpr double launchQuiet = 30;
    static constexpr int shortcutUses = 5;
    static constexpr double showsFor = 3.5;
    // The most keys of things already mentioned that are kept.
    static constexpr std::size_t keptKeys = 500;

    struct State {
        std::set<std::string> shownKeys;
        std::optional<double> lastShownAt;  // seconds since 1970
        int shownToday = 0;
        bool operator==(const State&) const = default;
    };

    static std::string_view toString(Kind kind);

    // Whether to show a reminder for `key`: reminders on, the ring closed, not a pill yet, past
    // the launch quiet, not mentioned before, under the daily cap and past the cooldown.
    static bool shows(const std::string& key, bool alreadyAPill, bool menuOpen, bool enabled,
                      const State& state, double now, double sinceLaunch);

    static std::string text(Kind kind, const std::string& name);

    // The form a key is remembered in: a link's or a file's key keeps only a digest of the link
    // or path (a copied link can carry a token); the others stay as they are.
    static std::string storedKey(const std::string& key);
};

}  // namespace kestramond
