/*
 * Maps voices to their stored names and titles and back, using two constant arrays in enum order.
 * SoundCue relies on that order too, when it takes a one-voice view of allCases by enum value.
 */
#include "KestramondCore/cues/SoundVoice.h"

#include <array>

namespace kestramond {

namespace {

struct VoiceRow {
    std::string_view raw, title;
};

// Row i must describe the voice with enum value i. The raw strings are what configurations store,
// so renaming one makes fromRawValue return none for saved picks.
constexpr std::array<VoiceRow, SoundVoice::caseCount> kVoiceRows{{
    {"kit", "Sound kit"},    {"shipped", "Built in"}, {"system", "macOS"}, {"droplet", "Droplet"},
    {"fifth", "A fifth up"}, {"silent", "Silent"},    {"thud", "Thud"},    {"knock", "Knock"},
    {"tick", "Tick"},        {"chime", "Chime"},      {"blip", "Blip"},    {"ping", "Ping"},
    {"ding", "Ding"},        {"chirp", "Chirp"},      {"trill", "Trill"},  {"ticks", "Double tick"},
    {"klack", "Klack"},      {"klick", "Klick"},      {"klock", "Klock"},  {"bubble", "Bubble"},
    {"pop", "Pop"},
}};

constexpr std::array<SoundVoice, SoundVoice::caseCount> kAllVoices{
    SoundVoice::kit,   SoundVoice::shipped, SoundVoice::system, SoundVoice::droplet,
    SoundVoice::fifth, SoundVoice::silent,  SoundVoice::thud,   SoundVoice::knock,
    SoundVoice::tick,  SoundVoice::chime,   SoundVoice::blip,   SoundVoice::ping,
    SoundVoice::ding,  SoundVoice::chirp,   SoundVoice::trill,  SoundVoice::ticks,
    SoundVoice::klack, SoundVoice::klick,   SoundVoice::klock,  SoundVoice::bubble,
    SoundVoice::pop};

}  // namespace

std::span<const SoundVoice> SoundVoice::allCases() {
    return kAllVoices;
}

std::span<const SoundVoice> SoundVoice::palette() {
    // Runs from thud, at index 6, to the end of the array, which gives 21 - 6 = 15 voices. A case
    // appended after pop would join the palette and also count as a click, since isClick has no
    // upper bound.
    return std::span<const SoundVoice>(kAllVoices).subspan(SoundVoice::thud);
}

std::optional<SoundVoice> SoundVoice::fromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < kVoiceRows.size(); ++i)
        if (kVoiceRows[i].raw == raw) return kAllVoices[i];
    return std::nullopt;
}

std::string_view SoundVoice::rawValue() const {
    return kVoiceRows[value_].raw;
}
std::string_view SoundVoice::title() const {
    return kVoiceRows[value_].title;
}

}  // namespace kestramond
