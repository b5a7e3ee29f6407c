/*
 * Turns sound files into PcmBuffer samples and writes such buffers back. Reading tries a strict
 * WAV parser first, fed from a descriptor or from bytes in memory through one small source type,
 * and turns to libsndfile, loaded at run time, when the parser gives none. The parser fills
 * `pcm16`, while the library path fills `samples` in audioFileDecode, which also closes the
 * library's handle. Writing goes through the library alone and hands it floats, whichever form the
 * buffer holds.
 */
#include "Platform/audio/AudioFile.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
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
    // The function pointers below lead into this library, so it is held for as long as they are
    // used.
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
        // The lambda runs once, even with several threads arriving together. Its result is kept, a
        // null one too, so a failed load is neither tried nor reported again. The released struct
        // is never freed, which keeps the pointers usable while other statics are being destroyed.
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

// SEEK_SET keeps the base at 0. The end itself is a valid target, but anything outside the bytes
// is refused and the position stays: at 40 of 100, a step of -50 from the current place gives -1
// and leaves 40.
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

// Gives what is left when less than `count` remains: at 90 of 100, a request for 4096 copies 10
// bytes, and the next one returns 0, the end of the file. The copy is skipped for nothing, as
// empty input may have a null `data`.
sf_count_t memoryRead(void* into, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, file->size - file->at));
    if (n > 0) std::memcpy(into, file->data + file->at, static_cast<std::size_t>(n));
    file->at += n;
    return n;
}

// Fills the write slot of the library's callback table; the table is used only with SFM_READ, so
// taking no bytes is enough.
sf_count_t memoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->at;
}

// Takes over the handle: every path past the null check reaches the close at the end, so callers
// must not use or close it afterwards.
std::optional<AudioFile> audioFileDecode(const AudioFileSndfile& sndfile, SNDFILE* file,
                                         const SF_INFO& info) {
    if (!file) return std::nullopt;
    std::optional<AudioFile> out;
    // The channel check comes before the division, which would otherwise divide by zero. Dividing
    // the limit rather than multiplying the frames avoids overflow and keeps the total sample
    // count within 31 bits.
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
            // A claim of 10000 frames is asked for as 4096, 4096 and 1808, so memory grows only as
            // frames really arrive.
            const sf_count_t want = std::min(kChunkFrames, info.frames - total);
            samples.resize(static_cast<std::size_t>(total + want) * channels);
            const sf_count_t got = sndfile.readfFloat(
                file, samples.data() + static_cast<std::size_t>(total) * channels, want);
            // An early end or an error keeps the frames read so far, so a cut-off file still gives
            // its beginning.
            if (got <= 0) break;
            total += got;
        }
        // Drops the unfilled tail of the last piece. If 5000 frames came of 10000 claimed, the
        // buffer stands at 8192 frames here and is cut to 5000.
        samples.resize(static_cast<std::size_t>(total) * channels);
        // Kept for the life of a player: no room left over from the growing.
        samples.shrink_to_fit();
        if (total > 0) out = std::move(decoded);
    }
    sndfile.close(file);
    return out;
}

// ---- The plain WAV reader ----

// Where the reader's bytes come from: `read` fills `into` with `count` bytes at `offset` of a
// source of `size` bytes, false when it cannot (the caller keeps within `size`).
struct PlainWavSource {
    std::uint64_t size = 0;
    std::function<bool(std::uint64_t offset, void* into, std::size_t count)> read;
};

