#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "Platform/display/VideoEncoder+Codec.h"
#include "Platform/display/VideoEncoder.h"
#include "Platform/sim/SimVideoEncoders.h"

namespace platform {
namespace {

// Reads the Exp-Golomb coded fields of a parameter set (emulation prevention bytes dropped).
class VideoEncoderTestBits {
public:
    explicit VideoEncoderTestBits(std::span<const std::uint8_t> nal) {
        for (std::size_t i = 0; i < nal.size(); ++i) {
            if (i >= 2 && nal[i] == 3 && nal[i - 1] == 0 && nal[i - 2] == 0) continue;
            bytes_.push_back(nal[i]);
        }
    }
    std::uint32_t u(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            v = (v << 1) | ((bytes_.at(bit_ / 8) >> (7 - bit_ % 8)) & 1);
            ++bit_;
        }
        return v;
    }
    std::uint32_t ue() {
        int zeros = 0;
        while (u(1) == 0) ++zeros;
        return (1u << zeros) - 1 + u(zeros);
    }
    void skip(int n) { bit_ += n; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t bit_ = 0;
};

struct VideoEncoderTestSize {
    int width = 0;
    int height = 0;
};

// A conformance window or frame cropping, when its flag is set: offsets in chroma units, two
// pixels each in 4:2:0.
void videoEncoderTestCrop(VideoEncoderTestBits& bits, VideoEncoderTestSize& size) {
    if (!bits.u(1)) return;
    int left = static_cast<int>(bits.ue()), right = static_cast<int>(bits.ue());
    int top = static_cast<int>(bits.ue()), bottom = static_cast<int>(bits.ue());
    size.width -= 2 * (left + right);
    size.height -= 2 * (top + bottom);
}

// The picture size an HEVC sequence parameter set gives, after its conformance window.
VideoEncoderTestSize hevcCroppedSize(std::span<const std::uint8_t> sps) {
    VideoEncoderTestBits bits(sps);
    bits.skip(16);                       // NAL unit header
    bits.skip(4);                        // video parameter set id
    EXPECT_EQ(bits.u(3), 0u);            // one sub-layer
    bits.skip(1);
    bits.skip(2 + 1 + 5 + 32 + 4 + 43 + 1 + 8);  // profile, tier, level
    bits.ue();                           // id
    EXPECT_EQ(bits.ue(), 1u);            // 4:2:0
    VideoEncoderTestSize size{static_cast<int>(bits.ue()), static_cast<int>(bits.ue())};
    videoEncoderTestCrop(bits, size);
    return size;
}

// The profile and the picture size an H.264 sequence parameter set gives, after its cropping.
VideoEncoderTestSize h264CroppedSize(std::span<const std::uint8_t> sps, std::uint32_t* profile) {
    VideoEncoderTestBits bits(sps);
    bits.skip(8);
    *profile = bits.u(8);
    bits.skip(16);
    bits.ue();  // id
    if (*profile == 100) {
        EXPECT_EQ(bits.ue(), 1u);  // 4:2:0
        bits.ue();
        bits.ue();
        bits.skip(1);
        EXPECT_EQ(bits.u(1), 0u);  // no scaling matrices
    }
    bits.ue();  // frame number bits
    std::uint32_t pocType = bits.ue();
    if (pocType == 0) bits.ue();
    EXPECT_NE(pocType, 1u);
    bits.ue();  // reference frames
    bits.skip(1);
    VideoEncoderTestSize size{static_cast<int>(bits.ue() + 1) * 16,
                              static_cast<int>(bits.ue() + 1) * 16};
    EXPECT_EQ(bits.u(1), 1u);  // frames only
    bits.skip(1);
    videoEncoderTestCrop(bits, size);
    return size;
}

// A picture that changes every frame: a gradient moving sideways, or noise.
std::shared_ptr<PixelBuffer> videoEncoderTestFrame(int width, int height, int frame,
                                                   bool noise = false) {
    auto buffer = PixelBuffer::create(width, height);
    std::mt19937 random(static_cast<unsigned>(frame));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = buffer->mutableBaseAddress() + y * buffer->bytesPerRow();
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = row + x * 4;
            if (noise) {
                auto v = random();
                p[0] = static_cast<std::uint8_t>(v);
                p[1] = static_cast<std::uint8_t>(v >> 8);
                p[2] = static_cast<std::uint8_t>(v >> 16);
            } else {
                p[0] = static_cast<std::uint8_t>((x + frame * 3) * 4);
                p[1] = static_cast<std::uint8_t>(y * 3);
                p[2] = static_cast<std::uint8_t>(x ^ y);
            }
            p[3] = 0xFF;
        }
    }
    return buffer;
}

