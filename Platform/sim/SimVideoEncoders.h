#pragma once

// The simulated desktop's video encoder: real libx265/libx264 sessions underneath, with
// switches a test turns: a codec that cannot be had ("HEVC unavailable"), frames refused at
// submission; no codec is refused for the machine's CPUs. It keeps the sessions asked for and every setting applied, in order. Any thread.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/display/VideoEncoder.h"

namespace platform::sim {

class SimVideoEncoders : public VideoEncoders {
public:
    struct Request {
        VideoCodec codec = VideoCodec::hevc;
        int width = 0;
        int height = 0;
        VideoEncoderOptions options;
        bool made = false;
    };

    std::shared_ptr<VideoEncoder> create(VideoCodec codec, int width, int height,
                                         const VideoEncoderOptions& options,
                                         std::int32_t* status) override;

    void setUnavailable(VideoCodec codec, bool unavailable);
    // Later submissions of every session are refused (none reaches the codec).
    void setRefusesFrames(bool refuses);
    bool refusesFrames() const;

    std::vector<Request> requests() const;
    // "<codec> <setting> <value>" per setting applied, e.g. "HEVC AverageBitRate 14000000",
    // "H.264 DataRateLimit 2100000/1"; refused settings end in " refused".
    std::vector<std::string> settings() const;
    // Frames handed to the codecs, and frames refused.
    int framesSubmitted() const;
    int framesRefused() const;

    // For the sessions.
    void noteSetting(std::string line);
    void noteFrame(bool refused);

private:
    mutable std::mutex mutex_;
    std::set<VideoCodec> unavailable_;
    bool refusesFrames_ = false;
    std::vector<Request> requests_;
    std::vector<std::string> settings_;
    int submitted_ = 0;
    int refused_ = 0;
};

}  // namespace platform::sim
