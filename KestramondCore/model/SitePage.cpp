/*
 * Chooses a short display name for a web page and normalises links for comparison. Naming first
 * demands a domain, then tries the page title, the window title stripped of the app's name, and
 * finally the domain itself. Both titles pass through the same filter, which turns blank,
 * placeholder and link-like text into none so that the next source gets its turn. The chosen
 * source travels with the name and converts to and from text through one table.
 */
#include "KestramondCore/model/SitePage.h"

#include <array>
#include <utility>

#include "KestramondCore/model/SiteKey.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

namespace text = platform::text;

constexpr std::array<std::pair<SitePage::NameSource, std::string_view>, 3> kSitePageSources = {{
    {SitePage::NameSource::page, "page"},
    {SitePage::NameSource::window, "window"},
    {SitePage::NameSource::domain, "domain"},
}};

constexpr std::size_t kSitePageNameLimit = 20;

}  // namespace

std::string_view SitePage::toString(NameSource source) {
    for (const auto& [value, raw] : kSitePageSources)
        if (value == source) return raw;
    return {};
}

std::optional<SitePage::NameSource> SitePage::fromString(std::string_view raw) {
    for (const auto& [value, name] : kSitePageSources)
        if (name == raw) return value;
    return std::nullopt;
}

std::optional<SitePage::Label> SitePage::label(const std::optional<std::string>& title,
                                               const std::optional<std::string>& windowTitle,
                                               const std::optional<std::string>& appName,
                                               std::string_view url) {
    // The domain is both the gate and the last resort, so a label that is returned has a name even
    // when both titles are rejected.
    auto domain = SiteKey::domain(url);
    if (!domain) return std::nullopt;
    Label result;
    if (auto own = name(title, url)) {
        result = {std::move(*own), NameSource::page};
    } else if (auto window = name(withoutAppName(windowTitle, appName), url)) {
        result = {std::move(*window), NameSource::window};
    } else {
        result = {std::move(*domain), NameSource::domain};
    }
    // The limit includes the ellipsis: a name of 21 characters keeps its first 19 and gains "…",
    // which makes 20.
    if (text::characterCount(result.name) > kSitePageNameLimit)
        result.name = text::prefixCharacters(result.name, kSitePageNameLimit - 1) + "…";
    return result;
}

std::optional<std::string> SitePage::name(const std::optional<std::string>& title,
                                          std::string_view) {
    const std::string collapsed = text::collapsePatternWhitespace(title.value_or(""));
    const std::string trimmed(text::trimWhitespaceAndNewlines(collapsed));
    if (trimmed.empty()) return std::nullopt;
    const std::string lower = text::lowercased(trimmed);
    if (lower == "untitled") return std::nullopt;
    if (lower.starts_with("http://") || lower.starts_with("https://") ||
        lower.starts_with("notion://"))
        return std::nullopt;
    return trimmed;
}

std::optional<std::string> SitePage::withoutAppName(const std::optional<std::string>& windowTitle,
                                                    const std::optional<std::string>& appName) {
    if (!windowTitle) return std::nullopt;
    const std::string title(text::trimWhitespaceAndNewlines(*windowTitle));
    if (!appName || appName->empty()) return title;
    const std::string lowerTitle = text::lowercased(title);
    const std::string lowerApp = text::lowercased(*appName);
    // A title that is only the app's name says nothing about the page; none here makes the label
    // fall back to the domain.
    if (lowerTitle == lowerApp) return std::nullopt;
    const std::size_t titleLength = text::characterCount(title);
    // Endings are matched without regard to case, but the cut is made in the original title, so
    // the kept part retains its capitals. With the app "Mail", "Inbox - Mail" has 12 characters
    // and the ending 7, which leaves "Inbox".
    for (const char* dash : {" — ", " – ", " - ", " | "}) {
        const std::string ending = dash + *appName;
        const std::size_t endingLength = text::characterCount(ending);
        // A title no longer than the ending has no page name in front of it, and skipping it keeps
        // the unsigned subtraction below from wrapping.
        if (endingLength >= titleLength) continue;
        if (!lowerTitle.ends_with(text::lowercased(ending))) continue;
        return text::prefixCharacters(title, titleLength - endingLength);
    }
    return title;
}

std::string SitePage::canonical(std::string_view link) {
    const std::string_view trimmed = text::trimWhitespaceAndNewlines(link);
    const auto separator = trimmed.find("://");
    if (separator == std::string_view::npos) return std::string(trimmed);
    const std::string_view scheme = trimmed.substr(0, separator);
    std::string_view after = trimmed.substr(separator + 3);
    const auto hostEnd = after.find_first_of("/?#");
    const std::string_view host = after.substr(0, hostEnd);
    std::string_view rest =
        hostEnd == std::string_view::npos ? std::string_view{} : after.substr(hostEnd);
    if (rest == "/") rest = {};
    return text::lowercased(scheme) + "://" + text::lowercased(host) + std::string(rest);
}

bool SitePage::sameLink(std::string_view a, std::string_view b) {
    const std::string first = canonical(a);
    // Blank links match nothing, not even each other.
    return !first.empty() && first == canonical(b);
}

std::optional<std::string> SitePage::capturable(std::string_view link) {
    return SiteKey::domain(link);
}

}  // namespace kestramond
