#include "Platform/foundation/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace platform {

namespace fs = std::filesystem;

namespace {

// ---- the seam -------------------------------------------------------------------------------

struct Fault {
    FileOperation step;
    fs::path path;
    int error;
    int remaining;  // 0: until cleared
};

struct FaultTable {
    std::mutex mutex;
    std::vector<Fault> faults;
    std::atomic<bool> any{false};
};

FaultTable& faultTable() {
    static FaultTable& table = *new FaultTable;
    return table;
}

// ---- helpers --------------------------------------------------------------------------------

struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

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

FileResult ok() { return {}; }

FileResult fail(FileOperation step, int error) { return FileResult::failure(step, error); }

// Opens with `flags` and writes the bytes; the shared body of write, append and createExclusive.
FileResult openAndWrite(const fs::path& path, int flags, FileOperation openStep,
                        std::string_view bytes) {
    if (int e = FileFaults::check(openStep, path)) return fail(openStep, e);
    Descriptor file(::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644));
    if (file.fd < 0) return fail(openStep, errno);
    if (openStep != FileOperation::write)
        if (int e = FileFaults::check(FileOperation::write, path)) return fail(FileOperation::write, e);
    if (int e = writeAll(file.fd, bytes)) return fail(FileOperation::write, e);
    return ok();
}

// `created` tells whether `to` was made (so a failure after it leaves a partial copy to remove).
FileResult copyFile(const fs::path& from, const fs::path& to, bool& created) {
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return fail(FileOperation::copy, errno);
    struct stat st {};
    if (fstat(in.fd, &st) != 0) return fail(FileOperation::copy, errno);
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777));
    if (out.fd < 0) return fail(FileOperation::copy, errno);
    created = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(FileOperation::copy, errno);
        if (n == 0) break;
        if (int e = writeAll(out.fd, std::string_view(buffer, static_cast<std::size_t>(n))))
            return fail(FileOperation::copy, e);
    }
    return ok();
}

FileResult copyTree(const fs::path& from, const fs::path& to, bool& created) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return fail(FileOperation::copy, errno);
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        fs::path target = fs::read_symlink(from, ec);
        if (ec) return fail(FileOperation::copy, ec.value());
        if (::symlink(target.c_str(), to.c_str()) != 0) return fail(FileOperation::copy, errno);
        created = true;
        return ok();
    }
    if (!S_ISDIR(st.st_mode)) return copyFile(from, to, created);
    if (::mkdir(to.c_str(), st.st_mode & 07777) != 0) return fail(FileOperation::copy, errno);
    created = true;
    auto names = Files::list(from);
    if (!names) return fail(FileOperation::copy, errno ? errno : EIO);
    for (const auto& name : *names) {
        bool inner = false;
        if (FileResult r = copyTree(from / name, to / name, inner); !r) return r;
    }
    return ok();
}

}  // namespace

std::string FileResult::message() const { return ok() ? std::string() : std::strerror(error); }

// ---- FileFaults -----------------------------------------------------------------------------

void FileFaults::inject(FileOperation step, const fs::path& path, int error, int times) {
    std::lock_guard lock(faultTable().mutex);
    faultTable().faults.push_back({step, path, error ? error : EIO, std::max(0, times)});
    faultTable().any.store(true);
}

void FileFaults::clear() {
    std::lock_guard lock(faultTable().mutex);
    faultTable().faults.clear();
    faultTable().any.store(false);
}

int FileFaults::check(FileOperation step, const fs::path& path, const fs::path& other) {
    if (!faultTable().any.load()) return 0;
    std::lock_guard lock(faultTable().mutex);
    auto& faults = faultTable().faults;
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->step != step) continue;
        if (!it->path.empty() && it->path != path && (other.empty() || it->path != other)) continue;
        int error = it->error;
        if (it->remaining > 0 && --it->remaining == 0) faults.erase(it);
        return error;
    }
    return 0;
}

// ---- Files ----------------------------------------------------------------------------------

