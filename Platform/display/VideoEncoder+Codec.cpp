/*
 * Runs encoding sessions on top of one libx265 or libx264 codec each. Setters edit a session's
 * settings under its mutex on the caller's thread, while frames go to a shared serial queue. There
 * each frame takes a snapshot of the settings, reopens or retunes the codec if they changed, is
 * converted to 4:2:0 and encoded, and reaches its handler as length-prefixed units with a format
 * holding the parameter sets. Creating a session already opens its codec, so a refusal shows up
 * there and not at the first frame.
 */
#include "Platform/display/VideoEncoder+Codec.h"

#include <sched.h>

#include <algorithm>
#include <cmath>

#include "Platform/runtime/SerialQueue.h"

namespace platform {
namespace videoencoding {

// The rate fields are left out because `reconfigureRate` handles them, and
// `maxKeyFrameIntervalDuration` because `run` enforces it by forcing keyframes. A new field that
// the open functions read has to be compared here, or a change to it would not reach a codec that
// is already open.
bool Settings::sameShape(const Settings& other) const {
    return lowLatencyRateControl == other.lowLatencyRateControl && realTime == other.realTime &&
           profileHigh == other.profileHigh && maxKeyFrameInterval == other.maxKeyFrameInterval &&
           allowFrameReordering == other.allowFrameReordering &&
           expectedFrameRate == other.expectedFrameRate;
}

int allowedCpus() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Pid 0 means the calling thread. The call fails when the kernel's mask is larger than
    // `cpu_set_t`; one CPU is then the most cautious answer for `x265KeepsUp`.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
    return std::max(CPU_COUNT(&allowed), 1);
}

// Milliseconds per million pixels of a P picture (a desktop with a moving panel of text, the
// stream's rate) on the machine of 28 December 2026, an AMD EPYC at 2.45 GHz: the part that
// stays on one thread (the conversion, lookahead, entropy coding, the filters behind the rows)
// and the part the pool spreads over its rows. libx265 took 60 ms for 1179 × 2556 on one
// thread, 35 with a pool of two, 27 to 32 of three and 23 to 26 of four, and the conversion 1.5
// more. A tenth of each frame's time is left to the rest of the program and the machine.
constexpr double kX265SerialMsPerMegapixel = 5;
constexpr double kX265SharedMsPerMegapixel = 15;
// Past eight CPUs the estimate stops falling, at 5 + 15 / 8 = 6.875 ms per megapixel.
constexpr int kX265MostPoolThreads = 8;
constexpr double kX265ShareOfFrameTime = 0.9;

bool x265KeepsUp(int cpus, int width, int height, double framesPerSecond) {
    // Written as a negation so that NaN, like zero and negative rates, counts as no demand.
    if (!(framesPerSecond > 0)) return true;
    const int pool = std::clamp(cpus, 1, kX265MostPoolThreads);
    const double megapixels = static_cast<double>(width + (width & 1)) *
                              static_cast<double>(height + (height & 1)) / 1e6;
    // For 1179 × 2556 on four CPUs: 1180 × 2556 is 3.016 megapixels, times 5 + 15 / 4 = 8.75 gives
    // about 26.4 ms. At 30 frames per second the limit is 30 ms and it passes; at 60 it is 15 ms
    // and it does not.
    const double ms =
        megapixels * (kX265SerialMsPerMegapixel + kX265SharedMsPerMegapixel / pool);
    return ms <= kX265ShareOfFrameTime * 1000 / framesPerSecond;
}

RateKbps rateKbps(const Settings& settings) {
    RateKbps rate;
    // Rounds down to whole kilobits, so 14'000'000 gives 14000, while anything under 1000 bits is
    // raised to 1. The upper bound keeps the cast within an int.
    rate.average = static_cast<int>(std::clamp<std::int64_t>(settings.averageBitRate / 1000, 1,
                                                             2'000'000));
    // With either value at 0 there is no limit, and `maxRate` and `bufferSize` stay 0.
    if (settings.dataRateBytes > 0 && settings.dataRateSeconds > 0) {
        // 2'100'000 bytes in 1 second give a rate of 16800 and a buffer of 16800 kilobits; the
        // same bytes in 2 seconds give 8400 and still 16800. Clamping happens while the values are
        // doubles, since casting one out of an int's range is undefined.
        double kbps = static_cast<double>(settings.dataRateBytes) * 8 / settings.dataRateSeconds /
                      1000;
        rate.maxRate = static_cast<int>(std::clamp(std::floor(kbps), 1.0, 2'000'000.0));
        rate.bufferSize = static_cast<int>(
            std::clamp(std::floor(kbps * settings.dataRateSeconds), 1.0, 2'000'000.0));
    }
    return rate;
}

}  // namespace videoencoding

