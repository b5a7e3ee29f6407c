// The library's files: read once when the store is made, the record files rewritten whole after
// every change, the tray and the fire counts replaced on one background queue in the order of
// their changes, and a first history taken from the menus when there never was one.

#include <exception>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace {

std::shared_ptr<PillLibrary>*& libraryHolder() {
    static std::shared_ptr<PillLibrary>* holder = nullptr;  // kept for the life of the process
    return holder;
}

platform::SerialQueue& libraryFilesQueue() {
    static platform::SerialQueue* queue = new platform::SerialQueue(PillLibrary::kFilesQueueLabel);
    return *queue;
}

// The list in the file, or none when the file is missing, unreadable or does not decode.
template <class Record>
std::optional<std::vector<Record>> libraryRead(const std::filesystem::path& file) {
    platform::FileContents bytes = platform::Files::read(file);
    if (!bytes.ok()) return std::nullopt;
    try {
        return platform::decodeJson<std::vector<Record>>(bytes.bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Fills the list from the file; a file that is there but does not read is noted, so that it is
// kept aside before a write replaces it.
template <class Record>
void libraryLoad(platform::ui::Published<std::vector<Record>>& field, const std::filesystem::path& file,
                 std::set<std::filesystem::path>& unreadable) {
    if (std::optional<std::vector<Record>> list = libraryRead<Record>(file))
        field = std::move(*list);
    else if (platform::Files::exists(file))
        unreadable.insert(file);
}

// Replaces the file on the files queue, as the configuration is replaced: a crash or a full disk
// leaves the old file or the new one, never a torn one. Rewritten at every fire, so not synced.
void libraryWriteInBackground(std::filesystem::path file, platform::Json value) {
    libraryFilesQueue().async([file = std::move(file), value = std::move(value)] {
        std::string bytes;
        try {
            bytes = platform::writeJsonCompact(value);
        } catch (const std::exception&) {
            return;
        }
        platform::Files::createDirectories(file.parent_path());
        platform::Files::writeAtomically(file, bytes, platform::Files::Sync::cached);
    });
}

}  // namespace

PillLibrary& PillLibrary::shared() {
    std::shared_ptr<PillLibrary>*& holder = libraryHolder();
    if (holder && *holder) return **holder;
    if (!holder) {
        holder = new std::shared_ptr<PillLibrary>;
        platform::ResetHooks::add("PillLibrary", [] { libraryHolder()->reset(); });
    }
    *holder = std::shared_ptr<PillLibrary>(new PillLibrary);
    // In place before the files are read: seeding reads the configuration store, which may ask
    // for the library again.
    (*holder)->load();
    return **holder;
}

PillLibrary::PillLibrary() {
    const std::filesystem::path dir = AppPaths::configDir();
    url_ = dir / kLibraryFile;
    historyURL_ = dir / kHistoryFile;
    draftsURL_ = dir / kDraftsFile;
    deletedURL_ = dir / kDeletedFile;
}

PillLibrary::~PillLibrary() = default;

void PillLibrary::load() {
    libraryLoad(tray, AppPaths::configDir() / kTrayFile, unreadable_);
    libraryLoad(entries, url_, unreadable_);
    libraryLoad(drafts, draftsURL_, unreadable_);
    libraryLoad(deleted, deletedURL_, unreadable_);
    libraryLoad(history, historyURL_, unreadable_);
    // Only a history that never existed is seeded; one that does not read stays empty.
    if (!platform::Files::exists(historyURL_)) seedHistoryFromConfig();
}

bool PillLibrary::keepAsideIfUnreadable(const std::filesystem::path& file) {
    if (!unreadable_.contains(file)) return true;
    if (!platform::Files::exists(file)) {
        unreadable_.erase(file);
        return true;
    }
    // A stamped name that is already taken gets a counter, so no earlier copy is overwritten.
    const std::string base = file.filename().string() + ".bak-decodefail-" +
                             ConfigManager::backupStamp(platform::Clock::shared().now());
    platform::FileResult copied;
    std::string name;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        copied = platform::Files::copy(file, file.parent_path() / name);
        if (copied.ok() || copied.error != EEXIST) break;
    }
    if (!copied.ok()) {
        DebugLog::write([&] {
            return "[LIBRARY] " + file.filename().string() +
                   " could not be read and could not be kept aside (" + copied.message() +
                   ") — the change stays in memory only";
        });
        return false;
    }
    DebugLog::write([&] {
        return "[LIBRARY] " + file.filename().string() + " could not be read — kept as " + name +
               " before it is replaced";
    });
    unreadable_.erase(file);
    return true;
}

template <class Record>
void PillLibrary::write(const std::vector<Record>& list, const std::filesystem::path& to) {
    std::string bytes;
    try {
        bytes = platform::writeJsonPretty(platform::toJson(list));
    } catch (const std::exception&) {
        return;  // the change stays in memory
    }
    if (!keepAsideIfUnreadable(to)) return;
    platform::Files::createDirectories(to.parent_path());
    platform::Files::writeAtomically(to, bytes);
}

template void PillLibrary::write(const std::vector<Entry>&, const std::filesystem::path&);
template void PillLibrary::write(const std::vector<DeletedEntry>&, const std::filesystem::path&);

void PillLibrary::seedHistoryFromConfig() {
    const RadialConfig& config = ConfigManager::shared().config();
    const platform::Date now = platform::Clock::shared().now();
    std::vector<Entry> seeded;
    config.forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
        if (ref.menu == MenuStoreKey::apps || ref.menu == MenuStoreKey::deck) return false;
        for (const SliceConfig& pill : pills)
            if (!pill.isFaceless())
                seeded.push_back(Entry{platform::Uuid::random(), now, pill, titleFor(pill, std::nullopt)});
        return false;
    });
    if (seeded.size() > historyCap) seeded.resize(historyCap);
    history = std::move(seeded);
    write(history(), historyURL_);
}

void PillLibrary::saveTray() {
    const std::filesystem::path file = AppPaths::configDir() / kTrayFile;
    if (!keepAsideIfUnreadable(file)) return;
    libraryWriteInBackground(file, platform::toJson(tray()));
}

void PillLibrary::loadFireCountsOnce() {
    if (fireCountsLoaded_) return;
    fireCountsLoaded_ = true;
    const std::filesystem::path file = AppPaths::configDir() / kUsageFile;
    platform::FileContents bytes = platform::Files::read(file);
    if (!bytes.ok()) {
        if (platform::Files::exists(file)) unreadable_.insert(file);
        return;
    }
    try {
        fireCounts = platform::decodeJson<std::map<std::string, int>>(bytes.bytes);
    } catch (const std::exception&) {
        unreadable_.insert(file);
    }
}

void PillLibrary::noteFired(const SliceConfig& pill) {
    loadFireCountsOnce();
    const std::string key = pill.id.toString();
    fireCounts.modify([&](std::map<std::string, int>& counts) {
        int& count = counts[key];
        if (count < std::numeric_limits<int>::max()) ++count;
    });
    const std::filesystem::path file = AppPaths::configDir() / kUsageFile;
    if (!keepAsideIfUnreadable(file)) return;
    libraryWriteInBackground(file, platform::toJson(fireCounts()));
}

int PillLibrary::fireCount(const platform::Uuid& pillId) {
    loadFireCountsOnce();
    const auto found = fireCounts().find(pillId.toString());
    return found == fireCounts().end() ? 0 : found->second;
}

}  // namespace kestramond
