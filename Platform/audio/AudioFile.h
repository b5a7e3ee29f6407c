#pragma once

// Sound files read and written through libsndfile: WAV, AIFF, CAF, MP3 and the other formats it
// knows (not M4A). A file is read whole into interleaved floats, the library's processing format
// (integer samples scaled to −1…1); it remembers its own format so a changed buffer can be written
// back in the same kind of file. Bytes in memory are read the same way. Plain 16-bit PCM WAV files
// (the bundle's sounds, the synthesised voices) are read here without the library, which is then
// not loaded at all, and keep their 16-bit samples: the same values at half the memory. Any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

struct PcmBuffer {
    double sampleRate = 44100;
    int channels = 1;
    // Interleaved, `channels` per frame: floats, or 16-bit samples in `pcm16` (each standing for
    // value ÷ 32768, as the library reads them) with `samples` empty.
    std::vector<float> samples;
    std::vector<std::int16_t> pcm16;

    std::size_t sampleCount() const { return pcm16.empty() ? samples.size() : pcm16.size(); }
    float sample(std::size_t index) const {
        return pcm16.empty() ? samples[index] : static_cast<float>(pcm16[index]) * kPcm16Scale;
    }
    // Every sample as a float.
    std::vector<float> floats() const;
    std::size_t frames() const {
        return channels > 0 ? sampleCount() / static_cast<std::size_t>(channels) : 0;
    }
    double duration() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0;
    }

    static constexpr float kPcm16Scale = 1.0f / 32768;
    // A float sample as the library writes it to a 16-bit file with clipping on: rounded to 32
    // bits, clipped, and cut to its top 16 (so rounded down, but for the tiniest values).
    static std::int16_t toPcm16(float sample);
};

struct AudioFile {
    PcmBuffer buffer;
    // The file's own format (container and encoding), as libsndfile numbers it.
    int format = 0;

    // The whole file; none when it cannot be opened or decoded, or holds no frame.
    static std::optional<AudioFile> read(const std::filesystem::path& file);
    // The same from a file's bytes in memory.
    static std::optional<AudioFile> decode(std::string_view bytes);
    // `decode` without the plain WAV reader: always through the library (what the reader must
    // agree with).
    static std::optional<AudioFile> decodeWithLibrary(std::string_view bytes);
    // Only the plain WAV reader: a RIFF file of a 16-byte `fmt ` chunk (16-bit PCM, 1 or 2
    // channels) and a `data` chunk and nothing else, sized exactly; none for anything else, which
    // the library reads instead.
    static std::optional<AudioFile> decodePlainWav(std::string_view bytes);
    // libsndfile's number for a 16-bit PCM WAV file.
    static constexpr int kPlainWavFormat = 0x010002;
    // Writes `buffer` in `format` to the open descriptor of a file the caller made (left open);
    // out-of-range samples are clipped. False when the library refuses the format or a write fails.
    static bool write(int fd, const PcmBuffer& buffer, int format);
};

}  // namespace platform
