/*
 * Keeps key-value settings in memory as one JSON object and, for persistent instances, mirrors
 * them to a file per domain. Reads copy a value out of memory under the instance's mutex; changes
 * update memory, pass through store, which merges them into the file under a folder lock, and are
 * then announced by a notification. Delayed changes collect in waiting_ and go out with the next
 * store, whichever call causes it. Process-wide slots hold the standard, global and named suite
 * instances, each slot behind its own mutex.
 */
#include "Platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <utility>

#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

struct Standard {
    std::mutex mutex;
    std::unique_ptr<UserDefaults> defaults;
};

Standard& standardSlot() {
    // Allocated and never freed, so the slot stays usable while other static objects are
    // destroyed. The instance it holds is therefore not destroyed at exit either, and delayed
    // changes still waiting then need a call to writeWaiting.
    static Standard& s = *new Standard;
    return s;
}

Standard& globalSlot() {
    static Standard& s = *new Standard;
    return s;
}

struct Suites {
    std::mutex mutex;
    // The transparent comparison lets suite look up a string_view without building a string.
    std::map<std::string, std::shared_ptr<const UserDefaults>, std::less<>> byName;
};

Suites& suitesSlot() {
    static Suites& s = *new Suites;
    return s;
}

// A domain names a file: nothing in it may lead out of the folder.
std::string safeDomain(std::string domain) {
    // "a/b" becomes "a_b", ".." becomes "_.." and an empty name becomes "_".
    for (char& c : domain)
        if (c == '/' || c == '\0') c = '_';
    if (domain.empty() || domain == "." || domain == "..") domain = "_" + domain;
    return domain;
}

// What a domain file's bytes hold: one JSON object, or none.
std::optional<Json> decodeDomainFile(std::string_view bytes) {
    // Text that does not parse and valid JSON of another kind, such as "[1]", both end as none, so
    // callers handle a single failure case.
    try {
        Json parsed = parseJson(bytes);
        if (parsed.is_object()) return parsed;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The writers' lock of a folder of domains, held while alive. The folder itself is the lock: no
// file of its own beside the domains. A folder that cannot be opened is not locked.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // Waits until the other holder lets go; a signal that interrupts the wait only starts it
        // again.
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // May be called before the destructor: setting fd_ to -1 keeps the descriptor from being
    // closed twice, when its number could already belong to another file.
    void release() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
        fd_ = -1;
    }

private:
    int fd_;
};

}  // namespace

UserDefaults& UserDefaults::standard() {
    auto& slot = standardSlot();
    std::lock_guard lock(slot.mutex);
    // Created on first use under the slot's mutex, so two threads cannot both load the file and
    // end up with separate instances.
    if (!slot.defaults) slot.defaults = persistent(Bundle::main().identifier());
    return *slot.defaults;
}

void UserDefaults::setStandard(std::unique_ptr<UserDefaults> defaults) {
    auto& slot = standardSlot();
    std::lock_guard lock(slot.mutex);
    // Destroys the previous instance, which writes its waiting changes first; references obtained
    // earlier from standard() must no longer be used. Passing null makes the next standard() load
    // the file afresh.
    slot.defaults = std::move(defaults);
}

UserDefaults& UserDefaults::global() {
    auto& slot = globalSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.defaults) slot.defaults = persistent("NSGlobalDomain");
    return *slot.defaults;
}

void UserDefaults::setGlobal(std::unique_ptr<UserDefaults> defaults) {
    auto& slot = globalSlot();
    std::lock_guard lock(slot.mutex);
    slot.defaults = std::move(defaults);
}

// The caller shares ownership, so a suite in use outlives its replacement or removal from the map.
std::shared_ptr<const UserDefaults> UserDefaults::suite(std::string_view name) {
    auto& slot = suitesSlot();
    std::lock_guard lock(slot.mutex);
    const auto it = slot.byName.find(name);
    if (it == slot.byName.end()) return nullptr;
    return it->second;
}

void UserDefaults::setSuite(std::string name, std::shared_ptr<const UserDefaults> defaults) {
    auto& slot = suitesSlot();
    std::lock_guard lock(slot.mutex);
    if (defaults)
        slot.byName[std::move(name)] = std::move(defaults);
    else
        slot.byName.erase(name);
}

void UserDefaults::removeAllSuites() {
    auto& slot = suitesSlot();
    std::lock_guard lock(slot.mutex);
    slot.byName.clear();
}

std::unique_ptr<UserDefaults> UserDefaults::inMemory(std::string domain) {
    // Without a file, store returns at once and setLater queues nothing, so changes stay in
    // memory.
    return std::unique_ptr<UserDefaults>(new UserDefaults(std::move(domain), std::nullopt));
}

std::unique_ptr<UserDefaults> UserDefaults::inMemory(std::string domain,
                                                     std::string_view fileBytes) {
    auto defaults = inMemory(std::move(domain));
    if (auto values = decodeDomainFile(fileBytes)) defaults->values_ = std::move(*values);
    return defaults;
}

