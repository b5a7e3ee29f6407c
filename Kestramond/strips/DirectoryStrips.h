#pragma once

// The directory strips' state and content: which pill names a folder, the folders' latest
// listings, faces and watchers (one listing per folder in flight, plus one more when it changed
// meanwhile), the per-folder sort and filter under "directoryStripPrefs", restoring a saved
// strip, opening a file, and files and pictures dropped on a strip (moved on the same volume
// unless Option is held, else copied; never over an existing file). Main thread, but for the
// file work of drops, which runs on "Kestramond.DirectoryDrop".

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/strips/DirectoryStrip.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {

class DirectoryWatcher;

struct DirectoryStrips {
    using Entries = std::vector<DirectoryStrip::Entry>;
    static constexpr const char* kPrefsKey = "directoryStripPrefs";
    static constexpr const char* kDropQueueLabel = "Kestramond.DirectoryDrop";

    struct Prefs {
        DirectoryStrip::SortKey sort = DirectoryStrip::standardSort;
        DirectoryStrip::Filter filter = DirectoryStrip::Filter::all;
        bool operator==(const Prefs&) const = default;
    };

    // The folder a pill opens (absolute, "~" expanded), when it is a directory and no package.
    static std::optional<std::string> folderPath(const SliceConfig& pill);
    // A head start for a tear-off: lists the folder unless it is cached or being listed.
    static void prewarm(const std::string& path);
    // The strip's face for the torn pill and its entries in display order (listed on the main
    // thread when nothing is cached).
    static std::pair<SliceConfig, Entries> folder(const SliceConfig& tornFrom,
                                                  const std::string& path);
    static SliceConfig build(const std::string& path, const SliceConfig& face,
                             const Entries& entries);
    static void opened(const std::string& path);
    static void refresh(const std::string& path);
    static void apply(const std::string& path);
    static Prefs prefs(const std::string& path);
    static void setPrefs(const Prefs& prefs, const std::string& path);
    static SliceConfig restoredFace(const std::string& path);
    // `show` runs later on the main thread, or never when the folder cannot be listed.
    static void restore(const std::string& path,
                        std::function<void(const SliceConfig&, const Entries&)> show);
    static void closed(const std::string& path);
    static void open(const DirectoryStrip::Entry& entry);

    // Files and pictures dropped on the strip of `folder`; whether any was taken.
    static bool drop(const std::vector<platform::ui::DropItem>& items, const std::string& folder);
    // Where `name` can go in `folder` without replacing anything: the name, else "stem 2.ext",
    // "stem 3.ext"...
    static std::filesystem::path freeURL(const std::string& name,
                                         const std::filesystem::path& folder);
    static bool sameVolume(const std::filesystem::path& a, const std::filesystem::path& b);

    // The file now being dragged out of a directory strip.
    static std::optional<std::string>& outbound();

    // What tests read.
    struct State {
        std::map<std::string, std::unique_ptr<DirectoryWatcher>> watchers;
        std::map<std::string, Entries> raw;
        std::map<std::string, SliceConfig> faces;
        std::set<std::string> reading;
        std::set<std::string> again;
        State();
        ~State();
    };
    static State& state();

private:
    static void place(const std::filesystem::path& file, const std::filesystem::path& folder,
                      bool move);
};

}  // namespace kestramond
