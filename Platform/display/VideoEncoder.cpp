#include "Platform/display/VideoEncoder.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<VideoEncoders*>& videoEncodersInstalled() {
    static std::atomic<VideoEncoders*> installed{nullptr};
    return installed;
}

}  // namespace

std::string_view videoCodecName(VideoCodec codec) {
    return codec == VideoCodec::hevc ? "HEVC" : "H.264";
}

std::optional<std::span<const std::uint8_t>> VideoFormat::parameterSet(std::size_t index) const {
    if (index >= parameterSets.size()) return std::nullopt;
    return std::span<const std::uint8_t>(parameterSets[index]);
}

std::optional<std::vector<std::uint8_t>> packParameterSets(const VideoFormat& format,
                                                           std::size_t count) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < count; ++i) {
        auto set = format.parameterSet(i);
        if (!set || set->size() > 0xFFFF) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(set->size() >> 8));
        out.push_back(static_cast<std::uint8_t>(set->size() & 0xFF));
        out.insert(out.end(), set->begin(), set->end());
    }
    return out;
}

VideoEncoders& VideoEncoders::shared() {
    VideoEncoders* installed = videoEncodersInstalled().load();
    return installed ? *installed : system();
}

void VideoEncoders::install(VideoEncoders* encoders) {
    videoEncodersInstalled().store(encoders);
}

}  // namespace platform
