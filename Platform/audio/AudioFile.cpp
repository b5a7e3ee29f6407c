#include "Platform/audio/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "Platform/foundation/Console.h"
#include "Platform/runtime/SharedLibrary.h"

namespace platform {

namespace {

// libsndfile and the codecs it stands on (Vorbis, FLAC, Opus, MPEG), opened at the first sound
// file read or written.
struct AudioFileSndfile {
    std::unique_ptr<SharedLibrary> library;
    decltype(::sf_open)* open = nullptr;
    decltype(::sf_open_virtual)* openVirtual = nullptr;
    decltype(::sf_open_fd)* openFd = nullptr;
    decltype(::sf_readf_float)* readfFloat = nullptr;
    decltype(::sf_writef_float)* writefFloat = nullptr;
    decltype(::sf_close)* close = nullptr;
    decltype(::sf_command)* command = nullptr;
    decltype(::sf_format_check)* formatCheck = nullptr;

    // Null when the library or one of its functions is missing: said once on the console, and
    // no sound file opens.
    static const AudioFileSndfile* shared() {
        static const AudioFileSndfile* const sndfile = [] {
            auto s = std::make_unique<AudioFileSndfile>();
            std::string why;
            auto opened = SharedLibrary::open("libsndfile.so.1", why);
            const bool bound = opened && opened->bind(s->open, "sf_open", why) &&
                               opened->bind(s->openVirtual, "sf_open_virtual", why) &&
                               opened->bind(s->openFd, "sf_open_fd", why) &&
                               opened->bind(s->readfFloat, "sf_readf_float", why) &&
                               opened->bind(s->writefFloat, "sf_writef_float", why) &&
                               opened->bind(s->close, "sf_close", why) &&
                               opened->bind(s->command, "sf_command", why) &&
                               opened->bind(s->formatCheck, "sf_format_check", why);
            if (!bound) {
                Console::write("Kestramond: Sound files cannot be read (" + why + ")");
                return static_cast<AudioFileSndfile*>(nullptr);
            }
            s->library = std::move(opened);
            return s.release();
        }();
        return sndfile;
    }
};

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

std::optional<AudioFile> audioFileDecode(const AudioFileSndfile& sndfile, SNDFILE* file,
                                         const SF_INFO& info) {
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
            const sf_count_t got = sndfile.readfFloat(
                file, samples.data() + static_cast<std::size_t>(total) * channels, want);
            if (got <= 0) break;
            total += got;
        }
        samples.resize(static_cast<std::size_t>(total) * channels);
        if (total > 0) out = std::move(decoded);
    }
    sndfile.close(file);
    return out;
}

}  // namespace

std::optional<AudioFile> AudioFile::read(const std::filesystem::path& file) {
    const AudioFileSndfile* sndfile = AudioFileSndfile::shared();
    if (!sndfile) return std::nullopt;
    SF_INFO info{};
    SNDFILE* handle = sndfile->open(file.c_str(), SFM_READ, &info);
    return audioFileDecode(*sndfile, handle, info);
}

std::optional<AudioFile> AudioFile::decode(std::string_view bytes) {
    const AudioFileSndfile* sndfile = AudioFileSndfile::shared();
    if (!sndfile) return std::nullopt;
    MemoryFile memory{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SNDFILE* handle = sndfile->openVirtual(&io, SFM_READ, &info, &memory);
    return audioFileDecode(*sndfile, handle, info);
}

bool AudioFile::write(int fd, const PcmBuffer& buffer, int format) {
    if (buffer.channels <= 0 || buffer.samples.empty()) return false;
    const AudioFileSndfile* sndfile = AudioFileSndfile::shared();
    if (!sndfile) return false;
    SF_INFO info{};
    info.samplerate = static_cast<int>(buffer.sampleRate);
    info.channels = buffer.channels;
    info.format = format;
    if (!sndfile->formatCheck(&info)) return false;
    SNDFILE* handle = sndfile->openFd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!handle) return false;
    sndfile->command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<sf_count_t>(buffer.frames());
    const bool whole = sndfile->writefFloat(handle, buffer.samples.data(), frames) == frames;
    return sndfile->close(handle) == 0 && whole;
}

}  // namespace platform
