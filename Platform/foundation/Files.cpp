/*
 * Carries out file operations with POSIX and std::filesystem calls and reports failures as a step
 * plus an errno value. Atomic replacement and exclusive creation fill a temporary file beside the
 * destination and then give it the final name in one step, so no half-written file appears under
 * that name. Most operations first ask FileFaults whether a failure was injected for their step
 * and path, and pass crash points where the process can be ended on purpose. Those settings live
 * in one process-wide table: the lists are guarded by its mutex, and atomic flags let the usual
 * case skip the lock.
 */
#include "Platform/foundation/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

// ---- the seam -------------------------------------------------------------------------------

struct Fault {
    // A fault applies when the step is the same and the path is empty or equals one of the paths
    // of the operation.
    FileOperation step;
    fs::path path;
    int error;
    int remaining;  // 0: until cleared
};

// Ends the process with `exitCode` when the step is reached for the path; an empty path matches
// them all.
struct Crash {
    FileOperation step;
    fs::path path;
    int exitCode;
};

// The two lists need the mutex. `any` and `anyCrash` are hints: `any` stays true after the last
// counted fault is used up, and a check then simply finds an empty list.
struct FaultTable {
    std::mutex mutex;
    std::vector<Fault> faults;
    std::vector<Crash> crashes;
    std::atomic<bool> any{false};
    std::atomic<bool> anyCrash{false};
    std::atomic<bool> refuseNoReplace{false};
};

FaultTable& faultTable() {
    // Allocated and never freed, so file operations during static destruction at exit still find
    // it.
    static FaultTable& table = *new FaultTable;
    return table;
}

// ---- helpers --------------------------------------------------------------------------------

struct Descriptor {
    // Owns the descriptor; -1 means the open failed and nothing is closed. Copying is ruled out
    // because a second close could hit a number already reused.
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Returns 0 or the errno of the failure. write may take fewer bytes than offered: of 10 bytes with
// 4 taken, the next round offers the remaining 6.
int writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

FileResult ok() {
    return {};
}

FileResult fail(FileOperation step, int error) {
    return FileResult::failure(step, error);
}

// Writes the bytes; a crash point at `write` for `path` ends the process halfway through.
int writeData(int fd, std::string_view bytes, const fs::path& path) {
    // With 5 bytes, 2 are written. _exit runs no destructors, so a temporary file stays on disk as
    // it would after a real crash.
    if (auto exitCode = FileFaults::crashMidWrite(path)) {
        writeAll(fd, bytes.substr(0, bytes.size() / 2));
        ::_exit(*exitCode);
    }
    return writeAll(fd, bytes);
}

// Opens with `flags` and writes the bytes in place; the shared body of write and append.
FileResult openAndWrite(const fs::path& path, int flags, FileOperation openStep,
                        std::string_view bytes) {
    // Asked before the open, so an injected failure neither creates nor truncates the file.
    if (int e = FileFaults::check(openStep, path)) return fail(openStep, e);
    Descriptor file(::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644));
    if (file.fd < 0) return fail(openStep, errno);
    // For a plain write the check above already covered this step; asking again would use up a
    // counted fault twice. An append can have created an empty file by the time this one fails.
    if (openStep != FileOperation::write)
        if (int e = FileFaults::check(FileOperation::write, path))
            return fail(FileOperation::write, e);
    if (int e = writeData(file.fd, bytes, path)) return fail(FileOperation::write, e);
    return ok();
}

// "notes.txt" has no parent part, so "." stands in; an empty path could not be opened for the
// folder sync.
fs::path folderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Makes a rename or link in `folder` durable. A failure no longer puts any content at risk.
void syncFolder(const fs::path& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
}

