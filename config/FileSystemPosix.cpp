#include "config/FileSystem.h"
#include "config/FaultInjection.h"
#include "config/FileSystemRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesystem {

const char separator = '/';

namespace {

using faults::Failure;
using rules::TemporaryMarker;

FileTime now()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return FileTime{int64_t(t.tv_sec), int64_t(t.tv_nsec)};
}

FileTime fileTime(const struct timespec& t) { return FileTime{int64_t(t.tv_sec), int64_t(t.tv_nsec)}; }

Identity identityOf(const struct stat& st)
{
    return Identity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                    static_cast<uint64_t>(st.st_size), fileTime(st.st_mtim), fileTime(st.st_ctim)};
}

bool isStable(const Identity& id) { return rules::isStable(id, now()); }

// The calls a save makes, each through the fault seam first (see
// FaultInjection.h; in the program's own build the seam is nothing).
int sysOpen(const char* path, int flags, mode_t mode = 0)
{
    return FAULT_POINT("open") == Failure::None ? ::open(path, flags, mode) : -1;
}
int sysStat(const char* path, struct stat* st)
{
    return FAULT_POINT("stat") == Failure::None ? ::stat(path, st) : -1;
}
int sysLstat(const char* path, struct stat* st)
{
    return FAULT_POINT("lstat") == Failure::None ? ::lstat(path, st) : -1;
}
int sysFstat(int fd, struct stat* st)
{
    return FAULT_POINT("fstat") == Failure::None ? ::fstat(fd, st) : -1;
}
ssize_t sysRead(int fd, void* buffer, size_t size)
{
    return FAULT_POINT("read") == Failure::None ? ::read(fd, buffer, size) : -1;
}
ssize_t sysWrite(int fd, const void* data, size_t size)
{
    switch (FAULT_POINT("write")) {
    case Failure::None:
        return ::write(fd, data, size);
    case Failure::ShortWrite:
        return ::write(fd, data, std::max<size_t>(1, size / 2));
    case Failure::Error:
    case Failure::Partial:
        break;
    }
    return -1;
}
int sysMkostemp(char* pattern, int flags)
{
    return FAULT_POINT("mkostemp") == Failure::None ? ::mkostemp(pattern, flags) : -1;
}
int sysFchmod(int fd, mode_t mode)
{
    return FAULT_POINT("fchmod") == Failure::None ? ::fchmod(fd, mode) : -1;
}
int sysFchown(int fd, uid_t owner, gid_t group)
{
    return FAULT_POINT("fchown") == Failure::None ? ::fchown(fd, owner, group) : -1;
}
int sysFsync(int fd)
{
    return FAULT_POINT("fsync") == Failure::None ? ::fsync(fd) : -1;
}
int sysRename(const char* from, const char* to)
{
    return FAULT_POINT("rename") == Failure::None ? ::rename(from, to) : -1;
}
int sysAccess(const char* path, int how)
{
    return FAULT_POINT("access") == Failure::None ? ::access(path, how) : -1;
}
char* sysRealpath(const char* path, char* resolved)
{
    return FAULT_POINT("realpath") == Failure::None ? ::realpath(path, resolved) : nullptr;
}
DIR* sysOpendir(const char* path)
{
    return FAULT_POINT("opendir") == Failure::None ? ::opendir(path) : nullptr;
}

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
        const ssize_t n = sysWrite(fd, bytes.data(), bytes.size());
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

