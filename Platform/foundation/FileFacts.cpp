/*
 * Turns what statx reports about a path into a FileFact and names its type from a fixed extension
 * table. RealFileFacts::contents walks a folder and calls facts for each entry, so both give the
 * same answers. Callers go through FileFacts::shared, which returns an installed backend if there
 * is one and the real one otherwise.
 */
#include "Platform/foundation/FileFacts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "Platform/foundation/Text.h"

namespace platform {

namespace {

// Not owned: whoever installs a backend keeps it alive while it can be used. Storing null brings
// the real one back.
std::atomic<FileFacts*> gInstalledFileFacts{nullptr};

// Extensions are lower case and without the dot, since lookups compare exactly. Movies set both
// movie and audiovisual; audio sets audiovisual alone.
struct FileFactsTypeRow {
    std::string_view extension;
    std::string_view identifier;
    std::string_view description;
    bool image, movie, audiovisual, pdf;
};

constexpr FileFactsTypeRow kFileFactsTypes[] = {
    {"png", "public.png", "PNG image", true, false, false, false},
    {"jpg", "public.jpeg", "JPEG image", true, false, false, false},
    {"jpeg", "public.jpeg", "JPEG image", true, false, false, false},
    {"gif", "com.compuserve.gif", "GIF image", true, false, false, false},
    {"heic", "public.heic", "HEIF image", true, false, false, false},
    {"tif", "public.tiff", "TIFF image", true, false, false, false},
    {"tiff", "public.tiff", "TIFF image", true, false, false, false},
    {"bmp", "com.microsoft.bmp", "Windows BMP image", true, false, false, false},
    {"webp", "org.webmproject.webp", "WebP image", true, false, false, false},
    {"svg", "public.svg-image", "SVG image", true, false, false, false},
    {"mov", "com.apple.quicktime-movie", "QuickTime movie", false, true, true, false},
    {"mp4", "public.mpeg-4", "MPEG-4 movie", false, true, true, false},
    {"m4v", "com.apple.m4v-video", "Video", false, true, true, false},
    {"mkv", "org.matroska.mkv", "Matroska video", false, true, true, false},
    {"webm", "org.webmproject.webm", "WebM video", false, true, true, false},
    {"avi", "public.avi", "AVI movie", false, true, true, false},
    {"mp3", "public.mp3", "MP3 audio", false, false, true, false},
    {"m4a", "com.apple.m4a-audio", "Apple MPEG-4 audio", false, false, true, false},
    {"wav", "com.microsoft.waveform-audio", "Waveform audio", false, false, true, false},
    {"aiff", "public.aiff-audio", "AIFF audio", false, false, true, false},
    {"flac", "org.xiph.flac", "FLAC audio", false, false, true, false},
    {"ogg", "org.xiph.ogg", "Ogg audio", false, false, true, false},
    {"pdf", "com.adobe.pdf", "PDF document", false, false, false, true},
    {"txt", "public.plain-text", "Plain text document", false, false, false, false},
    {"md", "net.daringfireball.markdown", "Markdown document", false, false, false, false},
    {"json", "public.json", "JSON document", false, false, false, false},
    {"zip", "public.zip-archive", "ZIP archive", false, false, false, false},
    {"app", "com.apple.application-bundle", "Application", false, false, false, false},
};

// Directories with these extensions are shown as one file.
constexpr std::string_view kFileFactsBundleExtensions[] = {
    "app", "bundle", "framework", "plugin", "kext", "pkg", "photoslibrary", "rtfd", "xcodeproj",
};

// "Photo.PNG" gives "png" and "a.tar.gz" gives "gz". A name without an extension, or a dot file
// such as ".profile", gives an empty string.
std::string fileFactsExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    return text::lowercased(ext);
}

std::optional<Date> fileFactsDate(const statx_timestamp& t, bool present) {
    // Without this a missing birth time would show up as a date in 1970.
    if (!present) return std::nullopt;
    return Date{static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9};
}

}  // namespace

std::optional<ContentType> ContentType::forExtension(std::string_view extension) {
    for (const FileFactsTypeRow& row : kFileFactsTypes)
        if (row.extension == extension)
            return ContentType{std::string(row.identifier), row.image, row.movie,
                               row.audiovisual, row.pdf};
    return std::nullopt;
}

FileFacts& FileFacts::shared() {
    // Looked up on each call, so an install takes effect from the next call; references fetched
    // before it still point to the earlier backend.
    if (FileFacts* installed = gInstalledFileFacts.load()) return *installed;
    static RealFileFacts& real = *new RealFileFacts;  // kept for the life of the process
    return real;
}

void FileFacts::install(FileFacts* facts) {
    gInstalledFileFacts.store(facts);
}

std::optional<FileFact> RealFileFacts::facts(const std::filesystem::path& path) {
    struct statx st {};
    const unsigned mask = STATX_TYPE | STATX_MTIME | STATX_BTIME | STATX_SIZE;
    // A symbolic link is described itself, not its target: a link to a folder is no directory here
    // and gets its type by its own extension.
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &st) != 0) return std::nullopt;
    FileFact fact;
    fact.path = path;
    const std::string name = path.filename().string();
    fact.hidden = name.starts_with(".");
    fact.directory = S_ISDIR(st.stx_mode);
    const std::string ext = fileFactsExtension(path);
    // Both conditions are needed: a plain file named "x.pkg" is not a package, and a folder named
    // "x.png" is an ordinary folder.
    fact.package = fact.directory && std::ranges::find(kFileFactsBundleExtensions, ext) !=
                                         std::end(kFileFactsBundleExtensions);
    // Asking for a field does not guarantee it; stx_mask tells which ones the file system filled
    // in, and the rest stay unset.
    fact.modified = fileFactsDate(st.stx_mtime, st.stx_mask & STATX_MTIME);
    fact.created = fileFactsDate(st.stx_btime, st.stx_mask & STATX_BTIME);
    if (st.stx_mask & STATX_SIZE) fact.size = static_cast<std::int64_t>(st.stx_size);
    // Major and minor number joined into one value, so two items can be compared for being on the
    // same device.
    fact.volume = makedev(st.stx_dev_major, st.stx_dev_minor);
    if (fact.directory && !fact.package) {
        fact.contentType = ContentType{"public.folder"};
        fact.typeDescription = "Folder";
    } else {
        // A directory gets here just as a package. "Mail.app" finds its row and becomes an
        // application, while "x.framework" has none and keeps both type fields empty.
        for (const FileFactsTypeRow& row : kFileFactsTypes)
            if (row.extension == ext) {
                fact.contentType = ContentType::forExtension(ext);
                fact.typeDescription = std::string(row.description);
            }
        // The fallback is for items that are not directories: an unknown extension, or none, reads
        // as a generic document.
        if (!fact.contentType && !fact.directory) {
            fact.contentType = ContentType{"public.data"};
            fact.typeDescription = "Document";
        }
    }
    return fact;
}

std::optional<std::vector<FileFact>> RealFileFacts::contents(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A folder that cannot be opened gives no list, while an empty folder gives an empty one;
    // callers can tell the two apart.
    if (error) return std::nullopt;
    std::vector<FileFact> items;
    // increment(error) reports a failure instead of throwing as ++ would. The listing then ends,
    // and the items gathered so far are returned.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        // An item removed between the listing and its statx is skipped rather than failing the
        // folder.
        if (std::optional<FileFact> fact = facts(it->path())) items.push_back(std::move(*fact));
    }
    return items;
}

}  // namespace platform
