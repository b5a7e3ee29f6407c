// The sound player's play sequence: settings, voice resolution, player choice, loudness, the
// audio queue, system sounds, auditions, previews and the launch warm-up.

#include "Kestramond/feel/NavThud.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/NavThudStore.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/cues/SoundHeadroom.h"
#include "Platform/audio/AudioOutput.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace {

// Takes a cue from a request to a started player. play checks the switches, then
// navThudPlayResolved resolves the voice, works out the volume and picks a player, and the audio
// queue sets the volume, rewinds and starts it. System sounds leave this path early and play on
// the calling thread. Auditions and previews join the same path, some with an altered copy of the
// config. Players live in slots of one shared store behind this atomic pointer, which a reset
// swaps for a fresh one, and prewarm fills those slots ahead of the first cue.
std::atomic<NavThudStore*>& navThudStorePointer() {
    static std::atomic<NavThudStore*> store{new NavThudStore};
    return store;
}

// Exists for its side effect: initialising the constant registers the hook during static
// initialisation. The hook swaps the store in one atomic step, so a concurrent reader sees either
// the old store or the new one.
[[maybe_unused]] const bool navThudResetRegistered = [] {
    platform::ResetHooks::add("NavThud", [] {
        // Players may still be referenced by blocks a test dropped: keep the old ones alive.
        static auto& retired = *new std::vector<NavThudStore*>;
        retired.push_back(navThudStorePointer().exchange(new NavThudStore));
    });
    return true;
}();

// The result points into the string it was given, so the config holding that string must outlive
// it. Null becomes nullopt, which is distinct from a stored empty string.
std::optional<std::string_view> navThudStored(const std::string* value) {
    if (!value) return std::nullopt;
    return std::string_view(*value);
}

}  // namespace

// A reference taken before a reset stays usable, because the old store is set aside rather than
// deleted.
NavThudStore& navThudStore() {
    return *navThudStorePointer().load(std::memory_order_acquire);
}

// The count must be at least 1, since count - 1 would wrap around at 0; navThudRandomOf returns
// early for an empty list. Each thread has its own engine, so no lock is needed.
std::size_t navThudRandomIndex(std::size_t count) {
    thread_local std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
}

platform::SerialQueue& NavThud::audioQueue() {
    // The queue lives outside the store and survives a reset. The once flag is part of the store,
    // so the failure reporter is set again on the first use after a reset.
    static auto& queue = *new platform::SerialQueue(kQueueLabel);
    std::call_once(navThudStore().reporterInstalled, [] {
        platform::AudioOutput::setFailureReporter(
            [](const std::string& message) { DebugLog::write("[SOUND] " + message); });
    });
    return queue;
}

// ---- Loudness and voices -------------------------------------------------------------------

float NavThud::loudness(const RadialConfig& config, SoundCue cue, SoundVoice voice) {
    float full = cue.gain(voice) * 1.2f;
    // A stored level that is infinite or not a number is ignored, leaving the cue at its untrimmed
    // loudness.
    if (const double* level = cue.stored(config.soundCueLevel); level && std::isfinite(*level))
        full *= SoundCue::trim(*level);
    // Lifts quiet cues and caps the result at 1. A gain of 0.4 gives 0.48 and then 0.84; a gain of
    // 0.6 gives 0.72, which would become 1.26 and is held at 1. The user's overall volume is
    // applied after this cap.
    full = full >= 1 ? 1.0f : std::min(full * 1.75f, 1.0f);
    return SoundHeadroom::loudness(full, config.soundVolume);
}

SoundVoice NavThud::resolvedVoice(SoundCue cue, std::optional<std::string_view> picked) {
    // A kit sound picked by name counts as available only if its name resolves and its player can
    // be had. Otherwise the decision falls to whether the cue's own kit sound exists, so a stale
    // name does not by itself silence the cue.
    if (auto named = SoundCue::kitPick(picked)) {
        if (auto canonical = canonicalKitName(*named); canonical && kitPlayer(*canonical))
            return cue.voice(picked, true);
    }
    const bool kitAvailable = kitPlayer(cue, cue == SoundCue::alternates) != nullptr;
    return cue.voice(picked, kitAvailable);
}