// A temporary file beside `destination`, named as `Files::isTemporaryName` expects; removed
// again unless `placed()` says it took its destination's name.
class Temporary {
public:
    // "dir/notes.txt" gives "dir/.notes.txt.tmp-XXXXXX", and mkostemp replaces the six X in name_
    // itself. errno is read straight after, before another call can change it.
    explicit Temporary(const fs::path& destination)
        : name_((folderOf(destination) / ("." + destination.filename().string() + ".tmp-XXXXXX"))
                    .string()),
          file_(::mkostemp(name_.data(), O_CLOEXEC)),
          error_(file_.fd < 0 ? errno : 0) {}
    // The name is removed while the descriptor is still open, which is fine on POSIX; file_ closes
    // it afterwards.
    ~Temporary() {
        if (file_.fd >= 0 && !placed_) ::unlink(name_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int error() const { return error_; }
    int fd() const { return file_.fd; }
    const std::string& name() const { return name_; }
    // Call it once the rename or link has succeeded, or the destructor would try to unlink a name
    // that is no longer this object's.
    void placed() { placed_ = true; }

private:
    // The order of these members matters: they are initialised as declared, and file_ needs name_
    // while error_ needs file_.
    std::string name_;
    Descriptor file_;
    int error_;
    bool placed_ = false;
};

// Gives the temporary file the name `to` unless something already has it (EEXIST).
int linkWithoutReplacing(const std::string& from, const fs::path& to) {
    if (!FileFaults::noReplaceRenameRefused()) {
        // The kernel checks and renames in one step, so a file that appears at the last moment is
        // not overwritten.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        // These three mean the flag is not supported; other errors, such as EEXIST, are the real
        // answer and must not lead to a second attempt.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    }
    // The file system refuses the flag; a hard link never replaces anything either. A crash
    // before the unlink leaves a temporary file beside a whole one, which start-up removes.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    FileFaults::crashPoint(FileOperation::remove, to);
    ::unlink(from.c_str());
    return 0;
}

// Creates `path` whole or not at all: temporary file, data, fsync, link without replacing,
// folder fsync. With `copying`, every failure is reported as the copy step.
FileResult createWhole(const fs::path& path, std::string_view bytes, mode_t mode, bool copying) {
    // A caller of copy sees one step whatever went wrong inside, while the errno is kept.
    auto failed = [copying](FileOperation step, int error) {
        return fail(copying ? FileOperation::copy : step, error);
    };
    FileFaults::crashPoint(FileOperation::createTemporary, path);
    Temporary temp(path);
    if (temp.error()) return failed(FileOperation::createExclusive, temp.error());
    // mkostemp creates the file readable by its owner alone. fchmod sets the wanted mode exactly,
    // without the umask.
    if (::fchmod(temp.fd(), mode) != 0) return failed(FileOperation::createExclusive, errno);
    // Files::copy has already asked for a fault at its own step, so an injected write failure does
    // not hit copies. The crash points below do apply to them.
    if (!copying)
        if (int e = FileFaults::check(FileOperation::write, path))
            return fail(FileOperation::write, e);
    if (int e = writeData(temp.fd(), bytes, path)) return failed(FileOperation::write, e);
    FileFaults::crashPoint(FileOperation::sync, path);
    // The data must be on disk before the name appears; in the other order a power loss could
    // leave the final name on an incomplete file.
    if (::fsync(temp.fd()) != 0) return failed(FileOperation::sync, errno);
    FileFaults::crashPoint(FileOperation::rename, path);
    // On failure, for instance EEXIST from a late arrival, `temp` is not marked as placed and its
    // destructor cleans up.
    if (int e = linkWithoutReplacing(temp.name(), path))
        return failed(FileOperation::createExclusive, e);
    temp.placed();
    syncFolder(folderOf(path));
    return ok();
}

// lstat makes a dangling symbolic link count as occupied. Any failure counts as free, so this is
// an early answer and the later exclusive step decides.
bool occupied(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

const char* fileKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// 1048575 gives "1048575 bytes" and 1048576 gives "1 MB". The shift rounds down, so 1.9 MB reads
// as "1 MB".
std::string sizeText(std::uint64_t bytes) {
    if (bytes < (1u << 20)) return std::to_string(bytes) + " bytes";
    return std::to_string(bytes >> 20) + " MB";
}

// Adds the mode for copyFile, which gives it to the copy; Files::read returns the FileContents
// part without it.
struct RegularContents : FileContents {
    mode_t mode = 0;
};

// Reads a regular file whole, at most `limit` bytes. Opened without waiting (a FIFO would block
// the open until a writer came), then refused unless it is a regular file; a file that grows
// past the limit while it is read is refused too.
RegularContents readRegular(const fs::path& path, std::uint64_t limit, FileOperation step) {
    RegularContents contents;
    // Makes sure a failure never looks like success: a zero error becomes EIO, and bytes read so
    // far are thrown away.
    auto failed = [&](int e, std::string detail = {}) {
        contents.error = e ? e : EIO;
        contents.step = step;
        contents.detail = std::move(detail);
        contents.bytes.clear();
        return contents;
    };
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) return failed(errno);
    struct stat st {};
    // Asked of the open descriptor, not the path, so the checks concern the very file that is read
    // even if the path is replaced meanwhile.
    if (::fstat(file.fd, &st) != 0) return failed(errno);
    if (S_ISDIR(st.st_mode)) return failed(EISDIR);
    if (!S_ISREG(st.st_mode))
        return failed(ENODEV, std::string("not a regular file (") + fileKind(st.st_mode) + ")");
    const auto tooLarge = [&] { return failed(EFBIG, "larger than " + sizeText(limit)); };
    // Saves reading a file known to be too big. The size is just a first estimate, as the file can
    // grow, so the loop checks again.
    if (static_cast<std::uint64_t>(st.st_size) > limit) return tooLarge();
    contents.mode = st.st_mode;
    contents.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (n == 0) break;
        // Tested before appending: with a limit of 100 and 90 bytes held, a block of 20 is
        // refused. Exactly 100 passes.
        if (contents.bytes.size() + static_cast<std::size_t>(n) > limit) return tooLarge();
        contents.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return contents;
}

// `created` tells whether `to` was made (so a failure after it leaves a partial copy to remove).
FileResult copyFile(const fs::path& from, const fs::path& to, bool& created) {
    // The whole file is held in memory, so kReadLimit also bounds what can be copied.
    RegularContents in = readRegular(from, Files::kReadLimit, FileOperation::copy);
    if (!in.ok()) return in;
    if (occupied(to)) return fail(FileOperation::copy, EEXIST);
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
    FileResult result = createWhole(to, in.bytes, in.mode & 07777, true);
    // createWhole removes its temporary file when it fails, so just a success leaves something at
    // `to`.
    created = result.ok();
    return result;
}

// Copies links as links, files whole and folders by recursion. `followLink` holds for the top item
// alone; the recursive call passes false, so links inside a tree are not followed. `created` is
// set once this call has made `to`.
FileResult copyTree(const fs::path& from, const fs::path& to, bool& created, bool followLink) {
    struct stat st {};
    if ((followLink ? ::stat(from.c_str(), &st) : ::lstat(from.c_str(), &st)) != 0)
        return fail(FileOperation::copy, errno);
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        // The link's text is copied unchanged, so a relative target is resolved from the new
        // place.
        fs::path target = fs::read_symlink(from, ec);
        if (ec) return fail(FileOperation::copy, ec.value());
        if (::symlink(target.c_str(), to.c_str()) != 0) return fail(FileOperation::copy, errno);
        created = true;
        return ok();
    }
    if (!S_ISDIR(st.st_mode)) return copyFile(from, to, created);
    // Fails with EEXIST when `to` is there, so a tree is never merged into an existing folder.
    if (::mkdir(to.c_str(), st.st_mode & 07777) != 0) return fail(FileOperation::copy, errno);
    created = true;
    auto names = Files::list(from);
    // Files::list leaves its reason in errno, for an injected failure too; EIO keeps the result a
    // failure if errno is 0.
    if (!names) return fail(FileOperation::copy, errno ? errno : EIO);
    for (const auto& name : *names) {
        // Not passed up: after a failure Files::copy removes the whole tree from its top, this
        // item included.
        bool inner = false;
        if (FileResult r = copyTree(from / name, to / name, inner, false); !r) return r;
    }
    return ok();
}

}  // namespace

std::string FileResult::message() const {
    if (ok()) return {};
    return detail.empty() ? std::string(std::strerror(error)) : detail;
}

// ---- FileFaults -----------------------------------------------------------------------------

void FileFaults::inject(FileOperation step, const fs::path& path, int error, int times) {
    std::lock_guard lock(faultTable().mutex);
    // An error of 0 would read as success, so it becomes EIO. Negative `times` becomes 0, which
    // means until cleared.
    faultTable().faults.push_back({step, path, error ? error : EIO, std::max(0, times)});
    faultTable().any.store(true);
}

void FileFaults::clear() {
    std::lock_guard lock(faultTable().mutex);
    faultTable().faults.clear();
    faultTable().crashes.clear();
    faultTable().any.store(false);
    faultTable().anyCrash.store(false);
    faultTable().refuseNoReplace.store(false);
}

void FileFaults::refuseNoReplaceRename(bool refuse) {
    faultTable().refuseNoReplace.store(refuse);
}

bool FileFaults::noReplaceRenameRefused() {
    return faultTable().refuseNoReplace.load();
}

void FileFaults::crashAt(FileOperation step, const fs::path& path, int exitCode) {
    std::lock_guard lock(faultTable().mutex);
    faultTable().crashes.push_back({step, path, exitCode});
    faultTable().anyCrash.store(true);
}

namespace {

std::optional<int> matchingCrash(FileOperation step, const fs::path& path) {
    if (!faultTable().anyCrash.load()) return std::nullopt;
    std::lock_guard lock(faultTable().mutex);
    for (const Crash& crash : faultTable().crashes)
        if (crash.step == step && (crash.path.empty() || crash.path == path)) return crash.exitCode;
    return std::nullopt;
}

}  // namespace

void FileFaults::crashPoint(FileOperation step, const fs::path& path) {
    if (auto exitCode = matchingCrash(step, path)) ::_exit(*exitCode);
}

std::optional<int> FileFaults::crashMidWrite(const fs::path& path) {
    return matchingCrash(FileOperation::write, path);
}

// Returns the error of the first matching fault in the order of injection, or 0. `other` is the
// second path of a copy or rename; a fault on either path matches.
int FileFaults::check(FileOperation step, const fs::path& path, const fs::path& other) {
    if (!faultTable().any.load()) return 0;
    std::lock_guard lock(faultTable().mutex);
    auto& faults = faultTable().faults;
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->step != step) continue;
        if (!it->path.empty() && it->path != path && (other.empty() || it->path != other)) continue;
        int error = it->error;
        // With `times` 2 the first hit leaves 1, the second removes the fault and the third
        // passes. 0 is never counted down. The error was copied before, because erasing
        // invalidates the iterator.
        if (it->remaining > 0 && --it->remaining == 0) faults.erase(it);
        return error;
    }
    return 0;
}

