// The few file-system calls the configuration store makes, behind one
// interface so that the store itself is the same on every platform. Paths
// here are host paths (UTF-8 on Linux).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace filesystem {

enum class EntryKind { Missing, File, Directory, Other };

// What identifies one version of a file or directory: if all of it is
// unchanged, so is the content (within the time-stamp granularity, which
// see Content::stable).
struct Identity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const Identity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modifiedNs == o.modifiedNs && changedNs == o.changedNs;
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

// Replaces (or creates) the file with these bytes atomically: a temporary
// file in the same directory is written, flushed to disk and renamed over
// the old one, which keeps its permissions. A failure leaves the old file as
// it was and removes the temporary file. Returns the new file's identity, or
// nothing on failure.
std::optional<Identity> replaceFile(const std::string& path,
                                    const std::vector<std::string_view>& pieces);

// Whether a name is one of the temporary files replaceFile makes.
bool isTemporaryName(const std::string& name);

// The directory separator of host paths.
extern const char separator;

} // namespace filesystem
