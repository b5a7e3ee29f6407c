/*
 * Hands out streams that the caller owns, while keeping weak references so that a test can find
 * them and push frames through deliver. Frames go to the handler on the stream's own queue, and
 * changed rectangles go to the refresh callbacks on the thread that calls refresh. One mutex
 * guards the shared state and is released before any callback runs.
 */
#include "Platform/sim/SimDisplayStreams.h"

#include "Platform/runtime/SerialQueue.h"

namespace platform::sim {

bool SimDisplayStreams::has(std::string_view name) {
    std::lock_guard lock(mutex_);
    return !missing_.contains(name);
}

std::shared_ptr<DisplayStreams::Stream> SimDisplayStreams::create(std::uint32_t display, int width,
                                                                  int height,
                                                                  const Properties& properties,
                                                                  SerialQueue& queue,
                                                                  FrameHandler handler) {
    // has locks mutex_ itself, so it must run before the lock below; std::mutex cannot be locked
    // twice by one thread.
    if (!has(kCreate) || width <= 0 || height <= 0) return nullptr;
    auto stream = std::make_shared<SimStream>();
    stream->display = display;
    stream->width = width;
    stream->height = height;
    stream->properties = properties;
    // Only the address is kept, so the queue must outlive deliveries to this stream.
    stream->queue = &queue;
    stream->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    streams_.push_back(stream);
    return stream;
}

std::int32_t SimDisplayStreams::start(Stream& stream) {
    std::lock_guard lock(mutex_);
    // The cast is unchecked: the stream must be one that create made.
    static_cast<SimStream&>(stream).running = true;
    return 0;
}

std::int32_t SimDisplayStreams::stop(Stream& stream) {
    std::lock_guard lock(mutex_);
    static_cast<SimStream&>(stream).running = false;
    return 0;
}

std::int32_t SimDisplayStreams::registerScreenRefresh(RefreshCallback callback) {
    std::lock_guard lock(mutex_);
    // A refused callback is not stored, so refreshRegistrations counts accepted ones only.
    if (refreshError_ != 0) return refreshError_;
    refreshCallbacks_.push_back(std::move(callback));
    return 0;
}

void SimDisplayStreams::setMissing(std::string_view name, bool missing) {
    std::lock_guard lock(mutex_);
    if (missing)
        missing_.emplace(name);
    else if (auto found = missing_.find(name); found != missing_.end())
        missing_.erase(found);
}

void SimDisplayStreams::setRefreshRegistrationError(std::int32_t code) {
    std::lock_guard lock(mutex_);
    refreshError_ = code;
}

std::vector<std::shared_ptr<SimDisplayStreams::SimStream>> SimDisplayStreams::streams() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<SimStream>> alive;
    for (const auto& weak : streams_)
        if (auto stream = weak.lock()) alive.push_back(stream);
    return alive;
}

int SimDisplayStreams::refreshRegistrations() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(refreshCallbacks_.size());
}

bool SimDisplayStreams::deliver(const std::shared_ptr<SimStream>& stream, std::int32_t status,
                                Surface surface) {
    {
        std::lock_guard lock(mutex_);
        // Running is tested when the frame is handed in, not when the handler runs, so a frame
        // queued before stop still arrives.
        if (!stream->running) return false;
    }
    // The captured shared pointer keeps the stream and its handler alive until the queued call is
    // over.
    stream->queue->async([stream, status, surface] { stream->handler(status, surface); });
    return true;
}

void SimDisplayStreams::refresh(const std::vector<Rect>& rects) {
    std::vector<RefreshCallback> callbacks;
    {
        std::lock_guard lock(mutex_);
        // Calling a copy lets a callback register another without deadlock; the new one first
        // hears the next refresh.
        callbacks = refreshCallbacks_;
    }
    for (const auto& callback : callbacks) callback(rects);
}

}  // namespace platform::sim
