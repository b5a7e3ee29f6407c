#pragma once

// What a copied text offers as a ready pill: one web or Notion link, or files named by their
// paths. Pure text rules; the caller reads the pasteboard and decides whether a copy is new.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

struct ClipSuggest {
    struct Suggestion {
        bool isNotion = false;
        std::string url;    // the link as copied ("notion://" opened as "https://")
        std::string label;  // at most 20 characters
        bool operator==(const Suggestion&) const = default;
    };
    struct FileSuggestion {
        std::string path;   // absolute, or "~/" left unexpanded
        std::string label;  // the name without its extension
        bool operator==(const FileSuggestion&) const = default;
    };

    // The web domains Notion serves its pages under; their subdomains count too.
    static constexpr std::array<std::string_view, 2> kNotionDomains{"notion.so", "notion.site"};

    // The one link of the text, labelled by the Notion page or the host; none when the text
    // holds no link or more than one, or the link is not http or https.
    static std::optional<Suggestion> parse(const std::optional<std::string>& text);
    // One file per line that names an absolute or home-relative path (or a file URL), in line
    // order, repeats kept.
    static std::vector<FileSuggestion> parseFiles(const std::optional<std::string>& text);
    // The page's words from the link's last path component, its trailing page id dropped;
    // "Notion" when nothing is left.
    static std::string notionLabel(std::string_view url);

    // A label longer than 20 characters keeps 19 and gets "…".
    static std::string cutLabel(std::string_view label);
};

}  // namespace kestramond
