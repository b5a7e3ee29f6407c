#pragma once

// The simulated desktop's display streams: every function present unless a test makes it
// missing; a test hands frames to a stream and changed rectangles to the refresh callbacks.
// Any thread.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/display/DisplayStreams.h"

namespace platform::sim {

class SimDisplayStreams : public DisplayStreams {
public:
    struct SimStream : Stream {
        SerialQueue* queue = nullptr;
        FrameHandler handler;
        bool running = false;
    };

    bool has(std::string_view name) override;
    std::shared_ptr<Stream> create(std::uint32_t display, int width, int height,
                                   const Properties& properties, SerialQueue& queue,
                                   FrameHandler handler) override;
    std::int32_t start(Stream& stream) override;
    std::int32_t stop(Stream& stream) override;
    std::int32_t registerScreenRefresh(RefreshCallback callback) override;

    void setMissing(std::string_view name, bool missing);
    // Later registrations fail with this code (0: they succeed).
    void setRefreshRegistrationError(std::int32_t code);
    // The streams made so far that their holders keep, in order.
    std::vector<std::shared_ptr<SimStream>> streams() const;
    int refreshRegistrations() const;
    // A frame of a running stream, handed over on its queue; false when it is not running.
    bool deliver(const std::shared_ptr<SimStream>& stream, std::int32_t status, Surface surface);
    // The window server reports changed rectangles to every registered callback.
    void refresh(const std::vector<Rect>& rects);

private:
    mutable std::mutex mutex_;
    std::set<std::string, std::less<>> missing_;
    std::vector<std::weak_ptr<SimStream>> streams_;
    std::vector<RefreshCallback> refreshCallbacks_;
    std::int32_t refreshError_ = 0;
};

}  // namespace platform::sim
