#include "Platform/audio/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// The bytes of a file in memory, read through the library's virtual I/O.
struct MemoryFile {
    const char* data = nullptr;
    sf_count_t size = 0;
    sf_count_t at = 0;
};

sf_count_t memoryLength(void* user) {
    return static_cast<MemoryFile*>(user)->size;
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file->at;
    if (whence == SEEK_END) base = file->size;
    const sf_count_t target = base + offset;
    if (target < 0 || target > file->size) return -1;
    file->at = target;
    return file->at;
}

sf_count_t memoryRead(void* into, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, file->size - file->at));
    if (n > 0) std::memcpy(into, file->data + file->at, static_cast<std::size_t>(n));
    file->at += n;
    return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->at;
}

std::optional<AudioFile> audioFileDecode(SNDFILE* file, const SF_INFO& info) {
    if (!file) return std::nullopt;
    std::optional<AudioFile> out;
    if (info.frames > 0 && info.channels > 0 && info.samplerate > 0 &&
        info.frames < std::numeric_limits<std::int32_t>::max() / info.channels) {
        AudioFile decoded;
        decoded.format = info.format;
        decoded.buffer.sampleRate = info.samplerate;
        decoded.buffer.channels = info.channels;
        // In pieces, as the frames come: a header can claim far more frames than the file holds.
        constexpr sf_count_t kChunkFrames = 4096;
        auto& samples = decoded.buffer.samples;
        const auto channels = static_cast<std::size_t>(info.channels);
        sf_count_t total = 0;
        while (total < info.frames) {
            const sf_count_t want = std::min(kChunkFrames, info.frames - total);
            samples.resize(static_cast<std::size_t>(total + want) * channels);
            const sf_count_t got = sf_readf_float(
                file, samples.data() + static_cast<std::size_t>(total) * channels, want);
            if (got <= 0) break;
            total += got;
        }
        samples.resize(static_cast<std::size_t>(total) * channels);
        if (total > 0) out = std::move(decoded);
    }
    sf_close(file);
    return out;
}

}  // namespace

std::optional<AudioFile> AudioFile::read(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    return audioFileDecode(handle, info);
}

std::optional<AudioFile> AudioFile::decode(std::string_view bytes) {
    MemoryFile memory{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SNDFILE* handle = sf_open_virtual(&io, SFM_READ, &info, &memory);
    return audioFileDecode(handle, info);
}

bool AudioFile::write(int fd, const PcmBuffer& buffer, int format) {
    if (buffer.channels <= 0 || buffer.samples.empty()) return false;
    SF_INFO info{};
    info.samplerate = static_cast<int>(buffer.sampleRate);
    info.channels = buffer.channels;
    info.format = format;
    if (!sf_format_check(&info)) return false;
    SNDFILE* handle = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!handle) return false;
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<sf_count_t>(buffer.frames());
    const bool whole = sf_writef_float(handle, buffer.samples.data(), frames) == frames;
    return sf_close(handle) == 0 && whole;
}

}  // namespace platform
