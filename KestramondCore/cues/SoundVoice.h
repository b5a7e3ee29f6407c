#pragma once

// The sounds a cue can be given: the sample kit, the cue's own synthesised sound, a system sound,
// the droplet tone, the alternates' fifth, silence, and fifteen synthesised voices every cue
// offers (ten tones, five clicks). Stored by raw value.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestramond {

class SoundVoice {
public:
    enum Case : std::uint8_t {
        kit,
        shipped,
        system,
        droplet,
        fifth,
        silent,
        thud,
        knock,
        tick,
        chime,
        blip,
        ping,
        ding,
        chirp,
        trill,
        ticks,
        klack,
        klick,
        klock,
        bubble,
        pop,
    };
    static constexpr std::size_t caseCount = 21;

    constexpr SoundVoice(Case c) : value_(c) {}
    constexpr operator Case() const { return value_; }

    static std::span<const SoundVoice> allCases();
    // The fifteen voices from `thud` to `pop`, offered by every cue.
    static std::span<const SoundVoice> palette();
    static std::optional<SoundVoice> fromRawValue(std::string_view raw);

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    std::string_view title() const;
    // `thud` … `ticks`: rendered tones.
    bool isTone() const { return value_ >= thud && value_ <= ticks; }
    // `klack` … `pop`: clicks, a random variant per play.
    bool isClick() const { return value_ >= klack; }

private:
    Case value_;
};

}  // namespace kestramond
