#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "Platform/runtime/RunLoop.h"

namespace platform {

// Watches one file (the file itself, not its name: after the file is replaced, the source still
// refers to the replaced one, as a descriptor would). Events are delivered on a run loop; whatever
// arrives before the loop gets to it is delivered once, as one set of events.
//
//   write    the file's content changed (for a directory: an item was created, removed,
//            renamed or written inside it, or its permissions changed)
//   rename   the file was moved or renamed
//   delete_  the file's last name went away (removed, or replaced by a rename onto its name)
class FileSource {
public:
    enum Event : unsigned { write = 1u << 0, rename = 1u << 1, delete_ = 1u << 2 };
    using Events = unsigned;
    using Handler = std::function<void(Events)>;

    // Opens `path` for event notification only (no read or write access) and watches it for the
    // events in `mask`. Null when the file cannot be opened (for instance, it does not exist).
    // Create, cancel and destroy the source on `loop`'s thread.
    static std::unique_ptr<FileSource> watch(const std::filesystem::path& path, Events mask,
                                             Handler handler, RunLoop& loop = RunLoop::main());

    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Synchronous: once it returns, the handler never runs again. Closes the descriptors.
    void cancel();
    bool isCancelled() const { return cancelled_; }

private:
    FileSource(RunLoop& loop, Events mask, Handler handler)
        : loop_(loop), mask_(mask), handler_(std::move(handler)) {}
    void onReady();

    RunLoop& loop_;
    Events mask_;
    Handler handler_;
    int fileFd_ = -1;
    int notifyFd_ = -1;
    RunLoop::Id sourceId_ = 0;
    bool cancelled_ = false;
    bool deleted_ = false;
};

}  // namespace platform
