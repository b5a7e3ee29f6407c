// Sound files the user drops in the sounds folder: any bytes as a sound file. What decodes has
// whole frames; written as 16-bit WAV and read back, it writes the same bytes a second time.

#include <sndfile.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "Platform/audio/AudioFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The 16-bit WAV bytes of a buffer, through an in-memory file; none when the write fails.
std::optional<std::string> soundFileWav(const platform::PcmBuffer& buffer) {
    const int fd = ::memfd_create("sound-file", 0);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> out;
    if (platform::AudioFile::write(fd, buffer, SF_FORMAT_WAV | SF_FORMAT_PCM_16)) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (size > 0 && ::pread(fd, bytes.data(), bytes.size(), 0) == size) out = std::move(bytes);
    }
    ::close(fd);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = platform::AudioFile::decode(kestramond::fuzz::text(data, size));
    if (!file) return 0;
    const auto& buffer = file->buffer;
    if (buffer.channels <= 0 || buffer.sampleCount() == 0 ||
        buffer.sampleCount() % static_cast<std::size_t>(buffer.channels) != 0)
        kestramond::fuzz::roundTripFailed("sound file", std::to_string(size) + " bytes in",
                                          std::to_string(buffer.sampleCount()) + " samples of " +
                                              std::to_string(buffer.channels) + " channels");
    const auto first = soundFileWav(buffer);
    if (!first) return 0;
    const auto again = platform::AudioFile::decode(*first);
    const auto second = again ? soundFileWav(again->buffer) : std::nullopt;
    if (!second || *second != *first)
        kestramond::fuzz::roundTripFailed(
            "sound file", std::to_string(first->size()) + " bytes",
            second ? std::to_string(second->size()) + " bytes" : std::string("no second write"));
    return 0;
}
