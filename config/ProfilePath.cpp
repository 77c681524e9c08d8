#include "config/ProfilePath.h"

#include "config/Cp1252.h"

namespace {

// Host names are UTF-8 on Linux and Windows-1252 text everywhere else in the store.
std::string hostNameToText(const std::string& host)
{
#ifdef _WIN32
    return host;
#else
    return cp1252::fromUtf8Lossy(host);
#endif
}

std::string textToHostName(const std::string& text)
{
#ifdef _WIN32
    return text;
#else
    return cp1252::toUtf8(text);
#endif
}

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
    if (auto it = directories_.find(hostPath); it != directories_.end() && !fresh) {
        if (it->second.identity == now.identity)
            return &it->second;
    }
    auto listing = filesystem::listDirectory(hostPath);
    if (!listing)
        return nullptr;
    Directory dir;
    // A listing taken in the same clock tick as the directory's last change
    // is not cached: a further change might leave its identity as it is.
    if (listing->stable)
        dir.identity = listing->identity;
    else
        dir.identity.inode = kUntrusted;
    for (const std::string& host : listing->names) {
        std::string text = hostNameToText(host);
        auto [slot, added] = dir.hostByFolded.emplace(cp1252::foldCase(text), host);
        if (!added && host < slot->second)
            slot->second = host;
        dir.names.push_back(std::move(text));
    }
    auto& stored = directories_[hostPath] = std::move(dir);
    return &stored;
}

std::optional<PathResolver::Found> PathResolver::resolveDirectory(
    const std::vector<std::string>& parts, size_t count)
{
    std::string key;
    for (size_t i = 0; i < count; ++i) {
        for (char c : parts[i])
            key += static_cast<char>(cp1252::toUpper(static_cast<unsigned char>(c)));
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
        auto entry = findEntry(found, parts[i]);
        if (!entry)
            return std::nullopt;
        found.host = join(found.host, *entry);
        found.dir = directory(found.host);
    }
    if (!found.dir)
        return std::nullopt;
    resolvedDirectories_[key] = found.host;
    return found;
}

std::optional<std::string> PathResolver::findEntry(Found& dir, const std::string& name)
{
    const std::string folded = cp1252::foldCase(name);
    auto entry = dir.dir->hostByFolded.find(folded);
    if (entry == dir.dir->hostByFolded.end()) {
        // Not in the cached listing: list once more, in case it came in the
        // same clock tick as the listing's last change.
        dir.dir = directory(dir.host, true);
        if (!dir.dir)
            return std::nullopt;
        entry = dir.dir->hostByFolded.find(folded);
        if (entry == dir.dir->hostByFolded.end())
            return std::nullopt;
    }
    return entry->second;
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
    const auto entry = findEntry(dir, last);
    return Resolved{join(dir.host, entry ? *entry : textToHostName(last)), true};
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

void PathResolver::noteReplaced(const std::string& hostPath)
{
    const size_t cut = hostPath.rfind(filesystem::separator);
    if (cut == std::string::npos)
        return;
    const std::string dirPath = hostPath.substr(0, cut);
    const auto it = directories_.find(dirPath);
    if (it == directories_.end() || it->second.identity.inode == kUntrusted)
        return; // nothing trusted to carry over
    const filesystem::Status now = filesystem::status(dirPath);
    if (now.kind != filesystem::EntryKind::Directory) {
        directories_.erase(it);
        return;
    }
    Directory& dir = it->second;
    const std::string host = hostPath.substr(cut + 1);
    std::string text = hostNameToText(host);
    auto [slot, added] = dir.hostByFolded.emplace(cp1252::foldCase(text), host);
    if (added)
        dir.names.push_back(std::move(text));
    else if (host < slot->second)
        slot->second = host;
    dir.identity = now.identity;
}
