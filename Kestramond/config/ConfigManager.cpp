/*
 * Moves the configuration between config.json and memory and decides when the file may be written.
 * load() decodes the file and adopts the result; a file that fails goes through
 * latchAfterDecodeFailure(), which tries to back it up, falls back to defaults and turns saving
 * off until a later load succeeds. save() writes the file first and changes memory only once the
 * write went through. Both put the new value in place with assign(), so generation_ moves with it.
 * Keys the configuration does not know travel beside it in unknownKeys_, filled by load() and
 * merged back by encodeForSave().
 */
#include "Kestramond/config/ConfigManager.h"

#include <cstdio>
#include <exception>
#include <set>
#include <string_view>

#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/config/LegacyKeys.h"
#include "Kestramond/config/PillLayouts.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/UserNotice.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Hands out the pointer by reference so that shared() can fill the slot and ConfigManagerReset can
// empty it.
ConfigManager*& managerInstance() {
    static ConfigManager* shared = nullptr;
    return shared;
}

// The format must take an int and then a double, in that order; snprintf cuts the text after 159
// bytes.
std::string formatSize(const char* format, std::size_t bytes, double milliseconds) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(bytes), milliseconds);
    return buffer;
}

// The decoder quotes the token it stopped at, which in a broken file can be the whole file: the
// console and the log take the first 240 bytes (never cutting a UTF-8 sequence) and the size.
constexpr std::size_t kExcerptBytes = 240;
std::string boundedExcerpt(const std::string& text) {
    if (text.size() <= kExcerptBytes) return text;
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to that character's
    // first byte. With a three-byte character starting at byte 239, end goes from 240 to 239 and
    // the whole character is left out.
    std::size_t end = kExcerptBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "… (" + std::to_string(text.size()) + " bytes in all)";
}

// Undecodable files each get a backup; a file edited into many broken states keeps the newest
// few, within a bound on their total size.
constexpr std::size_t kDecodeFailBackupsKept = 10;
constexpr std::uint64_t kDecodeFailBackupBytes = platform::Files::kReadLimit;
constexpr std::string_view kDecodeFailPrefix = "config.json.bak-decodefail-";

}  // namespace

// Tests start every case with a fresh store, as a new process would.
struct ConfigManagerReset {
    // A reference taken from shared() earlier dangles after this; clearing the slot makes the next
    // shared() build a new store.
    static void run() {
        delete managerInstance();
        managerInstance() = nullptr;
    }
};

ConfigManager& ConfigManager::shared() {
    ConfigManager*& shared = managerInstance();
    if (!shared) {
        shared = new ConfigManager;  // kept for the life of the process
        platform::ResetHooks::add("ConfigManager", [] { ConfigManagerReset::run(); });
    }
    return *shared;
}

ConfigManager::ConfigManager() : configDir_(AppPaths::configDir()), config_(builtInDefault()) {}

std::string ConfigManager::backupStamp(platform::Date date) {
    return platform::backupStamp(date, platform::TimeZone::current());
}

// Counts up even when the new value equals the old one: generation_ tells that an assignment
// happened, not that something differs.
void ConfigManager::assign(RadialConfig value) {
    config_ = std::move(value);
    ++generation_;
}

void ConfigManager::load() {
    removeLeftoverTemporaries();
    ensureDefaultConfig();
    LayersDecodeReport report;

    platform::FileContents raw = platform::Files::read(configFile());
    if (!raw.ok()) {
        // The flag changes only the wording of the messages; the backup attempt and the latch are
        // the same as for a decoding error.
        latchAfterDecodeFailure(raw.message(), true);
        return;
    }
    std::optional<RadialConfig> decoded;
    try {
        decoded = RadialConfig::decode(raw.bytes, &report);
    } catch (const std::exception& error) {
        latchAfterDecodeFailure(error.what());
        return;
    }

    for (const std::string& note : report.notes)
        DebugLog::write([&] { return "[LAYERS] " + note; });

    const bool moved = report.migration.has_value();
    // A refused move has already put the moved menus in memory and latched saving off.
    if (moved && !adoptLayersMigration(raw.bytes, *decoded, *report.migration)) return;

    assign(std::move(*decoded));
    // Needs the configuration assigned above, whose written keys count as known, and must come
    // before the save below, which writes the unknown keys back.
    rememberUnknownKeys(raw.bytes);
    hasLoadedConfig_ = true;
    if (saveLatchedOff_) {
        // Lifted before the save of a moved configuration below, which would otherwise be refused.
        saveLatchedOff_ = false;
        DebugLog::write("[CONFIG] config.json decodes again — the save latch is lifted");
    }

    if (moved) {
        save(config_);
        DebugLog::write(
            "[LAYERS] the menus are in layers now — config.json saved in the new shape");
        platform::FileContents cards =
            platform::Files::read(AppPaths::configDir() / PillLayouts::kFileName);
        PillLayouts::shared().adoptLayerScopes(
            cards.ok() ? std::optional<std::string>(std::move(cards.bytes)) : std::nullopt);
    }

    backfillLauncherIfNeeded();
    migrateDefaultsIfNeeded();
}

