// Taking the frames: a display stream that hands over each changed frame without a copy (checked
// once against a window-list image), else a timer that takes screenshots (once a probe showed
// they match) or window-list images, skipping an unchanged screen.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/phone/PhoneDisplayStream.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/ScreenCapture.h"
#include "Platform/display/DisplayConfiguration.h"
#include "Platform/drawing/ImageResample.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/windows/WindowImages.h"

namespace kestramond {
namespace {

// Times are in seconds unless the name ends in Ms. The cable timer ticks about 62 times a second,
// but window-list pictures stay at least kCaptureSmallestGap apart: a tick 16 ms after the last
// one is refused, one at 32 ms passes. Screenshots are held back by the count in flight instead.
constexpr double kCaptureNetworkPeriod = 0.033;
constexpr double kCaptureCablePeriod = 0.016;
constexpr double kCaptureLeeway = 0.002;
constexpr double kCaptureNudgeFirst = 0.4;
constexpr double kCaptureNudgeEvery = 0.5;
constexpr double kCaptureStill = 0.4;
constexpr double kCaptureSmallestGap = 0.03;
constexpr double kCaptureDirtyRefresh = 0.5;
constexpr double kCaptureSlowMs = 150;
constexpr double kCaptureBackoff = 0.5;
constexpr std::int64_t kCaptureShotsAtOnce = 2;

// All the capture times compared below come from this one clock, so changing one use means
// changing them all.
double captureNow() { return platform::Clock::shared().uptime(); }

std::string captureFormat(const char* format, double value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The buffer's pixels as a bitmap (BGRA bytes are premultiplied ARGB32 words here).
platform::drawing::Bitmap captureBitmapOf(const platform::PixelBuffer& buffer) {
    platform::drawing::Bitmap bitmap(buffer.width(), buffer.height());
    const std::size_t row = static_cast<std::size_t>(buffer.width()) * 4;
    // Row by row, because bytesPerRow() may be larger than the width times four. The target offset
    // counts 32-bit pixels and the source offset counts bytes.
    for (int y = 0; y < buffer.height(); ++y)
        std::memcpy(bitmap.pixels.data() + static_cast<std::size_t>(y) * buffer.width(),
                    buffer.baseAddress() + static_cast<std::size_t>(y) * buffer.bytesPerRow(), row);
    return bitmap;
}

}  // namespace

// Tries the display stream first and otherwise starts the polling timer, which calls grabFrame on
// queue_. It runs again after a failed stream self-test, so it first shuts down whichever way was
// running. It waits on queue_, so call it from elsewhere, as handleScanoutFrame does by going
// through the main queue.
void PhoneDisplayStream::startCapture() {
    const std::uint32_t display = captureDisplay();
    const platform::Rect bounds = displayBounds(display);
    std::int64_t generation = 0;
    queue_->sync([this, &generation, bounds] {
        // A new generation makes late callbacks of an earlier capture drop their frames. The
        // bounds change in the same block, so work on queue_ never sees one without the other.
        generation = ++captureGeneration_;
        captureBounds_ = bounds;
    });
    captureTimer_.cancel();
    stopScanout();
    if (scanoutBanned_) {
        DebugLog::write("[DISPLAY] scanout skipped: banned by failed self-test");
    } else if (sidecarLikeDisplayPresent()) {
        DebugLog::write("[DISPLAY] scanout skipped: iPad/Sidecar display present");
    } else if (startScanout(display, generation)) {
        // The stream needs no polling, so neither the timer nor the screenshot probe is started.
        return;
    }
    // If the watch can't start, the gate stays off and grabFrame takes a picture without asking
    // whether anything changed.
    dirtyGateActive_ = CVDScreenDirtyWatchStart();
    std::weak_ptr<bool> alive = alive_;
    captureTimer_ = platform::QueueTimer::start(
        *queue_, 0, usbOpen() ? kCaptureCablePeriod : kCaptureNetworkPeriod,
        [this, alive, display] {
            if (alive.lock()) grabFrame(display);
        });
    captureTimer_.setLeeway(kCaptureLeeway);
    // The text says 30fps whatever the period.
    DebugLog::write("[DISPLAY] window-list capture of display " + std::to_string(display) +
                    " at 30fps (dirty-gated: " + (dirtyGateActive_ ? "true" : "false") + ")");
    // Comes last, as the timer already delivers window-list images while the probe waits for its
    // answers. A failed probe changes nothing.
    probeSCKShot(display);
}

// True means only that a stream was created. Its picture is judged later, on the first frame that
// handleScanoutFrame doesn't drop.
bool PhoneDisplayStream::startScanout(std::uint32_t display, std::int64_t generation) {
    scanoutVerified_ = false;
    std::weak_ptr<bool> alive = alive_;
    CVDStream stream = CVDDisplayStreamCreate(
        display, static_cast<int>(targetW_), static_cast<int>(targetH_), false, *queue_,
        [this, alive, generation, display](std::int32_t status, CVDSurfaceRef surface) {
            // stopScanout stops a stream asynchronously, so an old one can still deliver here
            // after a restart; the generation check discards those frames.
            if (!alive.lock() || generation != captureGeneration_ || status != 0 || !surface)
                return;
            handleScanoutFrame(surface, display);
        },
        1.0 / 60);
    if (!stream) {
        DebugLog::write("[DISPLAY] scanout stream unavailable");
        return false;
    }
    CVDDisplayStreamStart(stream);
    scanoutStream_ = stream;
    // A change-driven stream is silent while the screen is still, so a keyframe request would wait
    // for the next change without this timer.
    startNudgeTimer(display);
    DebugLog::write("[DISPLAY] scanout capture of display " + std::to_string(display) +
                    " (60fps cap, change-driven) — verifying");
    return true;
}

void PhoneDisplayStream::stopScanout() {
    nudgeTimer_.cancel();
    if (!scanoutStream_) return;
    // The block owns the stream and captures nothing of this object, so the stop still runs if the
    // object is gone by then. The member is empty at once.
    CVDStream stream = std::move(scanoutStream_);
    scanoutStream_.reset();
    queue_->async([stream] { CVDDisplayStreamStop(stream); });
}

// Runs on queue_ for each usable stream frame: drops it, checks the stream once, then lends the
// surface to the encoder without copying pixels.
void PhoneDisplayStream::handleScanoutFrame(const CVDSurfaceRef& surface, std::uint32_t display) {
    // Noted before any early return, so the nudge timer counts dropped frames as signs of a live
    // stream too.
    lastScanFrame_ = captureNow();
    if (!hasRoute()) return;
    if (dropsNow()) {
        ++statDropped_;
        tickStats();
        return;
    }
    if (!scanoutVerified_) {
        if (!verifyScanout(surface, display)) {
            DebugLog::write("[DISPLAY] scanout self-test FAILED — falling back to window-list");
            // Set before the hop to the main queue, so that startCapture finds the ban and takes
            // the timer path instead of opening the same stream again.
            scanoutBanned_ = true;
            // Mirroring too: a banned stream would otherwise keep sending frames nobody encodes.
            std::weak_ptr<bool> alive = alive_;
            platform::MainQueue::async([this, alive] {
                // listener_ is tested again because it may have gone while this block waited;
                // capture is then not restarted.
                if (alive.lock() && listener_) startCapture();
            });
            return;
        }
        scanoutVerified_ = true;
        DebugLog::write("[DISPLAY] scanout self-test passed — zero-copy active");
    }
    auto wrapped = platform::PixelSurface::wrap(surface);
    if (!wrapped) return;
    // Marks the surface as in use while the encoder reads it, so its producer doesn't draw the
    // next frame into it. Each raise needs one matching release: here if no buffer can be made,
    // otherwise in the callback given to encodeAndShip.
    wrapped->incrementUseCount();
    auto buffer = platform::PixelBuffer::wrap(wrapped);
    if (!buffer) {
        wrapped->decrementUseCount();
        return;
    }
    dumpFirstFrame(*buffer);
    encodeAndShip(buffer, captureNow(), [wrapped] { wrapped->decrementUseCount(); });
}

std::optional<platform::drawing::Image> PhoneDisplayStream::windowListImage(
    const platform::Rect& bounds, bool best) const {
    return CVDWindowListImage(best ? 0 : platform::kWindowImageNominalResolution, bounds);
}

// Compares the streamed frame with a window-list image taken at that moment. With no reference
// image the stream is accepted, since nothing speaks against it; a frame that can't be read or
// reduced fails the test.
bool PhoneDisplayStream::verifyScanout(const CVDSurfaceRef& surface, std::uint32_t) {
    auto buffer = platform::PixelBuffer::wrap(platform::PixelSurface::wrap(surface));
    if (!buffer) return false;
    auto reference = windowListImage(captureBounds_, true);
    if (!reference) return true;
    auto streamed = thumb(*buffer);
    auto expected = thumb(*reference);
    if (!streamed || !expected) return false;
    const double mean = meanDifference(*streamed, *expected);
    DebugLog::write(captureFormat("[DISPLAY] scanout self-test mean diff %.1f", mean));
    return mean < kSelfTestThreshold;
}

// Reduces a picture to a small grey square, so that pictures of different pixel sizes can be
// compared byte by byte.
std::optional<PhoneDisplayStream::Thumb> PhoneDisplayStream::thumb(
    const platform::drawing::Image& image) {
    auto rgb = platform::drawing::rgbBytes(image, kThumbSide, kThumbSide,
                                           platform::drawing::Interpolation::medium);
    if (!rgb) return std::nullopt;
    Thumb grey(static_cast<std::size_t>(kThumbSide) * kThumbSide);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        const unsigned r = (*rgb)[i * 3], g = (*rgb)[i * 3 + 1], b = (*rgb)[i * 3 + 2];
        // The weights add up to 256, so the shift by 8 keeps the result within a byte: white gives
        // 255 * 256 >> 8 = 255, pure red gives 77 * 255 >> 8 = 76.
        grey[i] = static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b) >> 8);
    }
    return grey;
}

