#pragma once

// Icons by name, looked up through the icon themes. A theme is a folder of that name in each of
// the icon folders (`~/.icons`, then each `$XDG_DATA_HOME`/`$XDG_DATA_DIRS` folder's `icons`);
// the first `index.theme` found lists its sub-folders, their sizes and the themes it inherits.
// The user's theme is searched first, then what it inherits (depth first, each theme once), then
// `hicolor`, every theme's fallback; within a theme a folder whose size matches wins, else the
// nearest size; a PNG folder that matches comes before a scalable one, so a drawn size is taken
// where the theme has one and an SVG is drawn only where it has none. Last come unthemed icons
// lying in the icon folders themselves and in `/usr/share/pixmaps`. PNG and SVG. A theme's index
// is read again when its file changes. Any thread.
//
// An SVG is drawn by librsvg, which stands on libxml2 and GIO: megabytes the program would keep
// mapped for the rest of its life after one icon. So `loadIcon` has the helper program
// `kSvgIconHelper`, installed beside this program's executable, draw it and hand back a PNG, which
// is kept in the user's cache (`Paths::caches()/icons`, named after the file, its size, its time
// and the pixels) and read from there at the next launch. The helper has
// `kSvgIconHelperTimeLimit` seconds for an icon: one it has not drawn by then (a hostile or
// huge SVG) is stopped, and that icon is missing, as one the theme does not have, for the rest
// of the program's life; the console says so once.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"

namespace platform::freedesktop {

// The theme the desktop's settings files name: GTK's `settings.ini` (`gtk-icon-theme-name`),
// else KDE's `kdeglobals` (`[Icons] Theme`), under `$XDG_CONFIG_HOME` (default ~/.config);
// empty when neither names one. The desktop's own choice where it publishes one (an X11
// settings manager's) comes before these.
std::string configuredIconTheme();

// The themes searched for `theme`, in order; a theme that is not installed is left out.
std::vector<std::string> iconThemeChain(const std::string& theme);

// The file of icon `name` nearest `size` pixels in `theme` (empty: hicolor alone) or the themes
// after it; `name` may be an absolute path.
std::optional<std::filesystem::path> findIcon(const std::string& name, int size,
                                              const std::string& theme = {});
// The picture of an icon file, `pixels` square (an SVG drawn at that size; a PNG as it is). An
// SVG is drawn by the helper, or here where the helper is not installed.
std::optional<drawing::Image> loadIcon(const std::filesystem::path& file, int pixels);

// The helper's file name, and its work: `kSvgIconHelper <svg file> <pixels>` writes the PNG of
// the SVG drawn `pixels` square to its standard output (exit status 0), else nothing (1).
inline constexpr const char* kSvgIconHelper = "kestramond-svg-icon";
// Seconds the helper may take for one icon; an icon of a theme takes it a few milliseconds.
inline constexpr double kSvgIconHelperTimeLimit = 5;
// The program that draws SVG icons and the time it has for each.
struct SvgIconHelper {
    std::filesystem::path program;
    double timeLimit = kSvgIconHelperTimeLimit;
};
// `loadIcon` with this helper in place of the one beside the executable.
std::optional<drawing::Image> loadIcon(const std::filesystem::path& file, int pixels,
                                       const SvgIconHelper& helper);
// An SVG drawn in this process, `pixels` square (1 to 4096); loads librsvg.
std::optional<drawing::Image> drawSvgIcon(const std::filesystem::path& file, int pixels);

}  // namespace platform::freedesktop