// Reads a little-endian number of up to 4 bytes from its top byte down, whatever the machine's own
// order: 44 AC 00 00 in hex gives 0xAC44, which is 44100.
std::uint32_t plainWavLE(const unsigned char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

// Everything is checked against the source's size before it is read; whatever is not the plain
// shape gives none, and the library reads the file instead.
std::optional<AudioFile> plainWavRead(const PlainWavSource& source) {
    constexpr std::uint64_t kMaxDataBytes = std::uint64_t{1} << 30;
    unsigned char head[12];
    if (source.size < 12 || source.size > kMaxDataBytes + 4096) return std::nullopt;
    if (!source.read(0, head, sizeof head)) return std::nullopt;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    // The RIFF size leaves out its own first 8 bytes: a 1044-byte file must say 1036. The sum is
    // made in 64 bits so that a huge field cannot wrap round to a match.
    if (std::uint64_t{plainWavLE(head + 4, 4)} + 8 != source.size) return std::nullopt;

    AudioFile out;
    out.format = AudioFile::kPlainWavFormat;
    bool haveFormat = false;
    std::optional<std::pair<std::uint64_t, std::uint32_t>> data;  // offset, length
    std::uint32_t blockAlign = 0;
    std::uint64_t at = 12;
    while (at < source.size) {
        unsigned char chunk[8];
        if (source.size - at < 8 || !source.read(at, chunk, sizeof chunk)) return std::nullopt;
        const std::uint32_t length = plainWavLE(chunk + 4, 4);
        const std::uint64_t body = at + 8;
        // Chunks start at even offsets, so a length of 5 takes 6 bytes. In 64 bits the largest
        // length, 0xFFFFFFFF, does not wrap to 0.
        const std::uint64_t padded = std::uint64_t{length} + (length & 1);
        // `body` is at most the source's size after the check above, so the subtraction cannot
        // wrap.
        if (padded > source.size - body) return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (haveFormat || data || length != 16) return std::nullopt;
            unsigned char fmt[16];
            if (!source.read(body, fmt, sizeof fmt)) return std::nullopt;
            const std::uint32_t tag = plainWavLE(fmt, 2);
            const std::uint32_t channels = plainWavLE(fmt + 2, 2);
            const std::uint32_t rate = plainWavLE(fmt + 4, 4);
            const std::uint32_t byteRate = plainWavLE(fmt + 8, 4);
            blockAlign = plainWavLE(fmt + 12, 2);
            const std::uint32_t bits = plainWavLE(fmt + 14, 2);
            // The fields must agree with each other: 44100 Hz stereo needs a block of 4 bytes and
            // 176400 bytes a second. The rate's upper bound is tested before the product, which
            // therefore fits 32 bits.
            if (tag != 1 || bits != 16 || (channels != 1 && channels != 2) || rate < 1000 ||
                rate > 384000 || blockAlign != channels * 2 || byteRate != rate * blockAlign)
                return std::nullopt;
            out.buffer.channels = static_cast<int>(channels);
            out.buffer.sampleRate = rate;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Requiring the format first also guarantees that `blockAlign` is 2 or 4 here, never a
            // zero divisor. The length must be whole frames.
            if (!haveFormat || data || length == 0 || length % blockAlign != 0) return std::nullopt;
            // Only the place is noted; the samples are allocated and read once all chunks have
            // passed, so a later unsuitable chunk costs no large read.
            data.emplace(body, length);
        } else {
            // Even a LIST chunk is the library's to read: it refuses some.
            return std::nullopt;
        }
        at = body + padded;
    }
    if (!data) return std::nullopt;
    auto& samples = out.buffer.pcm16;
    samples.resize(data->second / 2);
    // The file's bytes go straight into the 16-bit samples, which is right as it stands on a
    // little-endian machine; a big-endian one swaps each pair below.
    if (!source.read(data->first, samples.data(), data->second)) return std::nullopt;
    if constexpr (std::endian::native == std::endian::big)
        for (std::int16_t& s : samples) {
            const auto u = static_cast<std::uint16_t>(s);
            s = static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 8) | (u << 8)));
        }
    return out;
}

std::optional<AudioFile> plainWavDecode(std::string_view bytes) {
    PlainWavSource source;
    source.size = bytes.size();
    // Does no bounds check of its own and relies on plainWavRead staying within `size`.
    source.read = [bytes](std::uint64_t offset, void* into, std::size_t count) {
        std::memcpy(into, bytes.data() + offset, count);
        return true;
    };
    return plainWavRead(source);
}

// An open file read through the plain reader, left open; none when it is not a plain WAV file.
std::optional<AudioFile> plainWavFromFd(int fd) {
    struct stat status {};
    // Only a regular file has a size to check the chunks against and offsets to read at.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0)
        return std::nullopt;
    PlainWavSource source;
    source.size = static_cast<std::uint64_t>(status.st_size);
    source.read = [fd](std::uint64_t offset, void* into, std::size_t count) {
        auto* to = static_cast<char*>(into);
        // One pread may give fewer bytes than asked, so it repeats until all are there. Zero means
        // the file ended before the size taken above. The descriptor's own position is not moved.
        while (count > 0) {
            const ssize_t got = ::pread(fd, to, count, static_cast<off_t>(offset));
            if (got <= 0) return false;
            to += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::size_t>(got);
        }
        return true;
    };
    return plainWavRead(source);
}

}  // namespace

