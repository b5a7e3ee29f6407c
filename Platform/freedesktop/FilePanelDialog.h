#pragma once

// The program's own open and save panels, for a real desktop without a portal's file chooser:
// the panel's window, a titled dialog (modal, belonging to the key window), shows the folder it
// is in with a button to its enclosing folder, the folder's subfolders and the files the chosen
// type lets through (hidden ones left out), a path field that takes a name, a path relative to
// the folder, an absolute path or one under "~" (Tab completes its last part as far as the names
// it starts agree), the types filter the caller gave, and Cancel and Open or Save. Return answers
// the field (a folder typed or double-clicked is entered instead), Escape and the desktop's close
// button cancel; a save over an existing file asks first. Drawn by the view kit, filling the
// window however the desktop sizes it (the list takes the difference). A desktop makes the panel
// modal in its own way (`beginModal`), says which of its windows a panel may belong to and
// whether it went away (which cancels). Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/freedesktop/FileFilters.h"

namespace platform {
class Window;
}

namespace platform::freedesktop {

// One line of the panel's list.
struct FileEntry {
    std::string name;
    bool folder = false;
    // The name of the application a desktop entry ("xterm.desktop") stands for, shown in place of
    // its file name; empty for any other file.
    std::string app;
    // The icon its desktop entry names (`Icon`); empty for any other file.
    std::string icon;
    const std::string& shown() const { return app.empty() ? name : app; }
    bool operator==(const FileEntry&) const = default;
};

// The subfolders of `folder`, then its files that `filter` lets through (with `files`), each
// group by the name shown without regard to letter case; names starting with "." are left out,
// and so are the applications a desktop's menus do not show there (`shownInMenus`). Empty for a
// folder that cannot be read.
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

class FilePanelDialog {
public:
    FilePanelDialog() = default;
    virtual ~FilePanelDialog();
    FilePanelDialog(const FilePanelDialog&) = delete;
    FilePanelDialog& operator=(const FilePanelDialog&) = delete;

    // Shows `panel` in its own window until the user answers; the chosen files, or none for
    // Cancel. The main loop turns meanwhile.
    std::optional<std::vector<std::filesystem::path>> run(SavePanel& panel, bool open);

    // The panel shown now; none between panels.
    const SavePanel* running() const { return running_; }

    struct Model;

protected:
    // Window `number` is a modal dialog of window `owner` (0: of none) until `endModal`.
    virtual void beginModal(int /*number*/, int /*owner*/) {}
    virtual void endModal() {}
    // Whether the desktop went away (the panel can no longer be answered there).
    virtual bool desktopGone() const { return false; }
    // Whether the panel may belong to `window` (shown by this desktop as a titled window).
    virtual bool belongsOn(const Window& /*window*/) const { return true; }

private:
    const SavePanel* running_ = nullptr;
};

}  // namespace platform::freedesktop
