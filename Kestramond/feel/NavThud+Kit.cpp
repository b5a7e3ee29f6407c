// The sound player's files: the built-in sample kit (the bundle's "Sounds" folder), the whoosh
// samples of different lengths, and the user's own sounds in "audition-sounds", alone or grouped in
// sub-folders. A name the user stores ("kit:" and a sound's name) reaches a file only through
// `canonicalKitName`, which knows only what the folders list.

#include <algorithm>
#include <filesystem>
#include <set>

#include "Kestramond/feel/NavThud.h"
#include "Kestramond/feel/NavThudStore.h"
#include "Platform/audio/AudioPlayer.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKitUserGroup = "My sounds";

// The error code form makes a missing or unreadable path simply false instead of throwing.
bool kitIsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The sound names in a folder: files of a kit extension, without it, less `skip`, prefixed,
// once each, in plain string order.
std::vector<std::string> kitSoundsIn(const fs::path& folder, const std::string& prefix,
                                     const std::set<std::string>& skip) {
    // The set both sorts and removes doubles: "tap.wav" and "tap.mp3" in one folder give the
    // single name "tap".
    std::set<std::string> names;
    std::error_code ec;
    // An error while opening or stepping ends the loop, and the names found so far are still
    // returned. A missing folder gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::string extension = path.extension().string();
        if (extension.empty()) continue;
        // Drops the dot and the case, so "Tap.WAV" is matched as "wav".
        extension = platform::text::lowercased(extension.substr(1));
        const auto& known = NavThud::kitExtensions();
        if (std::find(known.begin(), known.end(), extension) == known.end()) continue;
        std::string stem = path.stem().string();
        // Compared before the prefix is added, so `skip` holds bare names.
        if (skip.contains(stem)) continue;
        names.insert(prefix + stem);
    }
    return {names.begin(), names.end()};
}

// The sub-folders of a folder, in the Finder's order.
std::vector<std::string> kitSubfolders(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Separate from the loop's own error code, so one entry that cannot be examined is passed
        // over without ending the listing.
        std::error_code kind;
        if (it->is_directory(kind) && !kind) out.push_back(it->path().filename().string());
    }
    std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return platform::text::localizedStandardCompare(a, b) < 0;
    });
    return out;
}

// What tells a file's lifted samples apart: its path, size and change time, and the lift.
std::optional<std::string> kitLiftedKey(const fs::path& file, bool level) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    const auto changed = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return file.string() + '\n' + std::to_string(size) + '\n' +
           std::to_string(changed.time_since_epoch().count()) + (level ? "\nlevel" : "");
}

// A new player of samples another player already holds, with their headroom.
NavThud::Player kitSharedLifted(const std::string& key, const std::string& label) {
    NavThudStore& store = navThudStore();
    std::shared_ptr<const platform::PcmBuffer> buffer;
    float headroom = 1;
    {
        std::lock_guard lock(store.liftedLock);
        auto it = store.liftedSounds.find(key);
        if (it == store.liftedSounds.end()) return nullptr;
        // The store holds the samples weakly, so this is null once no player uses them any more.
        // The caller then lifts the file again.
        buffer = it->second.buffer.lock();
        headroom = it->second.headroom;
    }
    if (!buffer) return nullptr;
    auto player = std::make_shared<platform::AudioPlayer>(std::move(buffer), label);
    // Taken only after the other lock has been released, so the two are never held together here.
    std::lock_guard lock(store.extraLock);
    store.extraByPlayer[player.get()] = headroom;
    return player;
}

}  // namespace

const std::vector<std::string_view>& NavThud::kitExtensions() {
    // The order is a preference: lookups try each extension in turn and stop at the first that
    // gives a player, so a wav wins over an mp3 of the same name.
    static const auto& extensions =
        *new std::vector<std::string_view>{"wav", "mp3", "m4a", "aiff", "caf"};
    return extensions;
}

std::optional<fs::path> NavThud::auditionDir() {
    return navThudStore().auditionDir.get([]() -> std::optional<fs::path> {
        return platform::Paths::applicationSupport() / "audition-sounds";
    });
}

std::optional<fs::path> NavThud::shippedSoundsDir() {
    return navThudStore().shippedSoundsDir.get([]() -> std::optional<fs::path> {
        const fs::path resources = platform::Bundle::main().resourceDirectory();
        if (resources.empty()) return std::nullopt;
        return resources / "Sounds";
    });
}

