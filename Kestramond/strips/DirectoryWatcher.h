#pragma once

// Watches one folder and calls its owner on the main thread 0.15 s after the last change it saw
// (items created, removed, renamed or written inside it, or the folder itself moved or removed),
// so a burst of changes gives one call. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/FileSource.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

class DirectoryWatcher {
public:
    static constexpr double kSettle = 0.15;

    // None when the folder cannot be opened for watching.
    static std::unique_ptr<DirectoryWatcher> make(const std::string& path,
                                                  std::function<void()> changed);
    ~DirectoryWatcher() { stop(); }
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Ends the watch and drops a waiting call.
    void stop();

private:
    explicit DirectoryWatcher(std::function<void()> changed) : changed_(std::move(changed)) {}
    void poke();

    std::unique_ptr<platform::FileSource> source_;
    std::optional<platform::WorkItem> pending_;
    std::function<void()> changed_;
};

}  // namespace kestramond
