#include "Platform/appkit/ProcessActivity.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<ProcessActivities*> installedActivities{nullptr};
std::atomic<std::uint64_t> localIds{0};
}  // namespace

ProcessActivities* ProcessActivities::installed() { return installedActivities.load(); }
void ProcessActivities::install(ProcessActivities* activities) {
    installedActivities.store(activities);
}

std::shared_ptr<ActivityToken> ActivityToken::begin(std::uint64_t options,
                                                    const std::string& reason) {
    ProcessActivities* activities = ProcessActivities::installed();
    std::uint64_t id = activities ? activities->begin(options, reason) : ++localIds;
    return std::shared_ptr<ActivityToken>(new ActivityToken(id));
}

void ActivityToken::end() {
    if (ended_) return;
    ended_ = true;
    if (ProcessActivities* activities = ProcessActivities::installed()) activities->end(id_);
}

}  // namespace platform
