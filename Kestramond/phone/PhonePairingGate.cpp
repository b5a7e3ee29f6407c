#include "Kestramond/phone/PhonePairingGate.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace kestramond {

bool PhonePairingGate::offer(Hello hello) {
    if (waits(hello.peer)) return false;
    waiting_.push_back({std::move(hello), ++offered_});
    return true;
}

bool PhonePairingGate::waits(const void* peer) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [peer](const Waiting& w) { return w.hello.peer == peer; });
}

int PhonePairingGate::wrongFrom(const std::string& address) const {
    auto found = wrongBy_.find(address);
    return found == wrongBy_.end() ? 0 : found->second;
}

std::optional<PhonePairingGate::Hello> PhonePairingGate::next(double now) {
    if (now < nextCheckAt_ || waiting_.empty()) return std::nullopt;
    auto turn = std::min_element(waiting_.begin(), waiting_.end(),
                                 [this](const Waiting& a, const Waiting& b) {
                                     return std::make_tuple(wrongFrom(a.hello.address), a.order) <
                                            std::make_tuple(wrongFrom(b.hello.address), b.order);
                                 });
    Hello hello = std::move(turn->hello);
    waiting_.erase(turn);
    return hello;
}

std::optional<double> PhonePairingGate::nextCheckAt(double now) const {
    if (waiting_.empty()) return std::nullopt;
    return std::max(now, nextCheckAt_);
}

std::optional<std::vector<std::string>> PhonePairingGate::noteWrong(const std::string& address,
                                                                    double now) {
    nextCheckAt_ = now + kWrongCodeSpacingSeconds;
    if (wrongBy_.size() >= kRememberedAddresses && !wrongBy_.count(address)) wrongBy_.clear();
    ++wrongBy_[address];
    if (std::find(wrongFrom_.begin(), wrongFrom_.end(), address) == wrongFrom_.end())
        wrongFrom_.push_back(address);
    if (++wrongInARow_ < kWrongCodesBeforeNewCode) return std::nullopt;
    std::vector<std::string> from = std::move(wrongFrom_);
    wrongFrom_.clear();
    wrongInARow_ = 0;
    return from;
}

void PhonePairingGate::notePaired() {
    wrongInARow_ = 0;
    wrongFrom_.clear();
}

void PhonePairingGate::forget(const void* peer) {
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [peer](const Waiting& w) { return w.hello.peer == peer; }),
                   waiting_.end());
}

void PhonePairingGate::reset() {
    waiting_.clear();
    offered_ = 0;
    wrongBy_.clear();
    nextCheckAt_ = 0;
    wrongInARow_ = 0;
    wrongFrom_.clear();
}

}  // namespace kestramond
