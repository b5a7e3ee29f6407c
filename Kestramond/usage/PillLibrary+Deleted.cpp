// Pills deleted in arrange mode, kept so the library can offer them again.

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/library/PillShelf.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

void PillLibrary::archiveDeleted(const std::vector<SliceConfig>& pills,
                                 const std::string& sourceMenu) {
    if (pills.empty()) return;
    // The same pill deleted again replaces its older record: the same id, or the same content
    // from the same layer.
    std::vector<DeletedEntry> kept = PillShelf::keeping(
        deleted(), pills, [&](const DeletedEntry& e, const SliceConfig& p) {
            return e.slice.id == p.id ||
                   (e.sourceMenu == sourceMenu && e.slice.label == p.label &&
                    e.slice.actionType == p.actionType && e.slice.script == p.script &&
                    e.slice.stepsIdentity() == p.stepsIdentity());
        });
    const platform::Date now = platform::Clock::shared().now();
    std::vector<DeletedEntry> fresh;
    fresh.reserve(pills.size() + kept.size());
    for (const SliceConfig& pill : pills)
        fresh.push_back(DeletedEntry{platform::Uuid::random(), now, sourceMenu, pill});
    fresh.insert(fresh.end(), kept.begin(), kept.end());
    if (fresh.size() > deletedCap) fresh.resize(deletedCap);
    deleted = std::move(fresh);
    write(deleted(), deletedURL_);
    DebugLog::write([&] {
        const std::string subject =
            pills.size() == 1
                ? "'" + (pills.front().label.empty() ? std::string("pill") : pills.front().label) + "'"
                : std::to_string(pills.size()) + " pills";
        return "[LIBRARY] archived " + subject + " from " + sourceMenu + " — " +
               std::to_string(deleted().size()) + " in pill-history.json";
    });
}

void PillLibrary::clearDeleted(const std::string& sourceMenu) {
    deleted.modify([&](std::vector<DeletedEntry>& list) {
        std::erase_if(list, [&](const DeletedEntry& e) { return e.sourceMenu == sourceMenu; });
    });
    write(deleted(), deletedURL_);
}

}  // namespace kestramond