// ---- Files ----------------------------------------------------------------------------------

FileContents Files::read(const Path& path, std::uint64_t limit) {
    if (int e = FileFaults::check(FileOperation::read, path)) {
        FileContents contents;
        contents.error = e;
        contents.step = FileOperation::read;
        return contents;
    }
    return readRegular(path, limit, FileOperation::read);
}

namespace {

// Where a write through `path` lands: `path` itself, or the file its chain of symbolic links
// ends at (which need not exist yet). ELOOP for a chain that never ends.
std::optional<fs::path> linkTarget(const fs::path& path, int& error) {
    fs::path at = path;
    // Two links that point to each other would go round forever; after 40 hops the chain is given
    // up.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A missing item ends the chain too, so a dangling link yields the file it would create.
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::error_code ec;
        fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            error = ec.value();
            return std::nullopt;
        }
        // A relative target counts from the folder that holds the link: "/a/current" pointing to
        // "data/x" gives "/a/data/x".
        at = next.is_absolute() ? next : folderOf(at) / next;
    }
    error = ELOOP;
    return std::nullopt;
}

// `path` is what faults and crash points are matched against; `target` is the file that changes.
// The temporary file sits beside `target`, since a rename cannot cross file systems.
FileResult replaceWhole(const fs::path& path, const fs::path& target, std::string_view bytes,
                        Files::Sync sync) {
    using Sync = Files::Sync;
    FileFaults::crashPoint(FileOperation::createTemporary, path);
    Temporary temp(target);
    if (temp.error()) return fail(FileOperation::createTemporary, temp.error());
    struct stat old {};
    // The new file replaces the old one, so it has to take over the old permissions; a file that
    // did not exist gets 0644.
    mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(temp.fd(), mode) != 0) return fail(FileOperation::createTemporary, errno);
    if (int e = FileFaults::check(FileOperation::write, path)) return fail(FileOperation::write, e);
    if (int e = writeData(temp.fd(), bytes, path)) return fail(FileOperation::write, e);
    if (int e = FileFaults::check(FileOperation::sync, path)) return fail(FileOperation::sync, e);
    FileFaults::crashPoint(FileOperation::sync, path);
    // Without Sync::durable both fsyncs are skipped: other processes still see the old or the new
    // content, but a power loss can lose the data.
    if (sync == Sync::durable && ::fsync(temp.fd()) != 0) return fail(FileOperation::sync, errno);
    if (int e = FileFaults::check(FileOperation::rename, path))
        return fail(FileOperation::rename, e);
    FileFaults::crashPoint(FileOperation::rename, path);
    // Replaces an existing target in one step. Until this succeeds the old content is untouched,
    // and a failure leaves it in place.
    if (::rename(temp.name().c_str(), target.c_str()) != 0)
        return fail(FileOperation::rename, errno);
    temp.placed();
    if (sync == Sync::durable) syncFolder(folderOf(target));
    return ok();
}

}  // namespace

