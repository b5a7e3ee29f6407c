#pragma once

// Stand-in for the sound player until sound and haptics are built: the warm-up (called from a
// background queue; the record is thread-safe), the voice a cue resolves to (the stored pick when
// it names a voice, else the cue's shipped one), and players that record what they play
// ("NavThud.play blip gain=0.72 alternate=fifth"). A voice named in `missingVoices` has no player,
// as a kit whose sample cannot load. Main thread, but for `prewarm`.

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

// A voice by its raw value ("system", "silent", "blip", …).
struct SoundVoice {
    std::string rawValue;
    static SoundVoice system() { return {"system"}; }
    static SoundVoice silent() { return {"silent"}; }
    bool operator==(const SoundVoice&) const = default;
};

struct NavThud {
    static void prewarm() { StandInCalls::record("NavThud.prewarm"); }

    // The voice the cue plays for what the configuration stores for it (none: nothing stored).
    static SoundVoice resolvedVoice(const std::string& cue,
                                    const std::optional<std::string>& picked) {
        if (picked && !picked->empty() && !picked->starts_with("kit:")) return {*picked};
        static const std::map<std::string, std::string> shipped{
            {"openMenu", "blip"}, {"alternates", "fifth"}, {"hover", "pop"}, {"nav", "shipped"}};
        auto at = shipped.find(cue);
        return {at == shipped.end() ? "system" : at->second};
    }

    struct Player {
        std::string voice;
        std::optional<std::string> alternate;
        // Starts on the sound queue at that gain.
        void play(double gain) const {
            char line[160];
            std::snprintf(line, sizeof line, "NavThud.play %s gain=%.2f%s%s", voice.c_str(), gain,
                          alternate ? " alternate=" : "", alternate ? alternate->c_str() : "");
            StandInCalls::record(line);
        }
    };

    // A player for the voice (pitched as the alternates' voice when given); none when the voice's
    // sound cannot be loaded.
    static std::optional<Player> voicePlayer(const SoundVoice& voice,
                                             const std::optional<SoundVoice>& alternate) {
        if (missingVoices().contains(voice.rawValue)) return std::nullopt;
        Player player{voice.rawValue, std::nullopt};
        if (alternate) player.alternate = alternate->rawValue;
        return player;
    }

    // The system sound of a cue at a gain.
    static void playSystem(const std::string& cue, double gain) {
        char line[128];
        std::snprintf(line, sizeof line, "NavThud.playSystem %s gain=%.2f", cue.c_str(), gain);
        StandInCalls::record(line);
    }

    // Tests: voices whose sound is missing.
    static std::set<std::string>& missingVoices() {
        static auto* missing = [] {
            auto* made = new std::set<std::string>;  // kept for the life of the process
            platform::ResetHooks::add("NavThud.missingVoices", [made] { made->clear(); });
            return made;
        }();
        return *missing;
    }
};

}  // namespace kestramond
