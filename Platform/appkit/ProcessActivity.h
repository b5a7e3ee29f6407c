#pragma once

// Process activities: telling the system that the program works on something the user waits for,
// so it is not throttled (App Nap) and, with some options, the machine does not idle-sleep.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

namespace ActivityOptions {
constexpr std::uint64_t idleDisplaySleepDisabled = 1ull << 40;
constexpr std::uint64_t idleSystemSleepDisabled = 1ull << 20;
constexpr std::uint64_t suddenTerminationDisabled = 1ull << 14;
constexpr std::uint64_t automaticTerminationDisabled = 1ull << 15;
constexpr std::uint64_t userInitiated = 0x00FFFFFFull;  // idle system sleep disabled included
constexpr std::uint64_t userInitiatedAllowingIdleSystemSleep =
    userInitiated & ~idleSystemSleepDisabled;
constexpr std::uint64_t latencyCritical = 0xFF00000000ull;
}  // namespace ActivityOptions

class ProcessActivities {
public:
    virtual ~ProcessActivities() = default;
    virtual std::uint64_t begin(std::uint64_t options, const std::string& reason) = 0;
    virtual void end(std::uint64_t id) = 0;

    static ProcessActivities* installed();
    static void install(ProcessActivities* activities);
};

// A begun activity; ends when `end` is called (dropping the token does not end it).
class ActivityToken {
public:
    static std::shared_ptr<ActivityToken> begin(std::uint64_t options, const std::string& reason);
    void end();
    std::uint64_t id() const { return id_; }
    bool isEnded() const { return ended_; }

private:
    explicit ActivityToken(std::uint64_t id) : id_(id) {}
    std::uint64_t id_;
    bool ended_ = false;
};

}  // namespace platform