FileResult Files::writeAtomically(const Path& link, std::string_view bytes, Sync sync) {
    // The seam and the crash points name the path the caller gave.
    if (int e = FileFaults::check(FileOperation::createTemporary, link))
        return fail(FileOperation::createTemporary, e);
    int linkError = 0;
    // Renaming onto the link would replace the link with a file, so the write goes to where the
    // chain ends.
    const std::optional<fs::path> target = linkTarget(link, linkError);
    if (!target) return fail(FileOperation::createTemporary, linkError);
    return replaceWhole(link, *target, bytes, sync);
}

// Writes in place: the old content is gone once the file is opened, and a failure can leave part
// of the new. writeAtomically avoids that.
FileResult Files::write(const Path& path, std::string_view bytes) {
    return openAndWrite(path, O_CREAT | O_TRUNC, FileOperation::write, bytes);
}

// O_APPEND puts each write at the current end, even when another process has added to the file in
// between.
FileResult Files::append(const Path& path, std::string_view bytes) {
    return openAndWrite(path, O_CREAT | O_APPEND, FileOperation::append, bytes);
}

FileResult Files::createExclusive(const Path& path, std::string_view bytes) {
    if (int e = FileFaults::check(FileOperation::createExclusive, path))
        return fail(FileOperation::createExclusive, e);
    FileFaults::crashPoint(FileOperation::createExclusive, path);
    // Refused before any temporary file is written; the link below refuses a late arrival.
    if (occupied(path)) return fail(FileOperation::createExclusive, EEXIST);
    return createWhole(path, bytes, 0644, false);
}

