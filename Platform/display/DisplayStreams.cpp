/*
 * Holds the installed display streams and a stand-by that offers none, so callers can use
 * `shared()` without a null check. The slot is atomic and does not own what it points to, so an
 * installed object must outlive its use.
 */
#include "Platform/display/DisplayStreams.h"

#include <atomic>

namespace platform {
namespace {

// A system without any of the functions.
class NoDisplayStreams : public DisplayStreams {
public:
    // False for every name, so a caller that looks a function up first stops here and does not
    // need the error codes below.
    bool has(std::string_view) override { return false; }
    std::shared_ptr<Stream> create(std::uint32_t, int, int, const Properties&, SerialQueue&,
                                   FrameHandler) override {
        // The handler is dropped without ever being called.
        return nullptr;
    }
    std::int32_t start(Stream&) override { return 1001; }
    std::int32_t stop(Stream&) override { return 1001; }
    std::int32_t registerScreenRefresh(RefreshCallback) override { return 1001; }
};

std::atomic<DisplayStreams*>& displayStreamsInstalled() {
    static std::atomic<DisplayStreams*> installed{nullptr};
    return installed;
}

}  // namespace

DisplayStreams& DisplayStreams::shared() {
    static NoDisplayStreams& none = *new NoDisplayStreams;
    DisplayStreams* installed = displayStreamsInstalled().load();
    return installed ? *installed : none;
}

void DisplayStreams::install(DisplayStreams* streams) {
    displayStreamsInstalled().store(streams);
}

}  // namespace platform
