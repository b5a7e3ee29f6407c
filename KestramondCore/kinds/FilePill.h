#pragma once

// File pills: the text shown when a pill's file or folder is gone, the folder a chooser for a
// new target starts in, and the label a pill takes when its path changes. These rules touch no
// file: where "~" and "~user" lead, and whether a folder exists, are the caller's answers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestramond {

struct FilePill {
    // A user's home folder by name ("" is the current user); none for an unknown user.
    using HomeOf = std::function<std::optional<std::string>(std::string_view user)>;

    // A first component "~" or "~user" replaced by that home folder; any other path, or an
    // unknown user, unchanged.
    static std::string expandTilde(const std::string& path, const HomeOf& homeOf);
    // "Connect the drive for <label>" (or "Connect <volume>" without a label) for a path on a
    // volume under "/Volumes"; else "<last component> is not there any more".
    static std::string missingMessage(const std::string& path, const std::string& label,
                                      const HomeOf& homeOf);
    // The nearest existing folder above the path (never the path itself, never "/").
    static std::optional<std::string> startFolder(
        const std::string& path, const std::function<bool(const std::string&)>& exists,
        const HomeOf& homeOf);
    // The new path's last component while the label is blank or still the old path's last
    // component; the user's own label otherwise, untouched.
    static std::string label(const std::string& current, const std::string& oldPath,
                             const std::string& newPath);

    // The last "/"-separated component, a trailing "/" ignored; "/" for the root.
    static std::string lastComponent(const std::string& path);
    // Without the last component; "/" directly under the root; empty for a single relative one.
    static std::string parent(const std::string& path);
};

}  // namespace kestramond
