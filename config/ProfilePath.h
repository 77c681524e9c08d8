// Resolution of the system's Windows paths (relative to the working
// directory, backslash-separated, Windows-1252 names) to host paths.
//
// Every component is matched without regard to letter case. Where a
// directory holds several names that differ only in letter case, every
// spelling resolves to the same one of them (the lowest in byte order), so a
// read and a write of one file never reach different files. A component that
// does not exist keeps the spelling it was given. ".." and NUL bytes are
// refused, so a path can never reach above the working directory.
//
// Directory listings are cached and revalidated at every resolution against
// the directory's identity, so entries added or removed by other programs are
// seen at once. The directories above the one that holds a file are walked
// only while that directory can't be found where it was last: a read of a
// file costs one status call for its directory, not one per component. So
// a case variant of one of those directories that appears later beside the
// one in use is not switched to until that one is gone.
#pragma once

#include "config/FileSystem.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class PathResolver {
public:
    struct Resolved {
        std::string hostPath;       // the path to open; empty when no directory holds it
        bool parentExists = false;  // whether the directory that should hold it exists
    };

    // The host path for a Windows path, or nothing when the path is refused.
    std::optional<Resolved> resolve(std::string_view windowsPath);

    // The names (Windows-1252) in the directory a Windows path names, or
    // nothing when it does not exist or the path is refused.
    std::optional<std::vector<std::string>> listNames(std::string_view windowsPath);

    // Tells the cache that this store has just put a file of that host path
    // in place (by rename within its directory): the directory's names are
    // the same plus that one, so its new identity is taken without listing
    // it again.
    void noteReplaced(const std::string& hostPath);

    // The components of a Windows path: "." and empty components dropped;
    // nothing when a component is ".." or holds a NUL byte.
    static std::optional<std::vector<std::string>> components(std::string_view windowsPath);

private:
    struct Directory {
        filesystem::Identity identity;
        std::vector<std::string> names;                           // Windows-1252
        std::unordered_map<std::string, std::string> hostByFolded; // upper-cased name -> host name
    };
    struct Found {
        std::string host;
        const Directory* dir = nullptr;
    };
    // The listing of a directory, from the cache unless fresh or changed.
    const Directory* directory(const std::string& hostPath, bool fresh = false);
    // The host name of an entry, listing the directory again on a miss.
    std::optional<std::string> findEntry(Found& dir, const std::string& name);
    std::optional<Found> resolveDirectory(const std::vector<std::string>& parts, size_t count);

    std::unordered_map<std::string, Directory> directories_;
    // Upper-cased Windows path of a directory -> the host path it resolved to.
    std::unordered_map<std::string, std::string> resolvedDirectories_;
};