FileResult Files::copy(const Path& from, const Path& to, Links links) {
    if (int e = FileFaults::check(FileOperation::copy, from, to))
        return fail(FileOperation::copy, e);
    FileFaults::crashPoint(FileOperation::copy, to);
    // Creating `to` is exclusive (O_EXCL, mkdir, symlink), so an existing item is never touched.
    bool created = false;
    FileResult result = copyTree(from, to, created, links == Links::follow);
    // `created` protects an item that was at `to` beforehand: a copy refused with EEXIST removes
    // nothing. An error in the clean-up is ignored so that the copy's own failure is reported.
    if (!result && created) {
        std::error_code ec;
        fs::remove_all(to, ec);
    }
    return result;
}

FileResult Files::createDirectories(const Path& path) {
    if (int e = FileFaults::check(FileOperation::createDirectories, path))
        return fail(FileOperation::createDirectories, e);
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return fail(FileOperation::createDirectories, ec.value());
    // Confirms that the path now leads to a directory, through a link if need be.
    if (!fs::is_directory(path, ec)) return fail(FileOperation::createDirectories, ENOTDIR);
    return ok();
}

FileResult Files::remove(const Path& path) {
    if (int e = FileFaults::check(FileOperation::remove, path))
        return fail(FileOperation::remove, e);
    std::error_code ec;
    auto removed = fs::remove_all(path, ec);
    if (ec) return fail(FileOperation::remove, ec.value());
    // remove_all does not treat a missing path as an error; the count of 0 tells that there was
    // nothing to remove.
    if (removed == 0) return fail(FileOperation::remove, ENOENT);
    return ok();
}

