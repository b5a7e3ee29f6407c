#pragma once

// The types filters of open and save panels, shared by the program's own panel and the desktop
// portal's file chooser.

#include <string>
#include <vector>

namespace platform::freedesktop {

// One choice of a types filter: its name, the name patterns it lets through ("*.json", matched
// without regard to letter case; none for every file) and their MIME types (for the portal).
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
    std::vector<std::string> mimeTypes;
    bool matches(const std::string& fileName) const;
    bool operator==(const FileFilter&) const = default;
};

// The filters of a panel's content types (uniform type names such as "public.json", or bare
// file extensions): with several types, one for them all first, then one each; with none, a
// single filter of every file.
std::vector<FileFilter> fileFiltersFor(const std::vector<std::string>& contentTypes);

}  // namespace platform::freedesktop
