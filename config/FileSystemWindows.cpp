// The platform layer on Windows. Host paths are Windows-1252 text with
// backslashes, as the system's own paths are; every call goes through the
// wide-character API with an explicit Windows-1252 <-> UTF-16 conversion, so
// the result does not depend on the machine's ANSI code page.
#include "config/FileSystem.h"
#include "config/FileSystemRules.h"

#include "config/Cp1252.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <set>

namespace filesystem {

const char separator = '\\';

namespace {

using rules::TemporaryMarker;

// 100 ns ticks between 1601-01-01 (FILETIME) and 1970-01-01.
constexpr int64_t kUnixEpochTicks = 116'444'736'000'000'000;

int64_t toNs(int64_t ticks) { return (ticks - kUnixEpochTicks) * 100; }
int64_t toNs(const FILETIME& t)
{
    return toNs(static_cast<int64_t>((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime));
}

int64_t nowNs()
{
    FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    return toNs(now);
}

bool isStable(const Identity& id) { return rules::isStable(id, nowNs()); }

// Names Win32 would not take as they are: characters it forbids (a colon
// would name a stream of another file), and components it silently changes
// (trailing dots and spaces are dropped, so "a." reaches "a") or takes for a
// device (CON, NUL.ini, ...). Such a path reaches no file: it reads as
// missing and a write to it fails.
bool isReservedDeviceName(std::string_view component)
{
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    const std::string upper = cp1252::foldCase(stem);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" ||
        upper == "CONIN$" || upper == "CONOUT$")
        return true;
    // COM1-9 and LPT1-9, also with the superscript digits Windows accepts there.
    if (upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0)) {
        const unsigned char digit = static_cast<unsigned char>(upper[3]);
        return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

bool isValidPath(const std::string& path)
{
    if (path.empty())
        return false;
    for (const char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || std::strchr("<>:\"|?*/", c))
            return false;
    }
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find('\\', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part = std::string_view(path).substr(begin, end - begin);
        if (part != "." && part != ".." && !part.empty()) {
            if (part.back() == '.' || part.back() == ' ' || isReservedDeviceName(part))
                return false;
        }
        begin = end + 1;
    }
    return true;
}

// A host path as UTF-16 for the wide API, or an empty string when it is not
// a valid path.
std::wstring widen(const std::string& path)
{
    if (!isValidPath(path))
        return {};
    const std::string bytes = cp1252::toUtf16Le(path);
    std::wstring wide(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return wide;
}

// A name from the file system as Windows-1252; characters the code page
// can't hold become '?', which no Windows name may contain, so such an entry
// is listed but can't be opened under that name, nor a different file
// reached by it.
std::string narrow(const wchar_t* name)
{
    std::string bytes;
    for (const wchar_t* p = name; *p; ++p) {
        bytes += static_cast<char>(*p & 0xFF);
        bytes += static_cast<char>((*p >> 8) & 0xFF);
    }
    return cp1252::fromUtf16LeLossy(bytes);
}

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h != INVALID_HANDLE_VALUE; }
    void close()
    {
        if (valid())
            ::CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a file or directory (following links) for the given access, never
// keeping other programs from reading, writing, renaming or deleting it.
HANDLE openEntry(const std::wstring& path, DWORD access)
{
    if (path.empty())
        return INVALID_HANDLE_VALUE;
    return ::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

struct HandleInfo {
    EntryKind kind = EntryKind::Missing;
    Identity identity;
    DWORD attributes = 0;
};

bool infoOf(HANDLE h, HandleInfo& info)
{
    BY_HANDLE_FILE_INFORMATION file{};
    if (!::GetFileInformationByHandle(h, &file))
        return false;
    FILE_BASIC_INFO basic{};
    // The change time sees attribute changes that leave the write time as it was.
    const int64_t changed =
        ::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)
            ? toNs(basic.ChangeTime.QuadPart)
            : toNs(file.ftLastWriteTime);
    info.attributes = file.dwFileAttributes;
    if (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        info.kind = EntryKind::Directory;
    else
        info.kind = ::GetFileType(h) == FILE_TYPE_DISK ? EntryKind::File : EntryKind::Other;
    info.identity = Identity{file.dwVolumeSerialNumber,
                             (uint64_t(file.nFileIndexHigh) << 32) | file.nFileIndexLow,
                             (uint64_t(file.nFileSizeHigh) << 32) | file.nFileSizeLow,
                             toNs(file.ftLastWriteTime), changed};
    return true;
}

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool writeAll(HANDLE h, const std::vector<std::string_view>& pieces)
{
    for (std::string_view piece : pieces) {
        while (!piece.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(piece.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(h, piece.data(), chunk, &written, nullptr) || written == 0)
                return false;
            piece.remove_prefix(written);
        }
    }
    return true;
}

// Creates a new temporary file next to the target, open for writing.
HANDLE createTemporary(const std::string& path, std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, "%lx-%x-%llx",
                      static_cast<unsigned long>(::GetCurrentProcessId()), counter++,
                      static_cast<unsigned long long>(nowNs()));
        temporary = path + TemporaryMarker + suffix;
        const HANDLE h = ::CreateFileW(widen(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

// Removes the temporary files that killed writers left in a directory, once
// per directory and process: they are never tripped over (every temporary
// name is new), but they should not pile up.
void removeStaleTemporaries(const std::string& dir)
{
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!cleaned.insert(dir).second)
            return;
    }
    const std::wstring wideDir = widen(dir);
    if (wideDir.empty())
        return;
    WIN32_FIND_DATAW entry;
    const std::wstring pattern = wideDir + L"\\*";
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    const int64_t now = nowNs();
    do {
        const std::string name = narrow(entry.cFileName);
        if (name.find(TemporaryMarker) == std::string::npos ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            now - toNs(entry.ftLastWriteTime) <= rules::StaleTemporaryNs)
            continue;
        const std::wstring stale = widen(dir + "\\" + name);
        if (!stale.empty())
            ::DeleteFileW(stale.c_str());
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
}

} // namespace

Status status(const std::string& path)
{
    Status result;
    Handle entry(openEntry(widen(path), FILE_READ_ATTRIBUTES));
    HandleInfo info;
    if (!entry.valid() || !infoOf(entry.h, info))
        return result;
    result.kind = info.kind;
    result.identity = info.identity;
    // The read-only attribute of a directory only marks it for Explorer.
    result.readOnly = info.kind != EntryKind::Directory &&
                      (info.attributes & FILE_ATTRIBUTE_READONLY) != 0;
    return result;
}

std::optional<Content> readFile(const std::string& path)
{
    // Shared for deletion too, so that another writer's replace is never
    // held up by a reader.
    const std::wstring wide = widen(path);
    if (wide.empty())
        return std::nullopt;
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    HandleInfo info;
    if (!file.valid() || !infoOf(file.h, info) || info.kind != EntryKind::File)
        return std::nullopt;
    Content content;
    content.identity = info.identity;
    content.stable = isStable(content.identity);
    std::string& bytes = content.bytes;
    bytes.reserve(static_cast<size_t>(info.identity.size));
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.h, buffer, sizeof buffer, &n, nullptr))
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return content;
}

std::optional<Listing> listDirectory(const std::string& path)
{
    Handle dir(openEntry(widen(path), FILE_READ_ATTRIBUTES));
    HandleInfo info;
    if (!dir.valid() || !infoOf(dir.h, info) || info.kind != EntryKind::Directory)
        return std::nullopt;
    Listing listing;
    listing.identity = info.identity;
    listing.stable = isStable(listing.identity);
    WIN32_FIND_DATAW entry;
    const std::wstring pattern = widen(path) + L"\\*";
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional<Listing>(listing)
                                                        : std::nullopt;
    do {
        if (std::wcscmp(entry.cFileName, L".") == 0 || std::wcscmp(entry.cFileName, L"..") == 0)
            continue;
        listing.names.push_back(narrow(entry.cFileName));
    } while (::FindNextFileW(find, &entry));
    const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(find);
    if (!complete)
        return std::nullopt;
    return listing;
}

FileHold::~FileHold() = default; // holds no handle here

std::optional<PlacedFile> replaceFile(const std::string& path,
                                      const std::vector<std::string_view>& pieces)
{
    const std::wstring target = widen(path);
    if (target.empty())
        return std::nullopt;
    bool exists = false;
    DWORD attributes = 0;
    {
        Handle old(openEntry(target, FILE_READ_ATTRIBUTES));
        HandleInfo info;
        if (old.valid()) {
            if (!infoOf(old.h, info) || info.kind != EntryKind::File ||
                (info.attributes & FILE_ATTRIBUTE_READONLY))
                return std::nullopt; // a directory, a device, or a read-only file
            exists = true;
            attributes = info.attributes;
        } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
    }
    if (exists) {
        // Whether we may write the file (its access list) and put another in
        // its place: a program that holds it open without sharing deletion
        // makes the replace fail, so nothing is written then.
        Handle probe(openEntry(target, GENERIC_WRITE | DELETE));
        if (!probe.valid())
            return std::nullopt;
    }

    std::string temporary;
    Handle file(createTemporary(path, temporary));
    if (!file.valid())
        return std::nullopt;
    const std::wstring wideTemporary = widen(temporary);
    // A second handle that asks for the attributes only: it never keeps the
    // replace from renaming the file, and gives the identity of the file it
    // became.
    Handle watch(openEntry(wideTemporary, FILE_READ_ATTRIBUTES));
    bool ok = watch.valid() && writeAll(file.h, pieces) && ::FlushFileBuffers(file.h);
    file.close();
    // The replace merges these too; set here they never depend on it.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (ok && (attributes & kKept))
        ok = ::SetFileAttributesW(wideTemporary.c_str(), attributes & kKept);
    bool placed = false;
    if (ok && exists) {
        // Keeps the old file's attributes, access list and creation time.
        placed = ::ReplaceFileW(target.c_str(), wideTemporary.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                                nullptr, nullptr);
        const DWORD error = placed ? ERROR_SUCCESS : ::GetLastError();
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_FILE_NOT_FOUND) {
            // The old file is gone (deleted meanwhile, or removed by the
            // replace before it failed): put the new one where it was.
            placed = ::MoveFileExW(wideTemporary.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            if (!placed && error == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
                ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES)
                return std::nullopt; // the temporary file now holds the only copy: it stays
        }
    } else if (ok) {
        placed = ::MoveFileExW(wideTemporary.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!placed) {
        watch.close();
        ::DeleteFileW(wideTemporary.c_str());
        return std::nullopt;
    }
    removeStaleTemporaries(directoryOf(path));
    HandleInfo now;
    if (!infoOf(watch.h, now))
        return PlacedFile{};
    return PlacedFile{now.identity, FileHold()};
}

bool isTemporaryName(const std::string& name)
{
    return name.find(TemporaryMarker) != std::string::npos;
}

LockAttempt tryLock(const std::string& path, FileLock& lock)
{
    lock.release();
    const std::wstring wide = widen(path);
    if (wide.empty())
        return LockAttempt::Refused;
    // Opened without sharing, so that no other process opens it while we
    // hold it, and deleted by the system when the handle closes, also when
    // the holder dies or, on a shared folder, its connection ends.
    const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                   OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        lock.handle_ = reinterpret_cast<std::intptr_t>(h);
        lock.path_ = path;
        return LockAttempt::Taken;
    }
    switch (::GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return LockAttempt::Busy;
    case ERROR_ACCESS_DENIED:
        // Also what a file gets that its last holder has just closed and the
        // system is still deleting; a file that isn't there was refused.
        return ::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES &&
                       ::GetLastError() == ERROR_FILE_NOT_FOUND
                   ? LockAttempt::Refused
                   : LockAttempt::Busy;
    default:
        return LockAttempt::Refused;
    }
}

void FileLock::release()
{
    if (handle_ == kNone)
        return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); // deletes the lock file
    handle_ = kNone;
}

} // namespace filesystem
