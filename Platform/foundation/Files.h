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
    write,  // writing bytes: a plain write, an exclusive create, an atomic write's data
    append,
    createTemporary,  // an atomic write's temporary file
    sync,             // an atomic write's fsync
    rename,           // `Files::rename`, and an atomic write's final rename
    createExclusive,
    copy,
    createDirectories,
    remove,
    info,  // size, inode, modification time, existence
    list,
};

// The outcome of a file operation: success, or the step that failed and its errno. A refusal of
// the reader's own (not a regular file, too large) carries its reason in `detail`.
struct FileResult {
    int error = 0;
    FileOperation step = FileOperation::read;
    std::string detail = {};

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // The reason in words: `detail` where there is one, else the system's text for the errno.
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
    // When the file's status last changed (its permissions, owner or links, as well as its
    // content).
    Date changed;
    bool isDirectory = false;
    bool isRegular = false;
    bool operator==(const FileInfo&) const = default;
};

// Files on disk. Every operation passes the failure seam first (see `FileFaults`).
struct Files {
    using Path = std::filesystem::path;

    // What a read takes at most unless its caller says otherwise: far beyond any file of the
    // program's own, small enough that a stray file cannot exhaust memory.
    static constexpr std::uint64_t kReadLimit = 64ull << 20;

    // Reads a regular file whole (a symbolic link is followed to its target). Anything else is
    // refused at once, never waited on: a folder (EISDIR), and a FIFO, a device or a socket
    // (ENODEV, "not a regular file (a FIFO)"); so is a file larger than `limit` (EFBIG,
    // "larger than 64 MB"), of which no more than the limit is read.
    static FileContents read(const Path& path, std::uint64_t limit = kReadLimit);
    // How far a replacement is on disk when it returns: `durable`, synced with its folder, or
    // `cached`, in the system's cache (a crash of the program still finds the old or the new
    // file whole; a power cut may lose the last change). `cached` is for small files rewritten
    // often, where a sync would stall the caller for milliseconds each time.
    enum class Sync { durable, cached };
    // Replaces the file: the bytes go to a temporary file in the same folder, which is synced (as
    // `sync` says) and renamed over `path`. Whatever fails, the old file is left as it was and no
    // temporary stays. A replaced file keeps its permission bits; a new one gets 0644. Where
    // `path` is a symbolic link (a configuration kept with the user's dotfiles), its target is
    // replaced so and the link stays.
    static FileResult writeAtomically(const Path& path, std::string_view bytes,
                                      Sync sync = Sync::durable);
    // Creates or truncates the file and writes the bytes in place.
    static FileResult write(const Path& path, std::string_view bytes);
    // Appends to the file, creating it when missing.
    static FileResult append(const Path& path, std::string_view bytes);
    // Creates the file with the bytes; fails with EEXIST when anything is at `path`. The bytes go
    // to a temporary file in the same folder, which is synced and then linked into place without
    // replacing anything: a crash leaves no file or the whole one, never a torn one.
    static FileResult createExclusive(const Path& path, std::string_view bytes);
    // Copies a file or a whole folder; fails with EEXIST, touching nothing, when `to` exists. Each
    // file copied arrives whole, as with `createExclusive`. Symbolic links inside a folder are
    // copied as links; `from` itself too, unless `links` says `follow` (a backup copies what the
    // link names). What `read` refuses is refused here too (a FIFO, a device, a file larger
    // than `kReadLimit`).
    enum class Links { keep, follow };
    static FileResult copy(const Path& from, const Path& to, Links links = Links::keep);
    // Creates the folder and its missing parents; an existing folder is no error.
    static FileResult createDirectories(const Path& path);
    // Removes a file or a folder with its content; a missing item is an error (ENOENT).
    static FileResult remove(const Path& path);
    static FileResult rename(const Path& from, const Path& to);
    // Moves a file or folder to `to` within one file system; fails with EEXIST, touching nothing,
    // when anything is at `to` (and with EXDEV across file systems).
    static FileResult moveWithoutReplacing(const Path& from, const Path& to);

    static std::optional<FileInfo> info(const Path& path);
    static std::optional<std::uint64_t> size(const Path& path);
    static bool exists(const Path& path);
    // The names in a folder, sorted.
    static std::optional<std::vector<std::string>> list(const Path& folder);

    // Whether `name` has the shape of the temporary files this type makes beside their
    // destination: "." + the destination's name + ".tmp-" + six letters or digits.
    static bool isTemporaryName(std::string_view name);
    // Removes the temporary files a crashed writer left in `folder`: regular files (a symbolic
    // link is neither followed nor removed) with a temporary name, last modified before `before`.
    // Returns the names removed, sorted.
    static std::vector<std::string> removeLeftoverTemporaries(const Path& folder, Date before);
    // When this process started (wall clock); the cut-off for leftovers of earlier processes.
    static Date processStart();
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

    // Crash points, for crash tests in a child process: the process ends at once with
    // `_exit(exitCode)` when a write to `path` (any path when empty) reaches `step`. At `write`
    // it ends after half of the bytes are written; at any other step, before the step runs.
    // Independent of the faults above; `clear()` removes them too.
    static constexpr int kCrashExitCode = 86;
    static void crashAt(FileOperation step, const std::filesystem::path& path = {},
                        int exitCode = kCrashExitCode);
    // Consulted by `Files`: ends the process when a crash point matches.
    static void crashPoint(FileOperation step, const std::filesystem::path& path);
    // Consulted by `Files` before writing bytes: the exit code to end with once half are written.
    static std::optional<int> crashMidWrite(const std::filesystem::path& path);

    // Makes every folder refuse the no-replace rename, as some file systems do, so exclusive
    // creates and copies take their fallback (a hard link, then the temporary name's removal).
    // `clear()` ends it.
    static void refuseNoReplaceRename(bool refuse = true);
    static bool noReplaceRenameRefused();
};

}  // namespace platform
