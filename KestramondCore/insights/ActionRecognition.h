#pragma once

// Turns what a recording observed (chords typed, apps switched to) into one pill proposal, and
// the two texts other parts show: the glyph form of a chord and a readable name made from a
// bundle identifier.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/insights/RecognisedAction.h"

namespace kestramond {

// One observed action: a typed chord (its chord text, the front app, the menu item title that
// carries it when known) or an app activation.
struct ActionObservation {
    std::optional<std::string> chord;
    std::optional<std::string> bundleId;
    std::optional<std::string> menuTitle;
    bool activatedApp = false;
    bool operator==(const ActionObservation&) const = default;
};

struct ActionRecognition {
    // One chord: a hotkey pill; only app switches: a launch pill for the last app; otherwise a
    // draft. None when nothing was observed.
    static std::optional<RecognisedAction> recognise(const std::vector<ActionObservation>& observed);
    // "ctrl+alt+shift+cmd+t" reads "⌃⌥⇧⌘T": each modifier's glyph in the order written, then the
    // key (the last piece that is no modifier), one character upper-cased, a longer one with each
    // word capitalised.
    static std::string prettyChord(std::string_view chord);
    // The identifier's last non-empty "."-separated piece (the whole text when there is none),
    // its first character upper-cased: "com.apple.finder" reads "Finder".
    static std::string appName(std::string_view bundleId);
    // "2 steps", or "2 steps in Safari".
    static std::string draftLabel(const std::vector<std::string>& chords,
                                  const std::optional<std::string>& bundleId);
};

}  // namespace kestramond
