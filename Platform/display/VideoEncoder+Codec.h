#pragma once

// Inside the libx265/libx264 backend: the settings a codec is opened with, the 4:2:0 picture a
// BGRA buffer becomes, and the session that runs one codec on the encoders' queue.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/display/VideoEncoder.h"

namespace platform::videoencoding {

struct Settings {
    bool lowLatencyRateControl = false;
    // Defaults are the stream's usual values, so the common path opens its codec only once.
    bool realTime = true;
    bool profileHigh = true;
    std::int64_t averageBitRate = 14'000'000;
    // At most `dataRateBytes` in any `dataRateSeconds`; no limit at 0.
    std::int64_t dataRateBytes = 2'100'000;
    double dataRateSeconds = 1;
    int maxKeyFrameInterval = 600;
    double maxKeyFrameIntervalDuration = 10;
    bool allowFrameReordering = false;
    double expectedFrameRate = 60;

    // Everything but the rate, which an open codec can change.
    bool sameShape(const Settings& other) const;
};

// 8-bit Y, Cb, Cr planes, chroma halved both ways, of an even size.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> y;
    std::vector<std::uint8_t> cb;
    std::vector<std::uint8_t> cr;

    // The BGRA buffer's pixels in BT.709 limited range; an odd last column or row is repeated.
    void fill(const PixelBuffer& buffer);
    // The same without the CPU's vector instructions when `vectors` is false: the same bytes.
    void fill(const PixelBuffer& buffer, bool vectors);
};

// What a codec made of one picture.
struct CodecOutput {
    // NAL units without start codes or lengths.
    std::vector<std::vector<std::uint8_t>> nals;
    bool keyframe = false;
};

// One open libx265 or libx264 encoder. Used from one thread at a time.
class Codec {
public:
    virtual ~Codec() = default;
    // The parameter sets in index order.
    virtual std::vector<std::vector<std::uint8_t>> parameterSets() = 0;
    // Changes the bit rate and data rate limit; false when the codec cannot.
    virtual bool reconfigureRate(const Settings& settings) = 0;
    // None on failure; an output without units when the codec held the picture back.
    virtual std::optional<CodecOutput> encode(const Picture& picture, std::int64_t frameNumber,
                                              bool keyframe) = 0;
    // Whether the unit is a parameter set or a delimiter, kept out of samples.
    virtual bool isHeaderUnit(const std::vector<std::uint8_t>& nal) const = 0;
};

// The CPUs this process may run on (those of the calling thread), at least one.
int allowedCpus();

// Whether libx265 (the real-time preset, pictures after the first) with the conversion before it
// codes `width`×`height` at `framesPerSecond` on `cpus` CPUs, of which its pool takes at most
// eight: the cost measured on one CPU, of which the part the pool shares out shrinks with more.
bool x265KeepsUp(int cpus, int width, int height, double framesPerSecond);

// Opens a codec for an even `width`×`height`; null when it refuses.
std::unique_ptr<Codec> openX265(int width, int height, const Settings& settings);
std::unique_ptr<Codec> openX264(int width, int height, const Settings& settings);

// The kilobits per second the codecs take: rate, and the limit's rate and window.
struct RateKbps {
    int average = 0;
    int maxRate = 0;
    int bufferSize = 0;
    bool operator==(const RateKbps&) const = default;
};
RateKbps rateKbps(const Settings& settings);

}  // namespace platform::videoencoding
