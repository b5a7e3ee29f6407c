#pragma once

// The pill library: the one store of what the program remembers about pills outside the menus.
// The pills the user saved, the pills edited in the pill editor (newest first, at most 200), the
// action recorder's drafts, the pills deleted in arrange mode (at most 50), the tray (at most
// 24), how often each pill fired, the pills of the shared folder, the last clipboard pills and
// the suggestions for the app in front. The four record files are rewritten whole, pretty and
// atomically, before the operation that changed them returns; the tray and the fire counts are
// written compact, in place, in order, on one background queue. Main thread, but for those
// writes and the suggestions' background work, which touch no field.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/PillLayouts.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Date.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

struct RadialConfig;

class PillLibrary : public platform::ui::ObservableObject,
                    public std::enable_shared_from_this<PillLibrary> {
public:
    // A remembered pill: saved, edited or drafted. `id` is the entry's own, not the pill's.
    struct Entry {
        platform::Uuid id;
        platform::Date savedAt;
        SliceConfig slice;
        std::string title;
        bool operator==(const Entry&) const = default;
        // Every key required; the date in whole seconds.
        static Entry fromJSON(const platform::JsonReader& reader);
        platform::Json toJSON() const;
    };
    // A pill deleted in arrange mode, with the display name of the layer it came from.
    struct DeletedEntry {
        platform::Uuid id;
        platform::Date deletedAt;
        std::string sourceMenu;
        SliceConfig slice;
        bool operator==(const DeletedEntry&) const = default;
        static DeletedEntry fromJSON(const platform::JsonReader& reader);
        platform::Json toJSON() const;
    };
    // What arrange mode is editing, for the library views.
    struct ArrangeContext {
        std::string menu;  // the arranged layer's display name; "Main" with no layer edited
        std::string appBundleId;
        std::string appName;
        std::optional<GrammarEngine::PickerLane> lane;
        bool operator==(const ArrangeContext&) const = default;
    };
    // A pill of the shared folder, named after its preset or its file.
    struct SharedPill {
        std::string name;
        SliceConfig slice;
        bool operator==(const SharedPill&) const = default;
    };
    struct SharedPillsCache {
        std::optional<platform::Date> stamp;
        std::vector<SharedPill> pills;
    };
    // The substantive pills of one menu layer, each followed by its substantive alternative.
    struct InUseGroup {
        std::string title;
        std::vector<SliceConfig> slices;
        bool operator==(const InUseGroup&) const = default;
    };
    // A pill the user already has, and where: "On " and a layer, "Saved" or "History".
    struct KnownPill {
        SliceConfig slice;
        std::string home;
        bool operator==(const KnownPill&) const = default;
    };

    static constexpr const char* kLibraryFile = "library.json";
    static constexpr const char* kHistoryFile = "history.json";
    static constexpr const char* kDraftsFile = "drafts.json";
    static constexpr const char* kDeletedFile = "pill-history.json";
    static constexpr const char* kTrayFile = "pill-tray.json";
    static constexpr const char* kUsageFile = "pill-usage.json";
    static constexpr const char* kSharedFolder = "shared";
    static constexpr const char* kFilesQueueLabel = "Kestramond.PillLibrary.files";
    static constexpr std::size_t historyCap = 200;
    static constexpr std::size_t deletedCap = 50;
    static constexpr std::size_t trayCap = 24;
    static constexpr std::size_t clipRecentsKept = 5;
    static constexpr std::size_t forAppCap = 24;
    static constexpr std::size_t usedInAppCap = 6;
    static constexpr std::size_t openDialsCap = 3;
    // Asks the Finder for the POSIX path of its first selected item, else of the folder its front
    // window shows, else for nothing.
    static const std::string& finderSelectionScript();

    // Made on first use, reading the files; kept for the life of the process.
    static PillLibrary& shared();
    ~PillLibrary() override;

    // Goes up by one at every change of a published field.
    PublishCount& publishCount();

    // ---- Published state ----
    platform::ui::Published<std::vector<Entry>> entries{this};
    platform::ui::Published<std::vector<Entry>> history{this};
    platform::ui::Published<std::vector<Entry>> drafts{this};
    platform::ui::Published<std::vector<SliceConfig>> tray{this};
    // A drag in arrange mode is over the tray; the arrange controller sets and clears it.
    platform::ui::Published<bool> trayDropActive{this, false};
    platform::ui::Published<std::vector<SliceConfig>> clipRecents{this};
    // Written by arrange mode when the arranged layer changes, only when it differs.
    platform::ui::Published<ArrangeContext> context{this};
    // Pill id (upper-case text) to fires.
    platform::ui::Published<std::map<std::string, int>> fireCounts{this};
    platform::ui::Published<std::vector<SliceConfig>> forAppPills{this};
    platform::ui::Published<std::string> forAppName{this};
    platform::ui::Published<std::vector<SliceConfig>> usedInAppPills{this};
    // Chord text to its last use, for the used-in-app pills that have one.
    platform::ui::Published<std::map<std::string, platform::Date>> usedInAppWhen{this};
    // Clipboard pill script to when it was last noted; never trimmed.
    platform::ui::Published<std::map<std::string, platform::Date>> clipRecentWhen{this};
    platform::ui::Published<std::vector<SliceConfig>> openSuggestions{this};
    platform::ui::Published<std::vector<DeletedEntry>> deleted{this};

    // ---- Saved pills, history and drafts ----
    // A new entry at the front; repeats are kept. Writes the list's file.
    void add(const SliceConfig& pill, const std::optional<std::string>& title = std::nullopt);
    void addDraft(const SliceConfig& pill, const std::string& title);
    // A new history entry, unless the pill equals the newest one (its id included).
    void record(const SliceConfig& pill, const std::optional<std::string>& title = std::nullopt);
    // Remove the entries with that entry id; the file is rewritten either way.
    void remove(const platform::Uuid& entryId);
    void removeHistory(const platform::Uuid& entryId);
    void removeDraft(const platform::Uuid& entryId);

    // A copy with fresh ids at every level (children, the alternative, following steps).
    static SliceConfig template_(const SliceConfig& pill) { return reidentified(pill); }
    static SliceConfig instantiate(const Entry& entry) { return reidentified(entry.slice); }

    // ---- The tray ----
    // A fresh-id copy at the front.
    void addToTray(const SliceConfig& pill);
    void clearTray();
    void removeFromTray(const platform::Uuid& pillId);

    // ---- Fire counts (read from pill-usage.json on first need) ----
    void noteFired(const SliceConfig& pill);
    int fireCount(const platform::Uuid& pillId);

    // ---- Clipboard pills ----
    // First among the recent clipboard pills, replacing one with the same script and label.
    void noteClipRecent(const SliceConfig& pill);

    // ---- Deleted pills ----
    // Newest first; a pill deleted again (same id, or the same content from the same layer)
    // moves its record to the front.
    void archiveDeleted(const std::vector<SliceConfig>& pills, const std::string& sourceMenu);
    void clearDeleted(const std::string& sourceMenu);

    // ---- The shared folder ----
    // Created, with its parents, on every read.
    std::filesystem::path sharedDir() const;
    std::optional<platform::Date> sharedStamp() const;
    // Read again only when the folder's modification date changed.
    std::vector<SharedPill> sharedPills();

    // ---- Pills already in use ----
    static std::vector<InUseGroup> inUseGroups();
    std::vector<KnownPill> knownPills() const;
    // The same list, made again only after the configuration or a list here changed: a search
    // typed key by key reads it once instead of copying every pill at each key.
    std::shared_ptr<const std::vector<KnownPill>> knownPillsKept();

    // ---- Suggestions (work off the main thread, lists replaced on it) ----
    void refreshForApp(const std::string& bundleId);
    void refreshUsedInApp(const std::string& bundleId);
    void refreshOpenSuggestions(const std::string& frontBundleId);
    // The app whose menu shortcuts `forAppPills` holds; empty before the first scan.
    const std::string& forAppScannedBid() const { return forAppScannedBid_; }

    // Assigns `fresh` to the list, each pill replaced by the first current one that matches it
    // in content (its id kept), and only when that changes the list.
    void setIfChanged(platform::ui::Published<std::vector<SliceConfig>>& field,
                      const std::vector<SliceConfig>& fresh);
    // Equal action type, label, icon, hotkey, bundle id, script, hideLabel and steps.
    static bool sameContent(const SliceConfig& a, const SliceConfig& b);

    // The title of a new entry: the title given, else the pill's name, else its label, else
    // "Untitled pill".
    static std::string titleFor(const SliceConfig& pill, const std::optional<std::string>& title);

private:
    PillLibrary();
    static SliceConfig reidentified(const SliceConfig& pill);

    // Reading and writing the files.
    void load();
    void seedHistoryFromConfig();
    template <class Record>
    void write(const std::vector<Record>& list, const std::filesystem::path& to);
    // False when a file that did not decode could not be kept aside: it must not be replaced.
    bool keepAsideIfUnreadable(const std::filesystem::path& file);
    void saveTray();
    void loadFireCountsOnce();
    void publishOpenSuggestions();

    std::unique_ptr<PublishCount> publishCount_;
    struct KnownPillsKept {
        std::int64_t configGeneration = 0;
        int published = 0;
        std::shared_ptr<const std::vector<KnownPill>> pills;
    };
    std::optional<KnownPillsKept> knownPillsKept_;
    bool fireCountsLoaded_ = false;
    std::optional<SharedPillsCache> sharedPillsCache_;
    std::string forAppScannedBid_;
    int audioGeneration_ = 0;
    std::vector<SliceConfig> openApp_, openLink_, openDials_, openFile_;
    std::filesystem::path url_, historyURL_, draftsURL_, deletedURL_;
    // Files that were there at start but did not read or decode.
    std::set<std::filesystem::path> unreadable_;
};

}  // namespace kestramond
