/*
 * Finds the file of a named icon and turns icon files into pictures. findIcon goes through the
 * theme folders that fit the size, then those nearest to it, then a plain folder of pictures, and
 * loadIcon decodes the PNG or draws the SVG. The list of theme folders is built once and shared by
 * all threads, while the base folders are worked out from the environment on each search.
 */
#include "Platform/x11/X11IconTheme.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

namespace platform::x11 {

namespace fs = std::filesystem;

namespace {

// One folder of the theme with the sizes it serves. Brace initialisers further down fill the
// fields by position, so their order must not change.
struct IconFolder {
    std::string path;  // below the theme's folder: "48x48/apps"
    int size = 0;
    int scale = 1;
    int minSize = 0, maxSize = 0, threshold = 2;
    enum class Type { fixed, scalable, threshold } type = Type::threshold;

    // Each type reads its own fields: a threshold folder of size 48 with threshold 2 takes 46 to
    // 50, a scalable one takes its minimum to its maximum.
    bool matches(int wanted) const {
        switch (type) {
            case Type::fixed: return size == wanted;
            case Type::scalable: return minSize <= wanted && wanted <= maxSize;
            case Type::threshold: return size - threshold <= wanted && wanted <= size + threshold;
        }
        return false;
    }
    // Gives 0 exactly where matches is true, else the gap to the nearest size served. For size 48
    // with threshold 2, both 32 and 64 are 14 away.
    int distance(int wanted) const {
        switch (type) {
            case Type::fixed: return std::abs(size - wanted);
            case Type::scalable:
                if (wanted < minSize) return minSize - wanted;
                if (wanted > maxSize) return wanted - maxSize;
                return 0;
            case Type::threshold:
                if (wanted < size - threshold) return size - threshold - wanted;
                if (wanted > size + threshold) return wanted - size - threshold;
                return 0;
        }
        return 0;
    }
};

// The order is the precedence: the user's own folders come before the system's, and findIcon takes
// the first hit within a theme folder.
std::vector<fs::path> iconBaseFolders() {
    std::vector<fs::path> bases;
    const char* home = std::getenv("HOME");
    if (home && *home) bases.push_back(fs::path(home) / ".icons");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative path is treated as if the variable were unset, which leads to the default under
    // the home folder.
    if (dataHome && *dataHome == '/')
        bases.push_back(fs::path(dataHome) / "icons");
    else if (home && *home)
        bases.push_back(fs::path(home) / ".local/share/icons");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    std::string dir;
    while (std::getline(list, dir, ':'))
        if (!dir.empty() && dir[0] == '/') bases.push_back(fs::path(dir) / "icons");
    return bases;
}

// The folders `index.theme` lists, read once per process (the theme's index rarely changes);
// when no index is found, the common layout ("NxN/apps", "scalable/apps").
const std::vector<IconFolder>& hicolorFolders() {
    static std::once_flag once;
    static std::vector<IconFolder>* folders = nullptr;
    // Threads that arrive together wait here until the first has filled the list. After that it is
    // only read, so callers need no lock.
    std::call_once(once, [] {
        folders = new std::vector<IconFolder>;  // kept for the life of the process
        for (const auto& base : iconBaseFolders()) {
            std::ifstream in(base / "hicolor" / "index.theme");
            if (!in) continue;
            std::string line, group;
            std::vector<std::string> listed;
            std::vector<IconFolder> found;
            IconFolder* current = nullptr;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.empty() || line[0] == '#') continue;
                if (line[0] == '[') {
                    // Takes the text between the brackets: in "[48x48/apps]" the closing one is at
                    // 11, which gives a length of 10.
                    group = line.substr(1, line.find(']') - 1);
                    current = nullptr;
                    // Only sections already named by Directories get a folder; for others current
                    // stays null and their keys are skipped.
                    for (auto& folder : found)
                        if (folder.path == group) current = &folder;
                    continue;
                }
                const auto equals = line.find('=');
                if (equals == std::string::npos) continue;
                const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
                if (group == "Icon Theme" && key == "Directories") {
                    std::stringstream names(value);
                    std::string name;
                    while (std::getline(names, name, ','))
                        if (!name.empty()) found.push_back({name});
                    continue;
                }
                if (!current) continue;
                // Text that is not a number becomes 0, which for MinSize and MaxSize counts as not
                // given.
                const int number = std::atoi(value.c_str());
                if (key == "Size") current->size = number;
                else if (key == "Scale") current->scale = number;
                else if (key == "MinSize") current->minSize = number;
                else if (key == "MaxSize") current->maxSize = number;
                else if (key == "Threshold") current->threshold = number;
                else if (key == "Type")
                    current->type = value == "Fixed"      ? IconFolder::Type::fixed
                                    : value == "Scalable" ? IconFolder::Type::scalable
                                                          : IconFolder::Type::threshold;
            }
            for (auto& folder : found) {
                // Bounds left out fall back to the size itself, so a scalable folder of 48 without
                // them serves 48 alone.
                if (folder.minSize == 0) folder.minSize = folder.size;
                if (folder.maxSize == 0) folder.maxSize = folder.size;
                // Folders meant for scaled displays are dropped, since their pictures have more
                // pixels than their nominal size says.
                if (folder.scale == 1) folders->push_back(folder);
            }
            // The first index that opens is the only one used; those in later base folders are not
            // merged in.
            break;
        }
        // Also reached when an index was read but left no folder of scale 1.
        if (folders->empty()) {
            for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
                folders->push_back({std::to_string(size) + "x" + std::to_string(size) + "/apps",
                                    size, 1, size, size, 2, IconFolder::Type::threshold});
            // Placed last so that a bitmap folder that fits comes first. A size of 40 fits none of
            // those above, and this folder then takes it.
            folders->push_back({"scalable/apps", 48, 1, 1, 512, 2, IconFolder::Type::scalable});
        }
    });
    return *folders;
}

