#include "config/ProfileStore.h"

#include "config/ConfigErrors.h"
#include "config/LockWait.h"

#include <algorithm>

namespace {

// Parsed files kept for reads to come: the few files an operator's clicks and
// saves go back to. A start that reads every unit file once lets each parse
// go as the next comes, so its memory is reused while still in the
// processor's cache; keeping them all made the reads of a thousand units a
// sixth slower. Files this store put in place are among them, each held
// open (on POSIX) so that its identity stays its own, far below any limit of
// open files.
constexpr size_t kMaxCachedFiles = 16;

const std::shared_ptr<const IniDocument>& emptyDocument()
{
    static const auto empty = std::make_shared<const IniDocument>();
    return empty;
}

} // namespace

ProfileStore::ProfileStore(std::string lockDirectory, std::chrono::milliseconds lockWait)
    : lockDirectory_(std::move(lockDirectory)), lockWait_(lockWait)
{
}

std::shared_ptr<const IniDocument> ProfileStore::read(std::string_view windowsPath)
{
    const auto resolved = paths_.resolve(windowsPath);
    if (!resolved || resolved->hostPath.empty())
        return emptyDocument();
    return readHost(resolved->hostPath, nullptr);
}

std::shared_ptr<const IniDocument> ProfileStore::readHost(const std::string& host,
                                                          Found* found)
{
    Found ignored;
    Found& result = found ? *found : ignored;
    result = Found::Entry;
    const auto foundFrom = [](filesystem::EntryKind kind) {
        return kind == filesystem::EntryKind::Missing ? Found::Nothing : Found::Entry;
    };
    // A cached parse is checked against the file's status; a file not in the
    // cache is read straight away, since the read takes the file's identity
    // itself and a status call before it would only repeat that.
    if (auto it = files_.find(host); it != files_.end()) {
        const filesystem::Status now = filesystem::status(host);
        if (now.kind != filesystem::EntryKind::File) {
            forget(host);
            result = foundFrom(now.kind);
            return emptyDocument();
        }
        if (it->second.identity == now.identity)
            return it->second.document;
    }

    auto content = filesystem::readFile(host);
    if (!content) {
        forget(host);
        // Missing or no regular file reads as empty; the writers tell apart
        // what was there (only they ask).
        if (found) {
            const filesystem::EntryKind kind = filesystem::status(host).kind;
            result = kind == filesystem::EntryKind::File ? Found::UnreadableFile : foundFrom(kind);
        }
        return emptyDocument();
    }
    auto document = std::make_shared<IniDocument>(std::move(content->bytes));
    if (content->stable)
        remember(host, content->identity, document);
    else
        forget(host);
    return document;
}

void ProfileStore::remember(const std::string& hostPath, const filesystem::Identity& identity,
                            std::shared_ptr<IniDocument> document, filesystem::FileHold hold)
{
    files_.erase(hostPath);
    // The file cached longest ago makes room; a file cached again counts as new.
    if (files_.size() >= kMaxCachedFiles) {
        const auto cachedEarlier = [](const auto& a, const auto& b) {
            return a.second.cachedAt < b.second.cachedAt;
        };
        const auto oldest = std::min_element(files_.begin(), files_.end(), cachedEarlier);
        files_.erase(oldest);
    }
    files_.emplace(hostPath,
                   CachedFile{identity, std::move(document), std::move(hold), ++cacheClock_});
}

void ProfileStore::forget(const std::string& hostPath)
{
    files_.erase(hostPath);
}

void ProfileStore::Change::write(std::string_view section, std::string_view key,
                                 std::string_view value)
{
    changed_ = document_.writeString(section, key, value) || changed_;
}

filesystem::FileLock ProfileStore::lockFor(const std::string& lockDirectory,
                                           std::string_view windowsPath)
{
    // The lock file's name is only ever spelt one way, so it needs no
    // matching of letter case; its directory does.
    filesystem::FileLock lock;
    switch (waitForLock(lockDirectory + filesystem::separator + LockFileName, lockWait_, lock)) {
    case filesystem::LockAttempt::Taken:
        return lock;
    case filesystem::LockAttempt::Busy:
        throw LockTimeoutError(displayPath(windowsPath));
    case filesystem::LockAttempt::Refused:
        break;
    }
    throw WriteError(displayPath(windowsPath));
}

ProfileStore::Change ProfileStore::change(std::string_view windowsPath)
{
    Change change;
    change.windowsPath_ = std::string(windowsPath);
    const auto root = paths_.resolve(lockDirectory_);
    if (!root || root->hostPath.empty())
        throw WriteError(displayPath(windowsPath));
    change.rootHostPath_ = root->hostPath;
    change.lock_ = lockFor(root->hostPath, windowsPath);
    const auto resolved = paths_.resolve(windowsPath);
    if (!resolved || !resolved->parentExists)
        throw WriteError(displayPath(windowsPath));
    change.hostPath_ = resolved->hostPath;
    Found found = Found::Entry;
    auto current = readHost(change.hostPath_, &found);
    change.fileExisted_ = found != Found::Nothing;
    // Writing over a file whose content could not be read would lose it.
    if (found == Found::UnreadableFile)
        throw WriteError(displayPath(windowsPath));
    // The change takes the parsed file over when nobody else holds it, and
    // copies it otherwise; the cache gets it back when the change lands.
    forget(change.hostPath_);
    if (current.use_count() == 1)
        change.document_ = std::move(const_cast<IniDocument&>(*current));
    else
        change.document_ = *current;
    return change;
}

void ProfileStore::commit(Change& change)
{
    // The change lands in the file it was read from.
    const std::string& host = change.hostPath_;
    const filesystem::Status now = filesystem::status(host);
    const bool exists = now.kind != filesystem::EntryKind::Missing;
    if (exists && (now.kind != filesystem::EntryKind::File || now.readOnly))
        throw WriteError(displayPath(change.windowsPath_));
    if (change.changed_) {
        forget(host);
        auto written =
            filesystem::replaceFile(host, change.document_.pieces(), change.rootHostPath_);
        // The directory has changed: its listing is taken again when next
        // needed, so that the store never takes a change of another program
        // in the same moment for its own.
        paths_.distrustDirectoryOf(host);
        if (!written)
            throw WriteError(displayPath(change.windowsPath_));
        // The new file has a new identity that only this store has seen, and
        // holds: any later change by another program, or another instance,
        // shows as a different identity.
        remember(host, written->identity,
                 std::make_shared<IniDocument>(std::move(change.document_)),
                 std::move(written->hold));
    }
    change.lock_.release();
}

std::optional<std::vector<std::string>> ProfileStore::listDirectory(std::string_view windowsPath)
{
    auto names = paths_.listNames(windowsPath);
    if (!names)
        return std::nullopt;
    std::vector<std::string> result;
    result.reserve(names->size());
    for (std::string& name : *names) {
        if (!filesystem::isTemporaryName(name) && name != LockFileName)
            result.push_back(std::move(name));
    }
    return result;
}

std::string ProfileStore::displayPath(std::string_view windowsPath)
{
    std::string shown(windowsPath);
    for (char& c : shown) {
        if (c == '\\' || c == '/')
            c = filesystem::separator;
    }
    return shown;
}
