// Compressing the frames and sending them on the frame channel (the video connection or the USB
// tunnel), the drops that keep latency at one frame, the statistics line, and the cursor channel.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/phone/PhoneDisplayStream.h"
#include "Platform/appkit/Screen.h"
#include "Platform/input/Pointer.h"
#include "Platform/network/LocalSocket.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {
namespace {

// Bit rates are in bits per second.
constexpr std::int64_t kEncodeCableBitRate = 25'000'000;
constexpr std::int64_t kEncodeNetworkBitRate = 14'000'000;
// Whichever limit is reached first forces a keyframe: at 60 frames a second both fall at 10 s, at
// 30 the time limit comes first, after 300 frames.
constexpr int kEncodeKeyframeFrames = 600;
constexpr double kEncodeKeyframeSeconds = 10;
constexpr double kEncodeFrameRate = 60;
// HEVC only where it keeps at least this many frames a second at the frame's size; otherwise
// H.264, which codes the same picture in about a third of the time.
constexpr double kEncodeHEVCLeastFrameRate = 30;
constexpr std::int64_t kEncodeNetworkInFlight = 2;
constexpr std::int64_t kEncodeCableInFlight = 3;
constexpr double kCursorPeriod = 1.0 / 120;
// A fraction of the display's side, so on a display 2000 points wide it is one point.
constexpr double kCursorStep = 0.0005;

double encodeNow() { return platform::Clock::shared().uptime(); }

}  // namespace

std::int64_t PhoneDisplayStream::averageBitRate() const {
    return usbOpen() ? kEncodeCableBitRate : kEncodeNetworkBitRate;
}

// True while a frame is being encoded or too many messages are unsent. Dropping new frames then
// keeps a slow link from building up a queue of old pictures.
bool PhoneDisplayStream::dropsNow() const {
    return pendingEncodes_ > 0 ||
           inFlight_ >= (usbOpen() ? kEncodeCableInFlight : kEncodeNetworkInFlight);
}

// Submits one frame at most and passes the result to ship on queue_. onDone gives back what the
// caller lent, such as a display surface, so any new early return must run it too.
void PhoneDisplayStream::encodeAndShip(std::shared_ptr<platform::PixelBuffer> buffer, double pts,
                                       std::function<void()> onDone) {
    auto finish = [&onDone] {
        if (onDone) onDone();
    };
    if (!buffer) return finish();
    // No encoder at this size was to be had: frames of it are not offered again until the size
    // changes or the stream starts again.
    if (!encoder_ && encoderRefused_ == std::make_pair(buffer->width(), buffer->height()))
        return finish();
    if (!encoder_) makeEncoder(*buffer);
    if (!encoder_) return finish();
    // Stands before needsKeyframe_ is cleared, so a dropped frame leaves the keyframe owed to the
    // next one.
    if (dropsNow()) {
        ++statDropped_;
        tickStats();
        return finish();
    }
    if (buffer->width() != encoderW_ || buffer->height() != encoderH_) {
        auto old = std::move(encoder_);
        encoder_.reset();
        // The drop test above has passed, so no encode is pending when the old encoder is shut
        // down.
        old->invalidate();
        makeEncoder(*buffer);
        // The phone can't decode the new size with the old parameter sets, so new ones and a
        // keyframe must come first.
        sentParams_ = false;
        needsKeyframe_ = true;
        if (!encoder_) return finish();
    }
    const bool forceKeyframe = needsKeyframe_;
    needsKeyframe_ = false;
    ++pendingEncodes_;
    const double submitted = encodeNow();
    std::weak_ptr<bool> alive = alive_;
    // Shared so that a refused submission and the handler cannot both run it.
    auto done = std::make_shared<std::function<void()>>(std::move(onDone));
    const std::int32_t status = encoder_->encode(
        buffer, pts, forceKeyframe,
        [this, alive, submitted, done](std::int32_t, std::optional<platform::EncodedSample> sample) {
            if (!alive.lock()) {
                // The stream object is gone, so no member is touched, but the lent buffer must
                // still be given back.
                if (*done) (*done)();
                return;
            }
            queue_->async([this, alive, submitted, done, sample = std::move(sample)] {
                if (alive.lock()) {
                    // Lowered even when the encoder produced no sample; a count left above zero
                    // would make dropsNow refuse every later frame.
                    --pendingEncodes_;
                    statEncMax_ = std::max(statEncMax_, (encodeNow() - submitted) * 1000);
                    if (sample) ship(*sample);
                }
                if (*done) (*done)();
            });
        });
    if (status != platform::kVideoEncoderOK) {
        --pendingEncodes_;
        if (*done) (*done)();
    }
}

