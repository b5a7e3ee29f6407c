#pragma once

// The sound player's shared state: every player and table, each built once on first use (from
// any thread: a concurrent first use waits for the same build) and kept for the life of the
// process. Private to the sound player's sources.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/feel/NavThud.h"
#include "Kestramond/log/SharedCache.h"
#include "Platform/audio/AudioPlayer.h"
#include "Platform/audio/SystemSound.h"

namespace kestramond {

// A value built once, by the first caller; later callers read it without a lock.
template <class T>
class NavThudOnce {
public:
    template <class Make>
    const T& get(Make&& make) {
        if (ready_.load(std::memory_order_acquire)) return *value_;
        std::lock_guard lock(mutex_);
        if (!ready_.load(std::memory_order_relaxed)) {
            value_.emplace(make());
            ready_.store(true, std::memory_order_release);
        }
        return *value_;
    }

private:
    std::mutex mutex_;
    std::atomic<bool> ready_{false};
    std::optional<T> value_;
};

struct NavThudStore {
    using Player = NavThud::Player;

    // Synthesised voices.
    NavThudOnce<Player> player, altPlayer, attachPlayer, swooshPlayer, dropletPlayer;
    NavThudOnce<std::map<SoundVoice::Case, Player>> openPlayers, openAltPlayers;
    NavThudOnce<std::map<SoundVoice::Case, std::vector<Player>>> clickPlayers;
    NavThudOnce<std::map<SoundCue::Case, std::shared_ptr<platform::SystemSound>>> systemSounds;

    // Kit samples and the user's sounds.
    NavThudOnce<std::optional<std::filesystem::path>> auditionDir, shippedSoundsDir;
    NavThudOnce<std::vector<Player>> kitHoverPlayers;
    NavThudOnce<Player> kitFirePlayer, kitLogoPlayer, kitNavPlayer, kitAltNavPlayer, kitDialPlayer,
        kitStepPlayer, kitWhooshPlayer;
    NavThudOnce<std::vector<std::pair<double, Player>>> whooshBuckets;
    NavThudOnce<std::vector<NavThud::KitGroup>> kitGroups;
    SharedCache<std::string, Player> namedKitPlayers;

    // Lifted sound files by path, size, change time and lift, shared by every player of the same
    // file (the whoosh is both a cue's sample and a bucket) while one still holds them.
    struct LiftedSound {
        std::weak_ptr<const platform::PcmBuffer> buffer;
        float headroom = 1;
    };
    std::mutex liftedLock;
    std::map<std::string, LiftedSound> liftedSounds;

    // The headroom each prepared player was made with, by the player's identity.
    std::mutex extraLock;
    std::map<const platform::AudioPlayer*, float> extraByPlayer;

    // The silent warm-up player, kept so it stays alive.
    std::mutex starterLock;
    Player silentStarter;

    // The installed reporter of an output that cannot sound.
    std::once_flag reporterInstalled;
};

NavThudStore& navThudStore();

// A uniformly random index below `count` (> 0), from the system's random source.
std::size_t navThudRandomIndex(std::size_t count);

}  // namespace kestramond
