#pragma once

// What the X11 backend's threads share: the layout of the screens, the chords the taps hold and
// whether a ring holds everything, the modifier flags the tap last saw, the events this program
// posted (so the tap can tell them from the user's), the server time of the user's last press,
// the events a tap passed while it held everything (for the program's own windows), and a spare
// connection for threads that have none of their own. Every member is safe from any thread; no
// lock is held for longer than a copy.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/input/Event.h"
#include "Platform/input/EventTaps.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Geometry.h"

namespace platform::x11 {

// The connection the calling thread made its own (the main thread's, the tap's); null elsewhere.
Connection* threadConnection();
// Makes `connection` the calling thread's; null: none.
void adoptConnection(Connection* connection);

class SharedState {
public:
    explicit SharedState(std::string display) : display_(std::move(display)) {}

    const std::string& display() const { return display_; }

    Layout layout() const {
        std::lock_guard lock(mutex_);
        return layout_;
    }
    void setLayout(const Layout& layout) {
        std::lock_guard lock(mutex_);
        layout_ = layout;
    }

    // The chords of every group, in group order.
    std::vector<TapChord> chords() const;
    void setChords(int group, std::vector<TapChord> chords);
    bool exclusive() const { return exclusive_.load(); }
    void setExclusive(bool on) { exclusive_.store(on); }
    // True the first time `text` is reported as held by another program.
    bool firstRefusal(const std::string& text);

    // The modifier flags held, as the tap last saw them.
    std::atomic<std::uint64_t> flags{0};
    // A tap holds keyboard and pointer.
    std::atomic<bool> grabbing{false};

    // A fake input of core type `kind` (key, button or motion) with `detail` that this program
    // sent, carrying `userData`; the tap takes it back when the event comes round.
    void notePost(std::uint8_t kind, std::uint8_t detail, std::int64_t userData, double now);
    std::optional<std::int64_t> takePost(std::uint8_t kind, std::uint8_t detail, double now);
    bool postsPending() const { return pendingPosts_.load() > 0; }

    // The server time (milliseconds) of the user's last press of a key or a button, wherever it
    // went: what a window the program shows in answer is stamped with, so that the window
    // manager knows it for the user's. 0 before the first.
    void noteUserTime(std::uint32_t serverMs);
    std::uint32_t userTime() const { return userTime_.load(); }

    // A tap that held keyboard and pointer (an open ring) let `event` go: the server handed it
    // to nobody, and the program's own windows take it in its place. The main thread takes them
    // in order; `onPassed` is told, on the tap's thread, when one waits.
    void passOn(const Event& event);
    void takePassed(std::vector<Event>& into);
    void setOnPassed(std::function<void()> onPassed);

    // Runs `body` with the calling thread's connection, or with the spare one under its lock; not
    // at all when neither can be had.
    template <class Body>
    void withConnection(Body&& body) {
        if (Connection* here = threadConnection()) {
            body(*here);
            return;
        }
        std::lock_guard lock(spareMutex_);
        if (!spare_) {
            std::string error;
            spare_ = Connection::open(display_, error);
        }
        if (spare_ && !spare_->broken()) body(*spare_);
    }

    // Called once, from whichever thread first finds the server gone.
    void setOnServerGone(std::function<void()> onGone) { onGone_ = std::move(onGone); }
    void serverGone();

private:
    struct Post {
        std::uint8_t kind = 0;
        std::uint8_t detail = 0;
        std::int64_t userData = 0;
        double at = -1;
    };
    static constexpr std::size_t kPosts = 64;
    static constexpr double kPostLifetime = 2;

    const std::string display_;
    mutable std::mutex mutex_;
    Layout layout_;
    std::map<int, std::vector<TapChord>> chords_;
    std::set<std::string> refused_;
    std::atomic<bool> exclusive_{false};
    std::mutex postMutex_;
    std::array<Post, kPosts> posts_{};
    std::size_t nextPost_ = 0;
    std::atomic<int> pendingPosts_{0};
    std::atomic<std::uint32_t> userTime_{0};
    std::mutex passedMutex_;
    std::vector<Event> passed_;           // guarded by `passedMutex_`
    std::function<void()> onPassed_;      // guarded by `passedMutex_`
    std::mutex spareMutex_;
    std::unique_ptr<Connection> spare_;
    std::function<void()> onGone_;
    std::atomic<bool> gone_{false};
};

}  // namespace platform::x11
