/*
 * Reduces a recording to at most one proposal, chosen by how many chords were typed. A single
 * chord wins over however many app switches surround it; with no chord, the last switch decides if
 * its app is known; whatever is left becomes a draft. The label helpers change the case of ASCII
 * letters only, so other UTF-8 bytes pass through unchanged.
 */
#include "KestramondCore/insights/ActionRecognition.h"

namespace kestramond {

namespace {

char recognitionUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char recognitionLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<RecognisedAction> ActionRecognition::recognise(
    const std::vector<ActionObservation>& observed) {
    // Points into the caller's vector, which outlives this call. Entries with neither a chord nor
    // an activation are left out, so they can't supply the last app below.
    std::vector<const ActionObservation*> kept;
    std::vector<std::string> chords;
    for (const ActionObservation& o : observed) {
        if (!o.chord && !o.activatedApp) continue;
        kept.push_back(&o);
        if (o.chord) chords.push_back(*o.chord);
    }
    if (kept.empty()) return std::nullopt;
    if (chords.size() == 1) {
        // The one chord may stand anywhere among the app switches, so it has to be searched for.
        // The pill takes the bundle identifier stored with that chord, not the one of the last
        // entry. An empty menu title counts as a missing one.
        for (const ActionObservation* o : kept) {
            if (!o->chord) continue;
            const std::string label =
                o->menuTitle && !o->menuTitle->empty() ? *o->menuTitle : prettyChord(*o->chord);
            return RecognisedAction{"hotkey", label, *o->chord, o->bundleId};
        }
    }
    const std::optional<std::string>& last = kept.back()->bundleId;
    if (chords.empty() && last) return RecognisedAction{"launch", appName(*last), "", last};
    return RecognisedAction{std::nullopt, draftLabel(chords, last), "", std::nullopt};
}

std::string ActionRecognition::prettyChord(std::string_view chord) {
    std::string glyphs;
    std::string key;
    std::size_t start = 0;
    // An empty piece, as in a trailing "+", is skipped. The scan ends because `start` moves past
    // the end after the last piece: for "cmd+t" it goes 0, 4, 6.
    while (start <= chord.size()) {
        std::size_t plus = chord.find('+', start);
        if (plus == std::string_view::npos) plus = chord.size();
        const std::string_view piece = chord.substr(start, plus - start);
        start = plus + 1;
        if (piece.empty()) continue;
        std::string lower(piece);
        for (char& c : lower) c = recognitionLower(c);
        if (lower == "ctrl" || lower == "control")
            glyphs += "\u2303";
        else if (lower == "alt" || lower == "option")
            glyphs += "\u2325";
        else if (lower == "shift")
            glyphs += "\u21E7";
        else if (lower == "cmd" || lower == "command")
            glyphs += "\u2318";
        else if (lower == "caps")
            glyphs += "\u21EA";
        else
            key = std::string(piece);
    }
    if (key.size() == 1) {
        key[0] = recognitionUpper(key[0]);
    } else {
        // Only the first letter after a blank is raised and the rest are lowered, so "PAGE down"
        // reads "Page Down".
        bool wordStart = true;
        for (char& c : key) {
            const bool space = c == ' ' || c == '\t' || c == '\n';
            c = wordStart ? recognitionUpper(c) : recognitionLower(c);
            wordStart = space;
        }
    }
    return glyphs + key;
}

std::string ActionRecognition::appName(std::string_view bundleId) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= bundleId.size()) {
        std::size_t dot = bundleId.find('.', start);
        if (dot == std::string_view::npos) dot = bundleId.size();
        // Empty pieces never replace `last`, so a trailing dot is harmless: "com.example." still
        // gives "Example".
        if (dot > start) last = bundleId.substr(start, dot - start);
        start = dot + 1;
    }
    std::string name(last.empty() ? bundleId : last);
    if (!name.empty()) name[0] = recognitionUpper(name[0]);
    return name;
}

std::string ActionRecognition::draftLabel(const std::vector<std::string>& chords,
                                          const std::optional<std::string>& bundleId) {
    std::string label = std::to_string(chords.size()) + " steps";
    if (bundleId) label += " in " + appName(*bundleId);
    return label;
}

}  // namespace kestramond
