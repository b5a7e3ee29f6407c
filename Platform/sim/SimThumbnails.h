#pragma once

// The thumbnail service of the simulated desktop: it keeps every request and cancel (`log`:
// "request <path> <w>x<h>@<scale>", "cancel <path>") and answers only when a test says, with a
// picture, a failure, or late, after the request was cancelled. Answers run on the test's thread.

#include <string>
#include <vector>

#include "Platform/drawing/Thumbnails.h"

namespace platform::sim {

class SimThumbnails final : public drawing::Thumbnails {
public:
    struct Asked {
        Token token = 0;
        Request request;
        bool cancelled = false;
        bool answered = false;
    };

    Token request(const Request& request, Answer answer) override;
    void cancel(Token token) override;

    std::vector<std::string> log() const;
    std::vector<Asked> asked() const;
    // Requests neither answered nor cancelled.
    std::vector<Asked> open() const;
    // Answers that request (even a cancelled one); false when there is none left to answer.
    bool answer(Token token, std::optional<drawing::Image> picture);
    // Answers the oldest open request for the file.
    bool answer(const std::filesystem::path& file, std::optional<drawing::Image> picture);

    void install() { drawing::Thumbnails::install(this); }
    ~SimThumbnails() override;

private:
    mutable std::mutex mutex_;
    Token next_ = 1;
    std::vector<Asked> asked_;
    std::vector<Answer> answers_;
    std::vector<std::string> log_;
};

}  // namespace platform::sim