namespace {

using Player = NavThud::Player;

Player navThudRandomOf(const std::vector<Player>& players) {
    if (players.empty()) return nullptr;
    return players[navThudRandomIndex(players.size())];
}

Player navThudShipped(SoundCue cue, bool pitched) {
    switch (cue) {
        // Nav and edit share the same two players. Only they have a raised version here; attach
        // and whoosh ignore pitched, and other cues have no shipped sound and get null.
        case SoundCue::nav:
        case SoundCue::edit:
            return pitched ? navThudStore().altPlayer.get([] {
                return NavThud::makePlayer({NavThud::navBurst().pitched(true)},
                                           "nav thud, a fifth up");
            })
                           : navThudStore().player.get([] {
                                 return NavThud::makePlayer({NavThud::navBurst()}, "nav thud");
                             });
        case SoundCue::attach:
            return navThudStore().attachPlayer.get([] {
                return NavThud::makePlayer({{210, {}, std::nullopt, 0.07, 46, 1, 0}},
                                           "attach tone");
            });
        case SoundCue::whoosh:
            return navThudStore().swooshPlayer.get(
                [] { return NavThud::pcmPlayer(NavThud::swooshSamples(), "swoosh"); });
        default:
            return nullptr;
    }
}

const std::map<SoundVoice::Case, Player>& navThudTones(bool pitched) {
    // Plain and raised tones sit in separate slots, so asking for one set does not build the
    // other.
    return pitched ? navThudStore().openAltPlayers.get([] { return NavThud::built(true); })
                   : navThudStore().openPlayers.get([] { return NavThud::built(false); });
}

// Builds several takes of each click, one player per base frequency, so that repeated cues can
// vary. Partial and sweep are ratios and follow the take: klack at 1900 gets a partial at 3040,
// and bubble at 480 sweeps up to 912.
const std::map<SoundVoice::Case, std::vector<Player>>& navThudClicks() {
    return navThudStore().clickPlayers.get([] {
        struct Click {
            SoundVoice::Case voice;
            std::vector<double> frequencies;
            double partial;  // × frequency; 0: none
            double partialAmp;
            double sweep;  // × frequency; 0: none
            double duration, decay, amp;
        };
        const std::vector<Click> clicks = {
            {SoundVoice::klack, {1900, 2100, 2300, 2500}, 1.6, 0.35, 0, 0.025, 220, 0.55},
            {SoundVoice::klick, {1100, 1250, 1400}, 0, 0, 0, 0.03, 160, 0.5},
            {SoundVoice::klock, {340, 380, 420}, 2.4, 0.25, 0, 0.05, 70, 0.7},
            {SoundVoice::bubble, {480, 560, 640}, 0, 0, 1.9, 0.05, 60, 0.55},
            {SoundVoice::pop, {650, 750, 850}, 2, 0.3, 0, 0.02, 260, 0.75},
        };
        std::map<SoundVoice::Case, std::vector<Player>> out;
        for (const Click& c : clicks) {
            // Creates the list even if none of its takes can be built, so callers must expect an
            // empty one; navThudRandomOf answers that with null.
            auto& list = out[c.voice];
            for (double f : c.frequencies) {
                NavThud::Burst b{f, {}, std::nullopt, c.duration, c.decay, c.amp, 0};
                if (c.partial > 0) b.partials.push_back({c.partial * f, c.partialAmp});
                if (c.sweep > 0) b.sweepTo = c.sweep * f;
                const std::string label = "click " + std::string(SoundVoice(c.voice).rawValue()) +
                                          " " + std::to_string(static_cast<int>(f));
                if (auto p = NavThud::makePlayer({b}, label)) list.push_back(std::move(p));
            }
        }
        return out;
    });
}

Player navThudDroplet() {
    return navThudStore().dropletPlayer.get([]() -> Player {
        static constexpr const char* kDropletFile =
            "/System/Library/PrivateFrameworks/ToneLibrary.framework/Versions/A/Resources/"
            "AlertTones/EncoreInfinitum/Droplet-EncoreInfinitum.caf";
        auto file = platform::AudioOutput::shared().systemFile(kDropletFile);
        if (!file) return nullptr;
        const std::string label = std::filesystem::path(kDropletFile).filename().string();
        // With both flags false the lift stays 1, so the file keeps its own loudness and only
        // gains headroom. If that fails, the file is loaded as it is, with no headroom recorded,
        // and headroom then reports 1 for it.
        if (auto p = NavThud::lifted(*file, false, false, label)) return p;
        auto plain = platform::AudioPlayer::fromFile(*file);
        return plain;
    });
}

// The voice table; `pitched` takes the alternate tables where the voice has one.
Player navThudVoiceTable(SoundCue cue, SoundVoice voice, bool pitched, std::optional<double> flight,
                         std::optional<std::string_view> named) {
    switch (voice) {
        case SoundVoice::kit:
            // The order runs from specific to general: the kit sound picked by name, then for a
            // whoosh with a known flight the matching bucket, and last the cue's own kit sound.
            if (named)
                if (auto p = NavThud::kitPlayer(*named)) return p;
            if (cue == SoundCue::whoosh && flight) return NavThud::whooshBucket(*flight);
            return NavThud::kitPlayer(cue, false);
        case SoundVoice::shipped:
            return navThudShipped(cue, pitched);
        case SoundVoice::droplet:
            // If the droplet cannot be loaded, the cue's shipped sound stands in. That is null for
            // cues without one.
            if (auto p = navThudDroplet()) return p;
            return navThudShipped(cue, pitched);
        // These have no player of their own. navThudPlayResolved handles system and silent before
        // it gets here, and voicePlayer treats fifth as a request to raise the main voice.
        case SoundVoice::system:
        case SoundVoice::fifth:
        case SoundVoice::silent:
            return nullptr;
        default:
            break;
    }
    if (voice.isTone()) {
        const auto& tones = navThudTones(pitched);
        auto it = tones.find(voice);
        return it == tones.end() ? nullptr : it->second;
    }
    // Whatever is neither listed above nor a tone is looked up as a click. Clicks have no raised
    // table, so pitched makes no difference and a random take is returned.
    const auto& clicks = navThudClicks();
    auto it = clicks.find(voice);
    return it == clicks.end() ? nullptr : navThudRandomOf(it->second);
}

}  // namespace

