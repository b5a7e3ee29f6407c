#include "Platform/appkit/DraggingSession.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<DraggingSessions*> gInstalledDraggingSessions{nullptr};

class RefusedDraggingSessions final : public DraggingSessions {
public:
    bool begin(DraggingSource&, std::vector<std::filesystem::path>, Point) override {
        return false;
    }
};

}  // namespace

DraggingSessions& DraggingSessions::shared() {
    if (DraggingSessions* installed = gInstalledDraggingSessions.load()) return *installed;
    static RefusedDraggingSessions& refused = *new RefusedDraggingSessions;
    return refused;
}

void DraggingSessions::install(DraggingSessions* sessions) {
    gInstalledDraggingSessions.store(sessions);
}

}  // namespace platform