// Replaces an existing file at `to`; moveWithoutReplacing is the variant that refuses to.
FileResult Files::rename(const Path& from, const Path& to) {
    if (int e = FileFaults::check(FileOperation::rename, from, to))
        return fail(FileOperation::rename, e);
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(FileOperation::rename, errno);
    return ok();
}

FileResult Files::moveWithoutReplacing(const Path& from, const Path& to) {
    if (int e = FileFaults::check(FileOperation::rename, from, to))
        return fail(FileOperation::rename, e);
    if (!FileFaults::noReplaceRenameRefused()) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return ok();
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return fail(FileOperation::rename, errno);
    }
    // Without the flag: a hard link never replaces anything; a folder cannot be linked, so it
    // is moved only when its name is free just before.
    struct stat st {};
    // lstat, so a link to a folder is handled as a link and not as a folder.
    if (::lstat(from.c_str(), &st) != 0) return fail(FileOperation::rename, errno);
    if (S_ISDIR(st.st_mode)) {
        struct stat there {};
        if (::lstat(to.c_str(), &there) == 0) return fail(FileOperation::rename, EEXIST);
        if (::rename(from.c_str(), to.c_str()) != 0) return fail(FileOperation::rename, errno);
        return ok();
    }
    // link fails with EEXIST if the name is taken. Until the unlink below, the file has both
    // names, so it is never without one.
    if (::link(from.c_str(), to.c_str()) != 0) return fail(FileOperation::rename, errno);
    ::unlink(from.c_str());
    return ok();
}

std::optional<FileInfo> Files::info(const Path& path) {
    // The injected error value itself is not passed on; size and exists see the same absence as
    // for a missing file.
    if (FileFaults::check(FileOperation::info, path)) return std::nullopt;
    struct stat st {};
    // stat follows symbolic links: the facts are those of the target, and a dangling link has
    // none.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileInfo info;
    info.inode = st.st_ino;
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.modified = Date{static_cast<double>(st.st_mtim.tv_sec) +
                         static_cast<double>(st.st_mtim.tv_nsec) * 1e-9};
    info.changed = Date{static_cast<double>(st.st_ctim.tv_sec) +
                        static_cast<double>(st.st_ctim.tv_nsec) * 1e-9};
    info.isDirectory = S_ISDIR(st.st_mode);
    info.isRegular = S_ISREG(st.st_mode);
    return info;
}

std::optional<std::uint64_t> Files::size(const Path& path) {
    auto i = info(path);
    if (!i) return std::nullopt;
    return i->size;
}