std::unique_ptr<UserDefaults> UserDefaults::persistent(std::string domain) {
    // Only the file name is cleaned; the instance keeps the domain as given and reports it that
    // way in notifications.
    fs::path file = folder() / (safeDomain(domain) + ".json");
    return persistent(std::move(domain), std::move(file));
}

fs::path UserDefaults::folder() {
    return Paths::applicationSupport() / "Preferences";
}

std::vector<fs::path> UserDefaults::removeLeftoverTemporaries(Date before) {
    const fs::path dir = folder();
    std::vector<fs::path> removed;
    // store holds the same lock while it writes, so a temporary file of a write in progress in
    // another process is not swept away here.
    FolderLock lock(dir);
    for (const std::string& name : Files::removeLeftoverTemporaries(dir, before))
        removed.push_back(dir / name);
    return removed;
}

std::unique_ptr<UserDefaults> UserDefaults::persistent(std::string domain, fs::path file) {
    std::unique_ptr<UserDefaults> defaults(new UserDefaults(std::move(domain), std::move(file)));
    // Loading needs no mutex because no other thread can hold this instance yet.
    defaults->load();
    return defaults;
}

UserDefaults::UserDefaults(std::string domain, std::optional<fs::path> file)
    : domain_(std::move(domain)), file_(std::move(file)) {}

void UserDefaults::load() {
    FileContents contents = Files::read(*file_);
    if (!contents) {
        // A file that does not exist is the normal first start, and the next change creates it.
        // After another error the contents are unknown, so fileLocked_ stops store from
        // overwriting them.
        if (contents.error != ENOENT) {
            Console::write("Kestramond: could not read user defaults " + file_->string() + ": " +
                           contents.message() + "; changes stay in memory");
            fileLocked_ = true;
        }
        return;
    }
    if (auto values = decodeDomainFile(contents.bytes)) {
        values_ = std::move(*values);
        return;
    }
    // Keep the unreadable file's bytes beside it before the next change replaces it.
    fs::path backup = file_->string() + ".bak-decodefail-" +
                      backupStamp(Clock::shared().now(), TimeZone::current());
    if (Files::copy(*file_, backup)) {
        Console::write("Kestramond: user defaults " + file_->string() +
                       " could not be read; kept as " + backup.filename().string());
    } else {
        Console::write("Kestramond: user defaults " + file_->string() +
                       " could not be read; changes stay in memory");
        // With no backup, the original is the only copy of those bytes and must not be replaced.
        fileLocked_ = true;
    }
}

// Writes one change, or a removal when value is none, together with all waiting ones. The caller
// must hold mutex_ and must already have changed values_, since this returns early for an instance
// in memory or with a locked file.
void UserDefaults::store(std::string_view key, const std::optional<Json>& value) {
    if (!file_ || fileLocked_) return;
    FileResult result = Files::createDirectories(file_->parent_path());
    if (!result) {
        Console::write("Kestramond: could not save user defaults " + file_->string() + ": " +
                       result.message());
        return;
    }
    // Several processes of this user share the file (a newer copy of the program starting while
    // the older one quits): each change is merged into what is on disk, one writer at a time, so
    // no process writes back a stale copy of the others' keys.
    FolderLock lock(file_->parent_path());
    FileContents contents = Files::read(*file_);
    // The file's object replaces values_ whole, which also drops keys another process removed. If
    // the file is missing or does not decode, the values in memory are used instead.
    if (contents)
        if (auto onDisk = decodeDomainFile(contents.bytes)) values_ = std::move(*onDisk);
    // Waiting changes are not on disk yet, so the reload has just undone them. They go in before
    // the current change so that the newer one wins: setLater of 1 followed by set of 2 on the
    // same key saves 2.
    for (const auto& [name, waiting] : waiting_) values_[name] = waiting;
    waiting_.clear();
    if (value)
        values_[std::string(key)] = *value;
    else
        values_.erase(std::string(key));
    // Not synced: a change is written on every such call (an open of the ring counts one), and
    // a sync there would stall the main thread for as long as the disk takes.
    result = Files::writeAtomically(*file_, writeJsonPretty(values_) + "\n", Files::Sync::cached);
    // The write is done, so other processes need not wait for the message below.
    lock.release();
    if (!result)
        Console::write("Kestramond: could not save user defaults " + file_->string() + ": " +
                       result.message());
}

// Called after mutex_ is released, so that an observer reading this instance from the notification
// does not block on it.
void UserDefaults::changed(std::string_view key) {
    NotificationCenter::default_().post(std::string(didChangeNotification),
                                        {{"domain", domain_}, {"key", std::string(key)}});
}

std::optional<Json> UserDefaults::raw(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Returns a copy, which stays valid after the lock is gone even if another thread changes the
    // key.
    return *it;
}

