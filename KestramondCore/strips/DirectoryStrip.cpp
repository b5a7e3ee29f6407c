/*
 * Holds the rules of a folder strip as functions that keep no state. Three tables tie each kind,
 * sort key and filter to its stored name, and the conversions in both directions read the same
 * rows. ordered filters the entries through admits and then sorts them. firstVisible turns a
 * scroll offset into an index, the form in which ready and fades take their position. dropIsCancel
 * compares two folders by their normalised path text.
 */
#include "KestramondCore/strips/DirectoryStrip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "KestramondCore/model/LayerIDs.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

using Kind = DirectoryStrip::Kind;
using SortKey = DirectoryStrip::SortKey;
using Filter = DirectoryStrip::Filter;

struct DirectoryStripKindName {
    Kind kind;
    std::string_view raw;
};
constexpr DirectoryStripKindName kDirectoryStripKinds[] = {
    {Kind::folder, "folder"}, {Kind::image, "image"}, {Kind::movie, "movie"},
    {Kind::pdf, "pdf"},       {Kind::other, "other"},
};

struct DirectoryStripSortName {
    SortKey key;
    std::string_view raw;
    std::string_view title;
};
// The stored name, the title and the parsing of a key all come from its row here. A key added to
// the enum without a row would be stored and shown as the date added.
constexpr DirectoryStripSortName kDirectoryStripSorts[] = {
    {SortKey::dateAdded, "dateAdded", "Date Added"},
    {SortKey::dateModified, "dateModified", "Date Modified"},
    {SortKey::dateCreated, "dateCreated", "Date Created"},
    {SortKey::name, "name", "Name"},
    {SortKey::kind, "kind", "Kind"},
    {SortKey::size, "size", "Size"},
};

struct DirectoryStripFilterName {
    Filter filter;
    std::string_view raw;
    std::string_view title;
};
constexpr DirectoryStripFilterName kDirectoryStripFilters[] = {
    {Filter::all, "all", "All"},          {Filter::images, "images", "Images"},
    {Filter::movies, "movies", "Movies"}, {Filter::pdfs, "pdfs", "PDFs"},
    {Filter::folders, "folders", "Folders"},
};

// Works on the text alone and does not ask the disk, so symbolic links are not followed and letter
// case counts. Only a bare "~" or a leading "~/" is expanded: with home "/Users/me", "~/Pics"
// becomes "/Users/me/Pics", while "~other" stays as it is.
std::string directoryStripStandardized(std::string path, const std::string& home) {
    if (path == "~" || path.starts_with("~/")) path = home + path.substr(1);
    // Normalising folds "." and ".." and doubled slashes but keeps a trailing slash, so the loop
    // trims it. The size test leaves the root "/" whole.
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

}  // namespace

std::string_view DirectoryStrip::toString(Kind kind) {
    for (const auto& row : kDirectoryStripKinds)
        if (row.kind == kind) return row.raw;
    // Reached only by a value that has no row in the table.
    return "other";
}

std::string_view DirectoryStrip::toString(SortKey key) {
    for (const auto& row : kDirectoryStripSorts)
        if (row.key == key) return row.raw;
    return "dateAdded";
}

std::string_view DirectoryStrip::toString(Filter filter) {
    for (const auto& row : kDirectoryStripFilters)
        if (row.filter == filter) return row.raw;
    return "all";
}

std::optional<Kind> DirectoryStrip::kindFromString(std::string_view raw) {
    for (const auto& row : kDirectoryStripKinds)
        if (row.raw == raw) return row.kind;
    // Unlike toString, parsing has no fallback, so the caller can tell an unknown name from a real
    // one.
    return std::nullopt;
}

std::optional<SortKey> DirectoryStrip::sortKeyFromString(std::string_view raw) {
    for (const auto& row : kDirectoryStripSorts)
        if (row.raw == raw) return row.key;
    return std::nullopt;
}

std::optional<Filter> DirectoryStrip::filterFromString(std::string_view raw) {
    for (const auto& row : kDirectoryStripFilters)
        if (row.raw == raw) return row.filter;
    return std::nullopt;
}

std::string_view DirectoryStrip::title(SortKey key) {
    for (const auto& row : kDirectoryStripSorts)
        if (row.key == key) return row.title;
    return "Date Added";
}

std::string_view DirectoryStrip::title(Filter filter) {
    for (const auto& row : kDirectoryStripFilters)
        if (row.filter == filter) return row.title;
    return "All";
}

bool DirectoryStrip::admits(Filter filter, Kind kind) {
    switch (filter) {
        case Filter::all:
            return true;
        case Filter::images:
            return kind == Kind::image;
        case Filter::movies:
            return kind == Kind::movie;
        case Filter::pdfs:
            return kind == Kind::pdf;
        case Filter::folders:
            return kind == Kind::folder;
    }
    return false;
}

