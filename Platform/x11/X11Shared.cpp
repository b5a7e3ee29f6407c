#include "Platform/x11/X11Shared.h"

namespace platform::x11 {

namespace {

thread_local Connection* sharedThreadConnection = nullptr;

}  // namespace

Connection* threadConnection() {
    return sharedThreadConnection;
}

void adoptConnection(Connection* connection) {
    sharedThreadConnection = connection;
}

std::vector<TapChord> SharedState::chords() const {
    std::lock_guard lock(mutex_);
    std::vector<TapChord> all;
    for (const auto& [group, chords] : chords_) all.insert(all.end(), chords.begin(), chords.end());
    return all;
}

void SharedState::setChords(int group, std::vector<TapChord> chords) {
    std::lock_guard lock(mutex_);
    chords_[group] = std::move(chords);
}

bool SharedState::firstRefusal(const std::string& text) {
    std::lock_guard lock(mutex_);
    return refused_.insert(text).second;
}

void SharedState::notePost(std::uint8_t kind, std::uint8_t detail, std::int64_t userData,
                           double now) {
    std::lock_guard lock(postMutex_);
    Post& slot = posts_[nextPost_];
    if (slot.at >= 0) pendingPosts_.fetch_sub(1);
    slot = {kind, detail, userData, now};
    nextPost_ = (nextPost_ + 1) % kPosts;
    pendingPosts_.fetch_add(1);
}

std::optional<std::int64_t> SharedState::takePost(std::uint8_t kind, std::uint8_t detail,
                                                  double now) {
    std::lock_guard lock(postMutex_);
    // Oldest first: the slots after the next one to write, round to it.
    for (std::size_t i = 0; i < kPosts; ++i) {
        Post& slot = posts_[(nextPost_ + i) % kPosts];
        if (slot.at < 0) continue;
        if (now - slot.at > kPostLifetime) {
            slot.at = -1;
            pendingPosts_.fetch_sub(1);
            continue;
        }
        if (slot.kind != kind || slot.detail != detail) continue;
        slot.at = -1;
        pendingPosts_.fetch_sub(1);
        return slot.userData;
    }
    return std::nullopt;
}

void SharedState::noteUserTime(std::uint32_t serverMs) {
    // The later of the two, as the server's 32-bit clock wraps.
    std::uint32_t seen = userTime_.load();
    while ((seen == 0 || static_cast<std::int32_t>(serverMs - seen) > 0) &&
           !userTime_.compare_exchange_weak(seen, serverMs)) {
    }
}

void SharedState::setOnPassed(std::function<void()> onPassed) {
    std::lock_guard lock(passedMutex_);
    onPassed_ = std::move(onPassed);
}

void SharedState::passOn(const Event& event) {
    {
        std::lock_guard lock(passedMutex_);
        // Moves in a row count as the last of them (their deltas add up).
        if (!passed_.empty() && passed_.back().type == event.type &&
            (event.type == EventType::mouseMoved || event.type == EventType::leftMouseDragged ||
             event.type == EventType::rightMouseDragged ||
             event.type == EventType::otherMouseDragged)) {
            Event joined = event;
            joined.deltaX += passed_.back().deltaX;
            joined.deltaY += passed_.back().deltaY;
            passed_.back() = joined;
        } else {
            passed_.push_back(event);
        }
        // Under the lock: the one told may be going away on the main thread.
        if (onPassed_) onPassed_();
    }
}

void SharedState::takePassed(std::vector<Event>& into) {
    std::lock_guard lock(passedMutex_);
    into.insert(into.end(), passed_.begin(), passed_.end());
    passed_.clear();
}

void SharedState::serverGone() {
    if (gone_.exchange(true)) return;
    if (onGone_) onGone_();
}

}  // namespace platform::x11
