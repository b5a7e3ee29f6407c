#include "Kestramond/phone/PhoneDisplayStream.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Screen.h"
#include "Platform/display/DisplayConfiguration.h"
#include "Platform/network/ServiceAdvertiser.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {
namespace {

constexpr int kStreamMirrorAttempts = 6;
constexpr double kStreamMirrorGap = 0.5;
constexpr double kStreamTopologySettle = 1.0;
constexpr double kStreamPixelsPerInch = 460;

// ASCII letters folded; other bytes kept, so a UTF-8 name keeps its other characters.
std::string streamLowerASCII(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

PhoneDisplayStream& PhoneDisplayStream::shared() {
    static PhoneDisplayStream& instance = *[] {
        auto* made = new PhoneDisplayStream;
        platform::ResetHooks::add("PhoneDisplayStream", [made] { made->reset(); });
        return made;
    }();
    return instance;
}

PhoneDisplayStream::PhoneDisplayStream()
    : queue_(new platform::SerialQueue(kQueueLabel)),
      usbSendQueue_(new platform::SerialQueue(kUSBSendQueueLabel)),
      statStart_(platform::Clock::shared().uptime()) {}

std::int64_t PhoneDisplayStream::clampSide(std::int64_t side) {
    return std::clamp(side, kMinSide, kMaxSide);
}

std::optional<std::uint32_t> PhoneDisplayStream::virtualDisplayID() const {
    if (!virtualDisplay_) return std::nullopt;
    return virtualDisplay_->displayID();
}

void PhoneDisplayStream::setPeerAddress(std::optional<std::string> address) {
    queue_->async([this, address = std::move(address)] { peerAddress_ = address; });
}

std::uint32_t PhoneDisplayStream::captureDisplay() const {
    if (virtualDisplay_) return virtualDisplay_->displayID();
    auto primary = platform::Screen::primary();
    return primary ? primary->displayID : 0;
}

platform::Rect PhoneDisplayStream::displayBounds(std::uint32_t display) {
    const auto screens = platform::Screen::screens();
    auto primary = platform::Screen::primary();
    const double top = primary ? primary->frame.maxY() : 0;
    for (const auto& s : screens)
        if (s.displayID == display)
            return {s.frame.minX(), top - s.frame.maxY(), s.frame.width(), s.frame.height()};
    return {};
}

bool PhoneDisplayStream::start(std::int64_t width, std::int64_t height) {
    auto& configuration = platform::DisplayConfiguration::shared();
    const bool granted = configuration.preflightScreenCaptureAccess() ||
                         configuration.requestScreenCaptureAccess();
    DebugLog::write(std::string("[DISPLAY] screen recording ") +
                    (granted ? "granted"
                             : "NOT granted — the display stays off; System Settings › Privacy & "
                               "Security › Screen & System Audio Recording"));
    if (!granted) return false;

    stop();
    targetW_ = clampSide(width);
    targetH_ = clampSide(height);

    std::string error;
    auto listener = platform::TcpListener::create(port_, error);
    if (!listener) {
        DebugLog::write("[DISPLAY] listener failed: " + error);
        return false;
    }
    const platform::ServiceAdvert advert{kServiceName, kServiceType, listener->port()};
    queue_->async([this, advert] {
        std::string refusal;
        advert_ = platform::ServiceAdvertiser::shared().advertise(advert, refusal);
        if (!advert_) DebugLog::write("[DISPLAY] service not advertised: " + refusal);
    });
    std::weak_ptr<bool> alive = alive_;
    listener->setNewConnectionHandler(
        [this, alive](std::shared_ptr<platform::TcpConnection> connection) {
            if (alive.lock())
                acceptVideo(connection);
            else
                connection->cancel();
        });
    listener->start(*queue_);
    listener_ = listener;
    DebugLog::write("[DISPLAY] video listener on :" + std::to_string(listener->port()));

    makeVirtualDisplay();
    startUSBProbe();
    startCapture();
    startCursorChannel();
    watchTopology();
    return true;
}

void PhoneDisplayStream::acceptVideo(const std::shared_ptr<platform::TcpConnection>& connection) {
    // Frames show the screen: only the paired phone may watch them.
    if (!peerAddress_ || connection->remoteAddress() != *peerAddress_) {
        DebugLog::write("[DISPLAY] video connection refused: not the paired phone");
        connection->cancel();
        return;
    }
    // The cable carries the video while the tunnel is open.
    if (usbOpen()) {
        connection->cancel();
        return;
    }
    if (conn_) conn_->cancel();
    conn_ = connection;
    sentParams_ = false;
    needsKeyframe_ = true;
    inFlight_ = 0;
    pendingEncodes_ = 0;
    connection->start(*queue_);
}

void PhoneDisplayStream::stop() {
    captureTimer_.cancel();
    queue_->sync([this] { ++captureGeneration_; });
    stopScanout();
    if (topologyObserver_) platform::NotificationCenter::default_().removeObserver(*topologyObserver_);
    topologyObserver_.reset();
    stopCursorChannel();
    virtualDisplay_.reset();
    usbProbe_.invalidate();
    usbProbe_ = {};
    queue_->async([this] {
        if (usbOpen()) dropUSB();
        encoderRefused_.reset();
        if (encoder_) {
            auto encoder = std::move(encoder_);
            encoder_.reset();
            encoder->completeFrames();
            encoder->invalidate();
        }
    });
    auto listener = std::move(listener_);
    listener_.reset();
    queue_->async([this, listener] {
        if (conn_) conn_->cancel();
        conn_.reset();
        if (listener) listener->cancel();
        if (advert_) platform::ServiceAdvertiser::shared().withdraw(*advert_);
        advert_.reset();
    });
    DebugLog::write("[DISPLAY] stopped");
}

void PhoneDisplayStream::makeVirtualDisplay() {
    virtualDisplay_.reset();
    std::shared_ptr<platform::VirtualDisplay> kept;
    const bool guarded = CVDTry([this, &kept] {
        platform::VirtualDisplayDescriptor descriptor;
        descriptor.name = kDisplayName;
        descriptor.maxPixelsWide = static_cast<int>(targetW_);
        descriptor.maxPixelsHigh = static_cast<int>(targetH_);
        descriptor.sizeInMillimeters = {double(targetW_) / kStreamPixelsPerInch * 25.4,
                                        double(targetH_) / kStreamPixelsPerInch * 25.4};
        descriptor.serialNum = 1;
        descriptor.productID = kProductID;
        descriptor.vendorID = kVendorID;
        auto display = platform::VirtualDisplays::shared().create(descriptor);
        if (!display) return;
        platform::VirtualDisplaySettings settings;
        settings.hiDPI = true;
        settings.modes = {{static_cast<int>(targetW_ / 2), static_cast<int>(targetH_ / 2), 60}};
        if (display->applySettings(settings)) kept = display;
    });
    if (!guarded || !kept) {
        DebugLog::write("[DISPLAY] virtual display unavailable — mirroring instead");
        return;
    }
    virtualDisplay_ = kept;
    const std::uint32_t id = kept->displayID();
    DebugLog::write("[DISPLAY] virtual display up (id " + std::to_string(id) + ")");
    breakMirror(id, kStreamMirrorAttempts);
}

void PhoneDisplayStream::breakMirror(std::uint32_t id, int attempts) {
    if (attempts < 1) return;
    std::weak_ptr<bool> alive = alive_;
    platform::MainQueue::asyncAfter(kStreamMirrorGap, [this, alive, id, attempts] {
        if (!alive.lock() || !virtualDisplay_ || virtualDisplay_->displayID() != id) return;
        auto& configuration = platform::DisplayConfiguration::shared();
        if (configuration.mirrorsDisplay(id) != platform::DisplayConfiguration::kNullDisplay) {
            std::int32_t error = 0;
            if (auto config = configuration.begin(error)) {
                configuration.configureMirror(*config, id,
                                              platform::DisplayConfiguration::kNullDisplay);
                configuration.complete(
                    std::move(config),
                    platform::DisplayConfiguration::ConfigureOption::permanently);
                DebugLog::write("[DISPLAY] mirror broken — extended mode enforced");
            }
        }
        breakMirror(id, attempts - 1);
    });
}

void PhoneDisplayStream::watchTopology() {
    auto& center = platform::NotificationCenter::default_();
    if (topologyObserver_) center.removeObserver(*topologyObserver_);
    std::weak_ptr<bool> alive = alive_;
    topologyObserver_ = center.addObserver(
        platform::kApplicationDidChangeScreenParametersNotification,
        [this, alive](const platform::Notification&) {
            if (!alive.lock()) return;
            const std::int64_t seen = ++topologyDebounce_;
            platform::MainQueue::asyncAfter(kStreamTopologySettle, [this, alive, seen] {
                if (!alive.lock() || topologyDebounce_ != seen || !virtualDisplay_) return;
                scanoutBanned_ = false;
                startCapture();
            });
        });
}

bool PhoneDisplayStream::sidecarLikeDisplayPresent() const {
    const std::optional<std::uint32_t> own = virtualDisplayID();
    for (const auto& screen : platform::Screen::screens()) {
        if (own && screen.displayID == *own) continue;
        const std::string name = streamLowerASCII(platform::Screen::localizedName(screen.displayID));
        if (name.find("ipad") != std::string::npos || name.find("sidecar") != std::string::npos)
            return true;
    }
    return false;
}

void PhoneDisplayStream::reset() {
    captureTimer_.cancel();
    nudgeTimer_.cancel();
    cursorTimer_.invalidate();
    cursorTimer_ = {};
    usbProbe_.invalidate();
    usbProbe_ = {};
    if (topologyObserver_) platform::NotificationCenter::default_().removeObserver(*topologyObserver_);
    topologyObserver_.reset();
    if (listener_) listener_->cancel();
    listener_.reset();
    if (conn_) conn_->cancel();
    conn_.reset();
    if (const int fd = usbFD_.exchange(-1); fd >= 0) ::close(fd);
    if (encoder_) encoder_->invalidate();
    encoder_.reset();
    encoderRefused_.reset();
    scanoutStream_.reset();
    virtualDisplay_.reset();
    advert_.reset();
    peerAddress_.reset();
    sendControl = nullptr;
    port_ = kVideoPort;
    sentParams_ = isHEVC_ = false;
    needsKeyframe_ = true;
    targetW_ = 1179;
    targetH_ = 2556;
    topologyDebounce_ = 0;
    captureGeneration_ = 0;
    scanoutVerified_ = scanoutBanned_ = false;
    lastScanFrame_ = lastCompositeAt_ = compositeBackoffUntil_ = kDistantPast;
    dirtyGateActive_ = false;
    statCmpMax_ = statEncMax_ = statShotMax_ = 0;
    sckMode_ = false;
    sckShotsInFlight_ = sckShotSeq_ = sckShotLastShipped_ = 0;
    sckFilter_.reset();
    sckConfig_.reset();
    lastCursorSent_ = {-1, -1};
    lastCursorVisible_ = false;
    dumpedFrame_ = false;
    pendingEncodes_ = inFlight_ = 0;
    encoderW_ = encoderH_ = 0;
    statSent_ = statDropped_ = statBytes_ = 0;
    statStart_ = platform::Clock::shared().uptime();
    captureBounds_ = {};
    alive_ = std::make_shared<bool>(true);
}

PhoneDisplayStream::Counters PhoneDisplayStream::countersForTesting() {
    Counters counters;
    queue_->sync([this, &counters] {
        counters.sent = statSent_;
        counters.dropped = statDropped_;
        counters.bytes = statBytes_;
        counters.inFlight = inFlight_;
        counters.pendingEncodes = pendingEncodes_;
        counters.needsKeyframe = needsKeyframe_;
        counters.sentParams = sentParams_;
        counters.isHEVC = isHEVC_;
        counters.sckMode = sckMode_;
        counters.scanoutVerified = scanoutVerified_;
        counters.scanoutBanned = scanoutBanned_;
        counters.dirtyGateActive = dirtyGateActive_;
        counters.hasConnection = conn_ != nullptr;
        counters.hasEncoder = encoder_ != nullptr;
        counters.captureGeneration = captureGeneration_;
    });
    counters.hasCaptureTimer = captureTimer_.isValid();
    counters.captureInterval = captureTimer_.isValid() ? captureTimer_.interval() : 0;
    counters.hasScanout = scanoutStream_ != nullptr;
    return counters;
}

}  // namespace kestramond
