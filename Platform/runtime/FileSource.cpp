#include "Platform/runtime/FileSource.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace platform {

std::unique_ptr<FileSource> FileSource::watch(const std::filesystem::path& path, Events mask,
                                              Handler handler, RunLoop& loop) {
    std::unique_ptr<FileSource> source(new FileSource(loop, mask, std::move(handler)));
    // An O_PATH descriptor keeps the inode, so a removed file can still be told apart (its link
    // count drops to zero) from one whose attributes merely changed.
    source->fileFd_ = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (source->fileFd_ < 0) return nullptr;
    source->notifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (source->notifyFd_ < 0) return nullptr;
    // Watch through the descriptor, so it is the file just opened, even if the name moved since.
    std::string byFd = "/proc/self/fd/" + std::to_string(source->fileFd_);
    // The last four only ever come for a directory: its items changing.
    std::uint32_t events = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_CREATE |
                           IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (inotify_add_watch(source->notifyFd_, byFd.c_str(), events) < 0) return nullptr;
    FileSource* self = source.get();
    source->sourceId_ = loop.addFdSource(source->notifyFd_, [self] { self->onReady(); });
    return source;
}

FileSource::~FileSource() { cancel(); }

void FileSource::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    if (sourceId_) loop_.removeFdSource(sourceId_);
    if (notifyFd_ >= 0) close(notifyFd_);
    if (fileFd_ >= 0) close(fileFd_);
    notifyFd_ = fileFd_ = -1;
}

void FileSource::onReady() {
    Events seen = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t n = read(notifyFd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            // A full event queue lost something: report a change rather than nothing.
            if (event->mask &
                (IN_MODIFY | IN_Q_OVERFLOW | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))
                seen |= write;
            if (event->mask & IN_MOVE_SELF) seen |= rename;
            if (event->mask & (IN_DELETE_SELF | IN_IGNORED)) seen |= delete_;
            // An item inside a watched directory whose permissions changed (made readable).
            if ((event->mask & IN_ATTRIB) && event->len > 0) seen |= write;
            if ((event->mask & IN_ATTRIB) && event->len == 0) {
                struct stat st {};
                if (fstat(fileFd_, &st) == 0 && st.st_nlink == 0) seen |= delete_;
            }
            p += sizeof(inotify_event) + event->len;
        }
    }
    // A removed file stays removed: its delete is reported once.
    if (deleted_) seen &= ~static_cast<Events>(delete_);
    if (seen & delete_) deleted_ = true;
    seen &= mask_;
    if (!seen || cancelled_) return;
    // The handler may cancel or even destroy this source; it runs from a copy.
    Handler handler = handler_;
    handler(seen);
}

}  // namespace platform
