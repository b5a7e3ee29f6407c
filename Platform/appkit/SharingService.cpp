#include "Platform/appkit/SharingService.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<MailComposer*> installedComposer{nullptr};
}  // namespace

MailComposer* MailComposer::installed() { return installedComposer.load(); }
void MailComposer::install(MailComposer* composer) { installedComposer.store(composer); }

std::optional<SharingService> SharingService::composeEmail() {
    MailComposer* composer = MailComposer::installed();
    if (!composer || !composer->available()) return std::nullopt;
    return SharingService(*composer);
}

bool SharingService::canPerformWithItems(const std::vector<SharingItem>& items) const {
    return composer_->canPerform(items);
}

void SharingService::performWithItems(const std::vector<SharingItem>& items) const {
    composer_->perform(MailDraft{recipients, subject, items});
}

}  // namespace platform