// Also false when the path cannot be examined, for instance for lack of permission on a parent
// folder.
bool Files::exists(const Path& path) {
    return info(path).has_value();
}

std::optional<std::vector<std::string>> Files::list(const Path& folder) {
    if (int e = FileFaults::check(FileOperation::list, folder)) {
        // The return value has no room for the reason, so it goes into errno just as opendir would
        // leave it.
        errno = e;
        return std::nullopt;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes copies and clean-ups run through a folder the same
    // way each time.
    std::sort(names.begin(), names.end());
    return names;
}

bool Files::isTemporaryName(std::string_view name) {
    constexpr std::string_view marker = ".tmp-";
    constexpr std::size_t suffix = 6;  // what mkostemp puts in place of XXXXXX
    // At least 13 characters: the dot, one character of the original name, the 5 of the marker and
    // the 6 random ones. ".a.tmp-Ab12Cd" is the shortest kind that passes.
    if (name.size() < 2 + marker.size() + suffix || name.front() != '.') return false;
    for (char c : name.substr(name.size() - suffix))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    // For that 13-character name the marker is looked for at index 13 - 6 - 5 = 2.
    return name.substr(name.size() - suffix - marker.size(), marker.size()) == marker;
}

std::vector<std::string> Files::removeLeftoverTemporaries(const Path& folder, Date before) {
    std::vector<std::string> removed;
    auto names = list(folder);
    if (!names) return removed;
    // The stat and the unlink below go through this one open folder, so both act on the same
    // directory even if its path is changed meanwhile.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return removed;
    for (const std::string& name : *names) {
        if (!isTemporaryName(name)) continue;
        struct stat st {};
        if (::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // A folder or link that happens to have a matching name is left alone.
        if (!S_ISREG(st.st_mode)) continue;
        const double modified =
            static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
        // A file changed at or after `before` is kept, as it may belong to a write still under
        // way.
        if (modified >= before.secondsSince1970) continue;
        if (FileFaults::check(FileOperation::remove, folder / name)) continue;
        if (::unlinkat(dir.fd, name.c_str(), 0) == 0) removed.push_back(name);
    }
    return removed;
}

namespace {

double seconds(clockid_t clock) {
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// When the program was loaded: the fallback when /proc cannot tell.
const double loadedAt = seconds(CLOCK_REALTIME);

}  // namespace

Date Files::processStart() {
    // Field 22 of /proc/self/stat: the start in clock ticks after boot. The fields before it
    // end with the command name in parentheses, which may itself hold spaces or parentheses.
    // Read directly: the failure seam is for the program's own files.
    char buffer[1024];
    ssize_t n = -1;
    {
        Descriptor file(::open("/proc/self/stat", O_RDONLY | O_CLOEXEC));
        if (file.fd >= 0) n = ::read(file.fd, buffer, sizeof buffer - 1);
    }
    // A failed open or read leaves n at -1 and gives an empty string, which leads to the fallback
    // at the end.
    const std::string stat(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(stat.substr(close + 1));
        std::string field;
        unsigned long long ticks = 0;
        bool found = false;
        // Counting starts at 3 because the pid and the command name, fields 1 and 2, lie before
        // the last parenthesis.
        for (int index = 3; fields >> field; ++index) {
            if (index != 22) continue;
            found = std::sscanf(field.c_str(), "%llu", &ticks) == 1;
            break;
        }
        const long perSecond = ::sysconf(_SC_CLK_TCK);
        if (found && perSecond > 0) {
            // With 5000 s since boot, 450000 ticks and 100 ticks a second, the process started
            // 4500 s after boot, so 500 s ago; that is taken off the wall clock. CLOCK_BOOTTIME
            // counts time spent suspended, as the start field does.
            const double sinceStart = seconds(CLOCK_BOOTTIME) -
                                      static_cast<double>(ticks) / static_cast<double>(perSecond);
            return Date{seconds(CLOCK_REALTIME) - sinceStart};
        }
    }
    return Date{loadedAt};
}

}  // namespace platform
