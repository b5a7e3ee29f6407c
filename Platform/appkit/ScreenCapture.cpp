#include "Platform/appkit/ScreenCapture.h"

#include <atomic>

#include "Platform/runtime/MainQueue.h"

namespace platform {

namespace {

// No service: nothing is permitted and every request fails.
class ScreenCaptureMissing final : public ScreenCapture {
public:
    bool preflightAccess() override { return false; }
    void shareableContent(bool, bool, ContentCompletion completion) override {
        MainQueue::async([completion] { completion(std::nullopt, "screen capture unavailable"); });
    }
    void captureImage(std::uint32_t, int, int, bool, ImageCompletion completion) override {
        MainQueue::async([completion] { completion(std::nullopt, "screen capture unavailable"); });
    }
};

std::atomic<ScreenCapture*> gScreenCaptureInstalled{nullptr};

}  // namespace

ScreenCapture& ScreenCapture::shared() {
    if (ScreenCapture* installed = gScreenCaptureInstalled.load()) return *installed;
    static ScreenCaptureMissing* missing = new ScreenCaptureMissing;  // kept for the process
    return *missing;
}

void ScreenCapture::install(ScreenCapture* capture) {
    gScreenCaptureInstalled.store(capture);
}

}  // namespace platform
