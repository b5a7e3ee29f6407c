#pragma once

// Icons by name, looked up through the icon themes: the theme's folders (from its
// `index.theme`, in `~/.icons`, each `$XDG_DATA_HOME`/`$XDG_DATA_DIRS` folder's `icons`), a
// folder whose size matches first, else the nearest, in the `hicolor` theme (every theme's
// fallback, and the only one this reads: X11 tells no program which theme the user chose), then
// `/usr/share/pixmaps`. PNG and SVG (drawn with librsvg at the size asked). Any thread.

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/drawing/Image.h"

namespace platform::x11 {

// The file of icon `name` nearest `size` pixels; `name` may be an absolute path.
std::optional<std::filesystem::path> findIcon(const std::string& name, int size);
// The picture of an icon file, `pixels` square (an SVG drawn at that size; a PNG as it is).
std::optional<drawing::Image> loadIcon(const std::filesystem::path& file, int pixels);

}  // namespace platform::x11