// The NAL unit types of a sample; fails the test unless its lengths walk exactly to its end.
std::vector<int> videoEncoderTestUnitTypes(const EncodedSample& sample) {
    std::vector<int> types;
    std::size_t at = 0;
    const auto& d = sample.data;
    while (at + 4 <= d.size()) {
        std::size_t n = (std::size_t{d[at]} << 24) | (std::size_t{d[at + 1]} << 16) |
                        (std::size_t{d[at + 2]} << 8) | d[at + 3];
        EXPECT_GT(n, 0u);
        EXPECT_LE(at + 4 + n, d.size());
        if (n == 0 || at + 4 + n > d.size()) return types;
        std::uint8_t header = d[at + 4];
        types.push_back(sample.format->codec == VideoCodec::hevc ? (header >> 1) & 0x3F
                                                                 : header & 0x1F);
        at += 4 + n;
    }
    EXPECT_EQ(at, d.size());
    return types;
}

struct VideoEncoderTestResult {
    std::int32_t status = -1;
    std::optional<EncodedSample> sample;
};

class VideoEncoderTest : public ::testing::Test {
protected:
    // A session with the screen stream's settings.
    std::shared_ptr<VideoEncoder> streamSession(VideoCodec codec, int width, int height) {
        auto session = VideoEncoders::shared().create(codec, width, height, {true});
        if (!session) return nullptr;
        session->setRealTime(true);
        if (codec == VideoCodec::h264) {
            EXPECT_EQ(session->setProfileHighAutoLevel(), 0);
        }
        EXPECT_EQ(session->setAverageBitRate(14'000'000), 0);
        EXPECT_EQ(session->setDataRateLimit(2'100'000, 1), 0);
        EXPECT_EQ(session->setMaxKeyFrameInterval(600), 0);
        EXPECT_EQ(session->setMaxKeyFrameIntervalDuration(10), 0);
        EXPECT_EQ(session->setAllowFrameReordering(false), 0);
        EXPECT_EQ(session->setExpectedFrameRate(60), 0);
        return session;
    }

    // Encodes one frame and waits for its handler.
    VideoEncoderTestResult encode(VideoEncoder& session, std::shared_ptr<PixelBuffer> frame,
                                  double pts, bool keyframe) {
        VideoEncoderTestResult result;
        int calls = 0;
        std::weak_ptr<PixelBuffer> held = frame;
        std::int32_t submitted = session.encode(
            std::move(frame), pts, keyframe,
            [&](std::int32_t status, std::optional<EncodedSample> sample) {
                ++calls;
                result.status = status;
                result.sample = std::move(sample);
            });
        EXPECT_EQ(submitted, kVideoEncoderOK);
        session.completeFrames();
        EXPECT_EQ(calls, submitted == kVideoEncoderOK ? 1 : 0);
        // The picture (a display stream's surface, maybe) is let go once its frame is done.
        EXPECT_TRUE(held.expired());
        return result;
    }
};

