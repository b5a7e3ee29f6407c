/*
 * Thumbnail requests are recorded and stay open until a test answers them by token or by file.
 * Each request adds one entry to `asked_` and its callback to `answers_` at the same index.
 * Entries are flagged rather than removed, so the indexes keep matching, and `log_` tells the
 * order of requests and cancels.
 */
#include "Platform/sim/SimThumbnails.h"

#include <cstdio>

namespace platform::sim {

SimThumbnails::~SimThumbnails() {
    if (&drawing::Thumbnails::shared() == this) drawing::Thumbnails::install(nullptr);
}

SimThumbnails::Token SimThumbnails::request(const Request& request, Answer answer) {
    std::lock_guard lock(mutex_);
    const Token token = next_++;
    asked_.push_back({token, request, false, false});
    answers_.push_back(std::move(answer));
    char size[64];
    // `%g` drops trailing zeros, so a 128 by 96 request at scale 2 is logged as " 128x96@2" after
    // the path.
    std::snprintf(size, sizeof size, " %gx%g@%g", request.size.width, request.size.height,
                  request.scale);
    log_.push_back("request " + request.file.string() + size);
    return token;
}

void SimThumbnails::cancel(Token token) {
    std::lock_guard lock(mutex_);
    // A repeated cancel is not logged again, but cancelling a request already answered is.
    for (Asked& a : asked_)
        if (a.token == token && !a.cancelled) {
            a.cancelled = true;
            log_.push_back("cancel " + a.request.file.string());
        }
}

std::vector<std::string> SimThumbnails::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<SimThumbnails::Asked> SimThumbnails::asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

std::vector<SimThumbnails::Asked> SimThumbnails::open() const {
    std::lock_guard lock(mutex_);
    std::vector<Asked> out;
    for (const Asked& a : asked_)
        if (!a.cancelled && !a.answered) out.push_back(a);
    return out;
}

bool SimThumbnails::answer(Token token, std::optional<drawing::Image> picture) {
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        // Cancelled requests are not skipped, so a test can deliver an answer that comes after the
        // cancel.
        for (std::size_t i = 0; i < asked_.size(); ++i)
            if (asked_[i].token == token && !asked_[i].answered) {
                asked_[i].answered = true;
                answer = std::move(answers_[i]);
                // A moved-from `std::function` has an unspecified state, so it is emptied
                // explicitly.
                answers_[i] = nullptr;
            }
    }
    if (!answer) return false;
    // Called with the lock released, so the callback may itself request or cancel.
    answer(std::move(picture));
    return true;
}

bool SimThumbnails::answer(const std::filesystem::path& file,
                           std::optional<drawing::Image> picture) {
    Token token = 0;
    {
        std::lock_guard lock(mutex_);
        for (const Asked& a : asked_)
            if (a.request.file == file && !a.answered && !a.cancelled) {
                token = a.token;
                break;
            }
    }
    // The lock is already released here because the other overload takes it again. Zero means no
    // open request matched; among several for one file, the oldest is answered.
    return token != 0 && answer(token, std::move(picture));
}

}  // namespace platform::sim
