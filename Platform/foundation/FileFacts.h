#pragma once

// What the file system knows about the items of a folder: kind of item, hidden, dates, size,
// type and volume. The real backend reads statx and names types from an extension table (this
// system keeps no "date added"); the simulated desktop lets tests set what the real one cannot.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Date.h"

namespace platform {

// A uniform type: its identifier and the broad types it conforms to.
struct ContentType {
    std::string identifier;
    bool image = false;
    bool movie = false;
    bool audiovisual = false;
    bool pdf = false;
    bool operator==(const ContentType&) const = default;

    // The type of a file by its extension (lower-cased), none when the table has no entry.
    static std::optional<ContentType> forExtension(std::string_view extension);
};

struct FileFact {
    std::filesystem::path path;
    bool directory = false;
    bool package = false;  // a directory shown as one file (an app bundle...)
    bool hidden = false;
    std::optional<Date> added;
    std::optional<Date> modified;
    std::optional<Date> created;
    std::optional<std::int64_t> size;
    std::string typeDescription;
    std::optional<ContentType> contentType;
    std::uint64_t volume = 0;
    bool operator==(const FileFact&) const = default;
};

class FileFacts {
public:
    virtual ~FileFacts() = default;
    // The items of a folder in the order the file system lists them; none when the folder
    // cannot be listed. Items whose facts cannot be read are left out. Any thread.
    virtual std::optional<std::vector<FileFact>> contents(const std::filesystem::path& folder) = 0;
    // One item's facts; none when they cannot be read.
    virtual std::optional<FileFact> facts(const std::filesystem::path& path) = 0;

    // The installed backend, else the real one.
    static FileFacts& shared();
    static void install(FileFacts* facts);
};

// The real file system (statx).
class RealFileFacts final : public FileFacts {
public:
    std::optional<std::vector<FileFact>> contents(const std::filesystem::path& folder) override;
    std::optional<FileFact> facts(const std::filesystem::path& path) override;
};

}  // namespace platform
