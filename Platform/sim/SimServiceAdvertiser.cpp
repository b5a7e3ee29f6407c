/*
 * Adverts live in a map behind one mutex, and switches set from other threads steer `advertise`.
 * That call first sits out a hold, then checks for a refusal, then the service type, and only then
 * stores the advert under a new token. Tokens only grow, so the map's key order gives `live` the
 * order of starting.
 */
#include "Platform/sim/SimServiceAdvertiser.h"

#include <chrono>

namespace platform::sim {

std::optional<ServiceAdvertiser::Token> SimServiceAdvertiser::advertise(const ServiceAdvert& advert,
                                                                        std::string& error) {
    std::unique_lock lock(mutex_);
    if (held_) {
        ++heldCalls_;
        // The wait lets go of `mutex_`, so `holdAdverts` and `heldCalls` work meanwhile; after
        // `kHoldSeconds` the call goes on even if still held.
        released_.wait_for(lock, std::chrono::duration<double>(kHoldSeconds),
                           [this] { return !held_; });
        --heldCalls_;
    }
    // Read after the wait, so a refusal set during a hold also meets the calls already waiting.
    if (refusal_) {
        error = *refusal_;
        return std::nullopt;
    }
    if (!validType(advert.type)) {
        error = "bad service type '" + advert.type + "'";
        return std::nullopt;
    }
    const Token token = next_++;
    live_[token] = advert;
    return token;
}

void SimServiceAdvertiser::withdraw(Token token) {
    std::lock_guard lock(mutex_);
    live_.erase(token);
}

std::optional<std::string> SimServiceAdvertiser::computerName() const {
    std::lock_guard lock(mutex_);
    return computerName_;
}

std::vector<ServiceAdvert> SimServiceAdvertiser::live() const {
    std::lock_guard lock(mutex_);
    std::vector<ServiceAdvert> adverts;
    for (const auto& entry : live_) adverts.push_back(entry.second);
    return adverts;
}

void SimServiceAdvertiser::refuseWith(std::optional<std::string> reason) {
    std::lock_guard lock(mutex_);
    refusal_ = std::move(reason);
}

void SimServiceAdvertiser::holdAdverts(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    released_.notify_all();
}

int SimServiceAdvertiser::heldCalls() const {
    std::lock_guard lock(mutex_);
    return heldCalls_;
}

void SimServiceAdvertiser::setComputerName(std::optional<std::string> name) {
    std::lock_guard lock(mutex_);
    computerName_ = std::move(name);
}

}  // namespace platform::sim
