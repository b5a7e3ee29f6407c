#pragma once

// The moments of the ring that can sound, and the rules that turn what the configuration stores
// for a cue (its voice, its level, its switch, keyed by the cue's id) into the voice it plays and
// its loudness factor. Stored voice values are a voice's raw value or a kit pick: "kit:" and the
// name of a kit sound.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KestramondCore/cues/SoundVoice.h"

namespace kestramond {

class SoundCue {
public:
    enum Case : std::uint8_t {
        hover,
        dialNotch,
        openMenu,
        alternates,
        nav,
        fire,
        folderOpen,
        attach,
        edit,
        logo,
        whoosh,
        alarm,
    };
    static constexpr std::size_t caseCount = 12;

    constexpr SoundCue(Case c) : value_(c) {}
    constexpr operator Case() const { return value_; }

    static std::span<const SoundCue> allCases();
    static std::optional<SoundCue> fromRawValue(std::string_view raw);

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    std::string_view title() const;
    std::string_view where_() const;
    std::string_view icon() const;  // a system symbol name
    SoundVoice shippedVoice() const;
    std::span<const SoundVoice> ownVoices() const;
    bool hasKitVoice() const;
    std::optional<SoundCue> inheritsFrom() const;
    // The cue changes how other cues sound instead of sounding itself.
    bool isModifier() const { return value_ == alternates; }

    // The voices the cue offers, in display order.
    std::vector<SoundVoice> voices() const;
    bool offers(SoundVoice voice) const;
    // The voice to play for a stored value (none: no entry), given whether a kit sample can play.
    SoundVoice voice(std::optional<std::string_view> picked, bool kitAvailable) const;
    // The cue's entry of a per-cue map, or its parent's (one level), or none.
    template <class V>
    const V* stored(const std::map<std::string, V>& map) const {
        if (auto it = map.find(std::string(id())); it != map.end()) return &it->second;
        if (auto parent = inheritsFrom())
            if (auto it = map.find(std::string(parent->id())); it != map.end()) return &it->second;
        return nullptr;
    }
    // The cue's loudness factor for a resolved voice.
    float gain(SoundVoice voice) const;
    // The level as a factor within 0…2; 1 when there is none or it is not finite.
    static float trim(std::optional<double> level);

    // The kit sound name of a kit pick ("kit:" and at least one character), else none.
    static std::optional<std::string_view> kitPick(std::optional<std::string_view> value);
    static std::string kitPickValue(std::string_view name);

    static constexpr std::string_view kitPickPrefix = "kit:";
    static constexpr double folderOpenQuietAfterHover = 0.3;
    static constexpr double trimMin = 0;
    static constexpr double trimMax = 2;
    // The cue a folder opening plays.
    static constexpr Case folderOpens = folderOpen;
    // Per-menu opening cues that no longer exist, in order.
    static std::span<const std::string_view> retiredOpenIds();
    // Whether a folder opening may sound, seconds after the last hover click (none: no click).
    static bool folderOpenSounds(std::optional<double> sinceHoverClick);
    // Decoding's migration: the first retired opening cue's voice becomes "openMenu"'s when it has
    // none (and the map is not empty), a retired cue switched off switches "openMenu" off, and the
    // retired ids leave both.
    static std::pair<std::map<std::string, std::string>, std::set<std::string>> foldRetiredOpens(
        std::map<std::string, std::string> voices, std::set<std::string> off);

    struct Group {
        std::string_view title;
        std::vector<SoundCue> cues;
    };
    // The cues in titled groups, in display order.
    static const std::vector<Group>& groups();

private:
    Case value_;
};

}  // namespace kestramond
