#include "config/ProfileStore.h"

#include "config/ConfigErrors.h"
#include "config/LockWait.h"

namespace {

// Keeps the cache from growing without bound on an installation of very many
// unit files; past this it starts afresh.
constexpr size_t kMaxCachedFiles = 8192;

const std::shared_ptr<const IniDocument>& emptyDocument()
{
    static const auto empty = std::make_shared<const IniDocument>();
    return empty;
}

bool hasBytes(const IniDocument& document, std::string_view bytes)
{
    for (const std::string_view piece : document.pieces()) {
        if (bytes.substr(0, piece.size()) != piece)
            return false;
        bytes.remove_prefix(piece.size());
    }
    return bytes.empty();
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
    return readHost(resolved->hostPath);
}

std::shared_ptr<const IniDocument> ProfileStore::readHost(const std::string& host)
{
    const filesystem::Status now = filesystem::status(host);
    if (now.kind != filesystem::EntryKind::File) {
        files_.erase(host);
        return emptyDocument();
    }
    if (auto it = files_.find(host); it != files_.end() && it->second.identity == now.identity)
        return it->second.document;

    auto content = filesystem::readFile(host);
    if (!content)
        return emptyDocument();
    auto document = std::make_shared<IniDocument>(content->bytes);
    if (content->stable)
        remember(host, content->identity, document);
    else
        files_.erase(host);
    return document;
}

void ProfileStore::remember(const std::string& hostPath, const filesystem::Identity& identity,
                            std::shared_ptr<IniDocument> document)
{
    if (files_.size() >= kMaxCachedFiles)
        files_.clear();
    files_[hostPath] = CachedFile{identity, std::move(document)};
}

void ProfileStore::Change::write(std::string_view section, std::string_view key,
                                 std::string_view value)
{
    changed_ = document_.writeString(section, key, value) || changed_;
}

filesystem::FileLock ProfileStore::lockFor(std::string_view windowsPath)
{
    // The lock file's name is only ever spelt one way, so it needs no
    // matching of letter case; its directory does.
    const auto directory = paths_.resolve(lockDirectory_);
    if (!directory || directory->hostPath.empty())
        throw WriteError(displayPath(windowsPath));
    filesystem::FileLock lock;
    switch (waitForLock(directory->hostPath + filesystem::separator + LockFileName, lockWait_,
                        lock)) {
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
    change.lock_ = lockFor(windowsPath);
    const auto resolved = paths_.resolve(windowsPath);
    if (!resolved || !resolved->parentExists)
        throw WriteError(displayPath(windowsPath));
    change.hostPath_ = resolved->hostPath;
    change.document_ = currentContent(change);
    return change;
}

IniDocument ProfileStore::currentContent(const Change& change)
{
    const std::string& host = change.hostPath_;
    // The change takes the parsed file over from the cache (the cache gets
    // it back when the change lands).
    std::shared_ptr<IniDocument> cached;
    if (auto it = files_.find(host); it != files_.end()) {
        cached = std::move(it->second.document);
        files_.erase(it);
    }
    // A directory reads as an empty file here too; commit() refuses it.
    if (filesystem::status(host).kind != filesystem::EntryKind::File)
        return IniDocument();
    // The bytes are always read, as a cached file's identity can't tell
    // every change apart (a file system may give a new file a number freed
    // by an older one, within one clock tick); only their parse is spared.
    auto content = filesystem::readFile(host);
    // Writing over a file whose content could not be read would lose it.
    if (!content)
        throw WriteError(displayPath(change.windowsPath_));
    if (cached && hasBytes(*cached, content->bytes)) {
        if (cached.use_count() == 1)
            return std::move(*cached);
        return *cached;
    }
    return IniDocument(content->bytes);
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
        files_.erase(host);
        const auto written = filesystem::replaceFile(host, change.document_.pieces());
        if (!written)
            throw WriteError(displayPath(change.windowsPath_));
        // The new file has a new identity that only this store has seen: any
        // later change by another program shows as a different identity.
        paths_.noteReplaced(host);
        remember(host, *written, std::make_shared<IniDocument>(std::move(change.document_)));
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