NavThud::Player NavThud::voicePlayer(SoundCue cue, SoundVoice voice,
                                     std::optional<SoundVoice> alternate,
                                     std::optional<double> flight,
                                     std::optional<std::string_view> named,
                                     std::optional<std::string_view> alternateNamed) {
    // Without an alternate the main voice plays unchanged. With one, the alternate voice decides:
    // a kit voice tries its own sounds, fifth raises the main voice, and any other voice replaces
    // the main one.
    if (!alternate) return navThudVoiceTable(cue, voice, false, flight, named);
    if (*alternate == SoundVoice::kit) {
        if (alternateNamed)
            if (auto p = kitPlayer(*alternateNamed)) return p;
        // Second choice when the named kit sound is absent or has no player. If this one is
        // missing too, control drops out of the if chain and the main voice is raised instead.
        if (auto p = navThudStore().kitAltNavPlayer.get(
                [] { return auditionPlayer(SoundCue::alternates, "timer-pass-center-2.wav"); }))
            return p;
    } else if (*alternate != SoundVoice::fifth) {
        return navThudVoiceTable(cue, *alternate, false, flight, named);
    }
    // A fifth up.
    if (voice != SoundVoice::kit) return navThudVoiceTable(cue, voice, true, flight, named);
    // A kit voice is not raised itself, so a synthesised voice stands in for each cue: a pop click
    // for hover and dial notches, the raised blip for the menu, the raised nav thud for nav and
    // edit. Attach and whoosh fall back to their unraised shipped sound.
    switch (cue) {
        case SoundCue::hover:
        case SoundCue::dialNotch: {
            const auto& clicks = navThudClicks();
            auto it = clicks.find(SoundVoice::pop);
            return it == clicks.end() ? nullptr : navThudRandomOf(it->second);
        }
        case SoundCue::openMenu: {
            const auto& tones = navThudTones(true);
            auto it = tones.find(SoundVoice::blip);
            return it == tones.end() ? nullptr : it->second;
        }
        case SoundCue::nav:
        case SoundCue::edit:
            return navThudShipped(cue, true);
        case SoundCue::attach:
        case SoundCue::whoosh:
            return navThudShipped(cue, false);
        default:
            return nullptr;
    }
}

