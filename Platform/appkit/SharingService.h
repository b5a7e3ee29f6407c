#pragma once

// The compose-email sharing service: a mail draft with recipients, a subject, a body and
// attachments, which the user reviews and sends in the mail app.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// A text (the body) or a file (an attachment).
using SharingItem = std::variant<std::string, std::filesystem::path>;

struct MailDraft {
    std::vector<std::string> recipients;
    std::string subject;
    std::vector<SharingItem> items;
    bool operator==(const MailDraft&) const = default;
};

class MailComposer {
public:
    virtual ~MailComposer() = default;
    // Whether the system offers the service at all.
    virtual bool available() const = 0;
    // Whether it can take these items now (a mail account exists).
    virtual bool canPerform(const std::vector<SharingItem>& items) const = 0;
    virtual void perform(const MailDraft& draft) = 0;

    static MailComposer* installed();
    static void install(MailComposer* composer);
};

class SharingService {
public:
    // The compose-email service, or none when the system has none.
    static std::optional<SharingService> composeEmail();

    std::vector<std::string> recipients;
    std::string subject;

    bool canPerformWithItems(const std::vector<SharingItem>& items) const;
    void performWithItems(const std::vector<SharingItem>& items) const;

private:
    explicit SharingService(MailComposer& composer) : composer_(&composer) {}
    MailComposer* composer_;
};

}  // namespace platform
