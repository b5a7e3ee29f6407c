#pragma once

// A read-only view of the system's symbol set: every symbol name in the system's order, the
// system's categories with display names, and extra search terms per symbol, read once from the
// glyph bundle's property lists. Without a readable bundle every list is empty (the symbol
// picker then shows its own curated list). Main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

struct SymbolCatalog {
    struct Category {
        std::string key;
        std::string label;
        std::string icon;
        // In the order of `all`; never empty.
        std::vector<std::string> symbols;
        bool operator==(const Category&) const = default;
    };

    static constexpr const char* kDefaultCategoryIcon = "square.grid.2x2";

    static const std::vector<std::string>& all();
    static const std::vector<Category>& categories();
    // Names that contain the query (lower-cased, then trimmed of spaces and tabs), then those
    // that match only through a search term; a blank query gives `all`.
    static std::vector<std::string> search(std::string_view query);

private:
    static const std::map<std::string, std::vector<std::string>>& searchTerms();
};

// The symbols the user picked last, most recent first, at most 24, kept in
// "symbol-recents.json" in the configuration folder. Main thread only.
struct SymbolRecents {
    static constexpr std::size_t kLimit = 24;
    static constexpr const char* kFileName = "symbol-recents.json";

    // Read from the file on first use.
    static const std::vector<std::string>& names();
    // A pick from the picker's grid: moves the name to the front and rewrites the file; an empty
    // name changes nothing.
    static void record(const std::string& name);
    // The file's names: one JSON array of texts; anything else reads as none.
    static std::vector<std::string> decode(std::string_view bytes);
    // The names as the file holds them: a compact JSON array.
    static std::string encode(const std::vector<std::string>& names);
};

}  // namespace kestramond
