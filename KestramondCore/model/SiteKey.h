#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestramond {

// Per-site pills: pills kept for one web site inside one browser, stored under
// "bundleId@domain".
struct SiteKey {
    static constexpr char separator = '@';

    struct Parts {
        std::string bundleId;
        std::string domain;
        bool operator==(const Parts&) const = default;
    };

    // The lower-case host of an http or https address, without user part, port or a leading
    // "www."; nothing unless it holds a "." and neither starts nor ends with one.
    static std::optional<std::string> domain(std::string_view from);
    static std::string key(std::string_view bundleId, std::string_view domain);
    // Split at the first "@"; nothing when either side is empty.
    static std::optional<Parts> split(std::string_view key);
    // There are site pills and the app's pills leave a seat free.
    static bool folderShows(int sitePills, int appPills, int slotCount);
};

}  // namespace kestramond
