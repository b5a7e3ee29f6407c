#pragma once

// The user's default applications on a freedesktop desktop, as `xdg-mime query default` reads
// them where no desktop environment answers for itself: for a MIME type, the first installed
// entry of its line in the "[Default Applications]" group of the `mimeapps.list` files (each
// folder's "<desktop>-mimeapps.list" for every desktop of `$XDG_CURRENT_DESKTOP` first, then its
// "mimeapps.list"; the folders `$XDG_CONFIG_HOME`, `$XDG_CONFIG_DIRS`, then the `applications`
// folders of `$XDG_DATA_HOME` and `$XDG_DATA_DIRS`), else its line in the `defaults.list` and
// `mimeinfo.cache` files of the `applications` folders, else the installed entry naming the type
// in its `MimeType` with the highest `InitialPreference` (the first of equals). Installed means
// a desktop entry of that id that is not hidden and whose program is found. Roles without a MIME
// type: the terminal is the entry of `$TERMINAL`'s program, else of the system's default
// terminal (`x-terminal-emulator`), else the first terminal emulator entry; the system settings
// are the desktops' own settings apps, else the first entry of the desktop's settings. Any thread.

#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Workspace.h"

namespace platform::freedesktop {

// The desktop entry id ("org.example.Browser") of the default application for that type.
std::optional<std::string> defaultApplicationForType(const std::string& mimeType);
// The MIME types a role is looked up by, first first (none for the terminal and the settings).
std::vector<std::string> roleMimeTypes(ApplicationRole role);
// The desktop entry id of the role's default application.
std::optional<std::string> defaultApplicationForRole(ApplicationRole role);

}  // namespace platform::freedesktop