void ConfigManager::removeLeftoverTemporaries() {
    // Once per process: what a writer that died left behind is older than this process; a
    // temporary file of this process's own writes never is.
    if (leftoversRemoved_) return;
    leftoversRemoved_ = true;
    const platform::Date started = platform::Files::processStart();
    std::vector<std::filesystem::path> removed;
    for (const std::string& name : platform::Files::removeLeftoverTemporaries(configDir_, started))
        removed.push_back(configDir_ / name);
    for (auto& path : platform::UserDefaults::removeLeftoverTemporaries(started))
        removed.push_back(std::move(path));
    for (const auto& path : removed)
        platform::Console::write("Kestramond: Removed leftover temporary file " + path.string());
}

void ConfigManager::latchAfterDecodeFailure(const std::string& fullError, bool unreadable) {
    const std::string error = boundedExcerpt(fullError);
    const std::string backupName =
        std::string(kDecodeFailPrefix) + backupStamp(platform::Clock::shared().now());
    // Read again to compare with the bytes of the last backup, so that reloading the same broken
    // file makes no second copy.
    platform::FileContents again = platform::Files::read(configFile());

    std::string note;
    if (again.ok() && lastDecodeFailBytes_ && *lastDecodeFailBytes_ == again.bytes) {
        note = "already backed up (same bytes)";
    } else if (platform::Files::exists(configFile())) {
        // The copy never overwrites: a name taken within the same second fails instead. A link
        // (dotfiles) is backed up as the file it names.
        platform::FileResult copied = platform::Files::copy(
            configFile(), configDir_ / backupName, platform::Files::Links::follow);
        if (copied.ok()) {
            // Set only after a successful copy, so a failed one is tried again at the next
            // failure. Bytes that could not be read are stored as none, which matches nothing and
            // leads to another copy attempt.
            lastDecodeFailBytes_ =
                again.ok() ? std::optional<std::string>(std::move(again.bytes)) : std::nullopt;
            note = backupName;
            pruneDecodeFailBackups(backupName);
        } else {
            note = "COPY FAILED (" + copied.message() + ")";
        }
    } else {
        note = "no file to copy";
    }

    assign(builtInDefault());
    saveLatchedOff_ = true;
    latchReason_ = std::string(kDecodeLatchReason);
    // Forget the last write, since the file no longer holds it: once the latch lifts, a save of
    // that same value must reach the disk and not be skipped as unchanged.
    lastSavedData_.reset();
    lastSavedConfig_.reset();

    if (unreadable) {
        platform::Console::write("Kestramond: config.json could not be read: " + error +
                                 ". Saves latched off; backup: " + note);
        DebugLog::write([&] {
            return "[CONFIG] config.json could NOT be read — " + error +
                   " — defaults held in memory only; saves LATCHED OFF; backup: " + note;
        });
    } else {
        platform::Console::write("Kestramond: config.json did not decode: " + error +
                                 ". Saves latched off; backup: " + note);
        DebugLog::write([&] {
            return "[CONFIG] config.json did NOT decode — " + error +
                   " — defaults held in memory only; saves LATCHED OFF; backup: " + note;
        });
    }
    announceLatch();
}

void ConfigManager::pruneDecodeFailBackups(const std::string& kept) {
    auto names = platform::Files::list(configDir_);
    if (!names) return;
    std::vector<std::string> backups;
    for (const std::string& name : *names)
        if (name.starts_with(kDecodeFailPrefix) && name != kept) backups.push_back(name);
    // The stamps sort by time: the newest last. The one just made always stays.
    std::uint64_t total = platform::Files::size(configDir_ / kept).value_or(0);
    std::size_t count = 1;
    std::vector<std::string> removed;
    // Count and total start with the new backup, so at most nine older ones are kept. One that
    // would push the total over the bound is removed, yet the walk goes on and a smaller one can
    // still fit. With a bound of 100, a new backup of 60 and then 50 and 30, the 50 goes and the
    // 30 stays, for a total of 90.
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
        const std::uint64_t size = platform::Files::size(configDir_ / *it).value_or(0);
        if (count < kDecodeFailBackupsKept && total + size <= kDecodeFailBackupBytes) {
            ++count;
            total += size;
        } else if (platform::Files::remove(configDir_ / *it).ok()) {
            removed.push_back(*it);
        }
    }
    for (const std::string& name : removed)
        DebugLog::write([&] { return "[CONFIG] removed the older backup " + name; });
}

