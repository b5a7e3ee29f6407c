#pragma once

// Lists a folder into directory-strip entries: at once on the calling thread, or on the reader's
// own serial queue with the answer handed to the main thread. Hidden items are skipped; a
// package is listed as a file; nothing is sorted here.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/strips/DirectoryStrip.h"
#include "Platform/foundation/FileFacts.h"

namespace kestramond {

struct DirectoryReader {
    static constexpr const char* kQueueLabel = "Kestramond.DirectoryReader";
    using Entries = std::vector<DirectoryStrip::Entry>;

    // None when the folder cannot be listed (an empty folder gives an empty list).
    static std::optional<Entries> readNow(const std::string& path);
    // `then` runs later on the main thread.
    static void read(const std::string& path, std::function<void(std::optional<Entries>)> then);
    static DirectoryStrip::Kind kind(const std::optional<platform::ContentType>& type,
                                     bool isFolder);
    // A leading "~" becomes the home folder.
    static std::string expanded(const std::string& path);
};

}  // namespace kestramond
