#pragma once

// Stand-in for the pill library until it is built: its drafts, newest first, the fire counts by
// pill id and the deleted pills, newest first, kept in memory (nothing is written to drafts.json,
// pill-usage.json or pill-history.json); each addition, fire and archive recorded
// ("PillLibrary.addDraft <title>", "PillLibrary.noteFired <label>", "PillLibrary.archiveDeleted
// <count> <source>"); whether a tray drop is in progress; the arrange context; and the display
// name of a menu's layer.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/actions/AppName.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/LayerRef.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class PillLibrary {
public:
    struct Draft {
        SliceConfig pill;
        std::string title;
    };
    struct DeletedEntry {
        SliceConfig slice;
        std::string sourceMenu;
    };
    // Which menu the library serves while arranging.
    struct ArrangeContext {
        std::string menu;
        std::string appBundleId;
        std::string appName;
    };
    static constexpr std::size_t kDeletedDepth = 50;

    static PillLibrary& shared() {
        static PillLibrary& instance = *[] {
            auto* made = new PillLibrary;
            platform::ResetHooks::add("PillLibrary", [made] {
                made->drafts_.clear();
                made->fireCounts_.clear();
                made->trayDropActive = false;
                made->deleted_.clear();
                made->context = {};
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

    ArrangeContext context;

    // Puts the pills in front of the deleted pills, keeping the newest `kDeletedDepth`.
    void archiveDeleted(const std::vector<SliceConfig>& pills, const std::string& sourceMenu) {
        StandInCalls::record("PillLibrary.archiveDeleted " + std::to_string(pills.size()) + " " +
                             sourceMenu);
        std::vector<DeletedEntry> added;
        for (const SliceConfig& pill : pills) added.push_back(DeletedEntry{pill, sourceMenu});
        deleted_.insert(deleted_.begin(), added.begin(), added.end());
        if (deleted_.size() > kDeletedDepth) deleted_.resize(kDeletedDepth);
    }
    const std::vector<DeletedEntry>& deleted() const { return deleted_; }

    // The human name of a menu's layer: "Main" (or "Main · 2" from layer 2 on) or the layer's
    // own name for the universal menu; the menu's name, then " · " and the layer's name or
    // number from layer 2 on, for the others. Empty for a key that names no menu.
    static std::string layerDisplayName(const RadialConfig& config, const LayerRef& ref) {
        const std::optional<RingKind> kind = MenuStoreKey::ringKind(ref.menu);
        if (!kind) return {};
        std::string base;
        switch (*kind) {
            case RingKind::window: base = "Window"; break;
            case RingKind::apps: base = "Apps"; break;
            case RingKind::deck: base = "Control Deck"; break;
            case RingKind::context: {
                const std::optional<std::string> bundle = MenuStoreKey::bundleId(ref.menu);
                if (!bundle) return {};
                base = AppName::display(*bundle);
                break;
            }
            default: break;
        }
        int index = 0;
        std::string title;
        if (const auto menu = config.menus.find(ref.menu); menu != config.menus.end()) {
            index = menu->second.index(ref.layerID).value_or(0);
            if (index < static_cast<int>(menu->second.layers.size()))
                title = menu->second.layers[static_cast<std::size_t>(index)].name;
        }
        const int layer = index + 1;
        if (*kind == RingKind::universal) {
            if (!title.empty()) return title;
            return layer <= 1 ? std::string("Main") : "Main · " + std::to_string(layer);
        }
        if (layer <= 1) return base;
        return base + " · " + (title.empty() ? std::to_string(layer) : title);
    }

private:
    std::vector<Draft> drafts_;
    std::vector<DeletedEntry> deleted_;
    std::map<platform::Uuid, int> fireCounts_;
};

}  // namespace kestramond
