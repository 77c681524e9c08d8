// Resolution of the system's Windows paths (relative to the working
// directory, backslash-separated, Windows-1252 names) to host paths.
//
// Every component reaches exactly one entry or none, as Windows-style
// look-ups do on a case-sensitive disk: the entry of exactly that name
// first; else the one entry that matches it without regard to letter case
// (or whose name, shown in Windows-1252, is the component: a name with
// characters Windows-1252 lacks is shown with '?' for them). Where several
// entries match and none exactly (Room1.ini and ROOM1.INI for room1.ini; two
// names that both show as ?.ini), the component reaches none of them: a read
// finds nothing and a write is refused, so neither file is ever taken for
// the other. A component that does not exist keeps the spelling it was
// given. ".." and NUL bytes are refused, so a path can never reach above
// the working directory.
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
#include <unordered_set>
#include <vector>

class PathResolver {
public:
    struct Resolved {
        std::string hostPath;       // the path to open; empty when nothing can hold it
        bool parentExists = false;  // whether it can be written: its directory exists,
                                    // and its name reaches one entry or none
    };

    // The host path for a Windows path, or nothing when the path is refused.
    std::optional<Resolved> resolve(std::string_view windowsPath);

    // The names (Windows-1252) in the directory a Windows path names, or
    // nothing when it does not exist or the path is refused.
    std::optional<std::vector<std::string>> listNames(std::string_view windowsPath);

    // Tells the cache that this store has just changed the directory that
    // holds the file at that host path: its listing is taken afresh when next
    // needed. (Taking the directory's new identity for the old listing plus
    // our file would also take any change another program made meanwhile.)
    void distrustDirectoryOf(const std::string& hostPath);

    // The components of a Windows path: "." and empty components dropped;
    // nothing when a component is ".." or holds a NUL byte.
    static std::optional<std::vector<std::string>> components(std::string_view windowsPath);

private:
    // The entries that match one upper-cased name.
    struct Matches {
        std::string host;   // the one host name, when it is one
        bool several = false;
    };
    struct Directory {
        filesystem::Identity identity;
        std::vector<std::string> hostNames;                   // as listed
        std::vector<std::string> names;                       // Windows-1252
        std::unordered_set<std::string> hosts;                // the host names as they are
        std::unordered_map<std::string, Matches> byFolded;    // upper-cased name -> its entries
    };
    struct Found {
        std::string host;
        const Directory* dir = nullptr;
    };
    // The listing of a directory, from the cache unless fresh or changed.
    const Directory* directory(const std::string& hostPath, bool fresh = false);
    // What a name finds in a directory: one entry, none, or several that it
    // can't tell apart.
    struct Entry {
        enum class Kind { One, None, Several } kind = Kind::None;
        std::string host;
    };
    // The entry a name reaches, listing the directory again on a miss.
    Entry findEntry(Found& dir, const std::string& name);
    std::optional<Found> resolveDirectory(const std::vector<std::string>& parts, size_t count);

    std::unordered_map<std::string, Directory> directories_;
    // Windows path of a directory, as spelt -> the host path it resolved to.
    std::unordered_map<std::string, std::string> resolvedDirectories_;
};
