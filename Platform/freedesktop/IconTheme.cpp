#include "Platform/freedesktop/IconTheme.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Process.h"
#include "Platform/foundation/Sha1.h"
#include "Platform/runtime/SharedLibrary.h"

namespace platform::freedesktop {

namespace fs = std::filesystem;

namespace {

// An index or an icon file is kilobytes; a larger one is not read.
constexpr std::uint64_t kIconFileMaxBytes = 8u << 20;
// The largest side an SVG is drawn at.
constexpr int kIconMaxPixels = 4096;

struct IconFolder {
    std::string path;  // below the theme's folder: "48x48/apps"
    int size = 0;
    int scale = 1;
    int minSize = 0, maxSize = 0, threshold = 2;
    enum class Type { fixed, scalable, threshold } type = Type::threshold;

    bool matches(int wanted) const {
        switch (type) {
            case Type::fixed: return size == wanted;
            case Type::scalable: return minSize <= wanted && wanted <= maxSize;
            case Type::threshold: return size - threshold <= wanted && wanted <= size + threshold;
        }
        return false;
    }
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

std::vector<fs::path> iconBaseFolders() {
    std::vector<fs::path> bases;
    const char* home = std::getenv("HOME");
    if (home && *home) bases.push_back(fs::path(home) / ".icons");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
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

struct IconTheme {
    std::vector<IconFolder> folders;
    std::vector<std::string> inherits;
};

// A theme's `index.theme`: its folders at scale 1 and the themes it inherits.
IconTheme iconThemeParse(std::istream& in) {
    IconTheme theme;
    std::string line, group;
    std::vector<IconFolder> found;
    IconFolder* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            group = line.substr(1, line.find(']') - 1);
            current = nullptr;
            for (auto& folder : found)
                if (folder.path == group) current = &folder;
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (group == "Icon Theme" && (key == "Directories" || key == "Inherits")) {
            std::stringstream names(value);
            std::string name;
            while (std::getline(names, name, ',')) {
                if (name.empty()) continue;
                if (key == "Directories")
                    found.push_back({name});
                else
                    theme.inherits.push_back(name);
            }
            continue;
        }
        if (!current) continue;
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
        if (folder.minSize == 0) folder.minSize = folder.size;
        if (folder.maxSize == 0) folder.maxSize = folder.size;
        if (folder.scale == 1 && folder.size > 0) theme.folders.push_back(folder);
    }
    return theme;
}

// hicolor without an index: the common layout ("NxN/apps", "scalable/apps").
IconTheme iconThemeDefaultHicolor() {
    IconTheme theme;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        theme.folders.push_back({std::to_string(size) + "x" + std::to_string(size) + "/apps", size,
                                 1, size, size, 2, IconFolder::Type::threshold});
    theme.folders.push_back({"scalable/apps", 48, 1, 1, 512, 2, IconFolder::Type::scalable});
    return theme;
}

bool iconThemeNameIsPlain(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The theme `name` as the first index among `bases` describes it, read again when that file
// changes; none when it is not installed (hicolor always is). Shared, never copied: hicolor lists
// hundreds of folders, and a lookup is made for every icon.
std::shared_ptr<const IconTheme> iconThemeRead(const std::string& name,
                                               const std::vector<fs::path>& bases) {
    struct Cached {
        fs::file_time_type changed;
        std::shared_ptr<const IconTheme> theme;
    };
    static std::mutex mutex;
    static auto& cache = *new std::map<fs::path, Cached>;  // kept for the life of the process
    if (!iconThemeNameIsPlain(name)) return nullptr;
    for (const auto& base : bases) {
        const fs::path index = base / name / "index.theme";
        std::error_code error;
        const auto changed = fs::last_write_time(index, error);
        if (error) continue;
        {
            std::lock_guard lock(mutex);
            auto found = cache.find(index);
            if (found != cache.end() && found->second.changed == changed) return found->second.theme;
        }
        const FileContents text = Files::read(index, kIconFileMaxBytes);
        if (!text.ok()) continue;
        std::istringstream in(text.bytes);
        IconTheme parsed = iconThemeParse(in);
        if (parsed.folders.empty() && name == "hicolor") parsed = iconThemeDefaultHicolor();
        auto theme = std::make_shared<const IconTheme>(std::move(parsed));
        std::lock_guard lock(mutex);
        cache[index] = {changed, theme};
        return theme;
    }
    if (name == "hicolor") {
        static const auto& fallback =
            *new std::shared_ptr<const IconTheme>(std::make_shared<const IconTheme>(
                iconThemeDefaultHicolor()));  // kept for the life of the process
        return fallback;
    }
    return nullptr;
}

void iconThemeCollect(const std::string& name, const std::vector<fs::path>& bases,
                      std::vector<std::string>& chain, std::set<std::string>& seen) {
    if (name == "hicolor" || !seen.insert(name).second) return;
    auto theme = iconThemeRead(name, bases);
    if (!theme) return;
    chain.push_back(name);
    for (const auto& parent : theme->inherits) iconThemeCollect(parent, bases, chain, seen);
}

std::vector<std::string> iconThemeChainIn(const std::string& theme,
                                          const std::vector<fs::path>& bases) {
    std::vector<std::string> chain;
    std::set<std::string> seen;
    iconThemeCollect(theme, bases, chain, seen);
    chain.push_back("hicolor");
    return chain;
}

bool iconExists(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

constexpr const char* kIconExtensions[] = {".png", ".svg"};

// Icon `name` in one theme: a folder that matches the size (drawn sizes before scalable ones),
// else the nearest.
std::optional<fs::path> iconThemeLookup(const std::string& name, int size,
                                        const std::string& themeName,
                                        const std::vector<fs::path>& bases) {
    auto theme = iconThemeRead(themeName, bases);
    if (!theme) return std::nullopt;
    for (const bool scalable : {false, true})
        for (const auto& folder : theme->folders) {
            if ((folder.type == IconFolder::Type::scalable) != scalable || !folder.matches(size))
                continue;
            for (const auto& base : bases)
                for (const char* extension : kIconExtensions) {
                    const fs::path candidate = base / themeName / folder.path / (name + extension);
                    if (iconExists(candidate)) return candidate;
                }
        }
    std::optional<fs::path> best;
    int bestDistance = 0;
    for (const auto& folder : theme->folders) {
        const int distance = folder.distance(size);
        if (best && distance >= bestDistance) continue;
        for (const auto& base : bases)
            for (const char* extension : kIconExtensions) {
                const fs::path candidate = base / themeName / folder.path / (name + extension);
                if ((!best || distance < bestDistance) && iconExists(candidate)) {
                    best = candidate;
                    bestDistance = distance;
                }
            }
    }
    return best;
}

// `key`'s value in group `group` of an ini-style file; empty when it is not there.
std::string iconThemeIniValue(const fs::path& file, const std::string& group, const std::string& key) {
    const FileContents text = Files::read(file, kIconFileMaxBytes);
    std::istringstream in(text.ok() ? text.bytes : std::string());
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            current = line.substr(1, line.find(']') - 1);
            continue;
        }
        if (current != group) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string name = line.substr(0, equals), value = line.substr(equals + 1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name != key) continue;
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

std::string configuredIconTheme() {
    fs::path config;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (configHome && *configHome == '/')
        config = configHome;
    else if (home && *home)
        config = fs::path(home) / ".config";
    else
        return {};
    for (const char* gtk : {"gtk-4.0", "gtk-3.0"}) {
        std::string name = iconThemeIniValue(config / gtk / "settings.ini", "Settings",
                                             "gtk-icon-theme-name");
        if (iconThemeNameIsPlain(name)) return name;
    }
    std::string name = iconThemeIniValue(config / "kdeglobals", "Icons", "Theme");
    return iconThemeNameIsPlain(name) ? name : std::string();
}

std::vector<std::string> iconThemeChain(const std::string& theme) {
    return iconThemeChainIn(theme, iconBaseFolders());
}

std::optional<fs::path> findIcon(const std::string& name, int size, const std::string& theme) {
    if (name.empty()) return std::nullopt;
    if (name[0] == '/') {
        if (iconExists(name)) return fs::path(name);
        return std::nullopt;
    }
    if (!iconThemeNameIsPlain(name)) return std::nullopt;
    const auto bases = iconBaseFolders();
    for (const auto& themeName : iconThemeChainIn(theme, bases))
        if (auto found = iconThemeLookup(name, size, themeName, bases)) return found;
    // Unthemed icons.
    std::vector<fs::path> loose = bases;
    loose.push_back("/usr/share/pixmaps");
    for (const auto& folder : loose)
        for (const char* extension : kIconExtensions) {
            const fs::path candidate = folder / (name + extension);
            if (iconExists(candidate)) return candidate;
        }
    return std::nullopt;
}

namespace {

// librsvg (and the XML and GIO libraries it stands on), opened at the first SVG drawn in this
// process: the helper's, or the program's where the helper is not installed.
struct IconThemeSvg {
    std::unique_ptr<SharedLibrary> library;
    decltype(::rsvg_handle_new_from_data)* newFromData = nullptr;
    decltype(::rsvg_handle_render_document)* renderDocument = nullptr;
    decltype(::g_object_unref)* objectUnref = nullptr;
    decltype(::g_error_free)* errorFree = nullptr;

    static const IconThemeSvg& shared() {
        static const IconThemeSvg& svg = *[] {
            auto* s = new IconThemeSvg;
            std::string why;
            auto opened = SharedLibrary::open("librsvg-2.so.2", why);
            // GLib's calls come from the library's own dependencies.
            if (opened && opened->bind(s->newFromData, "rsvg_handle_new_from_data", why) &&
                opened->bind(s->renderDocument, "rsvg_handle_render_document", why) &&
                opened->bind(s->objectUnref, "g_object_unref", why) &&
                opened->bind(s->errorFree, "g_error_free", why))
                s->library = std::move(opened);
            return s;
        }();
        return svg;
    }
};

// The SVG helper beside this program's executable; none where it is not installed.
std::optional<fs::path> iconThemeSvgHelper() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    fs::path helper = self.parent_path() / kSvgIconHelper;
    if (::access(helper.c_str(), X_OK) != 0) return std::nullopt;
    return helper;
}

}  // namespace

std::optional<drawing::Image> drawSvgIcon(const fs::path& file, int pixels) {
    if (pixels <= 0 || pixels > kIconMaxPixels) return std::nullopt;
    const IconThemeSvg& svg = IconThemeSvg::shared();
    if (!svg.library) return std::nullopt;
    // Read here, bounded and only a regular file (a FIFO in a theme folder never holds the
    // caller); from bytes, the SVG also reaches no other file.
    const FileContents bytes = Files::read(file, kIconFileMaxBytes);
    if (!bytes.ok()) return std::nullopt;
    GError* failure = nullptr;
    RsvgHandle* handle = svg.newFromData(reinterpret_cast<const guint8*>(bytes.bytes.data()),
                                         bytes.bytes.size(), &failure);
    if (!handle) {
        if (failure) svg.errorFree(failure);
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(pixels), static_cast<double>(pixels)};
    const bool drawn = svg.renderDocument(handle, cr, &viewport, &failure);
    if (failure) svg.errorFree(failure);
    cairo_destroy(cr);
    svg.objectUnref(handle);
    std::optional<drawing::Image> image;
    if (drawn) {
        cairo_surface_flush(surface);
        drawing::Bitmap bitmap(pixels, pixels);
        const auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < pixels; ++y)
            for (int x = 0; x < pixels; ++x)
                bitmap.pixels[static_cast<std::size_t>(y) * pixels + x] =
                    reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
        image = drawing::Image::fromBitmap(std::move(bitmap), 1, "icon " + file.stem().string());
    }
    cairo_surface_destroy(surface);
    return image;
}

namespace {

// The picture of an SVG icon kept in the cache as `kept`, drawn by the helper where it is not
// kept yet; none where the helper fails or runs out of time (which is remembered: the same file
// at the same size is not handed to it again).
std::optional<drawing::Image> iconThemeDrawnByHelper(const fs::path& file, int pixels,
                                                     const fs::path& kept,
                                                     const SvgIconHelper& helper,
                                                     const std::string& description) {
    static std::mutex outOfTimeMutex;
    static std::set<std::string> outOfTime;  // the cache names of icons the helper ran out on
    {
        std::lock_guard lock(outOfTimeMutex);
        if (outOfTime.contains(kept.filename().string())) return std::nullopt;
    }
    ProcessRequest request(helper.program.string(), {file.string(), std::to_string(pixels)});
    request.timeLimit = helper.timeLimit;
    const ProcessResult drawn = SpawnProcess::shared().run(request);
    if (drawn.timedOut) {
        {
            std::lock_guard lock(outOfTimeMutex);
            outOfTime.insert(kept.filename().string());
        }
        std::ostringstream line;
        line << "Kestramond: The SVG icon " << file << " was not drawn at " << pixels
             << " pixels within " << helper.timeLimit << " s; it is left out.";
        Console::write(line.str());
        return std::nullopt;
    }
    if (!drawn.succeeded()) return std::nullopt;
    auto image = drawing::Image::fromPngData(drawn.standardOutput, 1, description);
    if (!image || image->pixelWidth() != pixels || image->pixelHeight() != pixels)
        return std::nullopt;
    // A cache that cannot be written costs the next launch the helper again, nothing more.
    if (Files::createDirectories(kept.parent_path()).ok())
        Files::writeAtomically(kept, drawn.standardOutput, Files::Sync::cached);
    return image;
}

std::optional<drawing::Image> iconThemeLoad(const fs::path& file, int pixels,
                                            const std::optional<SvgIconHelper>& given) {
    if (file.extension() == ".png") return drawing::Image::load(file);
    if (file.extension() != ".svg" || pixels <= 0 || pixels > kIconMaxPixels) return std::nullopt;
    // Only a regular file of icon size is handed on: a FIFO never holds the caller or the helper.
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error || !fs::is_regular_file(status)) return std::nullopt;
    const auto bytes = fs::file_size(file, error);
    if (error || bytes > kIconFileMaxBytes) return std::nullopt;
    const auto changed = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    const std::string description = "icon " + file.stem().string();
    const fs::path absolute = fs::absolute(file, error);
    if (error) return std::nullopt;
    const fs::path kept =
        Paths::caches() / "icons" /
        (Sha1::hex(Sha1::digest(absolute.string() + "\n" +
                                std::to_string(bytes) + "\n" +
                                std::to_string(changed.time_since_epoch().count()) + "\n" +
                                std::to_string(pixels))) +
         ".png");
    if (auto image = drawing::Image::load(kept); image && image->pixelWidth() == pixels &&
                                                 image->pixelHeight() == pixels) {
        image->description = description;
        return image;
    }
    std::optional<SvgIconHelper> helper = given;
    if (!helper)
        if (auto beside = iconThemeSvgHelper()) helper = SvgIconHelper{*beside, kSvgIconHelperTimeLimit};
    if (!helper) return drawSvgIcon(file, pixels);
    return iconThemeDrawnByHelper(absolute, pixels, kept, *helper, description);
}

}  // namespace

std::optional<drawing::Image> loadIcon(const fs::path& file, int pixels) {
    return iconThemeLoad(file, pixels, std::nullopt);
}

std::optional<drawing::Image> loadIcon(const fs::path& file, int pixels,
                                       const SvgIconHelper& helper) {
    return iconThemeLoad(file, pixels, helper);
}

}  // namespace platform::freedesktop