// Asks for HEVC at a minimum speed, then for H.264 without one. On failure encoder_ stays empty
// and the size is remembered as refused. isHEVC_ must match the encoder made here, as ship and
// parameterSets choose the message type and the number of sets by it.
void PhoneDisplayStream::makeEncoder(const platform::PixelBuffer& buffer) {
    encoderW_ = buffer.width();
    encoderH_ = buffer.height();
    platform::VideoEncoderOptions options;
    options.lowLatencyRateControl = true;
    options.keepUpFramesPerSecond = kEncodeHEVCLeastFrameRate;
    auto& encoders = platform::VideoEncoders::shared();
    std::int32_t hevcStatus = platform::kVideoEncoderOK, h264Status = platform::kVideoEncoderOK;
    auto encoder =
        encoders.create(platform::VideoCodec::hevc, encoderW_, encoderH_, options, &hevcStatus);
    isHEVC_ = encoder != nullptr;
    if (!encoder) {
        // H.264 is the one left: whatever its speed, it is what the phone gets.
        options.keepUpFramesPerSecond = 0;
        encoder = encoders.create(platform::VideoCodec::h264, encoderW_, encoderH_, options,
                                  &h264Status);
    }
    if (!encoder) {
        // Said once for the size, not for every frame the capture offers.
        encoderRefused_ = std::make_pair(encoderW_, encoderH_);
        DebugLog::write("[DISPLAY] encoder create failed: no HEVC (status " +
                        std::to_string(hevcStatus) + ") or H.264 (status " +
                        std::to_string(h264Status) + ") encoder at " + std::to_string(encoderW_) +
                        "x" + std::to_string(encoderH_) +
                        " (libx265 and libx264 missing or refusing it); the screen is not sent");
        return;
    }
    encoderRefused_.reset();
    const std::int64_t average = averageBitRate();
    encoder->setRealTime(true);
    if (!isHEVC_) encoder->setProfileHighAutoLevel();
    encoder->setAverageBitRate(average);
    // The limit is in bytes per one second and allows a fifth above the average: 25,000,000 bits
    // become 30,000,000, which is 3,750,000 bytes.
    encoder->setDataRateLimit(static_cast<std::int64_t>(std::floor(average * 1.2)) / 8, 1);
    encoder->setMaxKeyFrameInterval(kEncodeKeyframeFrames);
    encoder->setMaxKeyFrameIntervalDuration(kEncodeKeyframeSeconds);
    // Without reordering, no frame has to wait for a later one before it can be sent.
    encoder->setAllowFrameReordering(false);
    encoder->setExpectedFrameRate(kEncodeFrameRate);
    encoder_ = encoder;
    DebugLog::write("[DISPLAY] encoder " + std::string(isHEVC_ ? "HEVC" : "H.264") + " " +
                    std::to_string(encoderW_) + "x" + std::to_string(encoderH_));
}

void PhoneDisplayStream::applyBitrate() {
    // Nothing is lost without an encoder, since makeEncoder reads the rate for the current route
    // itself.
    if (!encoder_) return;
    const std::int64_t average = averageBitRate();
    encoder_->setAverageBitRate(average);
    encoder_->setDataRateLimit(static_cast<std::int64_t>(std::floor(average * 1.2)) / 8, 1);
}

// Sends parameter sets ahead of the frame that needs them: with each keyframe that carries a
// format, and with other frames until a first set has gone out. If packing fails, sentParams_
// keeps its value and the frame is still sent.
void PhoneDisplayStream::ship(const platform::EncodedSample& sample) {
    if (!hasRoute()) return;
    if ((sample.keyframe || !sentParams_) && sample.format) {
        if (auto parameters = parameterSets(*sample.format)) {
            send(isHEVC_ ? kTypeHEVCParameters : kTypeH264Parameters, *parameters);
            sentParams_ = true;
        }
    }
    send(kTypeFrame, sample.data);
}

std::optional<std::vector<std::uint8_t>> PhoneDisplayStream::parameterSets(
    const platform::VideoFormat& format) const {
    // HEVC has three sets (VPS, SPS and PPS), H.264 has two (SPS and PPS).
    return platform::packParameterSets(format, isHEVC_ ? 3 : 2);
}

// Builds one message: a type byte, the payload's length as four bytes with the highest first, then
// the payload. A payload of 300 bytes gets the length 00 00 01 2C and makes a message of 305
// bytes; the length leaves out the five header bytes.
std::string PhoneDisplayStream::frame(std::uint8_t type, const std::vector<std::uint8_t>& payload) {
    std::string message;
    message.reserve(5 + payload.size());
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.push_back(static_cast<char>(type));
    for (int shift = 24; shift >= 0; shift -= 8)
        message.push_back(static_cast<char>((length >> shift) & 0xFF));
    message.append(payload.begin(), payload.end());
    return message;
}

