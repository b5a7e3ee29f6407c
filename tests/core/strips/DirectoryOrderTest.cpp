/*
 * Builds directory entries in memory, passes them through DirectoryStrip::ordered with a sort key
 * and a filter, and compares the names that come back. One shared list serves every row of the
 * table, so its dates, sizes and kind names are chosen to collide and force the fallback and
 * tie-break rules. A second list of equal names then checks that the sort is stable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KestramondCore/strips/DirectoryStrip.h"

namespace kestramond {
namespace {

using Entry = DirectoryStrip::Entry;
using Kind = DirectoryStrip::Kind;
using SortKey = DirectoryStrip::SortKey;
using Filter = DirectoryStrip::Filter;

// The optional dates stay unset unless given, which is how a case reaches the fallback to the
// modified date.
Entry directoryOrderEntry(std::string name, Kind kind, double modified,
                          std::optional<double> added = std::nullopt,
                          std::optional<double> created = std::nullopt, std::int64_t size = 0,
                          std::string kindName = "") {
    Entry e;
    // The path must be built before the next line moves the name away.
    e.path = "/d/" + name;
    e.name = std::move(name);
    e.kind = kind;
    e.kindName = std::move(kindName);
    e.modified = platform::Date{modified};
    if (added) e.added = platform::Date{*added};
    if (created) e.created = platform::Date{*created};
    e.size = size;
    return e;
}

std::vector<std::string> directoryOrderNames(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const Entry& e : entries) names.push_back(e.name);
    return names;
}

// This test verifies the order a directory strip shows: filtered first, then sorted stably per
// key with names compared Finder-like (digit runs by value) and the name as tie-break.
TEST(DirectoryOrderTest, FilterThenStableSortPerKey) {
    // The ties are deliberate: both shots share modified 100, and paper.pdf and "shot 2.png" share
    // size 30. Changing one number here can reorder several rows below.
    const std::vector<Entry> entries{
        directoryOrderEntry("shot 10.png", Kind::image, 100, 500, 50, 10, "PNG image"),
        directoryOrderEntry("shot 2.png", Kind::image, 100, std::nullopt, std::nullopt, 30,
                            "PNG image"),
        directoryOrderEntry("Notes", Kind::folder, 300, 200, 400, 0, "Folder"),
        directoryOrderEntry("paper.pdf", Kind::pdf, 50, 100, std::nullopt, 30, "PDF document"),
        directoryOrderEntry("clip.mov", Kind::movie, 400, 50, 10, 99, "Movie"),
        directoryOrderEntry("data.bin", Kind::other, 10, 10, 5, 1, ""),
    };
    // By date added, the fallback puts "shot 2.png" at 100, level with paper.pdf, and the name
    // places paper.pdf first. By date created, paper.pdf falls back to 50 and ties with "shot
    // 10.png" in the same way. By kind, the empty kind name of data.bin sorts before "Folder".
    // Dates and sizes run from high to low, names and kinds from low to high.
    struct Case {
        const char* name;
        SortKey key;
        Filter filter;
        std::vector<std::string> expected;
    } cases[] = {
        // "shot 2" has no added date: its modified 100 ranks it among the others.
        {"date added",
         SortKey::dateAdded,
         Filter::all,
         {"shot 10.png", "Notes", "paper.pdf", "shot 2.png", "clip.mov", "data.bin"}},
        {"date modified, 2 before 10 on a tie",
         SortKey::dateModified,
         Filter::all,
         {"clip.mov", "Notes", "shot 2.png", "shot 10.png", "paper.pdf", "data.bin"}},
        {"date created falls back to modified",
         SortKey::dateCreated,
         Filter::all,
         {"Notes", "shot 2.png", "paper.pdf", "shot 10.png", "clip.mov", "data.bin"}},
        {"name",
         SortKey::name,
         Filter::all,
         {"clip.mov", "data.bin", "Notes", "paper.pdf", "shot 2.png", "shot 10.png"}},
        {"kind names, then names",
         SortKey::kind,
         Filter::all,
         {"data.bin", "Notes", "clip.mov", "paper.pdf", "shot 2.png", "shot 10.png"}},
        {"size, larger first",
         SortKey::size,
         Filter::all,
         {"clip.mov", "paper.pdf", "shot 2.png", "shot 10.png", "data.bin", "Notes"}},
        {"images only", SortKey::name, Filter::images, {"shot 2.png", "shot 10.png"}},
        {"pdfs only", SortKey::name, Filter::pdfs, {"paper.pdf"}},
        {"folders only", SortKey::size, Filter::folders, {"Notes"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(directoryOrderNames(DirectoryStrip::ordered(entries, c.key, c.filter)),
                  c.expected)
            << c.name;

    // Names that compare equal keep their given order.
    const std::vector<Entry> same{directoryOrderEntry("a", Kind::other, 1),
                                  directoryOrderEntry("a", Kind::other, 2),
                                  directoryOrderEntry("a", Kind::image, 3)};
    // The three entries differ in modified date and kind, so a hidden second key would show:
    // newest first would put 3 at the front. Checking the first and last of three also fixes the
    // middle one.
    const std::vector<Entry> byName = DirectoryStrip::ordered(same, SortKey::name, Filter::all);
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName[0].modified.secondsSince1970, 1);
    EXPECT_EQ(byName[2].modified.secondsSince1970, 3);
}

}  // namespace
}  // namespace kestramond
