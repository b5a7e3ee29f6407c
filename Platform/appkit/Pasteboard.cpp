#include "Platform/appkit/Pasteboard.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::atomic<Pasteboard*> installedPasteboard{nullptr};
std::atomic<Pasteboard*> installedSelection{nullptr};

// Without a desktop: a pasteboard of this process alone.
class LocalPasteboard final : public Pasteboard {
public:
    void clearContents() override {
        std::lock_guard lock(mutex_);
        text_.reset();
    }
    void setString(const std::string& text) override {
        std::lock_guard lock(mutex_);
        text_ = text;
    }
    std::optional<std::string> string() const override {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::string> text_;
};

}  // namespace

Pasteboard* Pasteboard::selection() { return installedSelection.load(); }
void Pasteboard::installSelection(Pasteboard* pasteboard) { installedSelection.store(pasteboard); }

Pasteboard& Pasteboard::general() {
    if (Pasteboard* pasteboard = installedPasteboard.load()) return *pasteboard;
    static LocalPasteboard& local = *new LocalPasteboard;
    return local;
}

void Pasteboard::install(Pasteboard* pasteboard) { installedPasteboard.store(pasteboard); }

}  // namespace platform
