/*
 * Reads facts from the real file system and lays the test's overrides over them by path. Both
 * facts and contents pass what they read through apply, which replaces the overridden fields or
 * drops an unreadable item. Overrides cannot invent a file: where the real read fails, the result
 * is empty too.
 */
#include "Platform/sim/SimFileFacts.h"

namespace platform::sim {

SimFileFacts::~SimFileFacts() {
    if (&FileFacts::shared() == this) FileFacts::install(nullptr);
}

std::optional<FileFact> SimFileFacts::apply(FileFact fact) const {
    std::lock_guard lock(mutex_);
    if (unreadable_.contains(fact.path)) return std::nullopt;
    // Paths are matched as written, so an override set for a/./b does not affect a/b.
    auto at = overrides_.find(fact.path);
    if (at == overrides_.end()) return fact;
    const Override& o = at->second;
    // The date and type overrides are optionals within optionals: the outer one says whether there
    // is an override, the inner one may itself be empty. Thus setAdded with no date removes the
    // real date, while an untouched field keeps it.
    if (o.added) fact.added = *o.added;
    if (o.modified) fact.modified = *o.modified;
    if (o.created) fact.created = *o.created;
    if (o.package) fact.package = *o.package;
    if (o.type) fact.contentType = *o.type;
    if (o.description) fact.typeDescription = *o.description;
    if (o.volume) fact.volume = *o.volume;
    return fact;
}

std::optional<FileFact> SimFileFacts::facts(const std::filesystem::path& path) {
    std::optional<FileFact> fact = real_.facts(path);
    if (!fact) return std::nullopt;
    return apply(std::move(*fact));
}

std::optional<std::vector<FileFact>> SimFileFacts::contents(const std::filesystem::path& folder) {
    {
        // The lock ends with this block because apply takes the same mutex for each item below.
        std::lock_guard lock(mutex_);
        if (unreadable_.contains(folder)) return std::nullopt;
    }
    std::optional<std::vector<FileFact>> listed = real_.contents(folder);
    if (!listed) return std::nullopt;
    std::vector<FileFact> items;
    for (FileFact& fact : *listed)
        if (std::optional<FileFact> kept = apply(std::move(fact))) items.push_back(std::move(*kept));
    return items;
}

void SimFileFacts::setAdded(const std::filesystem::path& path, std::optional<Date> added) {
    std::lock_guard lock(mutex_);
    overrides_[path].added = added;
}

void SimFileFacts::setModified(const std::filesystem::path& path, std::optional<Date> modified) {
    std::lock_guard lock(mutex_);
    overrides_[path].modified = modified;
}

void SimFileFacts::setCreated(const std::filesystem::path& path, std::optional<Date> created) {
    std::lock_guard lock(mutex_);
    overrides_[path].created = created;
}

void SimFileFacts::setPackage(const std::filesystem::path& path, bool package) {
    std::lock_guard lock(mutex_);
    overrides_[path].package = package;
}

void SimFileFacts::setType(const std::filesystem::path& path, std::optional<ContentType> type,
                           std::string description) {
    std::lock_guard lock(mutex_);
    overrides_[path].type = std::move(type);
    // The description is overridden along with the type, even when it is empty.
    overrides_[path].description = std::move(description);
}

void SimFileFacts::setVolume(const std::filesystem::path& path, std::uint64_t volume) {
    std::lock_guard lock(mutex_);
    overrides_[path].volume = volume;
}

void SimFileFacts::setUnreadable(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    unreadable_.insert(path);
}

}  // namespace platform::sim