bool iconExists(const fs::path& path) {
    // The error_code form returns false for a missing or unreadable path where the other form
    // could throw.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Tried in this order, so a PNG beats an SVG in the same folder.
constexpr const char* kIconExtensions[] = {".png", ".svg"};

}  // namespace

std::optional<fs::path> findIcon(const std::string& name, int size) {
    if (name.empty()) return std::nullopt;
    // An absolute path is taken as it stands: no extension is added and the size plays no part.
    if (name[0] == '/') {
        if (iconExists(name)) return fs::path(name);
        return std::nullopt;
    }
    // The name must be a single path component, or the joined path could lead out of the theme's
    // folders.
    if (name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
    const auto bases = iconBaseFolders();
    const auto& folders = hicolorFolders();
    // Theme folders form the outer loop, so an earlier folder in a system base beats a later
    // folder in the user's own.
    for (const auto& folder : folders) {
        if (!folder.matches(size)) continue;
        for (const auto& base : bases)
            for (const char* extension : kIconExtensions) {
                const fs::path candidate = base / "hicolor" / folder.path / (name + extension);
                if (iconExists(candidate)) return candidate;
            }
    }
    std::optional<fs::path> best;
    int bestDistance = 0;
    for (const auto& folder : folders) {
        const int distance = folder.distance(size);
        // Only a strictly nearer folder can replace the best, so ties keep the earlier one.
        // bestDistance means nothing until best is set.
        if (best && distance >= bestDistance) continue;
        for (const auto& base : bases)
            for (const char* extension : kIconExtensions) {
                const fs::path candidate = base / "hicolor" / folder.path / (name + extension);
                // Once a file from this folder is taken, distance equals bestDistance and the
                // folder's remaining candidates are passed over.
                if (!best || distance < bestDistance) {
                    if (iconExists(candidate)) {
                        best = candidate;
                        bestDistance = distance;
                    }
                }
            }
    }
    if (best) return best;
    for (const char* extension : kIconExtensions) {
        const fs::path candidate = fs::path("/usr/share/pixmaps") / (name + extension);
        if (iconExists(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<drawing::Image> loadIcon(const fs::path& file, int pixels) {
    if (file.extension() == ".png") return drawing::Image::load(file);
    // The upper limit keeps the surface to at most 64 MiB, 4096 x 4096 pixels of four bytes.
    if (file.extension() != ".svg" || pixels <= 0 || pixels > 4096) return std::nullopt;
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &failure);
    if (!handle) {
        if (failure) g_error_free(failure);
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(pixels), static_cast<double>(pixels)};
    // failure is still null here because loading succeeded, so it can be passed again. A failed
    // drawing leaves image empty, and the cleanup below runs either way.
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    if (failure) g_error_free(failure);
    cairo_destroy(cr);
    g_object_unref(handle);
    std::optional<drawing::Image> image;
    if (drawn) {
        // Cairo may hold back drawing, so the surface is flushed before its memory is read
        // directly.
        cairo_surface_flush(surface);
        drawing::Bitmap bitmap(pixels, pixels);
        const auto* data = cairo_image_surface_get_data(surface);
        // The stride is in bytes and may be more than four times the width, so each row's start is
        // found through it.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < pixels; ++y)
            for (int x = 0; x < pixels; ++x)
                bitmap.pixels[static_cast<std::size_t>(y) * pixels + x] =
                    reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
        image = drawing::Image::fromBitmap(std::move(bitmap), 1, "icon " + file.stem().string());
    }
    // Comes after the copy, because data points into memory the surface owns.
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace platform::x11
