// The screen stream's per-frame path on phone-sized frames (1179 × 2556): `encodeAndShip` on the
// session queue, from the hand-over of a captured buffer to its completion (encoder session made
// once, its settings, the keyframe rule, the hop back to the session queue, the parameter sets
// and framing), per codec. No route is open, so nothing is written to a socket.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Kestramond/phone/PhoneDisplayStream.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/Semaphore.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/sim/SimVideoEncoders.h"

namespace {

constexpr int kStreamBenchWidth = 1179;
constexpr int kStreamBenchHeight = 2556;

// A desktop-like picture whose bright band moves down 20 px a frame.
std::vector<std::shared_ptr<platform::PixelBuffer>> streamBenchFrames(int count) {
    std::vector<std::shared_ptr<platform::PixelBuffer>> frames;
    for (int f = 0; f < count; ++f) {
        auto buffer = platform::PixelBuffer::create(kStreamBenchWidth, kStreamBenchHeight);
        for (int y = 0; y < kStreamBenchHeight; ++y) {
            std::uint8_t* row = buffer->mutableBaseAddress() + y * buffer->bytesPerRow();
            const bool band = y >= 300 + f * 20 && y < 700 + f * 20;
            for (int x = 0; x < kStreamBenchWidth; ++x) {
                std::uint8_t* p = row + x * 4;
                p[0] = band ? 240 : static_cast<std::uint8_t>(100 + y / 30);
                p[1] = band ? 240 : static_cast<std::uint8_t>(50 + x / 8);
                p[2] = band ? static_cast<std::uint8_t>((x * 5 + y) % 200) : 90;
                p[3] = 0xFF;
            }
        }
        frames.push_back(std::move(buffer));
    }
    return frames;
}

void BM_PhoneEncodeAndShip(benchmark::State& state) {
    platform::sim::SimVideoEncoders encoders;
    encoders.setUnavailable(platform::VideoCodec::hevc, state.range(0) != 0);
    platform::VideoEncoders::install(&encoders);
    auto& stream = kestramond::PhoneDisplayStream::shared();
    const auto frames = streamBenchFrames(8);
    platform::Semaphore done;
    std::size_t next = 0;
    auto one = [&] {
        auto frame = frames[next++ % frames.size()];
        stream.queue().async([&stream, &done, frame] {
            stream.encodeAndShip(frame, platform::Clock::shared().uptime(),
                                 [&done] { done.signal(); });
        });
        done.wait();
    };
    one();  // makes the encoder
    for (auto _ : state) one();
    state.SetLabel(state.range(0) == 0 ? "HEVC, ms per frame" : "H.264, ms per frame");
    // The session lets its encoder go before the encoders it came from do.
    stream.stop();
    stream.queue().sync([] {});
    platform::VideoEncoders::install(nullptr);
}
BENCHMARK(BM_PhoneEncodeAndShip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
