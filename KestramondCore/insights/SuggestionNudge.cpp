/*
 * Decides whether a reminder may appear, words it, and turns keys into the form that is
 * remembered. The gate only reads the state, so recording a shown reminder is up to the caller. It
 * looks the key up exactly as passed, so that key and the set must be in the same form.
 */
#include "KestramondCore/insights/SuggestionNudge.h"

#include "Platform/foundation/Sha1.h"

namespace kestramond {

std::string_view SuggestionNudge::toString(Kind kind) {
    switch (kind) {
        case Kind::link: return "link";
        case Kind::file: return "file";
        case Kind::app: return "app";
        case Kind::shortcut: return "shortcut";
    }
    return "link";
}

bool SuggestionNudge::shows(const std::string& key, bool alreadyAPill, bool menuOpen, bool enabled,
                            const State& state, double now, double sinceLaunch) {
    if (!enabled || menuOpen || alreadyAPill || key.empty()) return false;
    if (!(sinceLaunch >= launchQuiet)) return false;  // NaN fails too
    if (state.shownKeys.contains(key)) return false;
    if (state.shownToday >= dailyCap) return false;
    // The first reminder has no earlier time to wait for; later ones are allowed from exactly 60
    // seconds on.
    return !state.lastShownAt || now - *state.lastShownAt >= cooldown;
}

std::string SuggestionNudge::text(Kind kind, const std::string& name) {
    std::string subject;
    switch (kind) {
        case Kind::link: subject = "This link"; break;
        case Kind::file: subject = "This file"; break;
        case Kind::app:
        case Kind::shortcut: subject = name; break;
    }
    return subject + " can be a pill — right-click the center hub";
}

std::string SuggestionNudge::storedKey(const std::string& key) {
    // The prefix stays readable, so equal text under "link|" and "file|" gives different keys.
    // Apply this once: a key already converted would be digested again.
    for (std::string_view prefix : {std::string_view("link|"), std::string_view("file|")})
        if (key.starts_with(prefix))
            return std::string(prefix) + "sha1:" +
                   platform::Sha1::hex(platform::Sha1::digest(key.substr(prefix.size())));
    return key;
}

}  // namespace kestramond