// The id is derived from the path text as given, without normalising it. The prefix differs from
// the one in itemID, so a folder's own strip and the same folder shown as an item start from
// different text.
platform::Uuid DirectoryStrip::stripID(std::string_view path) {
    return LayerIDs::deterministic("dirStrip:" + std::string(path), 0);
}

platform::Uuid DirectoryStrip::itemID(std::string_view path) {
    return LayerIDs::deterministic("dirItem:" + std::string(path), 0);
}

// Copies the admitted entries and sorts the copies, so the caller's list keeps its order.
std::vector<DirectoryStrip::Entry> DirectoryStrip::ordered(const std::vector<Entry>& entries,
                                                           SortKey by, Filter filter) {
    const auto compare = platform::text::localizedStandardCompare;
    std::vector<Entry> kept;
    for (const Entry& e : entries)
        if (admits(filter, e.kind)) kept.push_back(e);
    // Later dates, then larger sizes first; ties fall back to the name, ascending.
    const auto byName = [compare](const Entry& a, const Entry& b) {
        return compare(a.name, b.name) < 0;
    };
    const auto later = [&byName](double a, double b, const Entry& ea, const Entry& eb) {
        if (a != b) return a > b;
        return byName(ea, eb);
    };
    const auto before = [&](const Entry& a, const Entry& b) {
        switch (by) {
            case SortKey::dateAdded:
                // An entry without an added date takes its modified date, so it sorts among the
                // dated ones and not in a block of its own.
                return later(a.added.value_or(a.modified).secondsSince1970,
                             b.added.value_or(b.modified).secondsSince1970, a, b);
            case SortKey::dateModified:
                return later(a.modified.secondsSince1970, b.modified.secondsSince1970, a, b);
            case SortKey::dateCreated:
                return later(a.created.value_or(a.modified).secondsSince1970,
                             b.created.value_or(b.modified).secondsSince1970, a, b);
            case SortKey::name:
                return byName(a, b);
            case SortKey::kind: {
                const int c = compare(a.kindName, b.kindName);
                // Entries are grouped by the shown kind name, not by the Kind value, so two sorts
                // of image can form separate groups.
                if (c != 0) return c < 0;
                return byName(a, b);
            }
            case SortKey::size:
                if (a.size != b.size) return a.size > b.size;
                return byName(a, b);
        }
        return false;
    };
    // Entries that tie on both the key and the name keep their input order, so the same list does
    // not reshuffle between calls.
    std::stable_sort(kept.begin(), kept.end(), before);
    return kept;
}

// The visible entries plus a margin on both sides, cut to the list: first 10 of 50 with 7 visible
// and 7 preloaded gives 3 up to, but not including, 24.
DirectoryStrip::Range DirectoryStrip::ready(int firstVisible, int count, int visible,
                                            int preload) {
    // An empty list must leave here, because the clamp below needs an upper bound of at least 0.
    if (count <= 0) return {};
    const int f = std::clamp(firstVisible, 0, count - 1);
    return {std::max(f - preload, 0), std::min(f + visible + preload, count)};
}

// Counts the whole pitches scrolled past: offset 250 at pitch 100 gives 2. An offset pulled below
// zero gives 0; there is no upper limit here, since the count is not known.
int DirectoryStrip::firstVisible(double offset, double pitch) {
    if (pitch <= 0) return 0;
    return std::max(0, static_cast<int>(std::floor(offset / pitch)));
}

double DirectoryStrip::snapped(double offset, double pitch, int count, int visible) {
    if (pitch <= 0) return 0;
    // Rounds to the nearest whole entry, then stops where the last page is full. With pitch 100,
    // 10 entries and 7 visible, 260 snaps to 300, and 420 rounds to 400 but is held at 300.
    return std::min(pitch * std::max(0, count - visible),
                    std::max(0.0, pitch * std::round(offset / pitch)));
}

DirectoryStrip::Fades DirectoryStrip::fades(int firstVisible, int count, int visible) {
    // Each end fades only while entries lie hidden beyond it.
    return {firstVisible > 0, firstVisible + visible < count};
}

platform::Rect DirectoryStrip::fillCrop(int width, int height) {
    const int side = std::min(width, height);
    // The integer division keeps the crop on whole pixels: a 101 by 50 image gives a square of 50
    // at x 25.
    return {static_cast<double>((width - side) / 2), static_cast<double>((height - side) / 2),
            static_cast<double>(side), static_cast<double>(side)};
}

bool DirectoryStrip::dropIsCancel(const std::optional<std::string>& sourceFolder,
                                  const std::string& into, const std::string& home) {
    // With no known source folder the drop is not a cancel.
    if (!sourceFolder) return false;
    return directoryStripStandardized(*sourceFolder, home) ==
           directoryStripStandardized(into, home);
}

}  // namespace kestramond
