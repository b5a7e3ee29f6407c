#pragma once

// What a copied text offers as a ready pill: one web or Notion link, or files named by their
// paths. Pure text rules; the caller reads the pasteboard.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

struct ClipSuggest {
    struct Suggestion {
        bool isNotion = false;
        std::string url;
        std::string label;
        bool operator==(const Suggestion&) const = default;
    };
    struct FileSuggestion {
        std::string path;
        std::string label;
        bool operator==(const FileSuggestion&) const = default;
    };

    // The one link of the text (a "notion://" link as "https://"), labelled by the Notion page
    // or the host; none when the text holds no link or more than one.
    static std::optional<Suggestion> parse(const std::optional<std::string>& text);
    // One file per line that names an absolute or home-relative path (or a file URL).
    static std::vector<FileSuggestion> parseFiles(const std::optional<std::string>& text);

    // Labels longer than 20 characters keep 19 and get "…".
    static std::string cutLabel(std::string_view label);
};

}  // namespace kestramond