// The path with every link in it followed, or nothing when that fails (a
// dangling link, a loop, a missing directory).
std::optional<std::string> realPath(const std::string& path)
{
    char* real = sysRealpath(path.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    std::string result(real);
    std::free(real);
    return result;
}

// Where a write to path really lands: the file itself, or the regular file a
// link at path leads to, with every link on the way followed; nothing when
// that is not a regular file (or nothing yet) below root.
std::optional<std::string> landingPath(const std::string& path, const std::string& root)
{
    const auto realRoot = realPath(root);
    if (!realRoot)
        return std::nullopt;
    std::optional<std::string> landing;
    struct stat named {};
    const bool found = sysLstat(path.c_str(), &named) == 0;
    if (!found && errno != ENOENT)
        return std::nullopt; // it may be a link: never write over it unseen
    if (found && S_ISLNK(named.st_mode)) {
        landing = realPath(path); // a dangling link or a loop fails here
    } else if (const auto dir = realPath(directoryOf(path))) {
        landing = *dir == "/" ? "/" + baseNameOf(path) : *dir + "/" + baseNameOf(path);
    }
    if (!landing)
        return std::nullopt;
    const std::string& inside = *realRoot == "/" ? std::string() : *realRoot;
    if (landing->size() <= inside.size() + 1 || landing->compare(0, inside.size(), inside) != 0 ||
        (*landing)[inside.size()] != '/')
        return std::nullopt;
    return landing;
}

// Flushes a directory's entries to disk. A file system that can't flush a
// directory (it answers EINVAL) keeps its entries by other means.
bool flushDirectory(const std::string& dir)
{
    FileDescriptor d(sysOpen(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd < 0)
        return false;
    return sysFsync(d.fd) == 0 || errno == EINVAL;
}

// Removes the temporary files that killed writers left in a directory, once
// per directory and process: they are never tripped over (every temporary
// name is new), but they should not pile up.
void removeStaleTemporaries(const std::string& dir)
{
    static std::set<std::string> cleaned;
    if (!cleaned.insert(dir).second)
        return;
    DIR* d = sysOpendir(dir.c_str());
    if (!d)
        return;
    const FileTime staleBefore = rules::secondsBefore(now(), rules::StaleTemporarySeconds);
    while (const dirent* e = ::readdir(d)) {
        if (!std::strstr(e->d_name, TemporaryMarker))
            continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            fileTime(st.st_mtim) < staleBefore)
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

} // namespace

Status status(const std::string& path)
{
    Status result;
    struct stat st {};
    if (sysStat(path.c_str(), &st) != 0)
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
    FileDescriptor file(sysOpen(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0)
        return std::nullopt;
    struct stat st {};
    if (sysFstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    Content content;
    content.identity = identityOf(st);
    content.stable = isStable(content.identity);
    std::string& bytes = content.bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = sysRead(file.fd, buffer, sizeof buffer);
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
    DIR* d = sysOpendir(path.c_str());
    if (!d)
        return std::nullopt;
    struct stat st {};
    if (sysFstat(::dirfd(d), &st) != 0) {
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
                                      const std::vector<std::string_view>& pieces,
                                      const std::string& root)
{
    const auto landing = landingPath(path, root);
    if (!landing)
        return std::nullopt;
    const std::string& target = *landing;
    const std::string dir = directoryOf(target);

    struct stat old {};
    const bool exists = sysStat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return std::nullopt;
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0))
        return std::nullopt; // a directory, or a read-only file
    if (exists && sysAccess(target.c_str(), W_OK) != 0)
        return std::nullopt;

    std::string temporary = target + TemporaryMarker + "XXXXXX";
    FileDescriptor file(sysMkostemp(temporary.data(), O_CLOEXEC));
    if (file.fd < 0)
        return std::nullopt;
    bool ok = writeAll(file.fd, pieces);
    // Owner and group first: a change of owner may clear mode bits. The
    // owner can only be kept by a privileged process; the group also by any
    // member of it, so that a folder shared by a group stays usable for all.
    if (ok && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        if (sysFchown(file.fd, old.st_uid, old.st_gid) != 0)
            (void)sysFchown(file.fd, static_cast<uid_t>(-1), old.st_gid);
    }
    ok = ok && sysFchmod(file.fd, exists ? (old.st_mode & 07777) : defaultFileMode()) == 0;
    ok = ok && sysFsync(file.fd) == 0;
    ok = ok && sysRename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    // The rename is only on disk once the directory is: until then a power
    // cut can bring the old file back.
    if (!flushDirectory(dir))
        return std::nullopt;
    removeStaleTemporaries(dir);
    struct stat placed {};
    if (sysFstat(file.fd, &placed) != 0)
        return PlacedFile{};
    PlacedFile result{identityOf(placed), FileHold(file.fd)};
    file.fd = -1;
    return result;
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
        int fd = sysOpen(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EACCES) // left by another user: reading is enough to lock it
            fd = sysOpen(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return errno == EINTR ? LockAttempt::Busy : LockAttempt::Refused;
        FileDescriptor file(fd);
        if (FAULT_POINT("flock") != Failure::None || ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK || errno == EINTR ? LockAttempt::Busy
                                                          : LockAttempt::Refused;
        struct stat locked {};
        struct stat named {};
        if (sysFstat(file.fd, &locked) != 0 || !S_ISREG(locked.st_mode))
            return LockAttempt::Refused;
        if (sysLstat(path.c_str(), &named) != 0 || named.st_dev != locked.st_dev ||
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