// Both codecs, even and odd sizes: parameter sets by index and only in the format, samples of
// length-prefixed units, keyframes when asked and only then, and a header whose cropped picture
// is the even size the odd one was padded to.
TEST_F(VideoEncoderTest, encodesLengthPrefixedSamplesWithParameterSetsByIndex) {
    struct Case {
        const char* name;
        VideoCodec codec;
        int width;
        int height;
        std::vector<int> setTypes;
    };
    const Case cases[] = {
        {"HEVC even", VideoCodec::hevc, 64, 48, {32, 33, 34}},
        {"HEVC odd", VideoCodec::hevc, 65, 33, {32, 33, 34}},
        {"H.264 even", VideoCodec::h264, 64, 48, {7, 8}},
        {"H.264 odd", VideoCodec::h264, 117, 75, {7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = streamSession(c.codec, c.width, c.height);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->codec(), c.codec);
        EXPECT_EQ(session->width(), c.width);
        const bool wanted[] = {true, false, false, true};
        std::shared_ptr<const VideoFormat> format;
        for (int i = 0; i < 4; ++i) {
            auto result = encode(*session, videoEncoderTestFrame(c.width, c.height, i), i / 60.0,
                                 wanted[i]);
            EXPECT_EQ(result.status, kVideoEncoderOK);
            ASSERT_TRUE(result.sample);
            EXPECT_EQ(result.sample->keyframe, wanted[i]) << "frame " << i;
            EXPECT_DOUBLE_EQ(result.sample->presentationTime, i / 60.0);
            ASSERT_TRUE(result.sample->format);
            if (format) {
                EXPECT_EQ(result.sample->format, format) << "one format for the session";
            }
            format = result.sample->format;
            for (int type : videoEncoderTestUnitTypes(*result.sample)) {
                // Parameter sets and delimiters stay out of samples.
                if (c.codec == VideoCodec::hevc) {
                    EXPECT_TRUE(type < 32 || type > 35) << type;
                } else {
                    EXPECT_TRUE(type != 7 && type != 8 && type != 9) << type;
                }
            }
        }
        ASSERT_EQ(format->parameterSets.size(), c.setTypes.size());
        EXPECT_EQ(format->nalUnitHeaderLength, 4);
        for (std::size_t i = 0; i < c.setTypes.size(); ++i) {
            auto set = format->parameterSet(i);
            ASSERT_TRUE(set);
            int type = c.codec == VideoCodec::hevc ? ((*set)[0] >> 1) & 0x3F : (*set)[0] & 0x1F;
            EXPECT_EQ(type, c.setTypes[i]);
        }
        EXPECT_FALSE(format->parameterSet(c.setTypes.size()));
        const int evenWidth = c.width + (c.width & 1);
        const int evenHeight = c.height + (c.height & 1);
        EXPECT_EQ(format->width, evenWidth);
        EXPECT_EQ(format->height, evenHeight);
        VideoEncoderTestSize cropped;
        if (c.codec == VideoCodec::hevc) {
            cropped = hevcCroppedSize(*format->parameterSet(1));
        } else {
            std::uint32_t profile = 0;
            cropped = h264CroppedSize(*format->parameterSet(0), &profile);
            EXPECT_EQ(profile, 100u) << "High profile";
        }
        EXPECT_EQ(cropped.width, evenWidth);
        EXPECT_EQ(cropped.height, evenHeight);
    }
}

// A keyframe comes by itself once the longest keyframe interval's duration has passed.
TEST_F(VideoEncoderTest, keyframeIntervalDurationForcesAKeyframe) {
    auto session = streamSession(VideoCodec::hevc, 64, 64);
    ASSERT_TRUE(session);
    std::vector<bool> keys;
    for (double pts : {0.0, 1.0, 9.9, 10.0, 10.5}) {
        auto result = encode(*session, videoEncoderTestFrame(64, 64, static_cast<int>(pts * 10)),
                             pts, false);
        ASSERT_TRUE(result.sample);
        keys.push_back(result.sample->keyframe);
    }
    EXPECT_EQ(keys, (std::vector<bool>{true, false, false, true, false}));
}

// The bit rate and data rate limit change while the session runs (the route changed): the next
// frames follow the new rate (H.264 in the same stream, HEVC from a keyframe). Other settings
// are fixed once frames went in.
TEST_F(VideoEncoderTest, bitRateChangesApplyLive) {
    for (VideoCodec codec : {VideoCodec::hevc, VideoCodec::h264}) {
        SCOPED_TRACE(std::string(videoCodecName(codec)));
        auto session = streamSession(codec, 160, 128);
        ASSERT_TRUE(session);
        ASSERT_EQ(session->setAverageBitRate(100'000), 0);
        ASSERT_EQ(session->setDataRateLimit(15'000, 1), 0);
        std::size_t low = 0, high = 0;
        std::shared_ptr<const VideoFormat> format;
        int frame = 0;
        for (; frame < 12; ++frame) {
            auto r = encode(*session, videoEncoderTestFrame(160, 128, frame, true), frame / 60.0,
                            false);
            ASSERT_TRUE(r.sample);
            format = r.sample->format;
            if (frame >= 4) low += r.sample->data.size();
        }
        EXPECT_EQ(session->setAverageBitRate(25'000'000), 0);
        EXPECT_EQ(session->setDataRateLimit(3'750'000, 1), 0);
        EXPECT_EQ(session->setMaxKeyFrameInterval(30), kVideoEncoderPropertyNotSupported);
        EXPECT_EQ(session->setExpectedFrameRate(30), kVideoEncoderPropertyNotSupported);
        for (; frame < 24; ++frame) {
            auto r = encode(*session, videoEncoderTestFrame(160, 128, frame, true), frame / 60.0,
                            false);
            ASSERT_TRUE(r.sample);
            if (codec == VideoCodec::h264) {
                EXPECT_FALSE(r.sample->keyframe) << "the stream goes on";
                EXPECT_EQ(r.sample->format, format);
            } else {
                EXPECT_EQ(r.sample->keyframe, frame == 12);
                // A new level for the new rate: new parameter sets.
                EXPECT_EQ(r.sample->format->parameterSets.size(), 3u);
            }
            if (frame >= 16) high += r.sample->data.size();
        }
        EXPECT_GT(high, low * 5) << "low " << low << " high " << high;
    }
}

// Frames the session cannot take are refused at submission and their handlers never run; an
// invalidated session refuses everything. Bad settings are refused with their status.
TEST_F(VideoEncoderTest, refusesWhatItCannotTake) {
    auto session = streamSession(VideoCodec::h264, 32, 32);
    ASSERT_TRUE(session);
    int calls = 0;
    auto count = [&](std::int32_t, std::optional<EncodedSample>) { ++calls; };
    EXPECT_EQ(session->encode(videoEncoderTestFrame(34, 32, 0), 0, false, count),
              kVideoEncoderBadArgument);
    EXPECT_EQ(session->encode(nullptr, 0, false, count), kVideoEncoderBadArgument);
    EXPECT_EQ(session->setAverageBitRate(0), kVideoEncoderBadArgument);
    EXPECT_EQ(session->setExpectedFrameRate(-1), kVideoEncoderBadArgument);
    session->invalidate();
    EXPECT_EQ(session->encode(videoEncoderTestFrame(32, 32, 0), 0, false, count),
              kVideoEncoderInvalidSession);
    session->completeFrames();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(VideoEncoders::shared().create(VideoCodec::hevc, 0, 10, {true}), nullptr);
    auto hevc = VideoEncoders::shared().create(VideoCodec::hevc, 64, 64, {true});
    ASSERT_TRUE(hevc);
    EXPECT_EQ(hevc->setProfileHighAutoLevel(), kVideoEncoderPropertyNotSupported);
}

// The threads of this process, by id, with the CPUs each may run on as /proc lists them.
std::map<std::string, std::string> videoEncoderTestThreadCpus() {
    std::map<std::string, std::string> cpus;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("Cpus_allowed_list:"))
                cpus[task.path().filename().string()] = line.substr(line.find_first_not_of(
                    " \t", sizeof "Cpus_allowed_list:" - 1));
    }
    return cpus;
}

// Holds the calling thread to the first CPU it may run on, for as long as it lives.
class VideoEncoderTestOneCpu {
public:
    VideoEncoderTestOneCpu() {
        CPU_ZERO(&before_);
        if (sched_getaffinity(0, sizeof before_, &before_) != 0) return;
        cpus_ = CPU_COUNT(&before_);
        while (!CPU_ISSET(cpu_, &before_)) ++cpu_;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu_, &one);
        held_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~VideoEncoderTestOneCpu() {
        if (held_) sched_setaffinity(0, sizeof before_, &before_);
    }
    bool held() const { return held_; }
    // The CPU held to, and how many the thread had before.
    int cpu() const { return cpu_; }
    int cpusBefore() const { return cpus_; }

private:
    cpu_set_t before_;
    int cpus_ = 0;
    int cpu_ = 0;
    bool held_ = false;
};

// A stream started from a thread held to one CPU codes on that CPU: no thread the HEVC encoder
// starts is moved onto the others.
TEST_F(VideoEncoderTest, hevcThreadsStayOnTheCpusTheyWereGiven) {
    VideoEncoderTestOneCpu one;
    ASSERT_TRUE(one.held());
    if (one.cpusBefore() < 2) GTEST_SKIP() << "one CPU: nothing to move onto";
    const int first = one.cpu();
    const auto earlier = videoEncoderTestThreadCpus();
    {
        auto session = streamSession(VideoCodec::hevc, 64, 64);
        ASSERT_TRUE(session);
        EXPECT_TRUE(encode(*session, videoEncoderTestFrame(64, 64, 0), 0, true).sample);
        EXPECT_TRUE(encode(*session, videoEncoderTestFrame(64, 64, 1), 1.0 / 60, false).sample);
        std::size_t started = 0;
        for (const auto& [thread, cpus] : videoEncoderTestThreadCpus()) {
            if (earlier.contains(thread)) continue;
            ++started;
            EXPECT_EQ(cpus, std::to_string(first)) << "thread " << thread;
        }
        EXPECT_GT(started, 0u) << "the session codes on a thread of its own";
    }
}

// HEVC keeps up with a frame rate only where the CPUs can code the size that fast: the phone's
// 1179 × 2556 at 30 frames a second needs four of them, a quarter of its size one, the pool
// takes no more than eight, and nothing asked (0) is always met.
TEST(VideoEncoderKeepUpTest, hevcKeepsUpWhereTheCpusCodeTheSizeThatFast) {
    struct Case {
        int cpus;
        int width;
        int height;
        double framesPerSecond;
        bool keepsUp;
    };
    const Case cases[] = {
        {1, 1179, 2556, 30, false}, {2, 1179, 2556, 30, false}, {3, 1179, 2556, 30, false},
        {4, 1179, 2556, 30, true},  {8, 1179, 2556, 30, true},  {8, 1179, 2556, 60, false},
        {1, 589, 1278, 30, true},   {1, 1920, 1080, 30, false}, {2, 1920, 1080, 30, true},
        {8, 3840, 2160, 30, false}, {64, 3840, 2160, 30, false}, {1, 1179, 2556, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(videoencoding::x265KeepsUp(c.cpus, c.width, c.height, c.framesPerSecond),
                  c.keepsUp)
            << c.cpus << " CPUs, " << c.width << "x" << c.height << " at " << c.framesPerSecond;
}

// Held to one CPU, a session asked to keep up with 30 frames a second at the phone's size is not
// HEVC (no encoder meets it) but is H.264; asked for nothing, HEVC is still made.
TEST_F(VideoEncoderTest, oneCpuRefusesHevcThatCannotKeepUpButNotH264) {
    VideoEncoderTestOneCpu one;
    ASSERT_TRUE(one.held());
    VideoEncoderOptions keepUp{true, 30};
    std::int32_t status = kVideoEncoderOK;
    EXPECT_FALSE(VideoEncoders::shared().create(VideoCodec::hevc, 1179, 2556, keepUp, &status));
    EXPECT_EQ(status, kVideoEncoderNotFound);
    EXPECT_TRUE(VideoEncoders::shared().create(VideoCodec::h264, 1179, 2556, keepUp, &status));
    EXPECT_EQ(status, kVideoEncoderOK);
    EXPECT_TRUE(VideoEncoders::shared().create(VideoCodec::hevc, 1179, 2556, {true}, &status));
    EXPECT_EQ(status, kVideoEncoderOK);
}

// A session let go with frames still queued finishes them: every handler runs once.
TEST_F(VideoEncoderTest, framesSubmittedBeforeTheSessionGoesStillFinish) {
    std::vector<std::int32_t> statuses;
    std::mutex mutex;
    {
        auto session = streamSession(VideoCodec::hevc, 48, 48);
        ASSERT_TRUE(session);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(session->encode(videoEncoderTestFrame(48, 48, i), i, i == 0,
                                      [&](std::int32_t status, std::optional<EncodedSample>) {
                                          std::lock_guard lock(mutex);
                                          statuses.push_back(status);
                                      }),
                      0);
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(statuses, (std::vector<std::int32_t>{0, 0, 0}));
}

// Parameter sets pack as 2-byte big-endian lengths and bytes, in index order; a missing one or
// one too long for its length gives nothing.
TEST(VideoFormatTest, packsParameterSetsOrGivesNothing) {
    VideoFormat format;
    format.parameterSets = {{0x40, 0x01}, std::vector<std::uint8_t>(300, 0x42), {0x44}};
    auto packed = packParameterSets(format, 3);
    ASSERT_TRUE(packed);
    ASSERT_EQ(packed->size(), 2 + 2 + 2 + 300 + 2 + 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(packed->begin(), packed->begin() + 4),
              (std::vector<std::uint8_t>{0x00, 0x02, 0x40, 0x01}));
    EXPECT_EQ((*packed)[4], 0x01);
    EXPECT_EQ((*packed)[5], 0x2C);
    EXPECT_EQ(packed->back(), 0x44);
    EXPECT_EQ(packParameterSets(format, 2)->size(), 2 + 2 + 2 + 300u);

    struct Case {
        const char* name;
        std::size_t longest;
        std::size_t count;
        bool packs;
    };
    const Case cases[] = {{"one missing", 10, 4, false},
                          {"65,535 bytes fits", 65535, 3, true},
                          {"65,536 bytes does not", 65536, 3, false}};
    for (const auto& c : cases) {
        VideoFormat f;
        f.parameterSets = {{1}, std::vector<std::uint8_t>(c.longest, 7), {3}};
        EXPECT_EQ(packParameterSets(f, c.count).has_value(), c.packs) << c.name;
    }
}

// BGRA becomes BT.709 limited-range 4:2:0; an odd picture's last column and row are repeated.
TEST(VideoPictureTest, convertsBgraToLimitedRange420) {
    struct Case {
        const char* name;
        std::uint8_t b, g, r;
        int y, cb, cr;
    };
    const Case cases[] = {{"black", 0, 0, 0, 16, 128, 128},
                          {"white", 255, 255, 255, 235, 128, 128},
                          {"red", 0, 0, 255, 63, 102, 240},
                          {"blue", 255, 0, 0, 32, 240, 118}};
    for (const auto& c : cases) {
        auto buffer = PixelBuffer::create(2, 2);
        for (int i = 0; i < 4; ++i) {
            std::uint8_t* p = buffer->mutableBaseAddress() + i * 4;
            p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 0xFF;
        }
        videoencoding::Picture picture;
        picture.fill(*buffer);
        EXPECT_EQ(picture.y[0], c.y) << c.name;
        EXPECT_EQ(picture.cb[0], c.cb) << c.name;
        EXPECT_EQ(picture.cr[0], c.cr) << c.name;
    }

    auto odd = PixelBuffer::create(3, 3);
    std::uint8_t* base = odd->mutableBaseAddress();
    // White in the last column and the last row, black elsewhere.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            std::fill_n(base + y * odd->bytesPerRow() + x * 4, 3, (x == 2 || y == 2) ? 255 : 0);
    videoencoding::Picture picture;
    picture.fill(*odd);
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 4);
    const std::vector<std::uint8_t> expected = {16, 16, 235, 235, 16, 16, 235, 235,
                                                235, 235, 235, 235, 235, 235, 235, 235};
    EXPECT_EQ(picture.y, expected);
}

// The vector path gives the plain loop's bytes: widths around its 32- and 64-pixel steps, odd
// sizes, and pixels of every value (extremes included, where a sum could overflow or saturate).
TEST(VideoPictureTest, vectorInstructionsGiveThePlainLoopsBytes) {
    const std::pair<int, int> sizes[] = {{1, 1}, {31, 3}, {32, 2}, {63, 5}, {64, 4},
                                         {65, 3}, {129, 6}, {1179, 7}};
    std::uint32_t seed = 12345;
    for (const auto& [w, h] : sizes) {
        auto buffer = PixelBuffer::create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 4; ++x) {
                seed = seed * 1664525 + 1013904223;
                const std::uint8_t value = static_cast<std::uint8_t>(seed >> 24);
                // Every fifth row all white, every seventh all black.
                buffer->mutableBaseAddress()[y * buffer->bytesPerRow() + x] =
                    y % 5 == 4 ? 255 : y % 7 == 6 ? 0 : value;
            }
        videoencoding::Picture vectors;
        videoencoding::Picture plain;
        vectors.fill(*buffer, true);
        plain.fill(*buffer, false);
        EXPECT_EQ(vectors.y, plain.y) << w << "x" << h;
        EXPECT_EQ(vectors.cb, plain.cb) << w << "x" << h;
        EXPECT_EQ(vectors.cr, plain.cr) << w << "x" << h;
    }
}

// The simulated desktop makes a codec unavailable, refuses frames, and keeps every setting.
TEST(SimVideoEncodersTest, switchesAndRecords) {
    sim::SimVideoEncoders sim;
    VideoEncoders::install(&sim);
    sim.setUnavailable(VideoCodec::hevc, true);
    std::int32_t status = 0;
    EXPECT_FALSE(VideoEncoders::shared().create(VideoCodec::hevc, 64, 64, {true}, &status));
    EXPECT_NE(status, 0);
    auto session = VideoEncoders::shared().create(VideoCodec::h264, 64, 64, {true});
    ASSERT_TRUE(session);
    session->setAverageBitRate(14'000'000);
    session->setDataRateLimit(2'100'000, 1);
    session->setMaxKeyFrameIntervalDuration(10);
    int calls = 0;
    EXPECT_EQ(session->encode(videoEncoderTestFrame(64, 64, 0), 0, true,
                              [&](std::int32_t, std::optional<EncodedSample> sample) {
                                  calls += sample ? 1 : 0;
                              }),
              0);
    sim.setRefusesFrames(true);
    EXPECT_NE(session->encode(videoEncoderTestFrame(64, 64, 1), 0, false,
                              [&](std::int32_t, std::optional<EncodedSample>) { ++calls; }),
              0);
    session->completeFrames();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sim.framesSubmitted(), 1);
    EXPECT_EQ(sim.framesRefused(), 1);
    ASSERT_EQ(sim.requests().size(), 2u);
    EXPECT_FALSE(sim.requests()[0].made);
    EXPECT_TRUE(sim.requests()[1].made);
    EXPECT_TRUE(sim.requests()[1].options.lowLatencyRateControl);
    EXPECT_EQ(sim.settings(), (std::vector<std::string>{"H.264 AverageBitRate 14000000",
                                                        "H.264 DataRateLimit 2100000/1",
                                                        "H.264 MaxKeyFrameIntervalDuration 10"}));
    session.reset();
    VideoEncoders::install(nullptr);
}

}  // namespace
}  // namespace platform