// ---- Playing -----------------------------------------------------------------------------------

namespace {

// Steps 3 to 7 of the play sequence: voice, player, volume, start.
bool navThudPlayResolved(const RadialConfig& config, SoundCue cue, bool alternate,
                         std::optional<double> flight) {
    const auto stored = navThudStored(cue.stored(config.soundCueVoice));
    const SoundVoice voice = NavThud::resolvedVoice(cue, stored);
    const auto named = SoundCue::kitPick(stored);
    std::optional<SoundVoice> altVoice;
    std::optional<std::string_view> altNamed;
    const SoundCue alternates = SoundCue::alternates;
    // When the alternates row is switched off, altVoice stays empty and the cue still sounds, just
    // with its plain voice.
    if (alternate && !config.soundCuesOff.contains(std::string(alternates.id()))) {
        const auto altStored = navThudStored(alternates.stored(config.soundCueVoice));
        altVoice = NavThud::resolvedVoice(alternates, altStored);
        altNamed = SoundCue::kitPick(altStored);
    }
    // Volume follows the main voice even when an alternate will be heard, so switching between the
    // two does not change the cue's level setting.
    const float volume = NavThud::loudness(config, cue, voice);
    // Checked before any player is chosen, so a system voice ignores the alternate. The result
    // true means the cue was handed over, even if playSystem finds no sound for it.
    if (voice == SoundVoice::system) {
        NavThud::playSystem(cue, volume);
        return true;
    }
    // A silent main voice also silences the alternate, since voicePlayer is not reached.
    if (voice == SoundVoice::silent) return false;
    Player player = NavThud::voicePlayer(cue, voice, altVoice, flight, named, altNamed);
    if (!player) return false;
    // Players live as long as the process: the queue may hold the plain pointer.
    platform::AudioPlayer* raw = player.get();
    NavThud::audioQueue().async([raw, volume] { NavThud::playAsync(raw, volume); });
    return true;
}

}  // namespace

bool NavThud::play(SoundCue cue, bool alternate, std::optional<double> flight) {
    return play(ConfigManager::shared().config(), cue, alternate, flight);
}

bool NavThud::play(const RadialConfig& config, SoundCue cue, bool alternate,
                   std::optional<double> flight) {
    // Alternates only modifies how other cues sound and is not a cue to play by itself. audition
    // and preview demonstrate it through the menu-opening cue instead.
    if (cue == SoundCue::alternates) return false;
    if (!config.soundsEnabled || config.soundCuesOff.contains(std::string(cue.id()))) return false;
    return navThudPlayResolved(config, cue, alternate, flight);
}

void NavThud::playAsync(platform::AudioPlayer* player, float volume) {
    if (!player) return;
    // Volume and position are set before the start, so no moment is heard at the previous volume.
    // The headroom already rendered into the samples is passed along, so that the player volume
    // can take it into account.
    player->setVolume(SoundHeadroom::playerVolume(volume, headroom(player)));
    // Players are reused, so each play has to begin at the start and not where the last one left
    // off.
    player->setCurrentTime(0);
    player->play();
}

namespace {

const std::map<SoundCue::Case, std::shared_ptr<platform::SystemSound>>& navThudSystemSounds() {
    return navThudStore().systemSounds.get([] {
        std::map<SoundCue::Case, std::shared_ptr<platform::SystemSound>> out;
        // One sound object for both: playing one stops the other.
        if (auto pop = platform::SystemSound::named("Pop")) {
            out[SoundCue::fire] = pop;
            out[SoundCue::folderOpen] = pop;
        }
        if (auto bell = platform::SystemSound::named("Submarine")) out[SoundCue::alarm] = bell;
        return out;
    });
}

}  // namespace

void NavThud::playSystem(SoundCue cue, float volume) {
    const auto& sounds = navThudSystemSounds();
    auto it = sounds.find(cue);
    if (it == sounds.end()) return;
    platform::SystemSound& sound = *it->second;
    // System sounds have no recorded headroom, so the volume is held between 0 and 1.
    sound.setVolume(std::clamp(volume, 0.0f, 1.0f));
    // Stopping first lets a sound that is still playing start over when its cue comes again
    // quickly.
    if (sound.isPlaying()) sound.stop();
    sound.play();
}

