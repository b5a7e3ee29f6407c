#include <gtest/gtest.h>

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sys/mman.h>

#include "Platform/audio/AlsaOutput.h"
#include "Platform/audio/AudioFile.h"
#include "Platform/audio/AudioPlayer.h"
#include "Platform/audio/SystemSound.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimSoundOutput.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using sim::SoundPlayed;
using sim::SystemSoundPlayed;

// A mono 16-bit WAV file of `frames` frames of a quiet sine at `rate`.
std::string audioTestWav(int frames, int rate = 44100) {
    std::string out = "RIFF";
    auto le = [&out](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    le(36 + 2 * static_cast<std::uint32_t>(frames), 4);
    out += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(static_cast<std::uint32_t>(rate), 4);
    le(static_cast<std::uint32_t>(rate) * 2, 4);
    le(2, 2);
    le(16, 2);
    out += "data";
    le(2 * static_cast<std::uint32_t>(frames), 4);
    for (int i = 0; i < frames; ++i)
        le(static_cast<std::uint16_t>(static_cast<std::int16_t>(8192 * std::sin(i * 0.1))), 2);
    return out;
}

class AudioTest : public testing::PlatformFixture {};

// The subject is reading and writing sound files: whole into floats, from disk or memory, and
// back in the file's own format; what does not decode gives nothing.
TEST_F(AudioTest, FilesReadAndWriteInTheirOwnFormat) {
    const auto bytes = audioTestWav(441, 22050);
    auto memory = AudioFile::decode(bytes);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->buffer.frames(), 441u);
    EXPECT_EQ(memory->buffer.sampleRate, 22050);
    EXPECT_NEAR(memory->buffer.duration(), 0.02, 1e-9);
    EXPECT_EQ(memory->format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_NEAR(memory->buffer.sample(1), 8192 * std::sin(0.1) / 32768, 1e-4);

    const auto path = home() / "out.wav";
    PcmBuffer doubled = memory->buffer;
    doubled.samples = memory->buffer.floats();
    doubled.pcm16.clear();
    for (float& s : doubled.samples) s *= 2;
    doubled.samples[0] = 3;  // clipped, not wrapped
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(AudioFile::write(fd, doubled, memory->format));
    ::close(fd);
    auto back = AudioFile::read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->buffer.frames(), 441u);
    EXPECT_NEAR(back->buffer.sample(0), 1.0, 1e-3);
    EXPECT_NEAR(back->buffer.sample(1), 2 * memory->buffer.sample(1), 1e-4);

    // Long files come whole; a file cut short gives the frames it holds.
    const auto longFile = AudioFile::decode(audioTestWav(10000));
    ASSERT_TRUE(longFile);
    EXPECT_EQ(longFile->buffer.frames(), 10000u);
    EXPECT_NEAR(longFile->buffer.sample(9999), 8192 * std::sin(999.9) / 32768, 1e-4);
    const auto cut = AudioFile::decode(audioTestWav(10000).substr(0, 44 + 2 * 300));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->buffer.frames(), 300u);

    EXPECT_FALSE(AudioFile::decode("not a sound at all"));
    EXPECT_FALSE(AudioFile::decode(audioTestWav(0)));
    EXPECT_FALSE(AudioFile::read(home() / "missing.wav"));
    ASSERT_TRUE(Files::write(home() / "song.m4a", "\0\0\0 ftypM4A "));
    EXPECT_FALSE(AudioPlayer::fromFile(home() / "song.m4a"));
}

// The file's bytes with `edit` applied at `at` (replacing as many bytes).
std::string audioTestEdited(std::string bytes, std::size_t at, std::string_view edit) {
    bytes.replace(at, edit.size(), edit);
    return bytes;
}

// A WAV file's bytes with a chunk put before its data (the RIFF size follows).
std::string audioTestWithChunk(const std::string& wav, std::string_view id, std::string_view body) {
    std::string out = wav.substr(0, 36);
    out += id;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<std::uint32_t>(body.size()) >> (8 * i)) & 0xFF));
    out += body;
    out += wav.substr(36);
    const auto riff = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
    return out;
}

// A stereo 16-bit WAV file of `frames` frames.
std::string audioTestStereoWav(int frames) {
    std::string out = audioTestWav(2 * frames);
    out[22] = 2;                                                 // channels
    out.replace(28, 4, std::string("\x10\xB1\x02\x00", 4));  // byte rate 176400
    out[32] = 4;                                                 // block align
    return out;
}

