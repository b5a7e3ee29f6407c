#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Date.h"

namespace platform {

// The steps of the file operations below, as the failure seam names them.
enum class FileOperation {
    read,
    write,            // writing bytes: a plain write, an exclusive create, an atomic write's data
    append,
    createTemporary,  // an atomic write's temporary file
    sync,             // an atomic write's fsync
    rename,           // `Files::rename`, and an atomic write's final rename
    createExclusive,
    copy,
    createDirectories,
    remove,
    info,             // size, inode, modification time, existence
    list,
};

// The outcome of a file operation: success, or the step that failed and its errno.
struct FileResult {
    int error = 0;
    FileOperation step = FileOperation::read;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    std::string message() const;

    static FileResult failure(FileOperation step, int error) { return {error ? error : EIO, step}; }
};

struct FileContents : FileResult {
    std::string bytes;
};

struct FileInfo {
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    Date modified;
    bool isDirectory = false;
    bool operator==(const FileInfo&) const = default;
};

// Files on disk. Every operation passes the failure seam first (see `FileFaults`).
struct Files {
    using Path = std::filesystem::path;

    static FileContents read(const Path& path);
    // Replaces the file: the bytes go to a temporary file in the same folder, which is synced and
    // renamed over `path`. Whatever fails, the old file is left as it was and no temporary stays.
    // A replaced file keeps its permission bits; a new one gets 0644.
    static FileResult writeAtomically(const Path& path, std::string_view bytes);
    // Creates or truncates the file and writes the bytes in place.
    static FileResult write(const Path& path, std::string_view bytes);
    // Appends to the file, creating it when missing.
    static FileResult append(const Path& path, std::string_view bytes);
    // Creates the file with the bytes; fails with EEXIST when anything is at `path`.
    static FileResult createExclusive(const Path& path, std::string_view bytes);
    // Copies a file or a whole folder; fails with EEXIST, touching nothing, when `to` exists.
    static FileResult copy(const Path& from, const Path& to);
    // Creates the folder and its missing parents; an existing folder is no error.
    static FileResult createDirectories(const Path& path);
    // Removes a file or a folder with its content; a missing item is an error (ENOENT).
    static FileResult remove(const Path& path);
    static FileResult rename(const Path& from, const Path& to);

    static std::optional<FileInfo> info(const Path& path);
    static std::optional<std::uint64_t> size(const Path& path);
    static bool exists(const Path& path);
    // The names in a folder, sorted.
    static std::optional<std::vector<std::string>> list(const Path& folder);
};

// The seam through which tests make file operations fail. A fault names a step, and a path or
// none (every path); an operation fails when a fault matches its step and any path it was given
// (for an atomic write, the destination).
struct FileFaults {
    // `times` is how often the fault fires; 0 means until `clear()`.
    static void inject(FileOperation step, const std::filesystem::path& path = {}, int error = EIO,
                       int times = 0);
    static void clear();
    // Consulted by `Files`; returns the errno of a matching fault, or 0.
    static int check(FileOperation step, const std::filesystem::path& path,
                     const std::filesystem::path& other = {});
};

}  // namespace platform
