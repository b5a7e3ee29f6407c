#pragma once

// Stand-in for the pill library until it is built: its drafts, newest first, and the fire counts
// by pill id, kept in memory (nothing is written to drafts.json or pill-usage.json); each
// addition and fire recorded ("PillLibrary.addDraft <title>", "PillLibrary.noteFired <label>");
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
    struct Draft {
        SliceConfig pill;
        std::string title;
    };

    static PillLibrary& shared() {
        static PillLibrary& instance = *[] {
            auto* made = new PillLibrary;
            platform::ResetHooks::add("PillLibrary", [made] {
                made->drafts_.clear();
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