std::vector<float> PcmBuffer::floats() const {
    if (pcm16.empty()) return samples;
    std::vector<float> out(pcm16.size());
    for (std::size_t i = 0; i < pcm16.size(); ++i) out[i] = sample(i);
    return out;
}

std::int16_t PcmBuffer::toPcm16(float sample) {
    // To 32 bits with clipping (a product by a power of two: exact), then the top 16 bits.
    const float scaled = sample * 2147483648.0f;
    // NaN fails both comparisons below and would reach lrintf, which has no defined result for it.
    if (std::isnan(scaled)) return 0;
    // As a float this bound rounds up to 2147483648, so every value that passes fits 32 bits.
    if (scaled >= 2147483647.0f) return 32767;
    if (scaled <= -2147483648.0f) return -32768;
    // For 0.5 the scaled value is 1073741824, and its top 16 bits are 16384. For -0.00001 it is
    // about -21475, which the shift takes down to -1, not 0.
    const auto wide = static_cast<std::int32_t>(std::lrintf(scaled));
    return static_cast<std::int16_t>(wide >> 16);
}

std::optional<AudioFile> AudioFile::read(const std::filesystem::path& file) {
    // Not blocking: a FIFO in the sounds folder must not hang the reader.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        auto plain = plainWavFromFd(fd);
        ::close(fd);
        if (plain) return plain;
    }
    const AudioFileSndfile* sndfile = AudioFileSndfile::shared();
    if (!sndfile) return std::nullopt;
    SF_INFO info{};
    SNDFILE* handle = sndfile->open(file.c_str(), SFM_READ, &info);
    return audioFileDecode(*sndfile, handle, info);
}

std::optional<AudioFile> AudioFile::decode(std::string_view bytes) {
    if (auto plain = plainWavDecode(bytes)) return plain;
    return decodeWithLibrary(bytes);
}

std::optional<AudioFile> AudioFile::decodePlainWav(std::string_view bytes) {
    return plainWavDecode(bytes);
}

std::optional<AudioFile> AudioFile::decodeWithLibrary(std::string_view bytes) {
    const AudioFileSndfile* sndfile = AudioFileSndfile::shared();
    if (!sndfile) return std::nullopt;
    // The library keeps pointers to this local for its callbacks; that holds because
    // audioFileDecode closes the handle before this function returns.
    MemoryFile memory{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SNDFILE* handle = sndfile->openVirtual(&io, SFM_READ, &info, &memory);
    return audioFileDecode(*sndfile, handle, info);
}

bool AudioFile::write(int fd, const PcmBuffer& buffer, int format) {
    if (buffer.channels <= 0 || buffer.sampleCount() == 0) return false;
    const AudioFileSndfile* sndfile = AudioFileSndfile::shared();
    if (!sndfile) return false;
    SF_INFO info{};
    info.samplerate = static_cast<int>(buffer.sampleRate);
    info.channels = buffer.channels;
    info.format = format;
    // Asks about the format together with the channel count and rate, so those must be set first.
    if (!sndfile->formatCheck(&info)) return false;
    // SF_FALSE makes sf_close leave the descriptor to the caller.
    SNDFILE* handle = sndfile->openFd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!handle) return false;
    // Must come before the write: without clipping, out-of-range floats can wrap round when
    // converted to integers.
    sndfile->command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<sf_count_t>(buffer.frames());
    // Holds the converted floats until the write is done, since `samples` may point into it; a
    // float buffer is written in place without a copy.
    const std::vector<float> converted = buffer.pcm16.empty() ? std::vector<float>() : buffer.floats();
    const float* samples = buffer.pcm16.empty() ? buffer.samples.data() : converted.data();
    const bool whole = sndfile->writefFloat(handle, samples, frames) == frames;
    // The close stands first so that it runs after a short write too. Its own failure counts, as
    // finishing the file happens there.
    return sndfile->close(handle) == 0 && whole;
}

}  // namespace platform
