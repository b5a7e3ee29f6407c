#include "Platform/freedesktop/FileFilters.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform::freedesktop {

namespace {

struct FileFilterType {
    const char* type;
    const char* name;
    std::vector<std::string> extensions;
    std::vector<std::string> mimeTypes;
};

const std::vector<FileFilterType>& fileFilterTypes() {
    static const auto& types = *new std::vector<FileFilterType>{
        {"public.json", "JSON files", {"json"}, {"application/json"}},
        {"public.image",
         "Images",
         {"png", "jpg", "jpeg", "gif", "tiff", "tif", "heic", "heif", "webp", "bmp", "svg", "icns",
          "pdf"},
         {"image/*", "application/pdf"}},
        {"public.png", "PNG images", {"png"}, {"image/png"}},
        {"public.jpeg", "JPEG images", {"jpg", "jpeg"}, {"image/jpeg"}},
        {"public.heic", "HEIC images", {"heic", "heif"}, {"image/heic", "image/heif"}},
        {"org.webmproject.webp", "WebP images", {"webp"}, {"image/webp"}},
        {"com.adobe.pdf", "PDF documents", {"pdf"}, {"application/pdf"}},
        {"public.audio",
         "Sounds",
         {"wav", "aif", "aiff", "caf", "mp3", "m4a", "flac", "ogg", "oga", "opus"},
         {"audio/*"}},
        {"public.plain-text", "Text files", {"txt", "text"}, {"text/plain"}},
        {"public.text", "Text files", {"txt", "text"}, {"text/plain"}},
        // An application on a Linux desktop is its desktop entry.
        {"com.apple.application", "Applications", {"desktop", "app"}, {"application/x-desktop"}},
        {"com.apple.application-bundle", "Applications", {"desktop", "app"},
         {"application/x-desktop"}},
        {"app", "Applications", {"desktop", "app"}, {"application/x-desktop"}},
    };
    return types;
}

std::string fileFilterLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// `name` matched against a "*.ext"-style pattern ('*' any run, '?' one character).
bool fileFilterGlob(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool FileFilter::matches(const std::string& fileName) const {
    if (patterns.empty()) return true;
    const std::string lower = fileFilterLower(fileName);
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return fileFilterGlob(fileFilterLower(p), lower); });
}

std::vector<FileFilter> fileFiltersFor(const std::vector<std::string>& contentTypes) {
    std::vector<FileFilter> each;
    for (const std::string& type : contentTypes) {
        FileFilter filter;
        const auto& known = fileFilterTypes();
        const auto it = std::find_if(known.begin(), known.end(),
                                     [&](const FileFilterType& t) { return type == t.type; });
        if (it != known.end()) {
            filter.name = it->name;
            for (const auto& e : it->extensions) filter.patterns.push_back("*." + e);
            filter.mimeTypes = it->mimeTypes;
        } else {
            // A bare extension, or the last part of a type name the table does not know.
            std::string extension = fileFilterLower(type.substr(type.rfind('.') + 1));
            if (extension.empty()) continue;
            std::string upper = extension;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            filter.name = upper + " files";
            filter.patterns = {"*." + extension};
        }
        if (std::find(each.begin(), each.end(), filter) == each.end()) each.push_back(filter);
    }
    if (each.empty()) return {FileFilter{"All files", {}, {}}};
    if (each.size() == 1) return each;
    FileFilter all{"", {}, {}};
    for (const auto& f : each) {
        all.name += (all.name.empty() ? "" : ", ") + f.name;
        for (const auto& p : f.patterns)
            if (std::find(all.patterns.begin(), all.patterns.end(), p) == all.patterns.end())
                all.patterns.push_back(p);
        for (const auto& m : f.mimeTypes)
            if (std::find(all.mimeTypes.begin(), all.mimeTypes.end(), m) == all.mimeTypes.end())
                all.mimeTypes.push_back(m);
    }
    each.insert(each.begin(), std::move(all));
    return each;
}

}  // namespace platform::freedesktop
