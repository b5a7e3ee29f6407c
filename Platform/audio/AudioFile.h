#pragma once

// Sound files read and written through libsndfile: WAV, AIFF, CAF, MP3 and the other formats it
// knows (not M4A). A file is read whole into interleaved floats, the library's processing format
// (integer samples scaled to −1…1); it remembers its own format so a changed buffer can be written
// back in the same kind of file. Bytes in memory are read the same way. Any thread.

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
    std::vector<float> samples;  // interleaved, `channels` per frame

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double duration() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0;
    }
};

struct AudioFile {
    PcmBuffer buffer;
    // The file's own format (container and encoding), as libsndfile numbers it.
    int format = 0;

    // The whole file; none when it cannot be opened or decoded, or holds no frame.
    static std::optional<AudioFile> read(const std::filesystem::path& file);
    // The same from a file's bytes in memory.
    static std::optional<AudioFile> decode(std::string_view bytes);
    // Writes `buffer` in `format` to the open descriptor of a file the caller made (left open);
    // out-of-range samples are clipped. False when the library refuses the format or a write fails.
    static bool write(int fd, const PcmBuffer& buffer, int format);
};

}  // namespace platform
