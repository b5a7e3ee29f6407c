#pragma once

// The screen stream to the paired phone: a video listener the phone connects to, a virtual
// display sized for the phone (or the main display, mirrored), the capture of that display, the
// encoder and the frame channel, the USB tunnel that carries the frames while the phone is on a
// cable, and the cursor channel that tells the phone where the pointer is.
//
// Threads: `start`, `stop`, the virtual display, the topology watch, `startCapture` and the
// cursor and USB probe timers run on the main thread; the listener, the video connection, the
// capture ticks, the display stream's frames, encoder results and every send run on the session
// queue; writes into the USB tunnel run on the USB send queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Kestramond/windows/DisplayStreamShim.h"
#include "Platform/display/PixelBuffer.h"
#include "Platform/display/VideoEncoder.h"
#include "Platform/display/VirtualDisplays.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/geometry/Rect.h"
#include "Platform/network/TcpListener.h"
#include "Platform/runtime/QueueTimer.h"
#include "Platform/runtime/Timer.h"

namespace platform {
class SerialQueue;
}

namespace kestramond {

class PhoneDisplayStream {
public:
    static constexpr std::uint16_t kVideoPort = 47817;
    static constexpr std::uint16_t kDevicePort = 47818;
    static constexpr const char* kQueueLabel = "kestramond.phone-display";
    static constexpr const char* kUSBSendQueueLabel = "kestramond.phone-display.usb-send";
    static constexpr const char* kServiceName = "Kestramond Video";
    static constexpr const char* kServiceType = "_kestramond-video._tcp";
    static constexpr const char* kDisplayName = "Kestramond Phone";
    static constexpr const char* kFirstFrameFile = "kestramond-capture-probe.png";
    static constexpr std::int64_t kMinSide = 320;
    static constexpr std::int64_t kMaxSide = 3000;
    // 'K' 'M' and 'P' 'H', high byte first.
    static constexpr std::uint16_t kVendorID = 0x4B4D;
    static constexpr std::uint16_t kProductID = 0x5048;
    // Frame channel message types.
    static constexpr std::uint8_t kTypeH264Parameters = 0;
    static constexpr std::uint8_t kTypeFrame = 1;
    static constexpr std::uint8_t kTypeHEVCParameters = 2;
    // Thumbnails for the capture self-tests: 32 × 32 grey.
    static constexpr int kThumbSide = 32;
    static constexpr double kSelfTestThreshold = 14;

    using SendControl = std::function<void(const nlohmann::json& message)>;
    using Thumb = std::vector<std::uint8_t>;

    static PhoneDisplayStream& shared();

    // ---- The session (main thread) ----
    // Starts a new session (stopping a running one first); whether it runs.
    bool start(std::int64_t width, std::int64_t height);
    void stop();
    static std::int64_t clampSide(std::int64_t side);
    // The control server's callback that sends one control message to the paired phone.
    SendControl sendControl;
    // Only video connections from this address are taken (the paired phone's); none: no
    // connection is taken.
    void setPeerAddress(std::optional<std::string> address);

    bool running() const { return listener_ != nullptr; }
    bool hasListener() const { return listener_ != nullptr; }
    bool hasVirtualDisplay() const { return virtualDisplay_ != nullptr; }
    std::optional<std::uint32_t> virtualDisplayID() const;
    std::int64_t targetW() const { return targetW_; }
    std::int64_t targetH() const { return targetH_; }
    std::uint16_t boundPort() const { return listener_ ? listener_->port() : 0; }
    // The port the next start listens on (0: any free one).
    void setPortForTesting(std::uint16_t port) { port_ = port; }
    platform::SerialQueue& queue() { return *queue_; }
    platform::SerialQueue& usbSendQueue() { return *usbSendQueue_; }

    // The display the capture takes: the virtual display, else the main display.
    std::uint32_t captureDisplay() const;
    // A display's bounds in global points, origin at the top left of the primary display; empty
    // for a display not attached.
    static platform::Rect displayBounds(std::uint32_t display);
    // An iPad used as a display (other than the session's own virtual display) is attached.
    bool sidecarLikeDisplayPresent() const;

    // ---- Capture ----
    void startCapture();                                              // main thread
    bool startScanout(std::uint32_t display, std::int64_t generation);  // main thread
    void stopScanout();                                               // main thread
    void handleScanoutFrame(const CVDSurfaceRef& surface, std::uint32_t display);  // queue
    bool verifyScanout(const CVDSurfaceRef& surface, std::uint32_t display);       // queue
    void startNudgeTimer(std::uint32_t display);                      // main thread
    void grabFrame(std::uint32_t display);                            // queue
    void probeSCKShot(std::uint32_t display);                         // main thread
    static std::optional<Thumb> thumb(const platform::drawing::Image& image);
    static std::optional<Thumb> thumb(const platform::PixelBuffer& buffer);
    static double meanDifference(const Thumb& a, const Thumb& b);
    // The picture as a BGRA buffer of its pixel size; null without pixels.
    static std::shared_ptr<platform::PixelBuffer> pixelBuffer(
        const platform::drawing::Image& image);
    void dumpFirstFrame(const platform::PixelBuffer& buffer);  // queue