FileContents Files::read(const Path& path) {
    FileContents contents;
    auto failed = [&](int e) {
        contents.error = e ? e : EIO;
        contents.step = FileOperation::read;
        return contents;
    };
    if (int e = FileFaults::check(FileOperation::read, path)) return failed(e);
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) return failed(errno);
    struct stat st {};
    if (fstat(file.fd, &st) == 0 && S_ISDIR(st.st_mode)) return failed(EISDIR);
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (n == 0) break;
        contents.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return contents;
}

FileResult Files::writeAtomically(const Path& path, std::string_view bytes) {
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (int e = FileFaults::check(FileOperation::createTemporary, path))
        return fail(FileOperation::createTemporary, e);
    std::string name = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    Descriptor temp(::mkostemp(name.data(), O_CLOEXEC));
    if (temp.fd < 0) return fail(FileOperation::createTemporary, errno);
    auto abandon = [&](FileOperation step, int error) {
        ::unlink(name.c_str());
        return fail(step, error);
    };
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(temp.fd, mode) != 0) return abandon(FileOperation::createTemporary, errno);
    if (int e = FileFaults::check(FileOperation::write, path)) return abandon(FileOperation::write, e);
    if (int e = writeAll(temp.fd, bytes)) return abandon(FileOperation::write, e);
    if (int e = FileFaults::check(FileOperation::sync, path)) return abandon(FileOperation::sync, e);
    if (::fsync(temp.fd) != 0) return abandon(FileOperation::sync, errno);
    if (int e = FileFaults::check(FileOperation::rename, path)) return abandon(FileOperation::rename, e);
    if (::rename(name.c_str(), path.c_str()) != 0) return abandon(FileOperation::rename, errno);
    // Make the rename itself durable; a failure here no longer puts the content at risk.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    return ok();
}

FileResult Files::write(const Path& path, std::string_view bytes) {
    return openAndWrite(path, O_CREAT | O_TRUNC, FileOperation::write, bytes);
}

FileResult Files::append(const Path& path, std::string_view bytes) {
    return openAndWrite(path, O_CREAT | O_APPEND, FileOperation::append, bytes);
}

FileResult Files::createExclusive(const Path& path, std::string_view bytes) {
    return openAndWrite(path, O_CREAT | O_EXCL, FileOperation::createExclusive, bytes);
}

FileResult Files::copy(const Path& from, const Path& to) {
    if (int e = FileFaults::check(FileOperation::copy, from, to)) return fail(FileOperation::copy, e);
    // Creating `to` is exclusive (O_EXCL, mkdir, symlink), so an existing item is never touched.
    bool created = false;
    FileResult result = copyTree(from, to, created);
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
    if (!fs::is_directory(path, ec)) return fail(FileOperation::createDirectories, ENOTDIR);
    return ok();
}

FileResult Files::remove(const Path& path) {
    if (int e = FileFaults::check(FileOperation::remove, path)) return fail(FileOperation::remove, e);
    std::error_code ec;
    auto removed = fs::remove_all(path, ec);
    if (ec) return fail(FileOperation::remove, ec.value());
    if (removed == 0) return fail(FileOperation::remove, ENOENT);
    return ok();
}

FileResult Files::rename(const Path& from, const Path& to) {
    if (int e = FileFaults::check(FileOperation::rename, from, to))
        return fail(FileOperation::rename, e);
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(FileOperation::rename, errno);
    return ok();
}

std::optional<FileInfo> Files::info(const Path& path) {
    if (FileFaults::check(FileOperation::info, path)) return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileInfo info;
    info.inode = st.st_ino;
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.modified = Date{static_cast<double>(st.st_mtim.tv_sec) +
                         static_cast<double>(st.st_mtim.tv_nsec) * 1e-9};
    info.isDirectory = S_ISDIR(st.st_mode);
    return info;
}

std::optional<std::uint64_t> Files::size(const Path& path) {
    auto i = info(path);
    if (!i) return std::nullopt;
    return i->size;
}

bool Files::exists(const Path& path) { return info(path).has_value(); }

std::optional<std::vector<std::string>> Files::list(const Path& folder) {
    if (int e = FileFaults::check(FileOperation::list, folder)) {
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
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform
