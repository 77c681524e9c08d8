// Saves on Windows in the world around the files: symbolic links and
// junctions that lead elsewhere, and access lists that must stay.
#include "config/ConfigErrors.h"
#include "config/GUIControl.h"
#include "tests/config/ConfigTestSupport.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <functional>
#include <optional>

using ::testing::HasSubstr;

namespace {

const std::string kTargetFile = "sentova/config/AlarmTarget.Ini";
const std::string kUnitFile = "sentova/surveillanceunits/Room1.ini";
const std::string kOld = "[general]\r\nNumberOf=1\r\n[Target1]\r\nTarget=1\r\nTargetName=Old\r\n";

std::wstring wide(const std::string& path)
{
    std::wstring result(path.begin(), path.end()); // the tests' paths are ASCII
    for (wchar_t& c : result)
        c = c == L'/' ? L'\\' : c;
    return result;
}

// Wine, which shows the Unix file system's links as what they lead to and
// makes none of its own.
bool underWine()
{
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// The Unix name of a path under Wine.
std::string unixPathOf(const std::string& path)
{
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t full[MAX_PATH];
    if (!unixName || !::GetFullPathNameW(wide(path).c_str(), MAX_PATH, full, nullptr))
        return {};
    char* name = unixName(full);
    if (!name)
        return {};
    std::string result(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

// Starts a program; whether it started. (Wine gives a Unix program it starts
// no handle to wait for.)
bool start(std::wstring commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return false;
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return true;
}

// Whether there is an entry at path that Windows programs can see: one that
// can be opened, or one that can't, such as a link that leads nowhere or to
// itself. Waits a little for one another program is making.
bool entryAppears(const std::string& path)
{
    for (int wait = 0; wait < 40; ++wait) {
        WIN32_FIND_DATAW entry;
        const HANDLE find = ::FindFirstFileW(wide(path).c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            ::FindClose(find);
            return true;
        }
        if (::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES ||
            ::GetLastError() != ERROR_FILE_NOT_FOUND)
            return true;
        ::Sleep(50);
    }
    return false;
}

// Makes a symbolic link at `link` that leads to `target` (both relative to
// the working directory): a Windows link where the system lets us make one
// (administrators, or developer mode), else under Wine a Unix link, which
// Wine follows as Windows follows its own. Whether a link is made, or being
// made.
bool makeLink(const std::string& link, const std::string& target, bool directory)
{
    const std::wstring fullTarget = [&] {
        wchar_t full[MAX_PATH];
        return ::GetFullPathNameW(wide(target).c_str(), MAX_PATH, full, nullptr) ? std::wstring(full)
                                                                                 : std::wstring();
    }();
    const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (::CreateSymbolicLinkW(wide(link).c_str(), fullTarget.c_str(), flags) &&
        (::GetFileAttributesW(wide(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) &&
        ::GetFileAttributesW(wide(link).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    if (!underWine())
        return false;
    // Wine makes no link of its own (its CreateSymbolicLinkW does nothing):
    // a Unix one, with the system's own ln, which Wine starts as it would a
    // Windows program.
    const std::string from = unixPathOf(target);
    const std::string at = unixPathOf(link);
    // Wine hands a Unix program its command line split at spaces, quotes
    // and all.
    if (from.empty() || at.empty() || (from + at).find(' ') != std::string::npos)
        return false;
    return start(L"/bin/ln -s " + std::wstring(from.begin(), from.end()) + L" " +
               std::wstring(at.begin(), at.end()));
}

// Removes a link that makeLink made, leaving what it leads to.
void removeLink(const std::string& link, bool directory)
{
    const std::wstring path = wide(link);
    if (directory ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str()))
        return;
    // Wine takes a Unix link to a folder for the folder itself.
    const std::string at = unixPathOf(link);
    if (!underWine() || at.empty() || at.find(' ') != std::string::npos ||
        !start(L"/bin/rm " + std::wstring(at.begin(), at.end())))
        return;
    for (int wait = 0; wait < 40 && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
         ++wait)
        ::Sleep(50);
}

// The file system's number for the file a path leads to.
std::optional<uint64_t> fileIdOf(const std::string& path)
{
    const HANDLE h = ::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!ok)
        return std::nullopt;
    return (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// Names in a directory that a save left behind.
std::vector<std::string> leftoversIn(const std::string& dir)
{
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(dir, ignored)) {
        const std::string name = e.path().filename().string();
        if (name.find(".sentova-tmp-") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

class WindowsSave : public WorkingDirectoryTest {
protected:
    // The message of the save's WriteError, or "<saved>".
    std::string saveTarget()
    {
        try {
            control.WriteAlarmTarget({"1", "New", "", ""}, "1", 1);
        } catch (const WriteError& e) {
            return e.what();
        }
        return "<saved>";
    }
    TGUIControl control;
};

// How the alarm target file is reached: a link in its place or in place of
// its folder, made before the save.
struct LinkCase {
    const char* what;
    struct Link {
        const char* at;
        const char* to;
        bool directory;
    };
    std::vector<Link> links;
    std::vector<std::pair<const char*, const char*>> files; // path, content
    const char* writtenFile; // the file the save lands in; nullptr: refused
};

class WindowsLinks : public WindowsSave, public ::testing::WithParamInterface<LinkCase> {
protected:
    // The links go first: what clears the working directory away would
    // follow them.
    void TearDown() override
    {
        for (const LinkCase::Link& link : GetParam().links)
            removeLink(link.at, link.directory);
        WindowsSave::TearDown();
    }
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }

TEST_P(WindowsLinks, ASaveWritesThroughLinksInsideTheDataRootOnly)
{
    const LinkCase& c = GetParam();
    makeDirectory("sentova");
    for (const auto& [path, bytes] : c.files)
        put(path, bytes);
    for (const LinkCase::Link& link : c.links) {
        const std::string at = link.at;
        makeDirectory(std::filesystem::path(at).parent_path().string());
        if (!makeLink(at, link.to, link.directory))
            GTEST_SKIP() << "this system lets the test make no symbolic link";
        if (!entryAppears(at))
            GTEST_SKIP() << "this system shows no link that leads nowhere (Wine hides such Unix "
                            "links from Windows programs, so a save can't tell it from no file)";
    }
    const std::string result = saveTarget();
    if (c.writtenFile) {
        EXPECT_EQ(result, "<saved>");
        EXPECT_THAT(bytesOf(c.writtenFile), HasSubstr("TargetName=New"));
        // The link stays: the name still leads to that very file.
        EXPECT_EQ(fileIdOf(kTargetFile), fileIdOf(c.writtenFile));
        EXPECT_THAT(leftoversIn(std::filesystem::path(c.writtenFile).parent_path().string()),
                    ::testing::IsEmpty());
    } else {
        EXPECT_THAT(result, HasSubstr("Unable to write to"));
        for (const auto& [path, bytes] : c.files)
            EXPECT_EQ(bytesOf(path), bytes) << path;
    }
    for (const char* dir : {"sentova", "sentova/config", "."})
        EXPECT_THAT(leftoversIn(dir), ::testing::IsEmpty()) << dir;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsLinks,
    ::testing::Values(
        LinkCase{"a link to a file inside the data root",
                 {{"sentova/config/AlarmTarget.Ini", "sentova/shared/targets.ini", false}},
                 {{"sentova/shared/targets.ini", kOld.c_str()}},
                 "sentova/shared/targets.ini"},
        LinkCase{"a folder link inside the data root",
                 {{"sentova/config", "sentova/shared", true}},
                 {{"sentova/shared/AlarmTarget.Ini", kOld.c_str()}},
                 "sentova/shared/AlarmTarget.Ini"},
        LinkCase{"a link to a file outside the data root",
                 {{"sentova/config/AlarmTarget.Ini", "private.ini", false}},
                 {{"private.ini", kOld.c_str()}},
                 nullptr},
        LinkCase{"a folder link leading outside the data root",
                 {{"sentova/config", "elsewhere", true}},
                 {{"elsewhere/AlarmTarget.Ini", kOld.c_str()}},
                 nullptr},
        LinkCase{"a link to itself",
                 {{"sentova/config/AlarmTarget.Ini", "sentova/config/AlarmTarget.Ini", false}},
                 {},
                 nullptr},
        LinkCase{"a link that leads nowhere",
                 {{"sentova/config/AlarmTarget.Ini", "sentova/config/gone.ini", false}},
                 {},
                 nullptr}),
    NameFromWhat());

// The access list of a file, as text.
std::string accessListOf(const std::string& path)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(wide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return "<unreadable>";
    wchar_t* text = nullptr;
    std::string result = "<no text>";
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        result.assign(text, text + std::wcslen(text)); // SDDL is ASCII
        ::LocalFree(text);
    }
    ::LocalFree(descriptor);
    return result;
}

// This process's user as SDDL text ("S-1-5-21-...").
std::wstring currentUser()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    char buffer[256];
    DWORD size = 0;
    std::wstring result;
    wchar_t* text = nullptr;
    if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
        result = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return result;
}

TEST_F(WindowsSave, TheReplacedFilesAccessListIsKept)
{
    put(kTargetFile, kOld);
    put("sentova/config/fresh.ini", "");
    // A file that everyone may change, as in a folder shared by a group,
    // with a list of its own that takes nothing from its folder: not what a
    // new file there gets. (Wine keeps a file's access list as its Unix
    // mode: this one it can keep.)
    const std::wstring user = currentUser();
    ASSERT_FALSE(user.empty());
    const std::wstring sddl = L"D:P(A;;FA;;;SY)(A;;FA;;;" + user + L")(A;;FA;;;WD)";
    PSECURITY_DESCRIPTOR wanted = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                       &wanted, nullptr));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(::GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted));
    std::wstring path = wide(kTargetFile);
    const DWORD set = ::SetNamedSecurityInfoW(
        path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
        nullptr, nullptr, dacl, nullptr);
    ::LocalFree(wanted);
    ASSERT_EQ(set, DWORD(ERROR_SUCCESS));
    const std::string before = accessListOf(kTargetFile);
    if (before == accessListOf("sentova/config/fresh.ini"))
        GTEST_SKIP() << "this file system keeps no access list of a file's own: " << before;

    ASSERT_EQ(saveTarget(), "<saved>");
    EXPECT_THAT(bytesOf(kTargetFile), HasSubstr("TargetName=New"));
    EXPECT_EQ(accessListOf(kTargetFile), before);
}

} // namespace
