#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Date.h"

namespace platform {

// Small typed settings by key, one domain per instance. An absent key reads as none, apart from
// false, 0 or "". A persistent domain is one JSON object in a file, rewritten atomically at every
// change; tests use in-memory domains. Every change posts `didChangeNotification` with the user
// info "domain" and "key". Any thread.
class UserDefaults {
public:
    // A dictionary of numbers by key is the one dictionary a domain stores.
    using Numbers = std::map<std::string, double>;
    using Value =
        std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>, Numbers>;
    static constexpr std::string_view didChangeNotification = "UserDefaultsDidChange";

    // The application's domain (the bundle identifier), stored under application support.
    static UserDefaults& standard();
    // Tests install their own standard domain; null goes back to the stored one, made afresh on
    // next use.
    static void setStandard(std::unique_ptr<UserDefaults> defaults);
    // The domain every program of the user reads ("NSGlobalDomain": system-wide preferences
    // such as the scrolling direction), stored beside the application's. Tests install their own.
    static UserDefaults& global();
    static void setGlobal(std::unique_ptr<UserDefaults> defaults);

    // Another program's domain read by name (a suite, such as the system's keyboard shortcut
    // preferences), as the desktop provides it; none when it has no such domain. The simulated
    // desktop fills the ones it knows; tests replace them. Any thread.
    static std::shared_ptr<const UserDefaults> suite(std::string_view name);
    // Puts (null: takes away) the domain read under `name`.
    static void setSuite(std::string name, std::shared_ptr<const UserDefaults> defaults);
    static void removeAllSuites();

    static std::unique_ptr<UserDefaults> inMemory(std::string domain);
    // An in-memory domain holding what a domain file of these bytes holds: the file reader on
    // its own, nothing when the bytes are not one JSON object.
    static std::unique_ptr<UserDefaults> inMemory(std::string domain, std::string_view fileBytes);
    // Application support / "Preferences" / "<domain>.json".
    static std::unique_ptr<UserDefaults> persistent(std::string domain);
    // The folder of the domains' files: application support / "Preferences".
    static std::filesystem::path folder();
    // Removes the temporary files a writer that died left in `folder()` (see
    // `Files::removeLeftoverTemporaries`), holding the writers' lock so no live writer's file
    // goes. Returns the paths removed.
    static std::vector<std::filesystem::path> removeLeftoverTemporaries(Date before);
    static std::unique_ptr<UserDefaults> persistent(std::string domain, std::filesystem::path file);

    const std::string& domain() const { return domain_; }

    std::optional<Value> object(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    // An integer, or a whole number stored as a double.
    std::optional<std::int64_t> integer(std::string_view key) const;
    // Any number.
    std::optional<double> doubleValue(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
    // The number values of a dictionary; values of other kinds are left out. None when the key
    // holds no dictionary.
    std::optional<Numbers> numbers(std::string_view key) const;
    bool contains(std::string_view key) const;
    // The value as stored, whatever its shape (nested dictionaries and arrays included).
    std::optional<Json> json(std::string_view key) const { return raw(key); }

    // A double that is not finite, alone or in a dictionary, is refused (nothing changes).
    void set(std::string_view key, Value value);
    void remove(std::string_view key);
    // As `set` for every reader at once, but written to the file `seconds` later on the main
    // queue, with whatever else was set so meanwhile: for a value changed where the main thread
    // must not wait for the disk (each open of the ring counts one). A `set` or `remove` before
    // then writes it with its own change; the instance going or `writeWaiting` writes it at once
    // (the shared ones never go, but the program's quit writes theirs; a process killed sooner
    // keeps it in memory only, so it suits counts, not settings).
    void setLater(std::string_view key, Value value, double seconds);
    // Writes what `setLater` still holds back, at once: the program's quit calls it.
    void writeWaiting();

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;
    ~UserDefaults();

private:
    UserDefaults(std::string domain, std::optional<std::filesystem::path> file);
    void load();
    // Writes one key's change (none: removed) into the file, with the changes still waiting for
    // it, over what other processes of this user wrote there meanwhile; with mutex_ held.
    void store(std::string_view key, const std::optional<Json>& value);
    // Writes the changes still waiting for the file, if any; with mutex_ held.
    void storeWaiting();
    // The value as stored; none for a refused one (a double that is not finite).
    static std::optional<Json> storable(const Value& value);
    void changed(std::string_view key);
    std::optional<Json> raw(std::string_view key) const;

    std::string domain_;
    std::optional<std::filesystem::path> file_;
    mutable std::mutex mutex_;
    Json values_ = Json::object();
    // Set when the file on disk could not be read and could not be set aside: it is then never
    // written, so nothing in it is lost.
    bool fileLocked_ = false;
    // Changes made by `setLater` not yet in the file, and whether their write is queued.
    std::map<std::string, Json, std::less<>> waiting_;
    bool writeQueued_ = false;
    // Held by the queued write, which does nothing once the instance is gone.
    std::shared_ptr<UserDefaults*> self_ = std::make_shared<UserDefaults*>(this);
};

}  // namespace platform
