#pragma once

// Short pill names for web pages, and one canonical spelling of a link so that two spellings of
// one link compare equal. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace kestramond {

struct SitePage {
    // Where a name came from.
    enum class NameSource { page, window, domain };
    static std::string_view toString(NameSource source);
    // None for a text other than "page", "window" and "domain".
    static std::optional<NameSource> fromString(std::string_view raw);

    struct Label {
        std::string name;
        NameSource from = NameSource::page;
        bool operator==(const Label&) const = default;
    };

    // The page's own title, else the window title without the app's name, else the domain; at
    // most 20 characters. None when the link has no domain.
    static std::optional<Label> label(const std::optional<std::string>& title,
                                      const std::optional<std::string>& windowTitle,
                                      const std::optional<std::string>& appName,
                                      std::string_view url);
    // Scheme and host lower-cased; a lone "/" after the host dropped; the rest as it is.
    static std::string canonical(std::string_view link);
    static bool sameLink(std::string_view a, std::string_view b);
    // The link's domain, when pages of it can be kept.
    static std::optional<std::string> capturable(std::string_view link);

private:
    // The text on one line with single blanks; none when empty, "Untitled" or only a link.
    static std::optional<std::string> name(const std::optional<std::string>& text,
                                           std::string_view url);
    static std::optional<std::string> withoutAppName(const std::optional<std::string>& windowTitle,
                                                     const std::optional<std::string>& appName);
};

}  // namespace kestramond
