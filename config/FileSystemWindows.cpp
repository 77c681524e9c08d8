// The platform layer on Windows. Host paths are UTF-8 with backslashes; every
// call goes through the wide-character API with an explicit UTF-8 <-> UTF-16
// conversion, so the result does not depend on the machine's ANSI code page,
// and every name the file system holds can be reached, also one with
// characters that Windows-1252 (the files' text) lacks.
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

FileTime fileTime(const FILETIME& t)
{
    return rules::fromWindowsTicks((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

FileTime now()
{
    FILETIME t;
    ::GetSystemTimePreciseAsFileTime(&t);
    return fileTime(t);
}

bool isStable(const Identity& id) { return rules::isStable(id, now()); }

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
    // COM1-9 and LPT1-9, also with the superscript digits Windows accepts
    // there (UTF-8: C2 B9, C2 B2, C2 B3).
    if (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)
        return false;
    const std::string_view digit = std::string_view(upper).substr(3);
    return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" ||
           digit == "\xC2\xB2" || digit == "\xC2\xB3";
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

// A host path (UTF-8) as UTF-16 for the wide API, or an empty string when it
// is not a valid path or not valid UTF-8.
std::wstring widen(const std::string& path)
{
    if (!isValidPath(path))
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                           static_cast<int>(path.size()), nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                          wide.data(), size);
    return wide;
}

// A name from the file system as a host name (UTF-8). A name that is not
// valid UTF-16 (a lone surrogate) can't be written as UTF-8: it comes back
// with U+FFFD there, which names no file, so no other file is reached by it.
std::string narrow(const wchar_t* name)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, name, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back(); // the terminating NUL
    return bytes;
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
    const FileTime changed =
        ::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)
            ? rules::fromWindowsTicks(static_cast<uint64_t>(basic.ChangeTime.QuadPart))
            : fileTime(file.ftLastWriteTime);
    info.attributes = file.dwFileAttributes;
    if (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        info.kind = EntryKind::Directory;
    else
        info.kind = ::GetFileType(h) == FILE_TYPE_DISK ? EntryKind::File : EntryKind::Other;
    info.identity = Identity{file.dwVolumeSerialNumber,
                             (uint64_t(file.nFileIndexHigh) << 32) | file.nFileIndexLow,
                             (uint64_t(file.nFileSizeHigh) << 32) | file.nFileSizeLow,
                             fileTime(file.ftLastWriteTime), changed};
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
                      static_cast<unsigned long long>(now().nanoseconds));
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
    const FileTime staleBefore = rules::secondsBefore(now(), rules::StaleTemporarySeconds);
    do {
        const std::string name = narrow(entry.cFileName);
        if (name.find(TemporaryMarker) == std::string::npos ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !(fileTime(entry.ftLastWriteTime) < staleBefore))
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
                                      const std::vector<std::string_view>& pieces,
                                      const std::string& root)
{
    (void)root;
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