// The subject is the plain 16-bit WAV reader: what it takes it reads exactly as the library
// does, sample for sample; what it leaves the library still reads.
TEST_F(AudioTest, ThePlainWavReaderAgreesWithTheLibrary) {
    struct Case {
        std::string name;
        std::string bytes;
        bool plain;
    };
    const std::string wav = audioTestWav(441, 22050);
    std::vector<Case> cases = {
        {"mono", wav, true},
        {"stereo", audioTestStereoWav(300), true},
        {"a LIST chunk", audioTestWithChunk(wav, "LIST", "INFO"), false},
        {"a LIST chunk the library refuses",
         audioTestWithChunk(wav, "LIST", std::string("INFO\xC4\x00\x00\x00\x00\x00\x00\x00test", 16)),
         false},
        {"a RIFF size short of the file", audioTestEdited(wav, 4, std::string("\x10", 1)), false},
        {"cut short", audioTestWav(10000).substr(0, 44 + 2 * 300), false},
        {"8-bit", audioTestEdited(audioTestEdited(wav, 34, std::string("\x08", 1)), 32,
                                  std::string("\x01", 1)),
         false},
        {"an unknown chunk", audioTestWithChunk(wav, "abcd", "1234"), false},
        {"a chunk past the end", audioTestEdited(wav, 40, std::string("\xFF\xFF\x00\x00", 4)),
         false},
        {"a float format tag", audioTestEdited(wav, 20, std::string("\x03", 1)), false},
    };
    const auto sounds = Bundle::main().resourceDirectory() / "Sounds";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sounds)) {
        if (entry.path().extension() != ".wav") continue;
        auto bytes = Files::read(entry.path());
        ASSERT_TRUE(bytes);
        cases.push_back({entry.path().filename().string(), bytes.bytes, true});
    }
    ASSERT_GT(cases.size(), 12u) << "the bundle's sounds are all plain WAV files";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = AudioFile::decodePlainWav(c.bytes);
        const auto library = AudioFile::decodeWithLibrary(c.bytes);
        EXPECT_EQ(plain.has_value(), c.plain);
        const auto decoded = AudioFile::decode(c.bytes);
        ASSERT_EQ(decoded.has_value(), library.has_value());
        if (!library) continue;
        EXPECT_EQ(decoded->buffer.pcm16.empty(), !c.plain);
        EXPECT_EQ(decoded->format, library->format);
        EXPECT_EQ(decoded->buffer.channels, library->buffer.channels);
        EXPECT_EQ(decoded->buffer.sampleRate, library->buffer.sampleRate);
        EXPECT_EQ(decoded->buffer.floats(), library->buffer.samples);
        const auto path = home() / "case.wav";
        ASSERT_TRUE(Files::write(path, c.bytes));
        const auto read = AudioFile::read(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->buffer.pcm16.empty(), !c.plain);
        EXPECT_EQ(read->buffer.floats(), library->buffer.samples);
    }
}

