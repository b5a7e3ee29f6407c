#pragma once

// The pure model of a strip that shows one folder's files: the entry that describes a file, the
// stable ids of the strip and its items, the sort keys, kinds and filters with their stored names
// and titles, the order the strip shows, which entries are scrolled into view and prepared,
// scroll snapping, the edge fades and the drop rules. Nothing here holds state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Date.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct DirectoryStrip {
    enum class Kind { folder, image, movie, pdf, other };
    enum class SortKey { dateAdded, dateModified, dateCreated, name, kind, size };
    enum class Filter { all, images, movies, pdfs, folders };

    static constexpr Kind allKinds[] = {Kind::folder, Kind::image, Kind::movie, Kind::pdf,
                                        Kind::other};
    static constexpr SortKey allSortKeys[] = {SortKey::dateAdded, SortKey::dateModified,
                                              SortKey::dateCreated, SortKey::name,
                                              SortKey::kind,      SortKey::size};
    static constexpr Filter allFilters[] = {Filter::all, Filter::images, Filter::movies,
                                            Filter::pdfs, Filter::folders};
    static constexpr SortKey standardSort = SortKey::dateAdded;

    // Raw names are what the per-folder preferences store; titles are only shown.
    static std::string_view toString(Kind kind);
    static std::string_view toString(SortKey key);
    static std::string_view toString(Filter filter);
    static std::optional<Kind> kindFromString(std::string_view raw);
    static std::optional<SortKey> sortKeyFromString(std::string_view raw);
    static std::optional<Filter> filterFromString(std::string_view raw);
    static std::string_view title(SortKey key);
    static std::string_view title(Filter filter);

    // Only images and movies get a thumbnail that fills the pill.
    static bool fillsPill(Kind kind) { return kind == Kind::image || kind == Kind::movie; }
    static bool admits(Filter filter, Kind kind);

    struct Entry {
        std::string path;
        std::string name;
        Kind kind = Kind::other;
        std::string kindName;
        std::optional<platform::Date> added;
        platform::Date modified;
        std::optional<platform::Date> created;
        std::int64_t size = 0;
        bool operator==(const Entry&) const = default;
    };

    static constexpr int slots = 7;
    static constexpr int preload = 7;
    static constexpr int thumbnailCap = 200;
    // A thumbnail is asked for at this many pill sides, then cut and scaled to the pill.
    static constexpr int fillReach = 4;

    struct Range {
        int lower = 0;
        int upper = 0;  // past the last
        bool empty() const { return upper <= lower; }
        bool contains(int i) const { return i >= lower && i < upper; }
        bool operator==(const Range&) const = default;
    };

    struct Fades {
        bool start = false;
        bool end = false;
        bool operator==(const Fades&) const = default;
    };

    static platform::Uuid stripID(std::string_view path);
    static platform::Uuid itemID(std::string_view path);

    // The entries the filter admits, stably sorted by the key; names compare the way the Finder
    // lists them (digit runs by value).
    static std::vector<Entry> ordered(const std::vector<Entry>& entries, SortKey by,
                                      Filter filter);

    static Range ready(int firstVisible, int count, int visible, int preload);
    static int firstVisible(double offset, double pitch);
    static double snapped(double offset, double pitch, int count, int visible);
    static Fades fades(int firstVisible, int count, int visible);
    // The centred square of an image of that many pixels.
    static platform::Rect fillCrop(int width, int height);

    static bool dropMoves(bool optionHeld, bool sameVolume) { return sameVolume && !optionHeld; }
    // Files dropped back on the folder they came from do nothing; `home` expands a leading "~".
    static bool dropIsCancel(const std::optional<std::string>& sourceFolder,
                             const std::string& into, const std::string& home);
};

}  // namespace kestramond
