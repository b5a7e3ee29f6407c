#pragma once

// The program's own open and save panels on an X server without a desktop portal: the panel's
// window, a titled dialog the window manager frames (modal, transient for the key window), shows
// the folder it is in with a button to its enclosing folder, the folder's subfolders and the
// files the chosen type lets through (hidden ones left out), a path field that takes a name, a
// path relative to the folder, an absolute path or one under "~" (Tab completes its last part as
// far as the names it starts agree), the types filter the caller gave, and Cancel and Open or
// Save. Return answers the field (a folder typed or double-clicked is entered instead), Escape
// and the window manager's close cancel; a save over an existing file asks first. Drawn by the
// view kit. Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/freedesktop/FileFilters.h"

namespace platform::x11 {

class Connection;
class TitledWindows;

using freedesktop::FileFilter;
using freedesktop::fileFiltersFor;

// One line of the panel's list.
struct FileEntry {
    std::string name;
    bool folder = false;
    bool operator==(const FileEntry&) const = default;
};

// The subfolders of `folder`, then its files that `filter` lets through (with `files`), each
// group by name without regard to letter case; names starting with "." are left out. Empty for
// a folder that cannot be read.
std::vector<FileEntry> fileEntriesOf(const std::filesystem::path& folder, const FileFilter& filter,
                                     bool files);

// The path the typed text names: "~" and "~/…" are under `home`, a relative path is in `folder`;
// lexically normal, without a trailing separator.
std::filesystem::path filePanelResolve(const std::string& typed, const std::filesystem::path& folder,
                                       const std::filesystem::path& home);

// What Tab makes of `typed`: its last part completed as far as the names of its folder that start
// with it agree (a single folder gains its "/"); the rest stays as typed. None when nothing
// completes it further.
std::optional<std::string> filePanelComplete(const std::string& typed,
                                             const std::filesystem::path& folder,
                                             const std::filesystem::path& home,
                                             const FileFilter& filter, bool files);

class X11FilePanel {
public:
    X11FilePanel(Connection& connection, TitledWindows& titled);
    ~X11FilePanel();
    X11FilePanel(const X11FilePanel&) = delete;
    X11FilePanel& operator=(const X11FilePanel&) = delete;

    // Shows `panel` in its own window until the user answers; the chosen files, or none for
    // Cancel. The main loop turns meanwhile.
    std::optional<std::vector<std::filesystem::path>> run(SavePanel& panel, bool open);

    // The panel shown now; none between panels.
    const SavePanel* running() const { return running_; }

    struct Model;

private:
    Connection& connection_;
    TitledWindows& titled_;
    const SavePanel* running_ = nullptr;
};

}  // namespace platform::x11