    // ---- Encoder and frame channel (queue) ----
    void encodeAndShip(std::shared_ptr<platform::PixelBuffer> buffer, double pts,
                       std::function<void()> onDone);
    void makeEncoder(const platform::PixelBuffer& buffer);
    void applyBitrate();
    void ship(const platform::EncodedSample& sample);
    std::optional<std::vector<std::uint8_t>> parameterSets(
        const platform::VideoFormat& format) const;
    void send(std::uint8_t type, const std::vector<std::uint8_t>& payload);
    // One framed message: the type, the payload's length (4 bytes, big-endian), the payload.
    static std::string frame(std::uint8_t type, const std::vector<std::uint8_t>& payload);
    void tickStats();
    // Average bit rate and the data rate limit's bytes a second for the current route.
    std::int64_t averageBitRate() const;
    bool dropsNow() const;
    bool hasRoute() const { return conn_ != nullptr || usbFD_.load() >= 0; }

    // ---- Cursor channel (main thread) ----
    void startCursorChannel();
    void tickCursor();
    void stopCursorChannel();

    // ---- USB tunnel ----
    void startUSBProbe();  // main thread
    void usbProbeTick();   // queue
    void dropUSB();        // queue
    bool usbOpen() const { return usbFD_.load() >= 0; }

    // ---- For tests (read on the session queue once it drained) ----
    struct Counters {
        std::int64_t sent = 0, dropped = 0, bytes = 0, inFlight = 0, pendingEncodes = 0;
        bool needsKeyframe = true, sentParams = false, isHEVC = false, sckMode = false;
        bool scanoutVerified = false, scanoutBanned = false, dirtyGateActive = false;
        bool hasConnection = false, hasEncoder = false, hasCaptureTimer = false;
        bool hasScanout = false;
        std::int64_t captureGeneration = 0;
        double captureInterval = 0;
    };
    Counters countersForTesting();

private:
    PhoneDisplayStream();
    void reset();
    void acceptVideo(const std::shared_ptr<platform::TcpConnection>& connection);
    void makeVirtualDisplay();
    void breakMirror(std::uint32_t id, int attempts);
    void watchTopology();
    void shipImage(const platform::drawing::Image& image);
    std::optional<platform::drawing::Image> windowListImage(const platform::Rect& bounds,
                                                            bool best) const;
    void writeToTunnel(std::string message);

    using Time = double;
    static constexpr Time kDistantPast = -std::numeric_limits<double>::infinity();

    // USB tunnel: written on the queue, read anywhere.
    std::atomic<int> usbFD_{-1};
    platform::Timer usbProbe_;
    platform::SerialQueue* queue_;
    platform::SerialQueue* usbSendQueue_;
    std::shared_ptr<platform::TcpListener> listener_;  // main thread
    std::uint16_t port_ = kVideoPort;
    std::optional<std::uint64_t> advert_;  // queue
    std::optional<std::string> peerAddress_;  // queue
    // Queue.
    std::shared_ptr<platform::TcpConnection> conn_;
    std::shared_ptr<platform::VideoEncoder> encoder_;
    std::optional<std::pair<int, int>> encoderRefused_;  // the size no encoder was had at
    bool sentParams_ = false;
    bool isHEVC_ = false;
    bool needsKeyframe_ = true;
    // Main thread.
    std::int64_t targetW_ = 1179, targetH_ = 2556;
    std::shared_ptr<platform::VirtualDisplay> virtualDisplay_;
    std::optional<platform::NotificationCenter::Token> topologyObserver_;
    std::int64_t topologyDebounce_ = 0;
    platform::QueueTimer captureTimer_;
    CVDStream scanoutStream_;
    // Raised on the queue.
    std::int64_t captureGeneration_ = 0;
    std::atomic<bool> scanoutVerified_{false};
    std::atomic<bool> scanoutBanned_{false};
    Time lastScanFrame_ = kDistantPast;  // queue
    platform::QueueTimer nudgeTimer_;   // main thread
    std::atomic<bool> dirtyGateActive_{false};
    // Queue: the captured display's bounds, taken on the main thread at every capture start.
    platform::Rect captureBounds_;
    Time lastCompositeAt_ = kDistantPast;
    double statCmpMax_ = 0, statEncMax_ = 0;
    Time compositeBackoffUntil_ = kDistantPast;
    bool sckMode_ = false;
    std::int64_t sckShotsInFlight_ = 0, sckShotSeq_ = 0, sckShotLastShipped_ = 0;
    double statShotMax_ = 0;
    // The verified screenshot: its display and its pixel size.
    struct ShotConfig {
        std::uint32_t display = 0;
        int width = 0, height = 0;
    };
    std::optional<std::uint32_t> sckFilter_;
    std::optional<ShotConfig> sckConfig_;
    // Main thread.
    platform::Timer cursorTimer_;
    platform::Point lastCursorSent_{-1, -1};
    bool lastCursorVisible_ = false;
    // Queue.
    std::atomic<bool> dumpedFrame_{false};
    std::int64_t pendingEncodes_ = 0;
    std::int32_t encoderW_ = 0, encoderH_ = 0;
    std::int64_t inFlight_ = 0;
    std::int64_t statSent_ = 0, statDropped_ = 0, statBytes_ = 0;
    Time statStart_;
    // Late callbacks of a session reset by a test find this gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
