#pragma once

// The file facts of the simulated desktop: the real file system's, with what tests set on top
// (dates, packages, types, an unreadable item or folder).

#include <map>
#include <mutex>
#include <set>

#include "Platform/foundation/FileFacts.h"

namespace platform::sim {

class SimFileFacts final : public FileFacts {
public:
    std::optional<std::vector<FileFact>> contents(const std::filesystem::path& folder) override;
    std::optional<FileFact> facts(const std::filesystem::path& path) override;

    void setAdded(const std::filesystem::path& path, std::optional<Date> added);
    void setModified(const std::filesystem::path& path, std::optional<Date> modified);
    void setCreated(const std::filesystem::path& path, std::optional<Date> created);
    void setPackage(const std::filesystem::path& path, bool package);
    void setType(const std::filesystem::path& path, std::optional<ContentType> type,
                 std::string description);
    void setVolume(const std::filesystem::path& path, std::uint64_t volume);
    // The item's facts, or the folder's listing, cannot be read.
    void setUnreadable(const std::filesystem::path& path);

    void install() { FileFacts::install(this); }
    ~SimFileFacts() override;

private:
    struct Override {
        std::optional<std::optional<Date>> added, modified, created;
        std::optional<bool> package;
        std::optional<std::optional<ContentType>> type;
        std::optional<std::string> description;
        std::optional<std::uint64_t> volume;
    };
    std::optional<FileFact> apply(FileFact fact) const;

    RealFileFacts real_;
    mutable std::mutex mutex_;
    std::map<std::filesystem::path, Override> overrides_;
    std::set<std::filesystem::path> unreadable_;
};

}  // namespace platform::sim
