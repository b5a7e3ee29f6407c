// The frame channel over the cable: a probe that opens a tunnel to the phone through usbmuxd
// while the stream runs, and the drop that goes back to the network.

#include <sys/socket.h>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/phone/PhoneDisplayStream.h"
#include "Kestramond/phone/UsbmuxTunnel.h"
#include "Platform/network/LocalSocket.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {
namespace {

constexpr double kUSBProbePeriod = 2.0;

// The capture timer's period follows the route.
void usbRestartCapture(PhoneDisplayStream& stream, const std::weak_ptr<bool>& alive) {
    platform::MainQueue::async([&stream, alive] {
        if (alive.lock() && stream.hasVirtualDisplay()) stream.startCapture();
    });
}

}  // namespace

void PhoneDisplayStream::startUSBProbe() {
    usbProbe_.invalidate();
    std::weak_ptr<bool> alive = alive_;
    usbProbe_ = platform::Timer::scheduled(platform::RunLoop::main(), kUSBProbePeriod, true,
                                           [this, alive](platform::Timer&) {
                                               queue_->async([this, alive] {
                                                   if (alive.lock()) usbProbeTick();
                                               });
                                           });
}

void PhoneDisplayStream::usbProbeTick() {
    if (const int fd = usbFD_.load(); fd >= 0) {
        // The phone closed its end: the peek sees the end of the stream.
        if (platform::LocalSocket::peek(fd) == platform::LocalSocket::Peek::ended) dropUSB();
        return;
    }
    const std::optional<int> fd = UsbmuxTunnel::connect(kDevicePort);
    if (!fd) return;
    usbFD_ = *fd;
    if (conn_) conn_->cancel();
    conn_.reset();
    sentParams_ = false;
    needsKeyframe_ = true;
    inFlight_ = 0;
    pendingEncodes_ = 0;
    applyBitrate();
    DebugLog::write("[DISPLAY] USB tunnel open — video over cable");
    usbRestartCapture(*this, alive_);
}

void PhoneDisplayStream::dropUSB() {
    if (const int fd = usbFD_.exchange(-1); fd >= 0) {
        // Writes already queued fail at once; the descriptor is closed after them, so none of
        // them can reach a file that reuses its number.
        ::shutdown(fd, SHUT_RDWR);
        usbSendQueue_->async([fd] { platform::LocalSocket::close(fd); });
    }
    sentParams_ = false;
    needsKeyframe_ = true;
    inFlight_ = 0;
    pendingEncodes_ = 0;
    applyBitrate();
    usbRestartCapture(*this, alive_);
    DebugLog::write("[DISPLAY] USB tunnel closed — back to Wi-Fi");
}

}  // namespace kestramond
