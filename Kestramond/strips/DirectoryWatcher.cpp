#include "Kestramond/strips/DirectoryWatcher.h"

#include "Kestramond/strips/DirectoryReader.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::make(const std::string& path,
                                                         std::function<void()> changed) {
    std::unique_ptr<DirectoryWatcher> watcher(new DirectoryWatcher(std::move(changed)));
    DirectoryWatcher* self = watcher.get();
    // The source belongs to the watcher and is cancelled before it goes, so `self` stays valid
    // for every event it delivers.
    watcher->source_ = platform::FileSource::watch(
        DirectoryReader::expanded(path),
        platform::FileSource::write | platform::FileSource::rename | platform::FileSource::delete_,
        [self](platform::FileSource::Events) { self->poke(); });
    if (!watcher->source_) return nullptr;
    return watcher;
}

void DirectoryWatcher::poke() {
    if (pending_) pending_->cancel();
    pending_ = platform::MainQueue::asyncAfter(kSettle, [this] {
        pending_.reset();
        if (changed_) changed_();
    });
}

void DirectoryWatcher::stop() {
    if (pending_) pending_->cancel();
    pending_.reset();
    if (source_) source_->cancel();
    source_.reset();
}

}  // namespace kestramond