std::optional<PhoneDisplayStream::Thumb> PhoneDisplayStream::thumb(
    const platform::PixelBuffer& buffer) {
    if (buffer.width() < 1 || buffer.height() < 1) return std::nullopt;
    return thumb(platform::drawing::Image::fromBitmap(captureBitmapOf(buffer), 1));
}

double PhoneDisplayStream::meanDifference(const Thumb& a, const Thumb& b) {
    // 255 is the largest difference two bytes can have, so thumbs that can't be compared count as
    // entirely different. It also keeps the division below from meeting a zero size. As an
    // example, {10, 20} against {14, 20} gives 4 / 2 = 2.
    if (a.size() != b.size() || a.empty()) return 255;
    long long sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return double(sum) / double(a.size());
}

void PhoneDisplayStream::startNudgeTimer(std::uint32_t display) {
    nudgeTimer_.cancel();
    std::weak_ptr<bool> alive = alive_;
    nudgeTimer_ =
        platform::QueueTimer::start(*queue_, kCaptureNudgeFirst, kCaptureNudgeEvery,
                                    [this, alive, display] {
                                        if (!alive.lock() || !needsKeyframe_ || !hasRoute())
                                            return;
                                        // With the last stream frame at 10.0 s and a keyframe
                                        // owed, a tick at 10.3 does nothing and the next at 10.8
                                        // grabs a picture. encodeAndShip clears needsKeyframe_
                                        // when it submits that picture, which quiets the timer
                                        // again.
                                        if (captureNow() - lastScanFrame_ > kCaptureStill)
                                            grabFrame(display);
                                    });
}

