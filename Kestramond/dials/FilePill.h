#pragma once

// File pills: what the user is told when the file or folder a pill points at is gone.

#include <functional>
#include <optional>
#include <string>

namespace kestramond {

struct FilePill {
    // A path on a drive under "/Volumes" asks for the drive ("Connect the drive for <label>", or
    // "Connect <volume>" without a label); any other path says its last component is gone. A
    // leading "~" is the home folder.
    static std::string missingMessage(const std::string& path, const std::string& label);
    // The label a file pill takes when its path changes: the new path's last component while
    // the label is empty or still the old path's last component; else the label unchanged.
    static std::string label(const std::string& current, const std::string& oldPath,
                             const std::string& newPath);
    // Where a chooser for this path starts: the nearest parent folder (the path itself and "/"
    // excluded) that `exists`, after a leading "~" is expanded; none for "" or "/".
    static std::optional<std::string> startFolder(
        const std::string& path, const std::function<bool(const std::string&)>& exists);
};

}  // namespace kestramond
