#include "Platform/sim/SimVideoEncoders.h"

#include <cstdio>

namespace platform::sim {
namespace {

std::string simEncoderNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class SimVideoEncoder : public VideoEncoder {
public:
    SimVideoEncoder(SimVideoEncoders& owner, std::shared_ptr<VideoEncoder> real)
        : owner_(owner), real_(std::move(real)) {}

    VideoCodec codec() const override { return real_->codec(); }
    int width() const override { return real_->width(); }
    int height() const override { return real_->height(); }

    std::int32_t setRealTime(bool on) override {
        return note("RealTime", on ? "true" : "false", real_->setRealTime(on));
    }
    std::int32_t setProfileHighAutoLevel() override {
        return note("ProfileLevel", "High_AutoLevel", real_->setProfileHighAutoLevel());
    }
    std::int32_t setAverageBitRate(std::int64_t bitsPerSecond) override {
        return note("AverageBitRate", std::to_string(bitsPerSecond),
                    real_->setAverageBitRate(bitsPerSecond));
    }
    std::int32_t setDataRateLimit(std::int64_t bytes, double seconds) override {
        return note("DataRateLimit", std::to_string(bytes) + "/" + simEncoderNumber(seconds),
                    real_->setDataRateLimit(bytes, seconds));
    }
    std::int32_t setMaxKeyFrameInterval(int frames) override {
        return note("MaxKeyFrameInterval", std::to_string(frames),
                    real_->setMaxKeyFrameInterval(frames));
    }
    std::int32_t setMaxKeyFrameIntervalDuration(double seconds) override {
        return note("MaxKeyFrameIntervalDuration", simEncoderNumber(seconds),
                    real_->setMaxKeyFrameIntervalDuration(seconds));
    }
    std::int32_t setAllowFrameReordering(bool allow) override {
        return note("AllowFrameReordering", allow ? "true" : "false",
                    real_->setAllowFrameReordering(allow));
    }
    std::int32_t setExpectedFrameRate(double framesPerSecond) override {
        return note("ExpectedFrameRate", simEncoderNumber(framesPerSecond),
                    real_->setExpectedFrameRate(framesPerSecond));
    }

    std::int32_t encode(std::shared_ptr<PixelBuffer> buffer, double presentationTime,
                        bool forceKeyframe, OutputHandler handler) override {
        if (owner_.refusesFrames()) {
            owner_.noteFrame(true);
            return kVideoEncoderFailed;
        }
        std::int32_t status =
            real_->encode(std::move(buffer), presentationTime, forceKeyframe, std::move(handler));
        owner_.noteFrame(status != kVideoEncoderOK);
        return status;
    }
    void completeFrames() override { real_->completeFrames(); }
    void invalidate() override { real_->invalidate(); }

private:
    std::int32_t note(const char* name, const std::string& value, std::int32_t status) {
        std::string line = std::string(videoCodecName(codec())) + " " + name + " " + value;
        if (status != kVideoEncoderOK) line += " refused";
        owner_.noteSetting(std::move(line));
        return status;
    }

    SimVideoEncoders& owner_;
    std::shared_ptr<VideoEncoder> real_;
};

// Whether a codec keeps up is the real encoders' guess from the machine's CPUs; the simulated
// desktop's sessions are the same on every machine, so only its own switches make a codec
// unavailable (the request keeps the options as asked).
VideoEncoderOptions machineIndependent(VideoEncoderOptions options) {
    options.keepUpFramesPerSecond = 0;
    return options;
}

}  // namespace

std::shared_ptr<VideoEncoder> SimVideoEncoders::create(
    VideoCodec codec, int width, int height, const VideoEncoderOptions& options,
    std::int32_t* status) {
    Request request{codec, width, height, options, false};
    bool unavailable = false;
    {
        std::lock_guard lock(mutex_);
        unavailable = unavailable_.count(codec) > 0;
    }
    std::shared_ptr<VideoEncoder> made;
    if (unavailable) {
        if (status) *status = kVideoEncoderFailed;
    } else if (auto real = VideoEncoders::system().create(codec, width, height,
                                                           machineIndependent(options), status)) {
        made = std::make_shared<SimVideoEncoder>(*this, std::move(real));
    }
    request.made = made != nullptr;
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    return made;
}

void SimVideoEncoders::setUnavailable(VideoCodec codec, bool unavailable) {
    std::lock_guard lock(mutex_);
    if (unavailable)
        unavailable_.insert(codec);
    else
        unavailable_.erase(codec);
}

void SimVideoEncoders::setRefusesFrames(bool refuses) {
    std::lock_guard lock(mutex_);
    refusesFrames_ = refuses;
}

bool SimVideoEncoders::refusesFrames() const {
    std::lock_guard lock(mutex_);
    return refusesFrames_;
}

std::vector<SimVideoEncoders::Request> SimVideoEncoders::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> SimVideoEncoders::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

int SimVideoEncoders::framesSubmitted() const {
    std::lock_guard lock(mutex_);
    return submitted_;
}

int SimVideoEncoders::framesRefused() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

void SimVideoEncoders::noteSetting(std::string line) {
    std::lock_guard lock(mutex_);
    settings_.push_back(std::move(line));
}

void SimVideoEncoders::noteFrame(bool refused) {
    std::lock_guard lock(mutex_);
    ++(refused ? refused_ : submitted_);
}

}  // namespace platform::sim