namespace {

using videoencoding::Settings;

// Every session encodes on this one queue: a thread in the application, drained by tests.
SerialQueue& videoEncoderQueue() {
    // Allocated and never freed, so static destruction at exit cannot remove the queue while jobs
    // still wait on it.
    static SerialQueue& queue = *new SerialQueue("Kestramond.VideoEncoder");
    return queue;
}

// The state of one session; held by the session and by each frame waiting on the queue, so a
// frame finishes even when the session is let go first.
class VideoEncoderCore : public std::enable_shared_from_this<VideoEncoderCore> {
public:
    VideoEncoderCore(VideoCodec codec, int width, int height, Settings settings,
                     std::unique_ptr<videoencoding::Codec> opened)
        : codec_(codec), width_(width), height_(height), settings_(settings),
          openedWith_(settings), open_(std::move(opened)) {
        // Touches the queue's fields from the creating thread, which works only because no job can
        // hold this object yet.
        makeFormat();
    }

    VideoCodec codec() const { return codec_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // A setting; `rate` ones can change once frames went in.
    template <typename Change>
    std::int32_t change(bool rate, Change&& apply) {
        std::lock_guard lock(mutex_);
        if (invalidated_) return kVideoEncoderInvalidSession;
        // Everything but the rate is frozen from the first accepted frame, so in `run` only the
        // first frame can find a changed shape.
        if (framesIn_ && !rate) return kVideoEncoderPropertyNotSupported;
        Settings before = settings_;
        // `apply` edits the live settings and nothing rolls them back, so it must check its
        // arguments before writing.
        if (!apply(settings_)) return kVideoEncoderBadArgument;
        // Compared in the units the codecs take: going from 14'000'000 to 14'000'500 bits is still
        // 14000 and leaves the codec alone. The flag stays set until a frame picks it up.
        if (rate && rateKbps(before) != rateKbps(settings_)) rateChanged_ = true;
        return kVideoEncoderOK;
    }

    std::int32_t submit(std::shared_ptr<PixelBuffer> buffer, double pts, bool forceKeyframe,
                        VideoEncoder::OutputHandler handler) {
        {
            std::lock_guard lock(mutex_);
            if (invalidated_) return kVideoEncoderInvalidSession;
            // The size must be the one given at creation, before padding. When a status other than
            // OK is returned here, the handler is not called.
            if (!buffer || !handler || buffer->width() != width_ || buffer->height() != height_)
                return kVideoEncoderBadArgument;
            framesIn_ = true;
        }
        // The job shares the buffer and does not copy its pixels, which are read only when the
        // queue gets to it. Writing to the buffer before the handler has run can change the
        // encoded picture.
        videoEncoderQueue().async([core = shared_from_this(), buffer = std::move(buffer), pts,
                                   forceKeyframe, handler = std::move(handler)] {
            core->run(*buffer, pts, forceKeyframe, handler);
        });
        return kVideoEncoderOK;
    }

    void invalidate() {
        {
            std::lock_guard lock(mutex_);
            // Later setters and frames are refused from here on. A second call, as when the
            // destructor follows an explicit one, only resets an empty pointer.
            invalidated_ = true;
        }
        // Closes the codec after the frames already submitted.
        videoEncoderQueue().async([core = shared_from_this()] { core->open_.reset(); });
        completeFrames();
    }

    // An empty job on a serial queue returns once everything queued before it has run, including
    // frames of other sessions.
    static void completeFrames() { videoEncoderQueue().sync([] {}); }

private:
    // On the queue.
    void run(const PixelBuffer& buffer, double pts, bool forceKeyframe,
             const VideoEncoder::OutputHandler& handler) {
        // Copied under the lock and used without it, so setters never wait for an encode. Clearing
        // the flag in the same locked section means a rate set afterwards raises it again for the
        // next frame.
        Settings settings;
        bool rateChanged = false;
        {
            std::lock_guard lock(mutex_);
            settings = settings_;
            rateChanged = rateChanged_;
            rateChanged_ = false;
        }
        // An earlier failed open leaves `open_` null, so each later frame tries again.
        bool reopen = !open_ || !settings.sameShape(openedWith_);
        // Skipped when a reopen is due anyway, since opening applies the new rate too. A codec
        // that cannot change its rate in place is replaced, at the price of a keyframe.
        if (!reopen && rateChanged) reopen = !open_->reconfigureRate(settings);
        if (reopen) {
            open_ = codec_ == VideoCodec::hevc
                        ? videoencoding::openX265(paddedWidth(), paddedHeight(), settings)
                        : videoencoding::openX264(paddedWidth(), paddedHeight(), settings);
            openedWith_ = settings;
            // A new codec has no reference pictures, so numbering restarts at 0, which forces a
            // keyframe below.
            frameNumber_ = 0;
            if (open_) makeFormat();
        }
        if (!open_) {
            handler(kVideoEncoderFailed, std::nullopt);
            return;
        }
        picture_.fill(buffer);
        // With a duration of 10 and the last keyframe at 5.0, a picture at 15.0 is forced. This
        // works on presentation times, beside the codec's own limit counted in frames.
        bool keyframe = forceKeyframe || frameNumber_ == 0 ||
                        (settings.maxKeyFrameIntervalDuration > 0 && lastKeyTime_ &&
                         pts - *lastKeyTime_ >= settings.maxKeyFrameIntervalDuration);
        auto output = open_->encode(picture_, frameNumber_++, keyframe);
        if (!output) {
            handler(kVideoEncoderFailed, std::nullopt);
            return;
        }
        // The codec kept the picture. The handler still gets its one call, as it does on every
        // path through `run`.
        if (output->nals.empty()) {
            handler(kVideoEncoderOK, std::nullopt);
            return;
        }
        EncodedSample sample;
        sample.keyframe = output->keyframe;
        // Pairs the output with the picture just passed in, so it relies on the codec not delaying
        // pictures, as `openX264` sets it up.
        sample.presentationTime = pts;
        sample.format = format_;
        // Goes by what the codec reports, so a keyframe it placed by itself also restarts the
        // interval.
        if (sample.keyframe) lastKeyTime_ = pts;
        for (const auto& nal : output->nals) {
            // Parameter sets travel in `sample.format` instead.
            if (open_->isHeaderUnit(nal)) continue;
            // The length goes first as four bytes, highest first: 300 bytes are written as 00 00
            // 01 2C.
            const auto n = static_cast<std::uint32_t>(nal.size());
            sample.data.insert(sample.data.end(),
                               {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                                static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
            sample.data.insert(sample.data.end(), nal.begin(), nal.end());
        }
        handler(kVideoEncoderOK, std::move(sample));
    }

    // 4:2:0 halves both sides, so they must be even: 1179 becomes 1180. This has to round as
    // `Picture::fill` does, because the codec reads planes of this size.
    int paddedWidth() const { return width_ + (width_ & 1); }
    int paddedHeight() const { return height_ + (height_ & 1); }

    void makeFormat() {
        if (!open_) return;
        // A new object each time, since samples already handed out share the old one.
        auto format = std::make_shared<VideoFormat>();
        format->codec = codec_;
        format->width = paddedWidth();
        format->height = paddedHeight();
        format->parameterSets = open_->parameterSets();
        format_ = std::move(format);
    }

    const VideoCodec codec_;
    const int width_;
    const int height_;

    // Guards the four fields below it; the constants above are read without it.
    std::mutex mutex_;
    Settings settings_;
    bool rateChanged_ = false;
    bool framesIn_ = false;
    bool invalidated_ = false;

    // The queue's alone.
    Settings openedWith_;
    std::unique_ptr<videoencoding::Codec> open_;
    std::shared_ptr<const VideoFormat> format_;
    // Kept between frames so its planes are not allocated anew each time.
    videoencoding::Picture picture_;
    std::int64_t frameNumber_ = 0;
    std::optional<double> lastKeyTime_;
};

class CodecVideoEncoder : public VideoEncoder {
public:
    explicit CodecVideoEncoder(std::shared_ptr<VideoEncoderCore> core) : core_(std::move(core)) {}
    // Blocks until the frames already submitted are done, through `completeFrames`.
    ~CodecVideoEncoder() override { core_->invalidate(); }

    VideoCodec codec() const override { return core_->codec(); }
    int width() const override { return core_->width(); }
    int height() const override { return core_->height(); }

    std::int32_t setRealTime(bool on) override {
        // The comma assigns first and then yields true, which `change` takes as accepted.
        return core_->change(false, [&](Settings& s) { return s.realTime = on, true; });
    }
    std::int32_t setProfileHighAutoLevel() override {
        if (core_->codec() != VideoCodec::h264) return kVideoEncoderPropertyNotSupported;
        return core_->change(false, [&](Settings& s) { return s.profileHigh = true, true; });
    }
    std::int32_t setAverageBitRate(std::int64_t bitsPerSecond) override {
        return core_->change(true, [&](Settings& s) {
            if (bitsPerSecond <= 0) return false;
            s.averageBitRate = bitsPerSecond;
            return true;
        });
    }
    std::int32_t setDataRateLimit(std::int64_t bytes, double seconds) override {
        return core_->change(true, [&](Settings& s) {
            // The negated comparison also rejects NaN. Zero is allowed for either value and lifts
            // the limit.
            if (bytes < 0 || !(seconds >= 0) || std::isinf(seconds)) return false;
            s.dataRateBytes = bytes;
            s.dataRateSeconds = seconds;
            return true;
        });
    }
    std::int32_t setMaxKeyFrameInterval(int frames) override {
        return core_->change(false, [&](Settings& s) {
            if (frames < 1) return false;
            s.maxKeyFrameInterval = frames;
            return true;
        });
    }
    std::int32_t setMaxKeyFrameIntervalDuration(double seconds) override {
        return core_->change(false, [&](Settings& s) {
            // Zero is allowed and turns the time-based keyframes off.
            if (!(seconds >= 0) || std::isinf(seconds)) return false;
            s.maxKeyFrameIntervalDuration = seconds;
            return true;
        });
    }
    std::int32_t setAllowFrameReordering(bool allow) override {
        return core_->change(false, [&](Settings& s) { return s.allowFrameReordering = allow, true; });
    }
    std::int32_t setExpectedFrameRate(double framesPerSecond) override {
        return core_->change(false, [&](Settings& s) {
            // The upper bound keeps the numerator that `openX264` builds, the rate times 1000, at
            // one million or less.
            if (!(framesPerSecond > 0) || framesPerSecond > 1000) return false;
            s.expectedFrameRate = framesPerSecond;
            return true;
        });
    }

    std::int32_t encode(std::shared_ptr<PixelBuffer> buffer, double presentationTime,
                        bool forceKeyframe, OutputHandler handler) override {
        return core_->submit(std::move(buffer), presentationTime, forceKeyframe,
                             std::move(handler));
    }
    void completeFrames() override { VideoEncoderCore::completeFrames(); }
    void invalidate() override { core_->invalidate(); }

private:
    std::shared_ptr<VideoEncoderCore> core_;
};

class CodecVideoEncoders : public VideoEncoders {
public:
    std::shared_ptr<VideoEncoder> create(VideoCodec codec, int width, int height,
                                         const VideoEncoderOptions& options,
                                         std::int32_t* status) override {
        auto report = [&](std::int32_t code) {
            if (status) *status = code;
        };
        if (width < 1 || height < 1 || width > PixelSurface::kMaxSide ||
            height > PixelSurface::kMaxSide) {
            report(kVideoEncoderBadArgument);
            return nullptr;
        }
        // Checked before opening anything, and reported with its own status so the caller can tell
        // a machine too slow for HEVC from a codec that failed to open. A `keepUpFramesPerSecond`
        // of 0 skips the estimate.
        if (codec == VideoCodec::hevc &&
            !videoencoding::x265KeepsUp(videoencoding::allowedCpus(), width, height,
                                        options.keepUpFramesPerSecond)) {
            report(kVideoEncoderNotFound);
            return nullptr;
        }
        Settings settings;
        settings.lowLatencyRateControl = options.lowLatencyRateControl;
        settings.profileHigh = codec == VideoCodec::h264;
        const int even = width + (width & 1);
        const int evenHeight = height + (height & 1);
        auto opened = codec == VideoCodec::hevc ? videoencoding::openX265(even, evenHeight, settings)
                                                : videoencoding::openX264(even, evenHeight, settings);
        if (!opened) {
            report(kVideoEncoderFailed);
            return nullptr;
        }
        report(kVideoEncoderOK);
        // The core must get the very settings the codec was opened with, since it records them as
        // `openedWith_`; a mismatch would hide a needed reopen.
        return std::make_shared<CodecVideoEncoder>(std::make_shared<VideoEncoderCore>(
            codec, width, height, settings, std::move(opened)));
    }
};

}  // namespace

VideoEncoders& VideoEncoders::system() {
    static CodecVideoEncoders& encoders = *new CodecVideoEncoders;
    return encoders;
}

}  // namespace platform
