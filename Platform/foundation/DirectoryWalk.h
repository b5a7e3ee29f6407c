#pragma once

// The file manager's directory enumerator: every entry below a folder, depth first and in name
// order, each with its level (1 for the folder's own entries, 2 for theirs, ...). A caller can
// keep it from entering the folder it was just given (`skipDescendants`). Packages (folders whose
// name ends in ".app") are listed but not entered, and hidden entries (names starting with ".")
// are left out, when the options say so. Symbolic links are listed, never followed. One thread
// at a time.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DirectoryWalk {
public:
    using Path = std::filesystem::path;

    struct Options {
        bool skipsPackageDescendants = true;
        bool skipsHiddenFiles = true;
    };

    // None when the folder cannot be listed.
    static std::optional<DirectoryWalk> open(const Path& folder, Options options);

    // The next entry, or none at the end. A folder below that cannot be listed is passed over.
    std::optional<Path> next();
    // The level of the entry `next` gave last.
    int level() const { return level_; }
    // The entry `next` gave last is not entered.
    void skipDescendants() { pending_.reset(); }

private:
    struct Frame {
        Path folder;
        std::vector<std::string> names;
        std::size_t at = 0;
        int level = 1;
    };

    DirectoryWalk(Options options) : options_(options) {}

    Options options_;
    std::vector<Frame> frames_;
    // The folder just given, entered at the next call unless skipped.
    std::optional<Frame> pending_;
    int level_ = 0;
};

}  // namespace platform
