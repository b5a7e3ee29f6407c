#pragma once

// Stand-in for the pill library until it is built: its saved pills, drafts (newest first),
// deleted pills, tray and the fire counts by pill id, kept in memory (nothing is written to the
// library's files); each addition, removal, archive and fire recorded ("PillLibrary.addDraft
// <title>", "PillLibrary.removeDraft <title>", "PillLibrary.addToTray <label>",
// "PillLibrary.archiveDeleted <count> <source>", "PillLibrary.noteFired <label>");
// whether a tray drop is in progress; which menu arrange mode serves; the recent clipboard pills,
// newest first (at most 12).

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class PillLibrary {
public:
    // A saved pill or a recorded draft.
    struct Draft {
        SliceConfig pill;
        std::string title;
        platform::Uuid id = platform::Uuid::random();
    };
    using Entry = Draft;
    struct DeletedEntry {
        platform::Uuid id = platform::Uuid::random();
        double deletedAt = 0;
        std::string sourceMenu;
        SliceConfig slice;
    };

    static PillLibrary& shared() {
        static PillLibrary& instance = *[] {
            auto* made = new PillLibrary;
            platform::ResetHooks::add("PillLibrary", [made] {
                made->drafts_.clear();
                made->entries.clear();
                made->deleted.clear();
                made->tray.clear();
                made->fireCounts_.clear();
                made->trayDropActive = false;
                made->context = {};
                made->clipRecent_.clear();
            });
            return made;
        }();
        return instance;
    }

    void addDraft(SliceConfig pill, std::string title) {
        StandInCalls::record("PillLibrary.addDraft " + title);
        drafts_.insert(drafts_.begin(), Draft{std::move(pill), std::move(title)});
    }
    const std::vector<Draft>& drafts() const { return drafts_; }
    void removeDraft(const platform::Uuid& id) {
        for (auto it = drafts_.begin(); it != drafts_.end(); ++it)
            if (it->id == id) {
                StandInCalls::record("PillLibrary.removeDraft " + it->title);
                drafts_.erase(it);
                return;
            }
    }
    std::vector<Entry> entries;
    // Newest first, at most `kDeletedDepth`.
    std::vector<DeletedEntry> deleted;
    static constexpr std::size_t kDeletedDepth = 50;
    // Puts the pills in front of the deleted pills, keeping the newest `kDeletedDepth`.
    void archiveDeleted(const std::vector<SliceConfig>& pills, const std::string& sourceMenu) {
        StandInCalls::record("PillLibrary.archiveDeleted " + std::to_string(pills.size()) + " " +
                             sourceMenu);
        std::vector<DeletedEntry> added;
        for (const SliceConfig& pill : pills)
            added.push_back(DeletedEntry{platform::Uuid::random(), 0, sourceMenu, pill});
        deleted.insert(deleted.begin(), added.begin(), added.end());
        if (deleted.size() > kDeletedDepth) deleted.resize(kDeletedDepth);
    }
    // Newest first, at most 24.
    std::vector<SliceConfig> tray;
    void addToTray(const SliceConfig& pill) {
        StandInCalls::record("PillLibrary.addToTray " + pill.label);
        tray.insert(tray.begin(), template_(pill));
        if (tray.size() > 24) tray.resize(24);
    }

    // The pill with fresh ids for itself, its children, its alternate and its follow-up pills.
    static SliceConfig template_(SliceConfig pill) {
        pill.id = platform::Uuid::random();
        for (auto* list : {&pill.children, &pill.altActionBox, &pill.thenSteps})
            if (*list)
                for (SliceConfig& inner : **list) inner = template_(std::move(inner));
        return pill;
    }
    static SliceConfig instantiate(const Entry& entry) { return template_(entry.pill); }

    // Counts one fire of the pill, by its id.
    void noteFired(const SliceConfig& pill) {
        StandInCalls::record("PillLibrary.noteFired " + pill.label);
        ++fireCounts_[pill.id];
    }
    int fireCount(const platform::Uuid& id) const {
        auto it = fireCounts_.find(id);
        return it == fireCounts_.end() ? 0 : it->second;
    }

    // A drag is over the tray; the end of every drag clears it.
    bool trayDropActive = false;

    // The menu being arranged, as the library names it.
    struct ArrangeContext {
        std::string menu;
        std::string appBundleId;
        std::string appName;
        std::optional<GrammarEngine::PickerLane> lane;
        bool operator==(const ArrangeContext&) const = default;
    };
    ArrangeContext context;

    // Puts the pill first among the recent clipboard pills, replacing one with the same script
    // and label.
    void noteClipRecent(const SliceConfig& pill) {
        std::erase_if(clipRecent_, [&](const SliceConfig& p) {
            return p.script == pill.script && p.label == pill.label;
        });
        clipRecent_.insert(clipRecent_.begin(), pill);
        if (clipRecent_.size() > kClipRecentKeep) clipRecent_.resize(kClipRecentKeep);
    }
    const std::vector<SliceConfig>& clipRecent() const { return clipRecent_; }
    static constexpr std::size_t kClipRecentKeep = 12;

private:
    std::vector<Draft> drafts_;
    std::map<platform::Uuid, int> fireCounts_;
    std::vector<SliceConfig> clipRecent_;
};

}  // namespace kestramond