void PhoneDisplayStream::send(std::uint8_t type, const std::vector<std::uint8_t>& payload) {
    std::string message = frame(type, payload);
    ++statSent_;
    statBytes_ += static_cast<std::int64_t>(message.size());
    tickStats();
    std::weak_ptr<bool> alive = alive_;
    // Read once, so the whole message goes to one descriptor even if the tunnel changes meanwhile.
    // An open USB tunnel takes precedence over the network connection.
    const int fd = usbFD_.load();
    if (fd < 0) {
        if (!conn_) return;
        // Counts messages, not frames: a keyframe sent with its parameter sets adds two, which
        // alone reaches the network limit in dropsNow.
        ++inFlight_;
        conn_->send(std::move(message), [this, alive](std::optional<std::string>) {
            queue_->async([this, alive] {
                if (alive.lock()) --inFlight_;
            });
        });
        return;
    }
    ++inFlight_;
    // The write has its own queue, so a slow cable doesn't hold up capture and encoding on queue_.
    // The count is changed back on queue_, where it was raised.
    usbSendQueue_->async([this, alive, fd, message = std::move(message)] {
        const bool written = platform::LocalSocket::writeAll(
            fd, {reinterpret_cast<const std::uint8_t*>(message.data()), message.size()});
        queue_->async([this, alive, fd, written] {
            if (!alive.lock()) return;
            --inFlight_;
            // The descriptor is compared so that a late failure on an old tunnel doesn't close the
            // one that replaced it.
            if (!written && usbFD_.load() == fd) dropUSB();
        });
    });
}

// Has no timer of its own: sends and drops call it, and it writes a line once at least a second
// has passed. After a pause the rate is therefore averaged over the pause too.
void PhoneDisplayStream::tickStats() {
    const double now = encodeNow();
    const double elapsed = now - statStart_;
    if (elapsed < 1) return;
    char line[256];
    std::snprintf(line, sizeof line,
                  "[DISPLAY] stat sent=%lld dropped=%lld %.1fMbps inFlight=%lld cmpMax=%.0fms "
                  "encMax=%.0fms shotMax=%.0fms",
                  static_cast<long long>(statSent_), static_cast<long long>(statDropped_),
                  double(statBytes_) * 8 / elapsed / 1'000'000, static_cast<long long>(inFlight_),
                  statCmpMax_, statEncMax_, statShotMax_);
    DebugLog::write(std::string(line));
    // The peaks start again with the counts, so each line describes its own interval.
    statSent_ = statDropped_ = statBytes_ = 0;
    statCmpMax_ = statEncMax_ = statShotMax_ = 0;
    statStart_ = now;
}

void PhoneDisplayStream::startCursorChannel() {
    cursorTimer_.invalidate();
    std::weak_ptr<bool> alive = alive_;
    cursorTimer_ = platform::Timer::scheduled(platform::RunLoop::main(), kCursorPeriod, true,
                                              [this, alive](platform::Timer&) {
                                                  if (alive.lock()) tickCursor();
                                              });
}

void PhoneDisplayStream::tickCursor() {
    if (!virtualDisplay_) return;
    auto primary = platform::Screen::primary();
    if (!primary) primary = platform::Screen::main();
    if (!primary) return;
    const platform::Point location = platform::Pointer::shared().location();
    // The pointer's y grows upwards and the display bounds grow downwards, so y is flipped at the
    // top of the primary screen: with a top edge at 900, y = 100 becomes 800.
    const platform::Point point{location.x, primary->frame.maxY() - location.y};
    const platform::Rect bounds = displayBounds(virtualDisplay_->displayID());
    const bool visible = bounds.contains(point);
    // Keeps the division below from meeting a zero size when the display has no bounds.
    const double width = bounds.width() <= 1 ? 1 : bounds.width();
    const double height = bounds.height() <= 1 ? 1 : bounds.height();
    const platform::Point relative{(point.x - bounds.minX()) / width,
                                   (point.y - bounds.minY()) / height};
    // Compared with the last position sent, not the last one seen, so a slow drift adds up until
    // it is reported. A change of visibility is sent even without movement.
    if (visible == lastCursorVisible_ && std::abs(relative.x - lastCursorSent_.x) < kCursorStep &&
        std::abs(relative.y - lastCursorSent_.y) < kCursorStep)
        return;
    lastCursorSent_ = relative;
    lastCursorVisible_ = visible;
    if (sendControl)
        sendControl(nlohmann::json{{"t", "cur"}, {"x", relative.x}, {"y", relative.y},
                                   {"v", visible}});
}

void PhoneDisplayStream::stopCursorChannel() {
    // A stop while nothing runs tells the phone nothing.
    const bool running = cursorTimer_.isValid();
    cursorTimer_.invalidate();
    cursorTimer_ = {};
    if (running && sendControl) sendControl(nlohmann::json{{"t", "cur"}, {"v", false}});
}

}  // namespace kestramond
