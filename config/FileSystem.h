// The few file-system calls the configuration store makes, behind one
// interface so that the store itself is the same on every platform. Paths
// here are host paths (UTF-8 on Linux).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace filesystem {

enum class EntryKind { Missing, File, Directory, Other };

// A time stamp as a file system holds it: whole seconds since 1970-01-01
// UTC and the nanoseconds after them. Kept apart, so that every time a file
// system can hold is held exactly, however far from now (a clock set wrong,
// an archive restored): no conversion multiplies it.
struct FileTime {
    int64_t seconds = 0;
    int64_t nanoseconds = 0; // 0 to 999,999,999
    bool operator==(const FileTime& o) const
    {
        return seconds == o.seconds && nanoseconds == o.nanoseconds;
    }
    bool operator!=(const FileTime& o) const { return !(*this == o); }
    bool operator<(const FileTime& o) const
    {
        return seconds != o.seconds ? seconds < o.seconds : nanoseconds < o.nanoseconds;
    }
};

// What identifies one version of a file or directory: if all of it is
// unchanged, so is the content (within the time-stamp granularity, which
// see Content::stable).
struct Identity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    FileTime modified;
    FileTime changed;
    bool operator==(const Identity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified == o.modified && changed == o.changed;
    }
    bool operator!=(const Identity& o) const { return !(*this == o); }
};

struct Status {
    EntryKind kind = EntryKind::Missing;
    Identity identity;
    bool readOnly = false; // no write permission bit at all
};

// Status of the entry (following a symbolic link).
Status status(const std::string& path);

struct Content {
    std::string bytes;
    Identity identity; // taken before reading, so a change during the read shows later
    bool stable = false; // last changed long enough ago that a cache may trust the identity
};

// The whole content of a regular file, or nothing when it can't be read.
std::optional<Content> readFile(const std::string& path);

// Names in a directory as readFile gives a file's content.
struct Listing {
    std::vector<std::string> names;
    Identity identity;
    bool stable = false;
};

// Names in a directory without "." and "..", in no particular order; nothing
// when it can't be listed.
std::optional<Listing> listDirectory(const std::string& path);

// Keeps the identity of a file that this process has just put in place
// from being given to any other file, for as long as it lives, so that a
// file found with that identity is this very file. A file system may give
// the number (inode) of a removed file to a new one at once, and both may
// bear the same time stamps when the clock that stamps them is coarse: on
// POSIX the hold keeps the file open, so that its number can't be freed. On
// Windows it holds nothing: NTFS puts a sequence number into a file's index
// that changes whenever the index is used again.
class FileHold {
public:
    FileHold() = default;
    explicit FileHold(std::intptr_t handle) : handle_(handle) {}
    ~FileHold();
    FileHold(FileHold&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
    FileHold& operator=(FileHold&& other) noexcept
    {
        if (this != &other) {
            FileHold gone(std::move(*this));
            handle_ = std::exchange(other.handle_, kNone);
        }
        return *this;
    }
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

// A file that replaceFile put in place.
struct PlacedFile {
    Identity identity;
    FileHold hold;
};

// Replaces (or creates) the file with these bytes atomically and durably: a
// temporary file in the same directory is written, flushed to disk and
// renamed over the old one, which keeps its permissions, owner (or at least
// group) where the system lets us, and access list; then the directory is
// flushed, so that a save reported as done survives a power cut.
//
// Every write stays inside root (the data root, a directory): the file the
// path names, with every link in its path and the path itself followed, must
// lie below root followed likewise. A path that is a link to a regular file
// there is written through: the temporary file is made beside that file and
// renamed over it, and the link stays. A dangling link, a loop, a link to
// anything but a regular file, or a file outside root is refused.
//
// A failure leaves the old file as it was (or, where the system fails after
// the rename, the new one) and removes the temporary file. Returns the new
// file, or nothing on failure.
std::optional<PlacedFile> replaceFile(const std::string& path,
                                      const std::vector<std::string_view>& pieces,
                                      const std::string& root);

// Whether a name is one of the temporary files replaceFile makes.
bool isTemporaryName(const std::string& name);

// An exclusive lock on a lock file, which every process that locks the same
// path honours: on this machine, and on others through a shared folder as far
// as the platform's locks reach (POSIX: flock, which NFS and SMB mounts pass
// on to the server unless mounted to keep locks local; Windows: a file opened
// without sharing). The lock ends with the process that holds it, also when
// that process is killed.
//
// The lock file exists only while the lock is held: the holder removes it as
// it lets go (Windows deletes it when its last handle closes). Only where the
// system can't delete it with its holder (POSIX, a holder killed) does it
// stay until the next holder takes it over and removes it.
class FileLock;

enum class LockAttempt {
    Taken,   // the lock is held now
    Busy,    // another holder has it: try again later
    Refused, // the lock file can't be made or opened (no directory, no permission)
};

// One attempt at the lock of the lock file at path, never waiting; creates
// the file when missing. On Taken, lock holds it.
LockAttempt tryLock(const std::string& path, FileLock& lock);

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept { *this = std::move(other); }
    FileLock& operator=(FileLock&& other) noexcept
    {
        if (this != &other) {
            release();
            handle_ = other.handle_;
            path_ = std::move(other.path_);
            other.handle_ = kNone;
        }
        return *this;
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return handle_ != kNone; }
    // Removes the lock file and lets go of the lock; nothing when not held.
    void release();

private:
    friend LockAttempt tryLock(const std::string& path, FileLock& lock);
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone; // a file descriptor, or a Windows HANDLE
    std::string path_;
};

// The directory separator of host paths.
extern const char separator;

} // namespace filesystem
