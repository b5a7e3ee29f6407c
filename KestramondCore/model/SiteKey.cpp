/*
 * Reduces a web address to its bare host and pairs that host with a bundle id in one storage key
 * that can be split apart again.
 */
#include "KestramondCore/model/SiteKey.h"

#include "Platform/foundation/Text.h"

namespace kestramond {

std::optional<std::string> SiteKey::domain(std::string_view from) {
    std::string_view trimmed = platform::text::trimWhitespaceAndNewlines(from);
    if (trimmed.empty()) return std::nullopt;
    std::string text = platform::text::lowercased(trimmed);
    std::string_view s = text;
    if (!s.starts_with("http://") && !s.starts_with("https://")) return std::nullopt;
    s = s.substr(s.find('/') + 2);
    s = s.substr(0, s.find_first_of("/?#"));
    if (auto at = s.rfind('@'); at != std::string_view::npos) s = s.substr(at + 1);
    s = s.substr(0, s.find(':'));
    if (s.starts_with("www.")) s.remove_prefix(4);
    if (s.find('.') == std::string_view::npos || s.starts_with('.') || s.ends_with('.'))
        return std::nullopt;
    return std::string(s);
}

std::string SiteKey::key(std::string_view bundleId, std::string_view domain) {
    std::string k(bundleId);
    k += separator;
    k += domain;
    return k;
}

std::optional<SiteKey::Parts> SiteKey::split(std::string_view key) {
    auto at = key.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view bundleId = key.substr(0, at), domain = key.substr(at + 1);
    if (bundleId.empty() || domain.empty()) return std::nullopt;
    return Parts{std::string(bundleId), std::string(domain)};
}

bool SiteKey::folderShows(int sitePills, int appPills, int slotCount) {
    return sitePills >= 1 && appPills < slotCount;
}

}  // namespace kestramond
