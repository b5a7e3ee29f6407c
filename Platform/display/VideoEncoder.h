#pragma once

// The video encoder: compression sessions that turn BGRA pixel buffers into HEVC or H.264
// samples. A session is made for one codec and one frame size, takes its settings as properties
// (set before the first frame; the bit rate and data rate limit also later, applied from the next
// frame on), and hands every encoded frame to the output handler given with that frame, on the
// session's own thread. Samples carry their NAL units length-prefixed (4-byte big-endian lengths,
// never start codes); the parameter sets live in the sample's format, by index (VPS, SPS, PPS for
// HEVC; SPS, PPS for H.264), not in the samples.
//
// Odd frame sizes are padded to even (the last column or row repeated); the stream's header crops
// what 4:2:0 allows, so its picture is the even size. Backends: libx265 and libx264 by default;
// the simulated desktop's `SimVideoEncoders` can make a codec unavailable or refuse frames.
// libx265 codes in software: HEVC asked to keep up with a frame rate is refused where the CPUs
// this process may run on cannot code the size that fast (`VideoEncoderOptions`).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/display/PixelBuffer.h"

namespace platform {

enum class VideoCodec { hevc, h264 };
// "HEVC" or "H.264".
std::string_view videoCodecName(VideoCodec codec);

// What an encoded stream needs outside its samples.
struct VideoFormat {
    VideoCodec codec = VideoCodec::hevc;
    // The coded picture after the header's cropping.
    int width = 0;
    int height = 0;
    // The size of each NAL unit's length prefix in a sample.
    int nalUnitHeaderLength = 4;
    // Without their length prefixes or start codes, in index order.
    std::vector<std::vector<std::uint8_t>> parameterSets;

    // The parameter set at `index`; none past the end.
    std::optional<std::span<const std::uint8_t>> parameterSet(std::size_t index) const;
    bool operator==(const VideoFormat&) const = default;
};

// The first `count` parameter sets of `format`, each as a 2-byte big-endian length and its
// bytes; none when one is missing or longer than 65,535 bytes (its length would not fit).
std::optional<std::vector<std::uint8_t>> packParameterSets(const VideoFormat& format,
                                                           std::size_t count);

// One encoded frame.
struct EncodedSample {
    // Its NAL units, each preceded by its length (big-endian, `format->nalUnitHeaderLength`).
    std::vector<std::uint8_t> data;
    // A sync sample (a keyframe) that a decoder can start from.
    bool keyframe = false;
    double presentationTime = 0;
    std::shared_ptr<const VideoFormat> format;
};

// Status codes (0: success).
inline constexpr std::int32_t kVideoEncoderOK = 0;
inline constexpr std::int32_t kVideoEncoderBadArgument = -12902;
inline constexpr std::int32_t kVideoEncoderInvalidSession = -12903;
inline constexpr std::int32_t kVideoEncoderFailed = -12911;
inline constexpr std::int32_t kVideoEncoderPropertyNotSupported = -12900;
// No encoder of the codec meets what was asked of it when the session was made.
inline constexpr std::int32_t kVideoEncoderNotFound = -12908;

// What is asked of the encoder when the session is made.
struct VideoEncoderOptions {
    bool lowLatencyRateControl = false;
    // The frames a second the session must keep up with at its size on the CPUs this process may
    // run on; a codec that cannot is refused (`kVideoEncoderNotFound`). None asked at 0.
    double keepUpFramesPerSecond = 0;
};

// One compression session.
class VideoEncoder {
public:
    // Runs once per submitted frame, on the session's thread: the status, and the sample (none
    // when the encoder produced nothing for the frame).
    using OutputHandler =
        std::function<void(std::int32_t status, std::optional<EncodedSample> sample)>;

    virtual ~VideoEncoder() = default;

    virtual VideoCodec codec() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Settings; each returns a status. Only the bit rate and data rate limit can change once
    // frames went in (`kVideoEncoderPropertyNotSupported` for the rest).
    virtual std::int32_t setRealTime(bool on) = 0;
    // H.264 only: High profile, level chosen by the encoder.
    virtual std::int32_t setProfileHighAutoLevel() = 0;
    virtual std::int32_t setAverageBitRate(std::int64_t bitsPerSecond) = 0;
    // At most `bytes` in any `seconds`.
    virtual std::int32_t setDataRateLimit(std::int64_t bytes, double seconds) = 0;
    virtual std::int32_t setMaxKeyFrameInterval(int frames) = 0;
    virtual std::int32_t setMaxKeyFrameIntervalDuration(double seconds) = 0;
    virtual std::int32_t setAllowFrameReordering(bool allow) = 0;
    virtual std::int32_t setExpectedFrameRate(double framesPerSecond) = 0;

    // Submits one frame (the buffer is held until its handler ran). A refused frame returns a
    // non-zero status and its handler never runs.
    virtual std::int32_t encode(std::shared_ptr<PixelBuffer> buffer, double presentationTime,
                                bool forceKeyframe, OutputHandler handler) = 0;
    // Returns when every submitted frame's handler has run.
    virtual void completeFrames() = 0;
    // Ends the session after completing its frames; later submissions are refused.
    virtual void invalidate() = 0;
};

// Makes compression sessions.
class VideoEncoders {
public:
    virtual ~VideoEncoders() = default;
    // The installed backend, else libx265/libx264.
    static VideoEncoders& shared();
    // libx265/libx264, whatever is installed.
    static VideoEncoders& system();
    // Not owned; null goes back to libx265/libx264.
    static void install(VideoEncoders* encoders);

    // A session for `codec` at `width`×`height`, or null when that codec cannot be had at that
    // size (the status says why).
    virtual std::shared_ptr<VideoEncoder> create(VideoCodec codec, int width, int height,
                                                 const VideoEncoderOptions& options,
                                                 std::int32_t* status = nullptr) = 0;
};

}  // namespace platform
