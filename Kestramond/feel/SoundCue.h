#pragma once

// Sound cues by their stable ids. Only the rule that folds the retired per-menu open cues into
// the one open cue lives here so far; the cues' voices and playback come with the sound kit.

#include <map>
#include <set>
#include <string>
#include <utility>

namespace kestramond {

struct SoundCue {
    // The id every open of a ring now plays.
    static constexpr const char* openMenu = "openMenu";
    // The cue that changes how an open sounds for the alternates.
    static constexpr const char* alternates = "alternates";
    static constexpr const char* hover = "hover";

    // The cue's loudness for a voice (the droplet voice plays quietly whatever the cue).
    static double gain(const std::string& cue, const std::string& voice) {
        if (voice == "droplet") return 0.25;
        if (cue == openMenu) return 0.6;
        if (cue == alternates) return 0;
        if (cue == hover) return 0.8;
        return 1;
    }

    // Cue voices (cue id to voice) and the cues switched off, with the retired per-menu open
    // cues folded into `openMenu` and removed from both.
    static std::pair<std::map<std::string, std::string>, std::set<std::string>> foldRetiredOpens(
        std::map<std::string, std::string> voices, std::set<std::string> off);
};

}  // namespace kestramond
