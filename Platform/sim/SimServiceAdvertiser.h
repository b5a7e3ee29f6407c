#pragma once

// The simulated desktop's service advertiser: it keeps the live adverts for tests to read, and a
// test can make it refuse adverts (as a machine without the daemon does), hold them (as a daemon
// that is slow to answer does) or give the computer a name. Any thread.

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/network/ServiceAdvertiser.h"

namespace platform::sim {

class SimServiceAdvertiser : public ServiceAdvertiser {
public:
    std::optional<Token> advertise(const ServiceAdvert& advert, std::string& error) override;
    void withdraw(Token token) override;
    std::optional<std::string> computerName() const override;

    // The adverts running now, in the order they started.
    std::vector<ServiceAdvert> live() const;
    // Every advert refused with this reason from now on; none: taken again.
    void refuseWith(std::optional<std::string> reason);
    void setComputerName(std::optional<std::string> name);
    // While held, `advertise` waits (at most `kHoldSeconds`) before it answers.
    void holdAdverts(bool held);
    // How many calls wait in `advertise` now.
    int heldCalls() const;
    static constexpr double kHoldSeconds = 20;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    int heldCalls_ = 0;
    std::map<Token, ServiceAdvert> live_;
    Token next_ = 1;
    std::optional<std::string> refusal_;
    std::optional<std::string> computerName_ = "Studio";
};

}  // namespace platform::sim