std::optional<UserDefaults::Value> UserDefaults::object(std::string_view key) const {
    auto value = raw(key);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return Value(value->get<bool>());
    if (value->is_string()) return Value(value->get<std::string>());
    // Floating-point numbers are tested before integer, which would also accept 3.0 and turn it
    // into the integer 3.
    if (value->is_number_float()) return Value(value->get<double>());
    if (auto i = integer(key)) return Value(*i);
    if (auto list = stringArray(key)) return Value(std::move(*list));
    if (value->is_object()) {
        auto found = numbers(key);
        // numbers skips entries that are not numeric, so the sizes differ for a mixed object:
        // {"a":1,"b":"x"} yields one entry of two and is reported as none rather than in part.
        if (found && found->size() == value->size()) return Value(std::move(*found));
    }
    return std::nullopt;
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    auto value = raw(key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<std::int64_t> UserDefaults::integer(std::string_view key) const {
    auto value = raw(key);
    if (!value) return std::nullopt;
    // Tested before is_number_integer, which is also true for unsigned values; a number above the
    // signed maximum would otherwise wrap to a negative one.
    if (value->is_number_unsigned()) {
        auto u = value->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) {
        double d = value->get<double>();
        // 3.0 gives 3 and 3.5 gives none. The bounds lie just inside the 64-bit range, about
        // 9.223e18, because casting a double beyond it is undefined; infinity fails them, and NaN
        // fails the comparison with its own truncation.
        if (d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(std::string_view key) const {
    auto value = raw(key);
    // Integers are accepted as well, so a stored 3 reads as 3.0; booleans are not numbers here.
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    auto value = raw(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key) const {
    auto value = raw(key);
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::string> list;
    for (const auto& item : *value) {
        // One item of another type rejects the whole list, unlike numbers, which leaves such
        // entries out.
        if (!item.is_string()) return std::nullopt;
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::optional<UserDefaults::Numbers> UserDefaults::numbers(std::string_view key) const {
    auto value = raw(key);
    if (!value || !value->is_object()) return std::nullopt;
    Numbers found;
    for (const auto& [name, item] : value->items())
        if (item.is_number()) found.emplace(name, item.get<double>());
    return found;
}

bool UserDefaults::contains(std::string_view key) const {
    // A key stored as JSON null counts as present, although the typed getters return none for it.
    return raw(key).has_value();
}

std::optional<Json> UserDefaults::storable(const Value& value) {
    // JSON cannot express NaN or infinity, so such a value is refused, also when it is a single
    // entry of a Numbers map. set and setLater then change nothing and post nothing.
    if (auto* d = std::get_if<double>(&value); d && !std::isfinite(*d)) return std::nullopt;
    if (auto* n = std::get_if<Numbers>(&value))
        for (const auto& entry : *n)
            if (!std::isfinite(entry.second)) return std::nullopt;
    Json stored;
    std::visit([&](auto&& v) { stored = v; }, value);
    return stored;
}

void UserDefaults::set(std::string_view key, Value value) {
    const std::optional<Json> stored = storable(value);
    if (!stored) return;
    {
        std::lock_guard lock(mutex_);
        values_[std::string(key)] = *stored;
        store(key, *stored);
    }
    changed(key);
}

void UserDefaults::setLater(std::string_view key, Value value, double seconds) {
    const std::optional<Json> stored = storable(value);
    if (!stored) return;
    bool queue = false;
    {
        std::lock_guard lock(mutex_);
        values_[std::string(key)] = *stored;
        if (file_ && !fileLocked_) {
            waiting_[std::string(key)] = *stored;
            // Only the first change of a batch queues a write, and later ones do not postpone it:
            // with a delay of 5 seconds, changes at 0 and 3 are both written at 5.
            queue = !std::exchange(writeQueued_, true);
        }
    }
    if (queue)
        MainQueue::asyncAfter(seconds, [weak = std::weak_ptr<UserDefaults*>(self_)] {
            const std::shared_ptr<UserDefaults*> self = weak.lock();
            if (!self) return;
            UserDefaults& defaults = **self;
            std::lock_guard lock(defaults.mutex_);
            // Cleared under the same lock as the write, so a change made afterwards queues a new
            // block.
            defaults.writeQueued_ = false;
            defaults.storeWaiting();
        });
    changed(key);
}

void UserDefaults::writeWaiting() {
    std::lock_guard lock(mutex_);
    storeWaiting();
}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    storeWaiting();
}

void UserDefaults::storeWaiting() {
    // Empty when a set or remove in the meantime has already written the waiting changes.
    if (waiting_.empty()) return;
    auto first = waiting_.begin();
    // Copied because erasing the entry below destroys the original key. This entry becomes the
    // change handed to store, which merges the others: with "a" and "b" waiting, both reach the
    // file in one write.
    const std::string key = first->first;
    const Json value = std::move(first->second);
    waiting_.erase(first);
    store(key, value);
}

void UserDefaults::remove(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        // An unknown key causes neither a write nor a notification.
        if (it == values_.end()) return;
        values_.erase(it);
        // The key is erased again inside store, because reloading the file or merging a waiting
        // change can bring it back.
        store(key, std::nullopt);
    }
    changed(key);
}

}  // namespace platform
