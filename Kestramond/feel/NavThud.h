#pragma once

// The sound player: turns a cue (a hover, a fire, a folder opening, the pointer's flight...) into
// a sound. It reads the user's sound settings, resolves the voice the cue plays, picks a prepared
// player for it (a rendered tone or click, a kit sample, a system sound, the droplet tone) and
// starts it on its own serial queue "kestramond.audio", so the caller never waits for audio.
//
// Players are built once (most by `prewarm` at launch) and kept for the life of the process; a
// voice always plays through the same player, rewound. Nothing here reports an error: what cannot
// be had plays nothing, with at most a log line. The play sequence, `resolvedVoice` and
// `playSystem` run on the caller's thread (the main thread: they read the live configuration);
// everything else may run anywhere.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/cues/SoundVoice.h"

namespace platform {
class AudioPlayer;
class SerialQueue;
}  // namespace platform

namespace kestramond {

struct RadialConfig;

struct NavThud {
    using Player = std::shared_ptr<platform::AudioPlayer>;
    static constexpr const char* kQueueLabel = "kestramond.audio";
    static constexpr int kSampleRate = 44100;

    // ---- Playing -------------------------------------------------------------------------------

    // Builds every player and the kit groups ahead of use, and loads the kit sounds the given
    // stored voices name (a copy taken on the main thread). Run once at launch, off the main thread.
    static void prewarm(const std::map<std::string, std::string>& storedVoices);
    // Plays a cue as the ring does; true when a sound was started. `alternate` asks for the
    // alternates' voice; `flight` (seconds) is given with the `whoosh` cue only.
    static bool play(SoundCue cue, bool alternate = false,
                     std::optional<double> flight = std::nullopt);
    // The same on a given configuration (the live one, or a copy).
    static bool play(const RadialConfig& config, SoundCue cue, bool alternate,
                     std::optional<double> flight);
    // The voice the cue plays for a stored value.
    static SoundVoice resolvedVoice(SoundCue cue, std::optional<std::string_view> picked);
    // The prepared player for a resolved voice, or none.
    static Player voicePlayer(SoundCue cue, SoundVoice voice, std::optional<SoundVoice> alternate,
                              std::optional<double> flight,
                              std::optional<std::string_view> named,
                              std::optional<std::string_view> alternateNamed);
    // Sets the volume (less the player's headroom), rewinds and plays, on the audio queue.
    static void playAsync(platform::AudioPlayer* player, float volume);
    // The cue's system sound at once on the caller's thread; a cue without one is ignored.
    static void playSystem(SoundCue cue, float volume);
    // The cue once with its configured sound.
    static void audition(SoundCue cue, bool ignoringRowSwitch);
    // The cue once as if `stored` were its stored value; changes nothing.
    static void preview(SoundCue cue, std::optional<std::string_view> stored);
    // The volume a play of the cue in this voice gets: gain × 1.2, the level, the 1.75 lift, the
    // slider. It may exceed 1; the player's headroom brings it back.
    static float loudness(const RadialConfig& config, SoundCue cue, SoundVoice voice);

    static platform::SerialQueue& audioQueue();

    // ---- Synthesised voices and the loudness lift ------------------------------------------

    // One decaying sine tone of a sound.
    struct Partial {
        double freq = 0;
        double amp = 0;
        bool operator==(const Partial&) const = default;
    };
    struct Burst {
        double frequency = 0;
        std::vector<Partial> partials;
        std::optional<double> sweepTo;
        double duration = 0;
        double decay = 0;
        double amp = 1;
        double startAt = 0;
        bool operator==(const Burst&) const = default;
        // A copy a fifth up (every frequency above 0 × 1.5), or the burst itself.
        Burst pitched(bool alternate) const;
    };
    static const Burst& navBurst();
    // The ten tone voices' bursts.
    static const std::map<SoundVoice::Case, std::vector<Burst>>& openPresets();
    // The bursts mixed, mono at 44.1 kHz; empty when the longest end is 0.
    static std::vector<double> render(const std::vector<Burst>& bursts);
    static Player makePlayer(const std::vector<Burst>& bursts, std::string label);
    // One player per tone voice, every burst pitched when `alternate`.
    static std::map<SoundVoice::Case, Player> built(bool alternate);
    // The headroom of a sample buffer: 0.99 ÷ (0.9 × peak) within 1…4/3.
    static float pcmHeadroom(const std::vector<double>& samples);
    // A mono 16-bit 44.1 kHz WAV file of the samples, lifted by `headroom`.
    static std::string wavBytes(const std::vector<double>& samples, float headroom);
    // A player of the samples through an in-memory WAV, its headroom recorded.
    static Player pcmPlayer(const std::vector<double>& samples, std::string label);
    // The noise swoosh's samples: the same on every launch.
    static std::vector<double> swooshSamples();
    // A file's lift and headroom: `lift` evens out its loudness (with `level` both ways, else
    // only up; without `lifts` not at all), `headroom` the room left below 0.99.
    struct Lift {
        float peak = 0;
        float lift = 1;
        float headroom = 1;
    };
    static Lift liftFor(float peak, bool level, bool lifts);
    // A sound file loaded with its lift and headroom applied, or none (a silent or odd file).
    static Player lifted(const std::filesystem::path& file, bool level, bool lifts,
                         std::string label);
    // The headroom a player was made with; 1 for one made straight from a file.
    static float headroom(const platform::AudioPlayer* player);

    // ---- Kit sounds and the user's sounds ----------------------------------------------------

    // One titled group of kit sound names, as the sound picker lists them.
    struct KitGroup {
        std::string title;
        std::vector<std::string> sounds;
        bool operator==(const KitGroup&) const = default;
    };
    static const std::vector<std::string_view>& kitExtensions();
    // The user's sound folder ("audition-sounds" in the application-support folder), only read.
    static std::optional<std::filesystem::path> auditionDir();
    // The bundle's "Sounds" folder.
    static std::optional<std::filesystem::path> shippedSoundsDir();
    // A file by its name in the sound folders (the user's first), loaded; or none.
    static Player auditionPlayer(const std::string& name);
    // The cue's own file (its id with each extension), else the built-in file.
    static Player auditionPlayer(SoundCue cue, const std::string& legacy);
    // The cue's built-in kit sample.
    static Player kitPlayer(SoundCue cue, bool alternate);
    // A named kit sound, loaded once and kept.
    static Player kitPlayer(std::string_view named);
    // The full kit sound name a stored name stands for.
    static std::optional<std::string> canonicalKitName(std::string_view name);
    static const std::vector<KitGroup>& kitGroups();
    // The whoosh sample that ends closest after a flight of that many seconds.
    static Player whooshBucket(double flight);
};

}  // namespace kestramond