// Takes one picture on queue_, for the polling timer or the nudge timer. Once the probe has passed
// it requests a screenshot, which is answered later; until then it composites a window-list image
// on the spot.
void PhoneDisplayStream::grabFrame(std::uint32_t display) {
    if (!hasRoute()) return;
    const platform::Rect bounds = captureBounds_;
    const double now = captureNow();
    // Nothing changed on the display lately: no frame, unless a keyframe is owed or the last one
    // is getting old.
    auto unchanged = [this, now, &bounds] {
        // CVDConsumeDirty stands last so that it is asked only when its answer decides. With the
        // last picture at 8.0 s, a clean screen is skipped at 8.3, while at 8.5 a picture is taken
        // regardless.
        return dirtyGateActive_ && !needsKeyframe_ && now - lastCompositeAt_ < kCaptureDirtyRefresh &&
               !CVDConsumeDirty(bounds);
    };
    if (sckMode_ && sckFilter_ && sckConfig_) {
        if (sckShotsInFlight_ >= kCaptureShotsAtOnce) return;
        if (unchanged()) return;
        ++sckShotsInFlight_;
        // Counts from the request here, whereas the window-list path below counts from the
        // finished picture.
        lastCompositeAt_ = now;
        // Two requests may be open and answers may swap: if 7 is shipped before 6 arrives, 6 is
        // dropped, so the phone never steps back in time.
        const std::int64_t sequence = ++sckShotSeq_;
        const std::int64_t generation = captureGeneration_;
        const ShotConfig config = *sckConfig_;
        std::weak_ptr<bool> alive = alive_;
        auto answered = [this, alive, sequence, generation, now](
                            std::optional<platform::drawing::Image> image,
                            std::optional<std::string>) {
            queue_->async([this, alive, sequence, generation, now, image = std::move(image)] {
                if (!alive.lock()) return;
                // Lowered before the checks below, because a stale or empty answer must free its
                // slot too. Otherwise two of them would stop the screenshots for good.
                --sckShotsInFlight_;
                statShotMax_ = std::max(statShotMax_, (captureNow() - now) * 1000);
                if (generation != captureGeneration_ || !image) return;
                // An answer that a newer one overtook is dropped.
                if (sequence <= sckShotLastShipped_) return;
                sckShotLastShipped_ = sequence;
                shipImage(*image);
            });
        };
        // The capture service is asked on the main thread, as its other callers do.
        platform::MainQueue::async([config, answered = std::move(answered)] {
            platform::ScreenCapture::shared().captureImage(config.display, config.width,
                                                           config.height, false, answered);
        });
        return;
    }
    (void)display;
    if (now < compositeBackoffUntil_) return;
    if (now - lastCompositeAt_ < kCaptureSmallestGap) return;
    // Tested before the picture is taken, as compositing a frame that encodeAndShip would then
    // drop is wasted work.
    if (dropsNow()) {
        ++statDropped_;
        tickStats();
        return;
    }
    if (unchanged()) return;
    if (bounds.width() <= 0) return;
    auto image = windowListImage(bounds, false);
    if (!image) return;
    const double elapsed = (captureNow() - now) * 1000;
    statCmpMax_ = std::max(statCmpMax_, elapsed);
    // Read again after the picture, so the smallest gap runs from its end and a slow composite
    // isn't followed at once by another.
    lastCompositeAt_ = captureNow();
    if (elapsed > kCaptureSlowMs) {
        DebugLog::write(
            captureFormat("[DISPLAY] SLOW composite %.0fms — WindowServer contention", elapsed));
        // A composite of 200 ms is over the limit, so no window-list picture is taken for the half
        // second after it ended, giving the window server room.
        compositeBackoffUntil_ = lastCompositeAt_ + kCaptureBackoff;
    }
    shipImage(*image);
}

