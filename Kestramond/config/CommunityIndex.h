#pragma once

// The community preset index and preset downloads. The index is kept for an hour; any failure
// delivers the empty list (or no preset). Every address is built from the service's base address
// and checked: only HTTPS (plain HTTP to a loopback address, for tests) is fetched, and a file
// name from the downloaded index can never change the host or the scheme or leave the preset
// folder. Called on the main thread; completions run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/CommunityPreset.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Date.h"

namespace kestramond {

class CommunityIndex {
public:
    // One published preset, for listing and fetching only; installing uses the downloaded file.
    struct Entry {
        std::optional<std::string> menu;
        std::string bundleId;
        std::string appName;
        std::string name;
        std::string author;
        std::int64_t version = 0;
        std::int64_t pills = 0;
        std::string file;  // relative to the base address

        bool operator==(const Entry&) const = default;
        static Entry fromJSON(const platform::JsonReader& reader);
    };

    struct Cached {
        platform::Date at;
        std::vector<Entry> entries;
    };

    static constexpr double kFreshSeconds = 3600;

    // The service of this build.
    static CommunityIndex& shared();
    // `baseURL` is the preset folder's address, ending in "/" (one is added when missing).
    explicit CommunityIndex(std::string baseURL);

    const std::string& baseURL() const { return baseURL_; }
    std::string indexURL() const { return baseURL_ + "index.json"; }

    // The entries: at once (before returning) while the kept list is fresh, otherwise later.
    void fetch(std::function<void(std::vector<Entry>)> completion);
    // The preset file of an entry, or none on any failure.
    void fetchPreset(const Entry& entry,
                     std::function<void(std::optional<CommunityPreset>)> completion);

    const std::optional<Cached>& cached() const { return state_->cached; }

    // The address of a preset file under `baseURL`: each path segment of `file` percent-encoded;
    // none for an empty name, an absolute path, a "." or ".." segment, a scheme, a query, a
    // fragment, a backslash or a control character.
    static std::optional<std::string> presetURL(const std::string& baseURL, std::string_view file);
    // Whether an address may be fetched at all: https, or http to a loopback host.
    static bool isFetchable(std::string_view url);
    // The whole index, or the empty list when any entry does not read.
    static std::vector<Entry> readIndex(std::string_view body);

private:
    // Shared with the downloads in flight, which hold it weakly.
    struct State {
        std::optional<Cached> cached;
    };

    std::string baseURL_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kestramond