// The subject is how a float sample lands in a 16-bit file: the same as the library writes it,
// ties and clipping included.
TEST_F(AudioTest, SixteenBitSamplesRoundAsTheLibraryWritesThem) {
    std::vector<float> floats = {0.0f,     -0.0f,    1.0f,  -1.0f,  1.5f,   -1.5f,   0.99999f,
                                 -0.99999f, 40000.0f, -4e4f, 1e-6f, -1e-6f, -1e-10f, -3e-10f,
                                 -2.3283064e-10f};
    // Each 16-bit step, just either side of it and half-way to the next.
    for (int k = -32768; k <= 32767; k += 7) {
        const float step = static_cast<float>(k) / 32768.0f;
        floats.insert(floats.end(), {step, std::nextafter(step, -2.0f), std::nextafter(step, 2.0f),
                                     (static_cast<float>(k) + 0.5f) / 32768.0f});
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-1.2f, 1.2f);
    for (int i = 0; i < 20000; ++i) floats.push_back(any(random));
    for (int i = 0; i < 20000; ++i) floats.push_back(std::ldexp(any(random), -(i % 40)));
    PcmBuffer buffer;
    buffer.samples = floats;
    const int fd = ::memfd_create("pcm16", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(AudioFile::write(fd, buffer, AudioFile::kPlainWavFormat));
    const off_t size = ::lseek(fd, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ASSERT_EQ(::pread(fd, bytes.data(), bytes.size(), 0), size);
    ::close(fd);
    const auto written = AudioFile::decodeWithLibrary(bytes);
    ASSERT_TRUE(written);
    ASSERT_EQ(written->buffer.samples.size(), floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(floats[i]);
        EXPECT_EQ(written->buffer.samples[i] * 32768.0f,
                  static_cast<float>(PcmBuffer::toPcm16(floats[i])));
    }
}

// The subject is a player on the simulated output: each play journaled, a replay restarting it,
// the clock deciding when it has finished.
TEST_F(AudioTest, PlayersOnTheSimulatedOutput) {
    auto player = AudioPlayer::fromData(audioTestWav(4410), "sine");
    ASSERT_TRUE(player);
    EXPECT_NEAR(player->duration(), 0.1, 1e-9);
    player->setVolume(1.7f);
    EXPECT_EQ(player->volume(), 1.0f);
    player->setVolume(0.25f);
    EXPECT_TRUE(player->play());
    advance(0.04);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.04, 1e-9);
    player->setCurrentTime(0);
    player->play();
    advance(0.08);
    EXPECT_TRUE(player->isPlaying()) << "restarted from its beginning";
    advance(0.03);
    EXPECT_FALSE(player->isPlaying());
    player->play();
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(journal().effects<SoundPlayed>(),
              (std::vector<SoundPlayed>{
                  {"sine", 0.25f, 0.1}, {"sine", 0.25f, 0.1}, {"sine", 0.25f, 0.1}}));
    auto file = home() / "tone.wav";
    ASSERT_TRUE(Files::write(file, audioTestWav(100)));
    EXPECT_EQ(AudioPlayer::fromFile(file)->label(), "tone.wav");
}

// The subject is the system's named sounds, and the switches of the simulated output.
TEST_F(AudioTest, SystemSoundsAndTheOutputsSwitches) {
    auto pop = SystemSound::named("Pop");
    ASSERT_TRUE(pop);
    EXPECT_FALSE(SystemSound::named("Glass"));
    pop->setVolume(0.5f);
    pop->play();
    EXPECT_TRUE(pop->isPlaying());
    advance(sim::SimSoundOutput::kSystemSoundSeconds);
    EXPECT_FALSE(pop->isPlaying());
    soundOutput().setSystemSoundPresent("Submarine", false);
    EXPECT_FALSE(SystemSound::named("Submarine"));
    EXPECT_EQ(journal().effects<SystemSoundPlayed>(),
              (std::vector<SystemSoundPlayed>{{"Pop", 0.5f}}));

    std::vector<std::string> reports;
    AudioOutput::setFailureReporter([&](const std::string& m) { reports.push_back(m); });
    soundOutput().setDeviceMissing(true);
    pop->play();
    AudioPlayer::fromData(audioTestWav(10), "x")->play();
    EXPECT_EQ(journal().effects<SystemSoundPlayed>().size(), 1u);
    EXPECT_EQ(journal().effects<SoundPlayed>().size(), 0u);
    EXPECT_EQ(reports.size(), 1u);
    AudioOutput::setFailureReporter(nullptr);

    EXPECT_FALSE(soundOutput().systemFile("/System/Library/Sounds/Tink.aiff"));
    soundOutput().setSystemFile("/System/Library/Sounds/Tink.aiff", home() / "tink.aiff");
    EXPECT_EQ(soundOutput().systemFile("/System/Library/Sounds/Tink.aiff"), home() / "tink.aiff");
}

// The subject is the ALSA output's own renderings of the two system sounds.
TEST_F(AudioTest, TheAlsaOutputsSystemTones) {
    AlsaOutput alsa;
    EXPECT_TRUE(alsa.hasSystemSound("Pop"));
    EXPECT_TRUE(alsa.hasSystemSound("Submarine"));
    EXPECT_FALSE(alsa.hasSystemSound("Glass"));
    auto pop = AlsaOutput::systemTone("Pop");
    ASSERT_TRUE(pop);
    EXPECT_GT(pop->frames(), 0u);
    float peak = 0;
    for (float s : pop->floats()) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 1.0f);
    EXPECT_FALSE(alsa.systemFile("/System/Library/Sounds/none.aiff"));
    EXPECT_FALSE(alsa.position(1));
    // A silent sound before any audible one (the players' warm-up) opens nothing: it is not
    // played at all.
    alsa.start(1, pop, "warm-up", 0, 0);
    EXPECT_FALSE(alsa.position(1));
}

}  // namespace
}  // namespace platform
