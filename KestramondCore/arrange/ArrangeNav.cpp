/*
 * Builds the navigator's list of destinations, maps the ring on screen to one of them, and hashes
 * a destination for unordered containers. The result of `current` has the form `rows` takes as its
 * last argument, and `rows` uses it to keep the arranged menu listed even when the caller's apps
 * or deck flag leave it out. No state is shared: each call works from its arguments alone.
 */
#include "KestramondCore/arrange/ArrangeNav.h"

#include <algorithm>
#include <unordered_set>

#include "Platform/foundation/Text.h"

namespace kestramond {

std::vector<ArrangeNav::Dest> ArrangeNav::rows(const std::vector<App>& contextApps, bool hasDeck,
                                               const std::optional<Dest>& current) {
    std::vector<App> apps;
    std::unordered_set<std::string> seen;
    for (const App& app : contextApps)
        if (seen.insert(app.bundleId).second) apps.push_back(app);
    // The arranged app can be absent from the context apps; its bundle id then serves as its name,
    // for sorting too. The insert comes last in the condition, so it runs once the id is known to
    // exist.
    if (current && current->kind == Dest::Kind::context && current->bundleId &&
        seen.insert(*current->bundleId).second)
        apps.push_back({*current->bundleId, *current->bundleId});

    // Case-insensitive without a locale: the names compare lower-cased.
    std::vector<std::pair<std::string, const App*>> keyed;
    // These pointers lead into `apps`, so `apps` must not grow or be reordered from here on; the
    // sort moves the pairs instead.
    for (const App& app : apps) keyed.emplace_back(platform::text::lowercased(app.name), &app);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second->bundleId < b.second->bundleId;
    });

    std::vector<Dest> out{Dest::universal()};
    for (const auto& entry : keyed) out.push_back(Dest::context(entry.second->bundleId));
    out.push_back(Dest::window());
    out.push_back(Dest::apps());
    if (hasDeck || (current && current->kind == Dest::Kind::deck)) out.push_back(Dest::deck());
    out.push_back(Dest::compass());
    return out;
}

std::optional<ArrangeNav::Dest> ArrangeNav::current(RingKind kind,
                                                    const std::optional<std::string>& appBundleId,
                                                    bool compass) {
    // The compass flag outranks `kind`, whichever ring that names.
    if (compass) return Dest::compass();
    switch (kind) {
        case RingKind::universal:
            return Dest::universal();
        case RingKind::window:
            return Dest::window();
        case RingKind::apps:
            return Dest::apps();
        case RingKind::deck:
            return Dest::deck();
        case RingKind::context:
            if (appBundleId && !appBundleId->empty()) return Dest::context(*appBundleId);
            return std::nullopt;
        case RingKind::compass:
            return Dest::compass();
    }
    return std::nullopt;
}

}  // namespace kestramond

std::size_t std::hash<kestramond::ArrangeNav::Dest>::operator()(
    const kestramond::ArrangeNav::Dest& dest) const noexcept {
    using Kind = kestramond::ArrangeNav::Dest::Kind;
    std::size_t index = 5;
    switch (dest.kind) {
        case Kind::universal: index = 0; break;
        case Kind::window: index = 1; break;
        case Kind::apps: index = 2; break;
        case Kind::deck: index = 3; break;
        case Kind::compass: index = 4; break;
        case Kind::context: index = 5; break;
    }
    std::size_t h = std::hash<std::size_t>{}(index);
    // Equal destinations still hash alike, since equality covers both kind and id.
    if (dest.kind == Kind::context)
        h ^= std::hash<std::string>{}(dest.bundleId.value_or("")) + 0x9e3779b97f4a7c15ULL +
             (h << 6) + (h >> 2);
    return h;
}