std::shared_ptr<platform::PixelBuffer> PhoneDisplayStream::pixelBuffer(
    const platform::drawing::Image& image) {
    if (!image.bitmap || image.bitmap->width < 1 || image.bitmap->height < 1) return nullptr;
    return platform::PixelBuffer::copyOf(*image.bitmap);
}

void PhoneDisplayStream::shipImage(const platform::drawing::Image& image) {
    auto buffer = pixelBuffer(image);
    if (!buffer) return;
    dumpFirstFrame(*buffer);
    // The buffer is a copy of the image's pixels and no surface is on loan, so there is nothing to
    // release afterwards.
    encodeAndShip(buffer, captureNow(), nullptr);
}

// Finds out whether screenshots show the right display before grabFrame relies on them. It goes
// back to window-list mode, then asks for the list of displays, one screenshot and a reference
// image in turn; a failure at any step leaves that mode in place. Like startCapture, it must be
// called from outside queue_.
void PhoneDisplayStream::probeSCKShot(std::uint32_t display) {
    std::int64_t generation = 0;
    queue_->sync([this, &generation] {
        sckMode_ = false;
        sckFilter_.reset();
        sckConfig_.reset();
        generation = captureGeneration_;
    });
    if (!platform::DisplayConfiguration::shared().preflightScreenCaptureAccess()) return;
    // The screenshot's size: the display's pixels in its current mode.
    ShotConfig config{display, static_cast<int>(targetW_), static_cast<int>(targetH_)};
    // Frames are in points, so a 1440 by 900 screen with a backing scale of 2 is captured at 2880
    // by 1800. The stream's target size is used if the display isn't among the screens.
    for (const auto& screen : platform::Screen::screens())
        if (screen.displayID == display && screen.frame.width() > 0)
            config = {display, static_cast<int>(std::lround(screen.frame.width() *
                                                            screen.backingScaleFactor)),
                      static_cast<int>(std::lround(screen.frame.height() *
                                                   screen.backingScaleFactor))};
    const platform::Rect bounds = displayBounds(display);
    std::weak_ptr<bool> alive = alive_;
    platform::ScreenCapture::shared().shareableContent(
        false, true,
        [this, alive, display, config, generation, bounds](
            std::optional<platform::ShareableContent> content, std::optional<std::string>) {
            if (!alive.lock() || !content) return;
            const bool listed =
                std::any_of(content->displays.begin(), content->displays.end(),
                            [display](const auto& d) { return d.displayID == display; });
            if (!listed) return;
            platform::ScreenCapture::shared().captureImage(
                display, config.width, config.height, false,
                [this, alive, display, config, generation, bounds](
                    std::optional<platform::drawing::Image> shot, std::optional<std::string>) {
                    // Back to queue_, where grabFrame reads the mode and its settings. A restart
                    // in the meantime has raised the generation, so the late answer can't switch
                    // the new capture over.
                    queue_->async([this, alive, display, config, generation, bounds,
                                   shot = std::move(shot)] {
                        if (!alive.lock() || generation != captureGeneration_ || !shot) return;
                        auto reference = windowListImage(bounds, true);
                        // Stricter than verifyScanout: without a reference the screenshots stay
                        // unproven and unused, as window-list images already do the job.
                        if (!reference) return;
                        auto taken = thumb(*shot);
                        auto expected = thumb(*reference);
                        if (!taken || !expected) return;
                        const double mean = meanDifference(*taken, *expected);
                        DebugLog::write(
                            captureFormat("[DISPLAY] SCK-shot self-test mean diff %.1f", mean));
                        if (mean < kSelfTestThreshold) {
                            sckFilter_ = display;
                            sckConfig_ = config;
                            sckMode_ = true;
                            DebugLog::write(
                                "[DISPLAY] SCK-shot verified — fence-free hardware capture "
                                "active");
                        } else {
                            DebugLog::write(
                                "[DISPLAY] SCK-shot lies (wrong display) — window-list stays");
                        }
                    });
                });
        });
}

void PhoneDisplayStream::dumpFirstFrame(const platform::PixelBuffer& buffer) {
    // The exchange lets one call through for the life of the object. The attempt is used up even
    // if the buffer is empty or a later step fails.
    if (dumpedFrame_.exchange(true)) return;
    if (buffer.width() < 1 || buffer.height() < 1) return;
    // The user's own temporary folder: a fixed name in a shared one could be a planted link.
    auto folder = platform::Paths::privateTemporary();
    if (!folder) return;
    const auto path = *folder / kFirstFrameFile;
    const auto image = platform::drawing::Image::fromBitmap(captureBitmapOf(buffer), 1);
    auto png = image.pngData();
    if (!png) return;
    // A diagnostic: a failed write is not worth more than the line.
    (void)platform::Files::writeAtomically(path, *png);
    DebugLog::write("[DISPLAY] first frame dumped: " + path.string());
}

}  // namespace kestramond
