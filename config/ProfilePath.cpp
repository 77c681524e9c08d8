#include "config/ProfilePath.h"

#include "config/Cp1252.h"

namespace {

// Host names are UTF-8 (on Windows too, where the file layer turns them into
// UTF-16) and Windows-1252 text everywhere else in the store.
std::string hostNameToText(const std::string& host) { return cp1252::fromUtf8Lossy(host); }

std::string textToHostName(const std::string& text) { return cp1252::toUtf8(text); }

// The inode of a listing that must not be trusted: never a real identity.
constexpr uint64_t kUntrusted = ~uint64_t(0);

std::string join(const std::string& dir, const std::string& name)
{
    return dir + filesystem::separator + name;
}

} // namespace

std::optional<std::vector<std::string>> PathResolver::components(std::string_view windowsPath)
{
    // One pass over the bytes: every read resolves its path.
    std::vector<std::string> parts;
    parts.reserve(4);
    size_t begin = 0;
    for (size_t end = 0; end <= windowsPath.size(); ++end) {
        if (end < windowsPath.size()) {
            const char c = windowsPath[end];
            if (c == '\0')
                return std::nullopt;
            if (c != '\\' && c != '/')
                continue;
        }
        const std::string_view part = windowsPath.substr(begin, end - begin);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        begin = end + 1;
    }
    return parts;
}

const PathResolver::Directory* PathResolver::directory(const std::string& hostPath, bool fresh)
{
    const filesystem::Status now = filesystem::status(hostPath);
    if (now.kind != filesystem::EntryKind::Directory) {
        directories_.erase(hostPath);
        return nullptr;
    }
    const auto known = directories_.find(hostPath);
    if (known != directories_.end() && !fresh && known->second.identity == now.identity)
        return &known->second;
    auto listing = filesystem::listDirectory(hostPath);
    if (!listing)
        return nullptr;
    // A listing taken in the same clock tick as the directory's last change
    // is not trusted: a further change might leave its identity as it is.
    filesystem::Identity identity = listing->identity;
    if (!listing->stable)
        identity.inode = kUntrusted;
    // The same names as before (a save of ours replaced a file under its own
    // name): the maps built from them stand, and only the identity is new.
    // A directory of a thousand units is listed again after every save, and
    // this keeps that to the listing itself.
    if (known != directories_.end() && known->second.hostNames == listing->names) {
        known->second.identity = identity;
        return &known->second;
    }
    Directory dir;
    dir.identity = identity;
    dir.hostNames = std::move(listing->names);
    for (const std::string& host : dir.hostNames) {
        std::string text = hostNameToText(host);
        auto [slot, added] = dir.byFolded.emplace(cp1252::foldCase(text), Matches{host, false});
        if (!added)
            slot->second.several = true;
        dir.hosts.insert(host);
        dir.names.push_back(std::move(text));
    }
    auto& stored = directories_[hostPath] = std::move(dir);
    return &stored;
}

std::optional<PathResolver::Found> PathResolver::resolveDirectory(
    const std::vector<std::string>& parts, size_t count)
{
    // Keyed by the spelling as given: two spellings may reach different
    // directories, or one of them none.
    std::string key;
    for (size_t i = 0; i < count; ++i) {
        key += parts[i];
        key += '\\';
    }
    if (auto known = resolvedDirectories_.find(key); known != resolvedDirectories_.end()) {
        if (const Directory* dir = directory(known->second))
            return Found{known->second, dir};
        resolvedDirectories_.erase(known);
    }

    Found found{".", directory(".")};
    for (size_t i = 0; i < count; ++i) {
        if (!found.dir)
            return std::nullopt;
        const Entry entry = findEntry(found, parts[i]);
        if (entry.kind != Entry::Kind::One)
            return std::nullopt;
        found.host = join(found.host, entry.host);
        found.dir = directory(found.host);
    }
    if (!found.dir)
        return std::nullopt;
    resolvedDirectories_[key] = found.host;
    return found;
}

PathResolver::Entry PathResolver::findEntry(Found& dir, const std::string& name)
{
    const std::string host = textToHostName(name);
    const std::string folded = cp1252::foldCase(name);
    for (bool listedAgain = false;; listedAgain = true) {
        if (dir.dir->hosts.count(host))
            return Entry{Entry::Kind::One, host};
        if (auto match = dir.dir->byFolded.find(folded); match != dir.dir->byFolded.end()) {
            if (match->second.several)
                return Entry{Entry::Kind::Several, {}};
            return Entry{Entry::Kind::One, match->second.host};
        }
        if (listedAgain)
            return Entry{Entry::Kind::None, {}};
        // Not in the cached listing: list once more, in case it came in the
        // same clock tick as the listing's last change.
        dir.dir = directory(dir.host, true);
        if (!dir.dir)
            return Entry{Entry::Kind::None, {}};
    }
}

std::optional<PathResolver::Resolved> PathResolver::resolve(std::string_view windowsPath)
{
    const auto parts = components(windowsPath);
    if (!parts || parts->empty())
        return std::nullopt;
    const auto parent = resolveDirectory(*parts, parts->size() - 1);
    if (!parent)
        return Resolved{}; // no directory to hold it: missing, and not writable
    Found dir = *parent;
    const std::string& last = parts->back();
    const Entry entry = findEntry(dir, last);
    switch (entry.kind) {
    case Entry::Kind::One:
        return Resolved{join(dir.host, entry.host), true};
    case Entry::Kind::None:
        return Resolved{join(dir.host, textToHostName(last)), true};
    case Entry::Kind::Several:
        break;
    }
    return Resolved{}; // several files it can't tell apart: none of them
}

std::optional<std::vector<std::string>> PathResolver::listNames(std::string_view windowsPath)
{
    const auto parts = components(windowsPath);
    if (!parts)
        return std::nullopt;
    const auto found = resolveDirectory(*parts, parts->size());
    if (!found)
        return std::nullopt;
    // A listing is always taken afresh: entries another program added in
    // the same clock tick as a change of ours must not be missed.
    const Directory* dir = directory(found->host, true);
    if (!dir)
        return std::nullopt;
    return dir->names;
}

void PathResolver::distrustDirectoryOf(const std::string& hostPath)
{
    const size_t cut = hostPath.rfind(filesystem::separator);
    const auto it =
        directories_.find(cut == std::string::npos ? std::string(".") : hostPath.substr(0, cut));
    if (it != directories_.end())
        it->second.identity.inode = kUntrusted;
}
