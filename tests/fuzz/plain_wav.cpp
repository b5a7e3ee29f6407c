// The plain 16-bit WAV reader, which reads the bundle's sounds and any plain file in the user's
// sounds folder without libsndfile: any bytes it takes, the library reads to the same sound,
// sample for sample.

#include <string>

#include "Platform/audio/AudioFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = kestramond::fuzz::text(data, size);
    const auto plain = platform::AudioFile::decodePlainWav(bytes);
    if (!plain) return 0;
    const auto& buffer = plain->buffer;
    if (buffer.pcm16.empty() || buffer.pcm16.size() % static_cast<std::size_t>(buffer.channels) != 0)
        kestramond::fuzz::roundTripFailed("plain WAV", std::to_string(size) + " bytes in",
                                          std::to_string(buffer.pcm16.size()) + " samples of " +
                                              std::to_string(buffer.channels) + " channels");
    const auto library = platform::AudioFile::decodeWithLibrary(bytes);
    auto describe = [](const platform::AudioFile& file) {
        return std::to_string(file.format) + ", " + std::to_string(file.buffer.channels) +
               " channels at " + std::to_string(file.buffer.sampleRate) + " Hz, " +
               std::to_string(file.buffer.frames()) + " frames";
    };
    if (!library)
        kestramond::fuzz::roundTripFailed("plain WAV", describe(*plain), "the library reads none");
    if (library->format != plain->format || library->buffer.channels != buffer.channels ||
        library->buffer.sampleRate != buffer.sampleRate ||
        library->buffer.samples != buffer.floats())
        kestramond::fuzz::roundTripFailed("plain WAV", describe(*plain), describe(*library));
    return 0;
}
