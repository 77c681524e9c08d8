// The platform layer on Windows. Host paths are UTF-8 with backslashes; every
// call goes through the wide-character API with an explicit UTF-8 <-> UTF-16
// conversion, so the result does not depend on the machine's ANSI code page,
// and every name the file system holds can be reached, also one with
// characters that Windows-1252 (the files' text) lacks.
#include "config/FileSystem.h"
#include "config/FaultInjection.h"
#include "config/FileSystemRules.h"

#include "config/Cp1252.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <aclapi.h>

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

using faults::Failure;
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

// The calls the store makes, each through the fault seam first (see
// FaultInjection.h; in the program's own build the seam is nothing).
HANDLE sysCreateFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                     DWORD flags)
{
    if (path.empty()) {
        ::SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return FAULT_POINT("CreateFileW") == Failure::None
               ? ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr)
               : INVALID_HANDLE_VALUE;
}
BOOL sysReadFile(HANDLE h, void* buffer, DWORD size, DWORD* read)
{
    return FAULT_POINT("ReadFile") == Failure::None && ::ReadFile(h, buffer, size, read, nullptr);
}
BOOL sysWriteFile(HANDLE h, const void* data, DWORD size, DWORD* written)
{
    switch (FAULT_POINT("WriteFile")) {
    case Failure::None:
        return ::WriteFile(h, data, size, written, nullptr);
    case Failure::ShortWrite:
        return ::WriteFile(h, data, std::max<DWORD>(1, size / 2), written, nullptr);
    case Failure::Error:
    case Failure::Partial:
        break;
    }
    return FALSE;
}
BOOL sysFlushFileBuffers(HANDLE h)
{
    return FAULT_POINT("FlushFileBuffers") == Failure::None && ::FlushFileBuffers(h);
}
BOOL sysGetFileInformationByHandle(HANDLE h, BY_HANDLE_FILE_INFORMATION* info)
{
    return FAULT_POINT("GetFileInformationByHandle") == Failure::None &&
           ::GetFileInformationByHandle(h, info);
}
BOOL sysGetFileBasicInfo(HANDLE h, FILE_BASIC_INFO* info)
{
    return FAULT_POINT("GetFileInformationByHandleEx") == Failure::None &&
           ::GetFileInformationByHandleEx(h, FileBasicInfo, info, sizeof *info);
}
DWORD sysGetFinalPathNameByHandle(HANDLE h, wchar_t* buffer, DWORD size)
{
    return FAULT_POINT("GetFinalPathNameByHandleW") == Failure::None
               ? ::GetFinalPathNameByHandleW(h, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)
               : 0;
}
DWORD sysGetFileAttributes(const std::wstring& path)
{
    return FAULT_POINT("GetFileAttributesW") == Failure::None ? ::GetFileAttributesW(path.c_str())
                                                               : INVALID_FILE_ATTRIBUTES;
}
BOOL sysSetFileAttributes(const std::wstring& path, DWORD attributes)
{
    return FAULT_POINT("SetFileAttributesW") == Failure::None &&
           ::SetFileAttributesW(path.c_str(), attributes);
}
HANDLE sysFindFirstFile(const std::wstring& pattern, WIN32_FIND_DATAW* entry, DWORD flags)
{
    return FAULT_POINT("FindFirstFileExW") == Failure::None
               ? ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, entry, FindExSearchNameMatch,
                                    nullptr, flags)
               : INVALID_HANDLE_VALUE;
}
BOOL sysFindNextFile(HANDLE find, WIN32_FIND_DATAW* entry)
{
    return FAULT_POINT("FindNextFileW") == Failure::None && ::FindNextFileW(find, entry);
}
BOOL sysMoveFile(const std::wstring& from, const std::wstring& to, DWORD flags)
{
    return FAULT_POINT("MoveFileExW") == Failure::None &&
           ::MoveFileExW(from.c_str(), to.c_str(), flags);
}
// The replace, also under a failure that the seam plans for it: a Partial
// one leaves what ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 documents (the old file
// moved to the backup name, the new one still under its own name).
BOOL sysReplaceFile(const std::wstring& replaced, const std::wstring& replacement,
                    const std::wstring& backup, DWORD flags)
{
    switch (FAULT_POINT("ReplaceFileW")) {
    case Failure::None:
        return ::ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(), flags, nullptr,
                              nullptr);
    case Failure::Partial: {
        const DWORD planned = ::GetLastError();
        ::MoveFileExW(replaced.c_str(), backup.c_str(), 0);
        ::SetLastError(planned);
        break;
    }
    case Failure::Error:
    case Failure::ShortWrite:
        break;
    }
    return FALSE;
}
DWORD sysGetSecurityInfo(HANDLE h, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor)
{
    return FAULT_POINT("GetSecurityInfo") == Failure::None
               ? ::GetSecurityInfo(h, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                   dacl, nullptr, descriptor)
               : ::GetLastError();
}
DWORD sysSetSecurityInfo(HANDLE h, SECURITY_INFORMATION what, PACL dacl)
{
    return FAULT_POINT("SetSecurityInfo") == Failure::None
               ? ::SetSecurityInfo(h, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr)
               : ::GetLastError();
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a file or directory (following links) for the given access, never
// keeping other programs from reading, writing, renaming or deleting it.
HANDLE openEntry(const std::wstring& path, DWORD access)
{
    return sysCreateFile(path, access, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

struct HandleInfo {
    EntryKind kind = EntryKind::Missing;
    Identity identity;
    DWORD attributes = 0;
};

bool infoOf(HANDLE h, HandleInfo& info)
{
    BY_HANDLE_FILE_INFORMATION file{};
    if (!sysGetFileInformationByHandle(h, &file))
        return false;
    FILE_BASIC_INFO basic{};
    // The change time sees attribute changes that leave the write time as it was.
    const FileTime changed = sysGetFileBasicInfo(h, &basic)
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

std::wstring directoryOf(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring baseNameOf(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring join(const std::wstring& dir, const std::wstring& name)
{
    return !dir.empty() && dir.back() == L'\\' ? dir + name : dir + L'\\' + name;
}

// The full path of an entry with every link and junction on the way
// followed, as the file system spells it ("\\?\C:\..."), or nothing, with
// the reason in GetLastError: ERROR_FILE_NOT_FOUND for nothing there or a
// link that leads nowhere, ERROR_CANT_RESOLVE_FILENAME for a loop.
std::optional<std::wstring> finalPath(const std::wstring& path)
{
    Handle entry(openEntry(path, FILE_READ_ATTRIBUTES));
    if (!entry.valid())
        return std::nullopt;
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = sysGetFinalPathNameByHandle(entry.h, buffer.data(),
                                                       static_cast<DWORD>(buffer.size()));
        if (size == 0)
            return std::nullopt;
        if (size < buffer.size()) {
            buffer.resize(size);
            return buffer;
        }
        buffer.resize(size); // the size needed, with the terminating NUL
    }
}

bool isBelow(const std::wstring& path, const std::wstring& dir)
{
    const size_t inside = !dir.empty() && dir.back() == L'\\' ? dir.size() - 1 : dir.size();
    return path.size() > inside + 1 && path.compare(0, inside, dir, 0, inside) == 0 &&
           path[inside] == L'\\';
}

// Where a write to path really lands: the file itself, or the regular file a
// symbolic link at path leads to, with every link and junction on the way
// followed; nothing when that is not below root followed likewise, or when
// it can't be told: a dangling link, a loop, no access.
std::optional<std::wstring> landingPath(const std::wstring& path, const std::wstring& root)
{
    const auto finalRoot = finalPath(root);
    if (!finalRoot)
        return std::nullopt;
    auto landing = finalPath(path);
    if (!landing) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND)
            return std::nullopt; // a loop, a link we may not follow, a missing directory
        // Nothing to open there: a new file, unless there is an entry that
        // can't be opened, such as a link that leads nowhere (Windows shows
        // the link's own attributes then).
        if (sysGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES ||
            ::GetLastError() != ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        const auto dir = finalPath(directoryOf(path));
        if (!dir)
            return std::nullopt;
        landing = join(*dir, baseNameOf(path));
    }
    if (!isBelow(*landing, *finalRoot))
        return std::nullopt;
    return landing;
}

bool writeAll(HANDLE h, const std::vector<std::string_view>& pieces)
{
    for (std::string_view piece : pieces) {
        while (!piece.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(piece.size(), 1u << 30));
            DWORD written = 0;
            if (!sysWriteFile(h, piece.data(), chunk, &written) || written == 0)
                return false;
            piece.remove_prefix(written);
        }
    }
    return true;
}

// The names of one replace, all beside the file it replaces:
// "<name>.sentova-tmp-<unique>" for the new content and
// "<name>.sentova-tmp-old-<unique>" for the old file while the replace runs.
struct ReplaceNames {
    std::wstring temporary;
    std::wstring backup;
};

constexpr const wchar_t* kBackupTag = L"old-";

std::wstring temporaryMarker()
{
    const std::string_view marker = TemporaryMarker;
    return std::wstring(marker.begin(), marker.end()); // ASCII
}

// Creates a new temporary file next to the target, open for writing and for
// giving it an access list.
HANDLE createTemporary(const std::wstring& target, ReplaceNames& names)
{
    static std::atomic<unsigned> counter{0};
    const std::wstring marker = temporaryMarker();
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[64];
        std::swprintf(suffix, 64, L"%lx-%x-%llx", static_cast<unsigned long>(::GetCurrentProcessId()),
                      counter++, static_cast<unsigned long long>(now().nanoseconds));
        names.temporary = target + marker + suffix;
        names.backup = target + marker + kBackupTag + suffix;
        const HANDLE h = sysCreateFile(names.temporary, GENERIC_WRITE | WRITE_DAC, FILE_SHARE_READ,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool isThere(const std::wstring& path) { return sysGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// Gives the new file the access list of the file it replaces. ReplaceFileW
// merges it as well, but where it can't it says nothing (the flag that lets
// the replace go on then is needed on file systems without access lists),
// so the list is copied first. A file system without access lists has none
// to copy.
bool copyAccessList(const std::wstring& from, HANDLE to)
{
    Handle old(openEntry(from, READ_CONTROL));
    if (!old.valid())
        return true; // not ours to read: the replace merges what it can
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (sysGetSecurityInfo(old.h, &dacl, &descriptor) != ERROR_SUCCESS)
        return true;
    bool ok = true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (dacl && ::GetSecurityDescriptorControl(descriptor, &control, &revision)) {
        // A list that takes no entries from its folder stays so; one that
        // does gets them from the same folder again.
        const SECURITY_INFORMATION what =
            DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED)
                                             ? PROTECTED_DACL_SECURITY_INFORMATION
                                             : UNPROTECTED_DACL_SECURITY_INFORMATION);
        ok = sysSetSecurityInfo(to, what, dacl) == ERROR_SUCCESS;
    }
    ::LocalFree(descriptor);
    return ok;
}

// Puts the written temporary file in place of the existing target, which
// keeps its attributes, access list and creation time. Every documented
// failure of ReplaceFileW leaves a whole file under the target's name:
//   ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_UNABLE_TO_MOVE_REPLACEMENT (with a
//   backup name, as here) and any other error: both files keep their names.
//   ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file is under the backup
//   name, and nothing under its own; it is moved back.
// Whatever the error, what counts is what is under the name afterwards:
// when nothing is, the old file comes back from the backup name or, where
// it is gone (another program deleted it), the new one takes the name.
// Returns whether the new file is in place.
bool replaceExisting(const std::wstring& target, const ReplaceNames& names)
{
    // Without a backup name the replace deletes the old file before it has
    // put the new one in place; with one, the old file stays until then.
    if (sysReplaceFile(target, names.temporary, names.backup,
                       REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS)) {
        ::DeleteFileW(names.backup.c_str());
        return true;
    }
    if (isThere(target))
        return false;
    if (sysMoveFile(names.backup, target, MOVEFILE_WRITE_THROUGH))
        return false; // the old file is back
    if (::GetLastError() != ERROR_FILE_NOT_FOUND)
        return false; // the old file stays under the backup name, kept
    return sysMoveFile(names.temporary, target, MOVEFILE_WRITE_THROUGH);
}

// Makes a replace that has put the file in place durable, as far as Windows
// allows. Windows promises nothing for a rename itself: ReplaceFileW has no
// write-through (its flag for it is documented as unsupported), and
// MOVEFILE_WRITE_THROUGH, which every move here passes, is only documented
// for a move made as a copy. What it does promise is that FlushFileBuffers
// writes a file's data and metadata: on NTFS that commits the journal, which
// holds the renames before it; and a directory opened as such can be flushed
// on the file systems that keep their entries there (FAT, exFAT, NTFS). A
// file system or redirector that can't flush a directory says so, and then
// the file's own flush is all there is.
bool flushPlaced(const std::wstring& target)
{
    Handle placed(sysCreateFile(target, GENERIC_WRITE, kShareAll, OPEN_EXISTING, 0));
    if (!placed.valid() || !sysFlushFileBuffers(placed.h))
        return false;
    Handle dir(sysCreateFile(directoryOf(target), FILE_WRITE_DATA, kShareAll, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS));
    if (dir.valid() && sysFlushFileBuffers(dir.h))
        return true;
    switch (::GetLastError()) {
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER:
    case ERROR_ACCESS_DENIED: // a folder whose entries we may add but not flush
        return true;
    default:
        return false;
    }
}

// Removes what killed writers left in a directory, once per directory and
// process: temporary files, and the old files of a replace that never
// ended. They are never tripped over (every name is new), but they should
// not pile up. Only while the file they belong to is there: until then one
// of them may hold the only copy of it. A temporary file goes once it is old
// enough that no writer still runs; an old file whenever, as its time is
// that of the file it was.
void removeStaleTemporaries(const std::wstring& dir)
{
    static std::mutex mutex;
    static std::set<std::wstring> cleaned;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!cleaned.insert(dir).second)
            return;
    }
    WIN32_FIND_DATAW entry;
    const HANDLE find = ::FindFirstFileExW(join(dir, L"*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    const std::wstring marker = temporaryMarker();
    const FileTime staleBefore = rules::secondsBefore(now(), rules::StaleTemporarySeconds);
    do {
        const std::wstring name = entry.cFileName;
        const size_t at = name.find(marker);
        if (at == std::wstring::npos || at == 0 || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const bool backup = name.compare(at + marker.size(), std::wcslen(kBackupTag), kBackupTag) == 0;
        if (!backup && !(fileTime(entry.ftLastWriteTime) < staleBefore))
            continue;
        if (::GetFileAttributesW(join(dir, name.substr(0, at)).c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        ::DeleteFileW(join(dir, name).c_str());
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
    Handle file(sysCreateFile(widen(path), GENERIC_READ, kShareAll, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN));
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
        if (!sysReadFile(file.h, buffer, sizeof buffer, &n))
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return content;
}

std::optional<Listing> listDirectory(const std::string& path)
{
    const std::wstring wide = widen(path);
    Handle dir(openEntry(wide, FILE_READ_ATTRIBUTES));
    HandleInfo info;
    if (!dir.valid() || !infoOf(dir.h, info) || info.kind != EntryKind::Directory)
        return std::nullopt;
    Listing listing;
    listing.identity = info.identity;
    listing.stable = isStable(listing.identity);
    WIN32_FIND_DATAW entry;
    const HANDLE find = sysFindFirstFile(wide + L"\\*", &entry, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional<Listing>(listing)
                                                        : std::nullopt;
    do {
        if (std::wcscmp(entry.cFileName, L".") == 0 || std::wcscmp(entry.cFileName, L"..") == 0)
            continue;
        listing.names.push_back(narrow(entry.cFileName));
    } while (sysFindNextFile(find, &entry));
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
    const std::wstring named = widen(path);
    const std::wstring wideRoot = widen(root);
    if (named.empty() || wideRoot.empty())
        return std::nullopt;
    const auto landing = landingPath(named, wideRoot);
    if (!landing)
        return std::nullopt;
    const std::wstring& target = *landing;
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

    ReplaceNames names;
    Handle file(createTemporary(target, names));
    if (!file.valid())
        return std::nullopt;
    // A second handle that asks for the attributes only: it never keeps the
    // replace from renaming the file, and gives the identity of the file it
    // became.
    Handle watch(openEntry(names.temporary, FILE_READ_ATTRIBUTES));
    bool ok = watch.valid() && writeAll(file.h, pieces) &&
              (!exists || copyAccessList(target, file.h)) && sysFlushFileBuffers(file.h);
    file.close();
    // The replace merges these too; set here they never depend on it.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (ok && (attributes & kKept))
        ok = sysSetFileAttributes(names.temporary, attributes & kKept);
    bool placed = false;
    if (ok && exists)
        placed = replaceExisting(target, names);
    else if (ok)
        placed = sysMoveFile(names.temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!placed) {
        watch.close();
        // Only while a file is under the name: until then the temporary or
        // the old file under the backup name may be all there is of it, and
        // they stay for someone to put back.
        if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
            ::DeleteFileW(names.temporary.c_str());
            ::DeleteFileW(names.backup.c_str());
        }
        return std::nullopt;
    }
    if (!flushPlaced(target))
        return std::nullopt;
    removeStaleTemporaries(directoryOf(target));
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
    const HANDLE h = sysCreateFile(wide, GENERIC_READ | GENERIC_WRITE | DELETE, 0, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE);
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
        return sysGetFileAttributes(wide) == INVALID_FILE_ATTRIBUTES &&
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