void NavThud::audition(SoundCue cue, bool ignoringRowSwitch) {
    const RadialConfig& live = ConfigManager::shared().config();
    // Here the alternates row switch applies even with ignoringRowSwitch set. The menu cue's own
    // switch is cleared in a copy, so the demonstration sounds without touching the live config.
    if (cue == SoundCue::alternates) {
        if (live.soundCuesOff.contains(std::string(cue.id()))) return;
        RadialConfig copy = live;
        copy.soundCuesOff.erase(std::string(SoundCue(SoundCue::openMenu).id()));
        play(copy, SoundCue::openMenu, true, std::nullopt);
        return;
    }
    if (!live.soundsEnabled) return;
    if (!ignoringRowSwitch && live.soundCuesOff.contains(std::string(cue.id()))) return;
    // Skips play, whose row check would undo ignoringRowSwitch. A flight of 0 makes a kit whoosh
    // without a named sound use whooshBucket(0).
    navThudPlayResolved(live, cue, false, 0.0);
}

void NavThud::preview(SoundCue cue, std::optional<std::string_view> stored) {
    RadialConfig copy = ConfigManager::shared().config();
    const std::string id(cue.id());
    // Without a stored value the entry is erased, so the preview uses the cue's default voice. All
    // edits go to a copy, and the user's settings stay as they are.
    if (stored)
        copy.soundCueVoice[id] = std::string(*stored);
    else
        copy.soundCueVoice.erase(id);
    // A preview is heard even if the cue's row is off, but the main sound switch below still
    // applies. For alternates the menu cue must be unblocked too, because it is the one that
    // plays.
    copy.soundCuesOff.erase(id);
    if (cue == SoundCue::alternates)
        copy.soundCuesOff.erase(std::string(SoundCue(SoundCue::openMenu).id()));
    if (!copy.soundsEnabled) return;
    if (cue == SoundCue::alternates)
        play(copy, SoundCue::openMenu, true, std::nullopt);
    else
        play(copy, cue, false, 0.0);
}

// ---- The launch warm-up ----------------------------------------------------------------------

void NavThud::prewarm(const std::map<std::string, std::string>& storedVoices) {
    // Return values are dropped on purpose: the calls are made to fill the store, so that
    // rendering and file loading do not delay the first cue.
    navThudShipped(SoundCue::nav, false);
    navThudShipped(SoundCue::attach, false);
    navThudTones(false);
    navThudTones(true);
    navThudClicks();
    for (SoundCue cue : {SoundCue::hover, SoundCue::fire, SoundCue::logo, SoundCue::openMenu,
                         SoundCue::alternates, SoundCue::nav, SoundCue::dialNotch})
        kitPlayer(cue, false);
    kitGroups();
    for (const auto& entry : storedVoices) {
        const std::string& value = entry.second;
        auto named = SoundCue::kitPick(std::string_view(value));
        // Stored voices that do not name a kit sound are skipped. The others go through the same
        // name resolution as in resolvedVoice, so the player loaded here is the one later asked
        // for.
        if (!named) continue;
        if (auto canonical = canonicalKitName(*named)) kitPlayer(*canonical);
    }
    navThudShipped(SoundCue::nav, true);
    navThudDroplet();
    kitPlayer(SoundCue::whoosh, false);
    whooshBucket(0);
    navThudSystemSounds();
    navThudShipped(SoundCue::whoosh, false);
    // Plays a very short burst at volume 0 on the queue that real cues use, so the first start of
    // a player happens before a cue needs it.
    audioQueue().async([] {
        Player starter = makePlayer({{155, {}, std::nullopt, 0.03, 60, 1, 0}}, "warm-up");
        if (!starter) return;
        starter->setVolume(0);
        starter->play();
        std::lock_guard lock(navThudStore().starterLock);
        // Kept in the store because the player would otherwise be released at the end of this
        // block, right after being started.
        navThudStore().silentStarter = std::move(starter);
    });
}

}  // namespace kestramond
