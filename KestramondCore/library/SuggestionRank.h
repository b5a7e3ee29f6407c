#pragma once

// How present a library suggestion is to the user right now, and the rules that rank and reveal
// suggestions by it. Pure.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kestramond {

// From most to least present; tiers compare in this order. The raw value is the position plus
// one.
enum class SuggestionTier { justCopied = 1, pageYouAreOn, openRightNow, usedInThisApp, copiedEarlier };

struct SuggestionTiers {
    static constexpr std::array<SuggestionTier, 5> allCases{
        SuggestionTier::justCopied, SuggestionTier::pageYouAreOn, SuggestionTier::openRightNow,
        SuggestionTier::usedInThisApp, SuggestionTier::copiedEarlier};

    static constexpr int rawValue(SuggestionTier tier) { return static_cast<int>(tier); }
    // None outside 1…5.
    static constexpr std::optional<SuggestionTier> fromRawValue(int raw) {
        if (raw < 1 || raw > 5) return std::nullopt;
        return static_cast<SuggestionTier>(raw);
    }
    // What is in front of the user at this moment.
    static constexpr bool isPresent(SuggestionTier tier) {
        return tier == SuggestionTier::justCopied || tier == SuggestionTier::pageYouAreOn;
    }
    // The phrase a row shows beside a suggestion of the tier.
    static constexpr std::optional<std::string_view> tag(SuggestionTier tier) {
        switch (tier) {
            case SuggestionTier::justCopied: return "just copied";
            case SuggestionTier::pageYouAreOn: return "the page you're on";
            default: return std::nullopt;
        }
    }
};

// Where a suggestion came from.
struct SuggestionSource {
    enum class Kind { clipboardLive, openNow, clipboardRecent, usedInApp };
    Kind kind = Kind::clipboardRecent;
    // `fresh` of a live clipboard suggestion, `isPage` of something open now.
    bool flag = false;

    static constexpr SuggestionSource clipboardLive(bool fresh) { return {Kind::clipboardLive, fresh}; }
    static constexpr SuggestionSource openNow(bool isPage) { return {Kind::openNow, isPage}; }
    static constexpr SuggestionSource clipboardRecent() { return {Kind::clipboardRecent, false}; }
    static constexpr SuggestionSource usedInApp() { return {Kind::usedInApp, false}; }

    constexpr bool operator==(const SuggestionSource& o) const {
        const bool flagged = kind == Kind::clipboardLive || kind == Kind::openNow;
        return kind == o.kind && (!flagged || flag == o.flag);
    }
};

struct SuggestionRank {
    static constexpr SuggestionTier tier(SuggestionSource source) {
        using K = SuggestionSource::Kind;
        switch (source.kind) {
            case K::clipboardLive:
                return source.flag ? SuggestionTier::justCopied : SuggestionTier::copiedEarlier;
            case K::openNow:
                return source.flag ? SuggestionTier::pageYouAreOn : SuggestionTier::openRightNow;
            case K::clipboardRecent: return SuggestionTier::copiedEarlier;
            case K::usedInApp: return SuggestionTier::usedInThisApp;
        }
        return SuggestionTier::copiedEarlier;
    }

    // The elements by tier, most present first; within a tier the caller's order stays.
    template <class Element, class TierOf>
    static std::vector<Element> sorted(const std::vector<Element>& elements, const TierOf& tierOf) {
        std::array<std::vector<const Element*>, SuggestionTiers::allCases.size()> buckets;
        for (const Element& e : elements)
            buckets[static_cast<std::size_t>(SuggestionTiers::rawValue(tierOf(e)) - 1)].push_back(&e);
        std::vector<Element> out;
        out.reserve(elements.size());
        for (const auto& bucket : buckets)
            for (const Element* e : bucket) out.push_back(*e);
        return out;
    }
};

struct LibraryReveal {
    // How many rows a card shows: `base`, or more so that the last present row is shown.
    static std::size_t shown(std::size_t base, const std::vector<bool>& present) {
        for (std::size_t i = present.size(); i > 0; --i)
            if (present[i - 1]) return std::max(base, i);
        return base;
    }
};

}  // namespace kestramond
