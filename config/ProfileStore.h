// The profile functions over files: read a file as it is at this moment,
// change it and put the change in place atomically.
//
// Files are named by Windows paths relative to the working directory (see
// ProfilePath.h). A parsed file is kept between reads only while its
// identity, size and modification times are unchanged, and only if it was
// last changed well before it was read (a change in the same clock tick may
// leave the time stamps as they were), or it is the file this store itself
// has just put in place under a new identity. So every read() sees the
// file's current content, also after another program changed it.
#pragma once

#include "config/IniDocument.h"
#include "config/ProfilePath.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ProfileStore {
public:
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

    private:
        friend class ProfileStore;
        std::string windowsPath_;
        std::string hostPath_;
        IniDocument document_;
        bool changed_ = false;
    };

    // Starts a change from the file's current content. Throws WriteError
    // when the directory that should hold the file is missing, or the file
    // exists but can't be read.
    Change change(std::string_view windowsPath);

    // Replaces the file with the changed content in one atomic step. A change
    // that changed nothing leaves the file untouched. Throws WriteError
    // naming the Windows path (with the platform's separator) when the
    // directory is missing, the file is read-only (no write permission bit,
    // whoever runs the program) or the file system refuses the write; the
    // file then stays as it was.
    void commit(Change& change);

    // The names of the directory's entries (files and directories), in no
    // particular order, without the store's own temporary files; nothing
    // when the directory is missing.
    std::optional<std::vector<std::string>> listDirectory(std::string_view windowsPath);

    // The Windows path as shown in messages, with the platform's separator.
    static std::string displayPath(std::string_view windowsPath);

private:
    struct CachedFile {
        filesystem::Identity identity;
        std::shared_ptr<IniDocument> document;
    };
    // read() of a resolved path; *unreadable is set (when given) for a file
    // that exists but can't be read.
    std::shared_ptr<const IniDocument> readHost(const std::string& hostPath, bool* unreadable);
    void remember(const std::string& hostPath, const filesystem::Identity& identity,
                  std::shared_ptr<IniDocument> document);
    PathResolver paths_;
    std::unordered_map<std::string, CachedFile> files_;
};
