/*
 * Walks a tree lazily with a stack of frames, one per open folder. A folder just returned waits in
 * pending_ and is listed only at the following call, which leaves the caller time to skip it.
 */
#include "Platform/foundation/DirectoryWalk.h"

#include "Platform/foundation/Files.h"

namespace platform {

std::optional<DirectoryWalk> DirectoryWalk::open(const Path& folder, Options options) {
    auto names = Files::list(folder);
    if (!names) return std::nullopt;
    DirectoryWalk walk(options);
    walk.frames_.push_back({folder, std::move(*names), 0, 1});
    return walk;
}

std::optional<DirectoryWalk::Path> DirectoryWalk::next() {
    if (pending_) {
        if (auto names = Files::list(pending_->folder)) {
            pending_->names = std::move(*names);
            frames_.push_back(std::move(*pending_));
        }
        // Cleared even when listing failed, so the folder is passed over, not retried.
        pending_.reset();
    }
    while (!frames_.empty()) {
        // This reference stays valid because frames are pushed only before the loop.
        Frame& frame = frames_.back();
        if (frame.at == frame.names.size()) {
            frames_.pop_back();
            continue;
        }
        const std::string& name = frame.names[frame.at++];
        if (options_.skipsHiddenFiles && name.starts_with(".")) continue;
        Path entry = frame.folder / name;
        level_ = frame.level;
        std::error_code ec;
        // The link itself is examined, so a link to a folder is not entered and cannot cause a
        // cycle.
        const bool folder = std::filesystem::symlink_status(entry, ec).type() ==
                            std::filesystem::file_type::directory;
        const bool package = entry.extension() == ".app";
        if (folder && !(package && options_.skipsPackageDescendants))
            pending_ = Frame{entry, {}, 0, frame.level + 1};
        return entry;
    }
    return std::nullopt;
}

}  // namespace platform
