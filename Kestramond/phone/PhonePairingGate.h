#pragma once

// Who may try the phone's pairing code, and when. Pairing is open only while the user has the
// code on screen. Codes are looked at one at a time: after a wrong code the next one is looked at
// no sooner than the spacing, whoever sent it, and a few wrong codes in a row, from anyone,
// retire the code. Nobody is locked out. The line is fair to the user's phone: the next turn
// goes to the address with the fewest wrong codes so far (then to the earliest), so a stranger's
// guesses put its own later hellos behind everyone else's, and a phone that has not guessed
// wrong waits only for the hellos of others that have not either.
//
// The pairing state lives on the remote's queue; the code's showing is set from the main thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestramond {

class PhonePairingGate {
public:
    // After a wrong code, the next code is looked at no sooner than this, whoever sends it.
    static constexpr double kWrongCodeSpacingSeconds = 5;
    // Wrong codes in a row, from any senders, that retire the code.
    static constexpr int kWrongCodesBeforeNewCode = 3;
    // Addresses whose wrong codes are remembered; past it the memory starts again.
    static constexpr std::size_t kRememberedAddresses = 4096;

    // A hello waiting for its turn. `peer` names the connection; nothing is reached through it.
    // It is held to the code that showed when it came: a code replaced while it waits does not
    // turn the user's phone away, and a guess is still one code compared.
    struct Hello {
        const void* peer = nullptr;
        std::string address;
        std::string code;
        std::string name;
        std::string expected;
    };

    // Any thread.
    void setCodeShowing(bool showing) { codeShowing_.store(showing); }
    bool codeShowing() const { return codeShowing_.load(); }

    // ---- On the remote's queue ----
    // Puts the hello in the line; false when the peer already waits.
    bool offer(Hello hello);
    bool waits(const void* peer) const;
    // The hello whose turn it is, when a code may be looked at `now`.
    std::optional<Hello> next(double now);
    // When the next waiting hello may be looked at; none when nothing waits.
    std::optional<double> nextCheckAt(double now) const;
    // How many wrong codes came from the address.
    int wrongFrom(const std::string& address) const;
    // A wrong code from `address`: the spacing starts. When the code is to be replaced, the
    // addresses the wrong codes came from since the last new code, in the order first met.
    std::optional<std::vector<std::string>> noteWrong(const std::string& address, double now);
    // The right code: the count of wrong ones in a row starts again.
    void notePaired();
    // The peer went: its waiting hello is dropped.
    void forget(const void* peer);
    // Forgets the line and the wrong codes; whether the code shows stays as it is.
    void reset();

private:
    struct Waiting {
        Hello hello;
        std::uint64_t order = 0;
    };
    std::atomic<bool> codeShowing_{false};
    std::vector<Waiting> waiting_;  // as many as the remote holds unpaired peers
    std::uint64_t offered_ = 0;
    std::map<std::string, int> wrongBy_;
    double nextCheckAt_ = 0;
    int wrongInARow_ = 0;
    std::vector<std::string> wrongFrom_;
};

}  // namespace kestramond