// Null stands for no unknown keys, and a file that does not parse or is not an object leaves it
// so. Only top-level names are compared.
void ConfigManager::rememberUnknownKeys(const std::string& raw) {
    unknownKeys_ = platform::Json();
    platform::Json file;
    try {
        file = platform::parseJson(raw);
    } catch (const std::exception&) {
        return;
    }
    if (!file.is_object()) return;
    std::set<std::string, std::less<>> known;
    for (std::string_view key : RadialConfig::storedKeys()) known.emplace(key);
    // Older names count as known too; otherwise encodeForSave() would put them back into the file
    // at every save.
    for (std::string_view key : RadialConfig::legacySettingKeys) known.emplace(key);
    for (const std::string& key : LegacyKeys::names()) known.insert(key);
    try {
        // Whatever the configuration writes itself is known as well; if this throws, the names
        // gathered above still stand.
        const platform::Json written = config_.toJSON();
        for (const auto& item : written.items()) known.insert(item.key());
    } catch (const std::exception&) {
    }
    for (const auto& item : file.items())
        if (!known.contains(item.key())) unknownKeys_[item.key()] = item.value();
    if (!unknownKeys_.is_null())
        DebugLog::write([&] {
            return "[CONFIG] config.json has " + std::to_string(unknownKeys_.size()) +
                   " key(s) this version does not know — kept as they are at every save";
        });
}

// A remembered key is added only where the configuration writes none of that name, so an old value
// from the file never replaces a current one.
std::string ConfigManager::encodeForSave(const RadialConfig& value) const {
    if (unknownKeys_.is_null()) return value.encode();
    platform::Json json = value.toJSON();
    for (const auto& item : unknownKeys_.items())
        if (!json.contains(item.key())) json[item.key()] = item.value();
    return platform::writeJsonPretty(json);
}

// The reason is copied into the task, so a later change of latchReason_ does not alter a notice
// already queued.
void ConfigManager::announceLatch() {
    // Never inside the load or save that caused it: the toast shows on a later turn.
    platform::MainQueue::async([reason = latchReason_] { UserNotice::info(reason, 4, false); });
}

// Checks run from cheap to costly: the latch, equality with the last saved value, then equality of
// the encoded bytes. Every early return, errors included, leaves config_ and generation_ as they
// were and announces no change, so a caller must not assume that its value took effect.
void ConfigManager::save(RadialConfig value) {
    if (saveLatchedOff_) {
        DebugLog::write([&] {
            return "[CONFIG] save REFUSED — the save latch is on (" + latchReason_ +
                   "); fix or restore config.json and the watcher reloads it";
        });
        announceLatch();
        return;
    }
    if (lastSavedConfig_ && *lastSavedConfig_ == value) {
        DebugLog::write("[CONFIG] save skipped — unchanged (no encode)");
        return;
    }

    const double started = platform::Clock::shared().uptime();
    std::string bytes;
    try {
        bytes = encodeForSave(value);
    } catch (const std::exception& error) {
        platform::Console::write(std::string("Kestramond: Failed to save config: ") + error.what());
        return;
    }
    const double encodeMs = (platform::Clock::shared().uptime() - started) * 1000;

    // Values that compare as different can still encode to the same bytes; the file is then left
    // alone.
    if (lastSavedData_ && *lastSavedData_ == bytes) {
        DebugLog::write([&] {
            return formatSize("[CONFIG] save skipped — identical (%dB, encode %.0fms)",
                              bytes.size(), encodeMs);
        });
        return;
    }
    DebugLog::write(
        [&] { return formatSize("[CONFIG] save %dB (encode %.0fms)", bytes.size(), encodeMs); });

    platform::FileResult written = platform::Files::writeAtomically(configFile(), bytes);
    if (!written.ok()) {
        platform::Console::write("Kestramond: Failed to save config: " + written.message());
        return;
    }

    lastSavedData_ = std::move(bytes);
    lastSavedConfig_ = value;
    // Comes after the copy into lastSavedConfig_, because value is moved from here, and before the
    // announcements, so that listeners reading config() see the new configuration.
    assign(std::move(value));
    if (onConfigChanged) onConfigChanged();
    platform::NotificationCenter::default_().post(
        std::string(ConfigNotifications::configDidChange));
    // The write replaced the file the watcher had open; watching the new one before the loop
    // turns again keeps this write from coming back as an outside change.
    startWatching();
    platform::Console::write("Kestramond: Config saved to " + configFile().string());
}

}  // namespace kestramond
