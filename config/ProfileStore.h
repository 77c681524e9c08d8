// The profile functions over files: read a file as it is at this moment,
// change it and put the change in place atomically.
//
// Files are named by Windows paths relative to the working directory (see
// ProfilePath.h). The parses of the few files read or written last are kept
// for the reads to come. A parsed file is kept between reads only while its
// identity, size and modification times are unchanged, and only if it was
// last changed well before it was read (a change in the same clock tick may
// leave the time stamps as they were), or it is one of the files this store
// itself has just put in place, whose identity it holds (filesystem::FileHold)
// so that no other file can take it over. So every read() sees the file's
// current content, also after another program changed it.
//
// Every change holds the store's save lock from the moment it reads the file
// until it has put the new file in place, and every instance of the program
// takes the same lock, on this machine or on another through a shared folder
// (see filesystem::FileLock). So a change always starts from the file as the
// last completed change left it, and no instance's save is ever built on a
// file that another has replaced meanwhile. Reads take no lock: the atomic
// replace already shows them only whole files.
#pragma once

#include "config/IniDocument.h"
#include "config/ProfilePath.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ProfileStore {
public:
    // Longest time a change waits for the save lock while another instance
    // holds it: far beyond any save, short enough that the operator is told
    // soon when an instance hangs.
    static constexpr std::chrono::milliseconds LockWaitLimit{10'000};

    // The save lock's file in lockDirectory (a Windows path). It is there
    // only while a change runs.
    static constexpr const char* LockFileName = ".sentova-lock";

    // A store whose changes lock the lock file in lockDirectory, waiting at
    // most lockWait for it.
    explicit ProfileStore(std::string lockDirectory,
                          std::chrono::milliseconds lockWait = LockWaitLimit);

    // The file as it is now; an empty document when it is missing, a
    // directory, unreadable, or the path is refused.
    std::shared_ptr<const IniDocument> read(std::string_view windowsPath);

    // A change of one file: a copy of its current content that writes go to,
    // and that commit() puts in place.
    class Change {
    public:
        // The profile write (IniDocument::writeString).
        void write(std::string_view section, std::string_view key, std::string_view value);
        // The content as changed so far.
        const IniDocument& document() const { return document_; }
        // Whether anything lay under the file's name when the change began
        // (a change of a missing file starts from an empty document).
        bool fileExisted() const { return fileExisted_; }

    private:
        friend class ProfileStore;
        std::string windowsPath_;
        std::string hostPath_;
        std::string rootHostPath_; // the data root: no write lands outside it
        IniDocument document_;
        bool changed_ = false;
        bool fileExisted_ = false;
        filesystem::FileLock lock_; // held from change() to commit() or the end of the change
    };

    // Takes the save lock and starts a change from the file's current
    // content. Throws LockTimeoutError when another instance holds the lock
    // for longer than the store waits, and WriteError when the lock file
    // can't be made (no directory to hold it, no permission), the directory
    // that should hold the file is missing, or the file exists but can't be
    // read. Nothing is written then.
    Change change(std::string_view windowsPath);

    // Replaces the file with the changed content in one atomic step and lets
    // go of the lock. A change that changed nothing leaves the file
    // untouched. A file that is a link is written through to the file it
    // leads to, which must lie inside the lock directory (the data root), as
    // the file itself must (see filesystem::replaceFile). Throws WriteError
    // naming the Windows path (with the platform's separator) when the
    // directory is missing, the file is read-only (no write permission bit,
    // whoever runs the program), a link leads nowhere or outside the data
    // root, or the file system refuses the write; the file then stays as it
    // was.
    void commit(Change& change);

    // The names of the directory's entries (files and directories), in no
    // particular order, without the store's own temporary and lock files;
    // nothing when the directory is missing.
    std::optional<std::vector<std::string>> listDirectory(std::string_view windowsPath);

    // The Windows path as shown in messages, with the platform's separator.
    static std::string displayPath(std::string_view windowsPath);

private:
    struct CachedFile {
        filesystem::Identity identity;
        std::shared_ptr<IniDocument> document;
        filesystem::FileHold hold; // for a file this store put in place
        uint64_t cachedAt = 0;      // when it was cached, on the store's own clock
    };
    // What a read found under a name: an entry (a file read, or something
    // else that reads as empty), nothing at all, or a file it couldn't read.
    enum class Found { Entry, Nothing, UnreadableFile };
    // read() of a resolved path; *found is set (when given) to what it found.
    // that exists but can't be read.
    std::shared_ptr<const IniDocument> readHost(const std::string& hostPath, Found* found);
    // Caches a parse, with the hold of a file this store put in place; only
    // the latest few files stay cached.
    void remember(const std::string& hostPath, const filesystem::Identity& identity,
                  std::shared_ptr<IniDocument> document, filesystem::FileHold hold = {});
    // Drops a file's parse from the cache.
    void forget(const std::string& hostPath);
    // Takes the save lock (in the lock directory, at host path
    // lockDirectory) for a change of that Windows path.
    filesystem::FileLock lockFor(const std::string& lockDirectory, std::string_view windowsPath);

    std::string lockDirectory_;
    std::chrono::milliseconds lockWait_;
    PathResolver paths_;
    std::unordered_map<std::string, CachedFile> files_;
    uint64_t cacheClock_ = 0; // counts the files cached
};
