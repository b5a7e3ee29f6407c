// The phone stream's encoder on phone-sized frames (1179 × 2556, the odd width padded): one
// changing BGRA picture after another through a session with the stream's settings, waiting for
// each sample; and the BGRA to 4:2:0 conversion alone, with and without vector instructions.
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/display/VideoEncoder+Codec.h"
#include "Platform/display/VideoEncoder.h"

namespace {

// Draws its pictures ahead of the timed loops, then measures either a whole encode or only the
// colour conversion. The encode benchmark configures one session, feeds it 16 pictures in rotation
// and adds up the sample sizes through a callback, waiting after each picture. The two conversion
// benchmarks refill one Picture from a single frame and differ only in the flag passed to fill, so
// their times compare directly.
constexpr int kPhoneEncoderWidth = 1179;
constexpr int kPhoneEncoderHeight = 2556;

// A desktop-like picture: a soft gradient with a panel of text-like stripes that moves 24 px a
// frame.
std::vector<std::shared_ptr<platform::PixelBuffer>> phoneEncoderFrames(int count) {
    std::vector<std::shared_ptr<platform::PixelBuffer>> frames;
    for (int f = 0; f < count; ++f) {
        auto buffer = platform::PixelBuffer::create(kPhoneEncoderWidth, kPhoneEncoderHeight);
        // The last of 16 frames has its panel at 760 to 1660, still well inside the height.
        const int panelTop = 400 + f * 24;
        for (int y = 0; y < kPhoneEncoderHeight; ++y) {
            // Rows are stepped by the buffer's own stride, which need not equal 1179 × 4 = 4716
            // bytes.
            std::uint8_t* row = buffer->mutableBaseAddress() + y * buffer->bytesPerRow();
            const bool inPanel = y >= panelTop && y < panelTop + 900;
            for (int x = 0; x < kPhoneEncoderWidth; ++x) {
                std::uint8_t* p = row + x * 4;
                if (inPanel && x > 80 && x < kPhoneEncoderWidth - 80) {
                    // Lines of 14 rows alternate with 14 blank rows. The fine pattern uses the
                    // absolute y, and 24 is not a multiple of 11, so it changes within the panel
                    // as the panel moves and the picture is no plain shift of the last one.
                    const bool ink = ((y - panelTop) % 28 < 14) && ((x * 7 + y) % 11 < 6);
                    p[0] = p[1] = p[2] = ink ? 30 : 245;
                } else {
                    // The gradients peak at 183, 177 and 214, so none of the casts wraps.
                    p[0] = static_cast<std::uint8_t>(120 + y / 40);
                    p[1] = static_cast<std::uint8_t>(60 + x / 10);
                    p[2] = static_cast<std::uint8_t>(90 + (x + y) / 30);
                }
                p[3] = 0xFF;
            }
        }
        frames.push_back(std::move(buffer));
    }
    return frames;
}

void BM_PhoneEncodeFrame(benchmark::State& state) {
    const auto codec = state.range(0) == 0 ? platform::VideoCodec::hevc : platform::VideoCodec::h264;
    auto session = platform::VideoEncoders::shared().create(codec, kPhoneEncoderWidth,
                                                            kPhoneEncoderHeight, {true});
    if (!session) {
        state.SkipWithError("no session");
        return;
    }
    session->setRealTime(true);
    if (codec == platform::VideoCodec::h264) session->setProfileHighAutoLevel();
    // At 60 frames a second this leaves about 233,333 bits, or 29,167 bytes, a frame to hold the
    // bytes/frame counter against.
    session->setAverageBitRate(14'000'000);
    session->setDataRateLimit(2'100'000, 1);
    // 600 frames at 60 a second last 10 s, so this limit and the duration below agree.
    session->setMaxKeyFrameInterval(600);
    session->setMaxKeyFrameIntervalDuration(10);
    session->setAllowFrameReordering(false);
    session->setExpectedFrameRate(60);
    const auto frames = phoneEncoderFrames(16);
    std::size_t bytes = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        // Times keep rising by 1/60 s while the pictures repeat; from picture 15 back to 0 the
        // panel jumps up 360 px, a larger change than the usual 24.
        session->encode(frames[static_cast<std::size_t>(n % 16)], static_cast<double>(n) / 60,
                        n == 0, [&](std::int32_t, std::optional<platform::EncodedSample> sample) {
                            if (sample) bytes += sample->data.size();
                        });
        // Waiting here puts the encoding inside the timed pass and has the callback, which writes
        // to the local `bytes` by reference, done before the total is read.
        session->completeFrames();
        ++n;
    }
    state.counters["bytes/frame"] = n ? static_cast<double>(bytes) / static_cast<double>(n) : 0;
    state.SetLabel(std::string(platform::videoCodecName(codec)));
}
// Wall time is used because work done off this thread would not show in its CPU time.
BENCHMARK(BM_PhoneEncodeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhoneEncoderConvert(benchmark::State& state) {
    const auto frames = phoneEncoderFrames(1);
    // Kept outside the loop, so each pass refills the same object instead of constructing one.
    platform::videoencoding::Picture picture;
    for (auto _ : state) {
        picture.fill(*frames[0]);
        benchmark::DoNotOptimize(picture.y.data());
    }
}
BENCHMARK(BM_PhoneEncoderConvert)->Unit(benchmark::kMillisecond);

// The same conversion without the CPU's vector instructions.
void BM_PhoneEncoderConvertPlain(benchmark::State& state) {
    const auto frames = phoneEncoderFrames(1);
    platform::videoencoding::Picture picture;
    for (auto _ : state) {
        picture.fill(*frames[0], false);
        benchmark::DoNotOptimize(picture.y.data());
    }
}
BENCHMARK(BM_PhoneEncoderConvertPlain)->Unit(benchmark::kMillisecond);

}  // namespace
