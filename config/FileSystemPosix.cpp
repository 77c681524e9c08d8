#include "config/FileSystem.h"
#include "config/FileSystemRules.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesystem {

const char separator = '/';

namespace {

using rules::TemporaryMarker;

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t toNs(const struct timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

Identity identityOf(const struct stat& st)
{
    return Identity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                    static_cast<uint64_t>(st.st_size), toNs(st.st_mtim), toNs(st.st_ctim)};
}

bool isStable(const Identity& id) { return rules::isStable(id, nowNs()); }

struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool writeAll(int fd, const std::vector<std::string_view>& pieces)
{
    for (const std::string_view piece : pieces) {
        if (!writeAll(fd, piece))
            return false;
    }
    return true;
}

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t defaultFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// Removes the temporary files that killed writers left in a directory, once
// per directory and process: they are never tripped over (every temporary
// name is new), but they should not pile up.
void removeStaleTemporaries(const std::string& dir)
{
    static std::set<std::string> cleaned;
    if (!cleaned.insert(dir).second)
        return;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    const int64_t now = nowNs();
    while (const dirent* e = ::readdir(d)) {
        if (!std::strstr(e->d_name, TemporaryMarker))
            continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && now - toNs(st.st_mtim) > rules::StaleTemporaryNs)
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

} // namespace

Status status(const std::string& path)
{
    Status result;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return result;
    result.kind = S_ISREG(st.st_mode)   ? EntryKind::File
                  : S_ISDIR(st.st_mode) ? EntryKind::Directory
                                        : EntryKind::Other;
    result.identity = identityOf(st);
    result.readOnly = (st.st_mode & 0222) == 0;
    return result;
}

std::optional<Content> readFile(const std::string& path)
{
    // Non-blocking, so that opening a FIFO or device of that name returns at
    // once (and is then refused as no regular file) instead of waiting.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    Content content;
    content.identity = identityOf(st);
    content.stable = isStable(content.identity);
    std::string& bytes = content.bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return content;
}

std::optional<Listing> listDirectory(const std::string& path)
{
    DIR* d = ::opendir(path.c_str());
    if (!d)
        return std::nullopt;
    struct stat st {};
    if (::fstat(::dirfd(d), &st) != 0) {
        ::closedir(d);
        return std::nullopt;
    }
    Listing listing;
    listing.identity = identityOf(st);
    listing.stable = isStable(listing.identity);
    std::vector<std::string>& names = listing.names;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return listing;
}

FileHold::~FileHold()
{
    if (handle_ != kNone)
        ::close(static_cast<int>(handle_));
}

std::optional<PlacedFile> replaceFile(const std::string& path,
                                      const std::vector<std::string_view>& pieces)
{
    const std::string dir = directoryOf(path);
    const std::string base = baseNameOf(path);

    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0))
        return std::nullopt; // a directory, or a read-only file
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return std::nullopt;

    std::string temporary = dir + "/" + base + TemporaryMarker + "XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.fd < 0)
        return std::nullopt;
    const mode_t mode = exists ? (old.st_mode & 07777) : defaultFileMode();
    bool ok = writeAll(file.fd, pieces) && ::fchmod(file.fd, mode) == 0;
    if (ok && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)!::fchown(file.fd, old.st_uid, old.st_gid); // keep the owner where we may
    ok = ok && ::fsync(file.fd) == 0;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    removeStaleTemporaries(dir);
    struct stat now {};
    if (::fstat(file.fd, &now) != 0)
        return PlacedFile{};
    PlacedFile placed{identityOf(now), FileHold(file.fd)};
    file.fd = -1;
    return placed;
}

bool isTemporaryName(const std::string& name)
{
    return name.find(TemporaryMarker) != std::string::npos;
}

LockAttempt tryLock(const std::string& path, FileLock& lock)
{
    lock.release();
    // Another holder may let go, and so remove the file, between our open and
    // our lock: then the lock we got is on a file nobody else will ever see,
    // and the attempt starts again on the file the path names now.
    for (;;) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EACCES) // left by another user: reading is enough to lock it
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return errno == EINTR ? LockAttempt::Busy : LockAttempt::Refused;
        FileDescriptor file(fd);
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK || errno == EINTR ? LockAttempt::Busy
                                                          : LockAttempt::Refused;
        struct stat locked {};
        struct stat named {};
        if (::fstat(file.fd, &locked) != 0 || !S_ISREG(locked.st_mode))
            return LockAttempt::Refused;
        if (::lstat(path.c_str(), &named) != 0 || named.st_dev != locked.st_dev ||
            named.st_ino != locked.st_ino)
            continue; // let go of the removed file's lock (closing it) and try again
        lock.handle_ = file.fd;
        lock.path_ = path;
        file.fd = -1;
        return LockAttempt::Taken;
    }
}

void FileLock::release()
{
    if (handle_ == kNone)
        return;
    // Removed while still locked, so that whoever opens the path next makes a
    // new file; a waiter that opened this one before gets its lock only to
    // find that the path names another file now, and tries again.
    ::unlink(path_.c_str());
    ::close(static_cast<int>(handle_));
    handle_ = kNone;
}

} // namespace filesystem