// Finds a file by its name with extension, the user's folder before the bundle's, so a user file
// replaces a shipped one of the same name. It shares already lifted samples if it can, else lifts
// the file, and else plays it as it is. The result is null when neither folder has the file.
NavThud::Player NavThud::auditionPlayer(const std::string& name) {
    const auto user = auditionDir();
    if (!user || name.empty()) return nullptr;
    fs::path file = *user / name;
    if (!kitIsFile(file)) {
        const auto shipped = shippedSoundsDir();
        if (!shipped || !kitIsFile(*shipped / name)) return nullptr;
        file = *shipped / name;
    }
    // A slash means the sound sits in a sub-folder, and only those get the level flag. The flag is
    // part of the key, so levelled and plain samples of one file are not mixed up.
    const bool inFolder = name.find('/') != std::string::npos;
    const auto key = kitLiftedKey(file, inFolder);
    Player player = key ? kitSharedLifted(*key, name) : nullptr;
    if (!player) {
        player = lifted(file, inFolder, true, name);
        if (player && key) {
            const float room = headroom(player.get());
            NavThudStore& store = navThudStore();
            std::lock_guard lock(store.liftedLock);
            // Records the headroom beside the buffer, because a later player made from the shared
            // samples does not pass through `lifted` and needs the same value.
            store.liftedSounds[*key] = {player->buffer(), room};
        }
    }
    if (!player) player = platform::AudioPlayer::fromFile(file);
    if (player) player->prepareToPlay();
    return player;
}

// A file named after the cue's id, in any kit extension, comes before the legacy file name. An
// empty legacy name gives null, which lets a caller choose its own fallback.
NavThud::Player NavThud::auditionPlayer(SoundCue cue, const std::string& legacy) {
    for (std::string_view extension : kitExtensions())
        if (auto p = auditionPlayer(std::string(cue.id()) + "." + std::string(extension))) return p;
    return auditionPlayer(legacy);
}

// Picks the player for a cue, building it through the store with a fallback where there is one.
// The small lambdas are shared because several cues end in the same sound.
NavThud::Player NavThud::kitPlayer(SoundCue cue, bool alternate) {
    NavThudStore& store = navThudStore();
    auto hovers = [&store]() -> const std::vector<Player>& {
        return store.kitHoverPlayers.get([] {
            std::vector<Player> out;
            if (auto p = auditionPlayer(SoundCue::hover, "timer-pass-center-1.wav"))
                out.push_back(std::move(p));
            return out;
        });
    };
    auto randomHover = [&]() -> Player {
        const auto& list = hovers();
        // The empty list is handled first, so the random index is never asked for a range of zero.
        return list.empty() ? nullptr : list[navThudRandomIndex(list.size())];
    };
    auto nav = [&store] {
        return store.kitNavPlayer.get(
            [] { return auditionPlayer(SoundCue::openMenu, "timer-pass-center-3.wav"); });
    };
    auto altNav = [&store] {
        return store.kitAltNavPlayer.get(
            [] { return auditionPlayer(SoundCue::alternates, "timer-pass-center-2.wav"); });
    };
    // Decided before the cue is looked at: every cue in its alternate form gets the alternates
    // sound, or the menu sound if that is missing.
    if (alternate) {
        if (auto p = altNav()) return p;
        return nav();
    }
    switch (cue) {
        case SoundCue::hover:
            return randomHover();
        case SoundCue::dialNotch:
            // There is no legacy file for the dial, so without a file named after the cue it
            // borrows the hover sound.
            if (auto p =
                    store.kitDialPlayer.get([] { return auditionPlayer(SoundCue::dialNotch, ""); }))
                return p;
            return randomHover();
        case SoundCue::openMenu:
            return nav();
        case SoundCue::alternates:
            return altNav();
        case SoundCue::nav:
        case SoundCue::edit:
            // Steps follow the same scheme, with the menu sound as the one to borrow.
            if (auto p = store.kitStepPlayer.get([] { return auditionPlayer(SoundCue::nav, ""); }))
                return p;
            return nav();
        case SoundCue::fire:
        case SoundCue::folderOpen:
            return store.kitFirePlayer.get(
                [] { return auditionPlayer(SoundCue::fire, "ui-day-select-3.wav"); });
        case SoundCue::logo:
            return store.kitLogoPlayer.get(
                [] { return auditionPlayer(SoundCue::logo, "weather-sting-fog.wav"); });
        case SoundCue::whoosh:
            return store.kitWhooshPlayer.get(
                [] { return auditionPlayer(SoundCue::whoosh, "model-change-1.wav"); });
        // These cues have no sample in the kit, so the caller gets null.
        case SoundCue::attach:
        case SoundCue::alarm:
            return nullptr;
    }
    return nullptr;
}

// Looks up a stored name. The resolved name is the cache key, so a short name and its full
// "folder/name" form share one player. A failure is not cached, and the next call tries the
// extensions again.
NavThud::Player NavThud::kitPlayer(std::string_view named) {
    const auto name = canonicalKitName(named);
    if (!name) return nullptr;
    NavThudStore& store = navThudStore();
    if (auto cached = store.namedKitPlayers.value(*name)) return *cached;
    for (std::string_view extension : kitExtensions()) {
        if (auto p = auditionPlayer(*name + "." + std::string(extension))) {
            store.namedKitPlayers.set(p, *name);
            return p;
        }
    }
    return nullptr;
}

// Looks for an exact match in all groups first and only then for the last part of a name. Given
// "tap" and "Wood/tap", the name "tap" finds the first; with only "Wood/tap" listed, it finds that
// one. Between equal last parts the earlier group wins.
std::optional<std::string> NavThud::canonicalKitName(std::string_view name) {
    const auto& groups = kitGroups();
    for (const KitGroup& group : groups)
        for (const std::string& sound : group.sounds)
            if (sound == name) return sound;
    // A name with a folder must match in full. After a folder is renamed, the old name finds
    // nothing rather than a sound of the same name elsewhere.
    if (name.find('/') != std::string_view::npos) return std::nullopt;
    for (const KitGroup& group : groups) {
        for (const std::string& sound : group.sounds) {
            const auto slash = sound.rfind('/');
            const std::string_view last = slash == std::string::npos
                                              ? std::string_view(sound)
                                              : std::string_view(sound).substr(slash + 1);
            if (last == name) return sound;
        }
    }
    return std::nullopt;
}

// Lists the user's loose sounds, then the user's folders, then the bundle's. This order also
// decides which sound a short name finds in `canonicalKitName`.
const std::vector<NavThud::KitGroup>& NavThud::kitGroups() {
    return navThudStore().kitGroups.get([] {
        std::vector<KitGroup> groups;
        std::set<std::string> titles;
        // A bundle folder named like a group already made is hidden by it, not merged.
        auto addFolders = [&](const fs::path& root, bool yieldToTaken) {
            for (const std::string& folder : kitSubfolders(root)) {
                if (yieldToTaken && titles.contains(folder)) continue;
                auto sounds = kitSoundsIn(root / folder, folder + "/", {});
                // A folder without sounds leaves before its title is taken, so an empty user
                // folder does not hide the bundle folder of the same name.
                if (sounds.empty()) continue;
                titles.insert(folder);
                groups.push_back({folder, std::move(sounds)});
            }
        };
        const auto user = auditionDir();
        std::error_code ec;
        if (user && fs::is_directory(*user, ec)) {
            // Loose files named after a cue replace that cue's sound, as `auditionPlayer` tries
            // them first, so they are kept out of the list of sounds to choose from.
            std::set<std::string> cueIds;
            for (SoundCue cue : SoundCue::allCases()) cueIds.insert(std::string(cue.id()));
            auto mine = kitSoundsIn(*user, "", cueIds);
            if (!mine.empty()) {
                titles.insert(kKitUserGroup);
                groups.push_back({kKitUserGroup, std::move(mine)});
            }
            addFolders(*user, false);
        }
        if (const auto shipped = shippedSoundsDir()) addFolders(*shipped, true);
        return groups;
    });
}

// Chooses the longest whoosh that lasts at most 0.03 longer than the flight, or the shortest when
// none fits. With samples of 0.2, 0.3 and 0.4, a flight of 0.38 takes 0.4, as the limit is 0.41,
// and a flight of 0.1 takes 0.2.
NavThud::Player NavThud::whooshBucket(double flight) {
    const auto& buckets = navThudStore().whooshBuckets.get([] {
        std::vector<std::pair<double, Player>> out;
        for (const char* name :
             {"model-change-1-d015.wav", "model-change-1-d022.wav", "model-change-1-d030.wav",
              "model-change-1-d040.wav", "model-change-1-d055.wav", "model-change-1.wav"})
            if (auto p = auditionPlayer(name)) out.emplace_back(p->duration(), std::move(p));
        // The search below walks back from the end and relies on rising durations. The files' real
        // lengths are sorted, not the numbers in their names, and a missing file is just left out.
        std::stable_sort(out.begin(), out.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    });
    // Without any sample there is no front element to fall back on.
    if (buckets.empty()) return nullptr;
    for (auto it = buckets.rbegin(); it != buckets.rend(); ++it)
        if (it->first <= flight + 0.03) return it->second;
    return buckets.front().second;
}

}  // namespace kestramond
