/*
 * Checks how the sounds are synthesised, from a burst's description to bytes a player can hold.
 * Bursts may be pitched up first, then rendered to samples between -1 and 1, scaled by a headroom
 * factor and packed as 16-bit mono WAV data. The first tests check these stages separately,
 * reading the packed bytes back through two small helpers. The last one joins them and compares a
 * player's buffer with what the audio library decodes from the same WAV bytes. Headroom and
 * packing go together: samples must be packed with the factor worked out from those same samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Kestramond/feel/NavThud.h"
#include "Platform/audio/AudioFile.h"
#include "Platform/audio/AudioPlayer.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

using Burst = NavThud::Burst;

// The copy avoids an unaligned read, since a header field may sit at any offset. It takes the
// host's byte order, so the value is right on a little-endian machine, and the caller must leave
// four bytes after the offset.
std::uint32_t voicesLE32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Samples start after the 44-byte header and take two bytes each, so index 2 is read from bytes 48
// and 49.
std::int16_t voicesSample(const std::string& bytes, std::size_t index) {
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + 44 + 2 * index, 2);
    return v;
}

class NavThudVoices : public testing::FeelFixture {};

// This test verifies the fifth up of a burst.
TEST_F(NavThudVoices, PitchedBursts) {
    // A fifth up multiplies pitches by 1.5: 660 becomes 990, the 990 partial 1485 and the sweep's
    // end 900. The partial at 0 stays at 0, and strengths, duration and start keep their values.
    const Burst chime{660, {{990, 0.6}, {0, 0.2}}, 600.0, 0.22, 14, 0.7, 0.1};
    const Burst up = chime.pitched(true);
    EXPECT_EQ(up.frequency, 990);
    EXPECT_EQ(up.partials, (std::vector<NavThud::Partial>{{1485, 0.6}, {0, 0.2}}));
    EXPECT_EQ(up.sweepTo, 900.0);
    EXPECT_EQ(up.duration, 0.22);
    EXPECT_EQ(up.startAt, 0.1);
    EXPECT_EQ(chime.pitched(false), chime);
    // A burst without a sweep must not gain one when it is pitched.
    EXPECT_EQ(NavThud::navBurst().pitched(true).sweepTo, std::nullopt);
}

// This test verifies rendering: a sound's length, and no sound for nothing to render.
TEST_F(NavThudVoices, Rendering) {
    EXPECT_TRUE(NavThud::render({}).empty());
    // The fourth field is the duration, and a burst lasting 0 s yields no samples.
    EXPECT_TRUE(NavThud::render({{440, {}, std::nullopt, 0, 10, 1, 0}}).empty());
    EXPECT_FALSE(NavThud::makePlayer({}, "nothing"));
    const auto knock = NavThud::render(NavThud::openPresets().at(SoundVoice::knock));
    // The expected size uses the same product and the same truncation, so rounding cannot make the
    // two differ.
    EXPECT_EQ(knock.size(), static_cast<std::size_t>(0.12 * 44100));
    EXPECT_EQ(knock[0], 0.0) << "every burst fades in";
    EXPECT_EQ(NavThud::built(false).size(), 10u);
    EXPECT_EQ(NavThud::built(true).at(SoundVoice::chime)->label(), "tone chime, a fifth up");
    // The swoosh is the same sound on every launch.
    const auto swoosh = NavThud::swooshSamples();
    // At 44100 samples a second, 11466 samples last 0.26 s.
    ASSERT_EQ(swoosh.size(), 11466u);
    EXPECT_EQ(swoosh, NavThud::swooshSamples());
    EXPECT_EQ(swoosh[0], 0.0);
    EXPECT_LT(*std::max_element(swoosh.begin(), swoosh.end()), 0.8);
}

// This test verifies the in-memory WAV: its header, its size, and the scale of its samples.
TEST_F(NavThudVoices, TheInMemoryWav) {
    const std::vector<double> thousand(1000, 0.25);
    const std::string wav = NavThud::wavBytes(thousand, 1);
    // 1000 samples of two bytes plus the 44-byte header make 2044. The RIFF size leaves out its
    // own first 8 bytes, giving 2036, and the data chunk holds 2000.
    ASSERT_EQ(wav.size(), 2044u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(voicesLE32(wav, 4), 2036u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(voicesLE32(wav, 16), 16u);
    EXPECT_EQ(voicesLE32(wav, 24), 44100u);
    // Bytes per second: 44100 frames of one 2-byte channel.
    EXPECT_EQ(voicesLE32(wav, 28), 88200u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(voicesLE32(wav, 40), 2000u);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> loud{1.0, 3.0, -1.5, 0.5, nan};
    const float headroom = NavThud::pcmHeadroom(loud);
    EXPECT_FLOAT_EQ(headroom, 1.1f) << "a peak of 1 leaves 0.99 ÷ 0.9";
    const std::string bytes = NavThud::wavBytes(loud, headroom);
    // 29490.3 is 0.9 × 32767. Times 1.1 it gives about 32439.3, which the cast truncates to 32439,
    // so a clipped sample still fits in 16 bits. The 3.0 and -1.5 are cut to 1 and -1 before
    // scaling.
    const double top = 29490.3 * static_cast<double>(headroom);
    EXPECT_EQ(voicesSample(bytes, 0), static_cast<std::int16_t>(top));
    EXPECT_EQ(voicesSample(bytes, 1), static_cast<std::int16_t>(top));
    EXPECT_EQ(voicesSample(bytes, 2), static_cast<std::int16_t>(-top));
    EXPECT_EQ(voicesSample(bytes, 3), static_cast<std::int16_t>(0.5 * top));
    EXPECT_EQ(voicesSample(bytes, 4), static_cast<std::int16_t>(top)) << "not a number counts as 1";

    // A peak of 0.5 would allow 0.99 ÷ 0.45 = 2.2, but the factor stops at 4/3. Silence has no
    // peak to divide by and gets 1.
    EXPECT_FLOAT_EQ(NavThud::pcmHeadroom({0.5, -0.25}), 4.0f / 3.0f);
    EXPECT_EQ(NavThud::pcmHeadroom({0, 0}), 1.0f);
    // The bytes make a player, whose headroom is kept for its plays.
    auto player = NavThud::pcmPlayer(loud, "loud");
    ASSERT_TRUE(player);
    EXPECT_FLOAT_EQ(NavThud::headroom(player.get()), 1.1f);
    EXPECT_EQ(player->buffer()->frames(), 5u);
    EXPECT_FALSE(NavThud::pcmPlayer({}, "empty"));
}

// This test verifies that a synthesised voice holds exactly what its in-memory WAV file decodes to.
TEST_F(NavThudVoices, VoicesHoldWhatTheirWavFileDecodesTo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::pair<std::string, std::vector<double>>> cases = {
        {"swoosh", NavThud::swooshSamples()},
        {"nav", NavThud::render({NavThud::navBurst()})},
        {"loud", {1.0, 3.0, -1.5, 0.5, nan, -1.0, 0.25}},
    };
    for (bool alternate : {false, true})
        for (const auto& [voice, bursts] : NavThud::openPresets()) {
            std::vector<Burst> sound;
            // pitched(false) returns an equal burst, so both passes can share this loop.
            for (const Burst& b : bursts) sound.push_back(b.pitched(alternate));
            cases.emplace_back(std::string(SoundVoice(voice).rawValue()) + (alternate ? " up" : ""),
                               NavThud::render(sound));
        }
    for (const auto& [name, samples] : cases) {
        SCOPED_TRACE(name);
        const auto player = NavThud::pcmPlayer(samples, name);
        ASSERT_TRUE(player);
        // The file is packed with the headroom of its own samples, as the player's buffer is;
        // another factor would shift the values and break the exact comparison below.
        const auto file = platform::AudioFile::decodeWithLibrary(
            NavThud::wavBytes(samples, NavThud::pcmHeadroom(samples)));
        ASSERT_TRUE(file);
        EXPECT_EQ(player->buffer()->sampleRate, file->buffer.sampleRate);
        EXPECT_EQ(player->buffer()->channels, 1);
        EXPECT_EQ(player->buffer()->floats(), file->buffer.samples);
        EXPECT_EQ(player->buffer()->pcm16.capacity(), samples.size()) << "no room left over";
    }
}

}  // namespace
}  // namespace kestramond
