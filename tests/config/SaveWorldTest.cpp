// Saves in the world around the files, where operators keep them: names from
// other systems, links, folders shared by a group, time stamps far from now.
// A save reaches exactly the file the operator chose, or none and says so.
#include "config/ConfigErrors.h"
#include "config/GUIControl.h"
#include "tests/config/ConfigTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Values = std::vector<std::string>;

namespace {

const std::string kUnits = "sentova/surveillanceunits/";

// A unit file whose one device, Temp1, measures every `interval` seconds:
// the interval tells the files apart.
std::string unitWithInterval(const std::string& interval)
{
    return crlf("[general]\nNumberOf=1\n[device0]\nDeviceName=Temp1\nCaptionInterval=" +
                interval + "\nAlarmModes=0\n");
}

// The interval each file of the unit directory holds, by its name on disk.
std::map<std::string, std::string> intervalsOnDisk()
{
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(kUnits)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = bytes.find("CaptionInterval=");
        found[entry.path().filename().u8string()] =
            bytes.substr(at + 16, bytes.find('\r', at) - at - 16);
    }
    return found;
}

// Unit files on disk, by UTF-8 name, and the one a name of the tree reaches.
struct NameCase {
    const char* what;
    std::vector<const char*> onDisk; // UTF-8; the nth file's interval is 10 + n
    const char* asked;               // Windows-1252, as the tree lists it
    const char* reaches;             // the file on disk, or nullptr: none
    bool needsCaseSensitiveDisk;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

class NamesReachOneFile : public WorkingDirectoryTest,
                          public ::testing::WithParamInterface<NameCase> {};

TEST_P(NamesReachOneFile, ReadAndSaveReachExactlyThatFileOrNone)
{
    const NameCase& c = GetParam();
    makeDirectory(kUnits);
    // Made by path, not by narrow string: on Windows a narrow string is in
    // the ANSI code page, which lacks these names' characters.
    for (size_t n = 0; n < c.onDisk.size(); ++n)
        std::ofstream(fs::path(kUnits) / fs::u8path(c.onDisk[n]), std::ios::binary)
            << unitWithInterval(std::to_string(10 + n));
    if (c.needsCaseSensitiveDisk &&
        std::distance(fs::directory_iterator(kUnits), fs::directory_iterator()) !=
            static_cast<long>(c.onDisk.size()))
        GTEST_SKIP() << "this disk does not tell letter case apart";
    const auto before = intervalsOnDisk();

    TGUIControl control;
    const std::string asked = c.asked;
    const std::string unitName = asked.substr(0, asked.size() - 4);
    Values interval{"55"};
    if (!c.reaches) {
        EXPECT_THAT(control.ReadUnitDevices(asked), IsEmpty());
        EXPECT_THAT(control.ReadDeviceRecord(asked, "Temp1"), IsEmpty());
        try {
            control.WriteAlarmLimits(unitName, "Temp1", interval);
            ADD_FAILURE() << "saved into one of several files the name fits";
        } catch (const WriteError& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith("Unable to write to "));
        }
        EXPECT_EQ(intervalsOnDisk(), before);
        return;
    }
    auto expected = before;
    const std::string readInterval = expected.at(c.reaches);
    EXPECT_EQ(control.ReadDeviceRecord(asked, "Temp1").at(4), readInterval);
    control.WriteAlarmLimits(unitName, "Temp1", interval);
    expected[c.reaches] = "55";
    EXPECT_EQ(intervalsOnDisk(), expected);
}

const NameCase kNameCases[] = {
    {"AloneOutsideTheCodePageReachesItsFile", {"\xE5\x8C\x97.ini"}, "?.ini", "\xE5\x8C\x97.ini",
     false},
    {"TwoOutsideTheCodePageReachNeither",
     {"\xE5\x8C\x97.ini", "\xE5\x8D\x97.ini"}, "?.ini", nullptr, false},
    {"OneOutsideTheCodePageBesideAnExactQuestionMark",
     {"\xE5\x8C\x97.ini", "?.ini"}, "?.ini", "?.ini", false},
    {"ExactCaseWinsOverAnotherCase", {"Room1.ini", "room1.ini"}, "room1.ini", "room1.ini", true},
    {"ExactCaseWinsTheOtherWayRound", {"Room1.ini", "room1.ini"}, "Room1.ini", "Room1.ini", true},
    {"TwoOtherCasesReachNeither", {"Room1.ini", "ROOM1.INI"}, "room1.ini", nullptr, true},
    {"OneOtherCaseReachesIt", {"ROOM1.INI"}, "room1.ini", "ROOM1.INI", false},
    {"AccentedOtherCaseReachesIt", {"R\xC3\x84UM.ini"}, "r\xE4um.ini", "R\xC3\x84UM.ini", false},
};

#ifdef _WIN32
// Windows names can't hold '?': the row of an exact question mark is for POSIX.
const NameCase kPlatformNameCases[] = {kNameCases[0], kNameCases[1], kNameCases[3],
                                       kNameCases[4], kNameCases[5], kNameCases[6],
                                       kNameCases[7]};
#else
const auto& kPlatformNameCases = kNameCases;
#endif

INSTANTIATE_TEST_SUITE_P(Names, NamesReachOneFile, ::testing::ValuesIn(kPlatformNameCases),
                         NameFromWhat());

#ifndef _WIN32

const std::string kTargetFile = "sentova/config/AlarmTarget.Ini";
const std::string kTargets = crlf("[general]\nNumberOf=1\n[Target1]\nTarget=1\nTargetName=Day\n");

// A link in place of the alarm target file (or of a folder on its way), and
// whether a save may write through it to the file it leads to.
struct LinkCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links; // link -> what it names
    std::vector<std::string> files;                        // get the targets' content first
    const char* landsIn;                                    // the file the save reaches; nullptr: refused
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }

class LinkedFiles : public WorkingDirectoryTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedFiles, SaveWritesThroughALinkInsideTheDataRootAndRefusesAnyOther)
{
    const LinkCase& c = GetParam();
    makeDirectory("sentova/config");
    makeDirectory("sentova/surveillanceunits");
    makeDirectory("elsewhere");
    for (const std::string& file : c.files)
        put(file, kTargets);
    for (const auto& [link, to] : c.links) {
        fs::remove_all(link);
        if (fs::path(link).has_parent_path())
            fs::create_directories(fs::path(link).parent_path());
        ASSERT_EQ(::symlink(to.c_str(), link.c_str()), 0) << link;
    }
    std::map<std::string, std::string> linksBefore;
    for (const auto& link : c.links)
        linksBefore[link.first] = fs::read_symlink(link.first).string();

    TGUIControl control;
    bool refused = false;
    try {
        control.WriteAlarmTarget({"1", "Night", "", ""}, "1", 1);
    } catch (const WriteError& e) {
        refused = true;
        EXPECT_THAT(e.what(), ::testing::StartsWith("Unable to write to "));
    }
    EXPECT_EQ(refused, c.landsIn == nullptr);
    // Every link stays the link it was.
    for (const auto& [link, to] : linksBefore) {
        EXPECT_TRUE(fs::is_symlink(link)) << link << " was replaced";
        EXPECT_EQ(fs::read_symlink(link).string(), to);
    }
    for (const std::string& file : c.files) {
        const bool reached = c.landsIn && file == c.landsIn;
        EXPECT_EQ(bytesOf(file).find("TargetName=Night") != std::string::npos, reached) << file;
    }
    // Nothing of the save stays behind anywhere.
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
        EXPECT_EQ(entry.path().filename().string().find(".sentova-tmp-"), std::string::npos)
            << entry.path();
    }
}

const LinkCase kLinkCases[] = {
    {"LinkToAFileInsideTheDataRoot",
     {{kTargetFile, "../shared/targets.ini"}},
     {"sentova/shared/targets.ini"},
     "sentova/shared/targets.ini"},
    {"ChainOfLinksInsideTheDataRoot",
     {{kTargetFile, "targets-link.ini"}, {"sentova/config/targets-link.ini", "../shared/t.ini"}},
     {"sentova/shared/t.ini"},
     "sentova/shared/t.ini"},
    {"LinkToAFileOutsideTheDataRoot",
     {{kTargetFile, "../../elsewhere/targets.ini"}},
     {"elsewhere/targets.ini"},
     nullptr},
    {"LinkByAbsolutePathToSomeonesOwnFile",
     {{kTargetFile, (fs::temp_directory_path() / "sentova-someones-own.ini").string()}},
     {},
     nullptr},
    {"DanglingLink", {{kTargetFile, "../shared/gone.ini"}}, {}, nullptr},
    {"LoopOfLinks",
     {{kTargetFile, "loop.ini"}, {"sentova/config/loop.ini", "AlarmTarget.Ini"}},
     {},
     nullptr},
    {"LinkToADirectory", {{kTargetFile, "../surveillanceunits"}}, {}, nullptr},
    {"FolderLinkedOutsideTheDataRoot",
     {{"sentova/config", "../elsewhere"}},
     {"elsewhere/AlarmTarget.Ini"},
     nullptr},
    {"FolderLinkedInsideTheDataRoot",
     {{"sentova/config", "shared-config"}},
     {"sentova/shared-config/AlarmTarget.Ini"},
     "sentova/shared-config/AlarmTarget.Ini"},
    {"DataRootItselfALink",
     {{"sentova", "elsewhere/real-root"}},
     {"elsewhere/real-root/config/AlarmTarget.Ini"},
     "elsewhere/real-root/config/AlarmTarget.Ini"},
};

INSTANTIATE_TEST_SUITE_P(Links, LinkedFiles, ::testing::ValuesIn(kLinkCases), NameFromWhat());

// The link by absolute path leads into the temporary directory: nothing may
// have been made there.
TEST_F(WorkingDirectoryTest, RefusedLinkCreatesNothingWhereItLeads)
{
    const fs::path outside = fs::temp_directory_path() / "sentova-someones-own.ini";
    fs::remove(outside);
    makeDirectory("sentova/config");
    ASSERT_EQ(::symlink(outside.c_str(), "sentova/config/AlarmTarget.Ini"), 0);
    TGUIControl control;
    EXPECT_THROW(control.WriteAlarmTarget({"1", "Night", "", ""}, "1", 1), WriteError);
    EXPECT_FALSE(fs::exists(outside));
}

// Runs `work` in a child process as another user (uid, gid) with the given
// supplementary groups; returns its exit status. Needs root.
int asUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 ||
            ::setuid(uid) != 0)
            ::_exit(90);
        ::umask(022);
        int status = 91;
        try {
            status = work();
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Files of a folder shared by a group: mode 0664, owned by one member, group
// `alarm`, in a folder without the set-group-ID bit. A save by another member
// keeps the group (the owner can only be kept by a privileged process), so
// the owner can still save.
TEST_F(WorkingDirectoryTest, SaveBySharingMemberKeepsTheGroupSoTheOwnerCanSaveAgain)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    constexpr uid_t kOwner = 47001, kMember = 47002;
    constexpr gid_t kAlarm = 47100, kOwnersOwn = 47101, kMembersOwn = 47102;
    put(kUnits + "Room1.ini", roomOneUnitFile());
    for (const char* dir : {".", "sentova", "sentova/surveillanceunits"}) {
        ASSERT_EQ(::chown(dir, 0, kAlarm), 0);
        ASSERT_EQ(::chmod(dir, 0777), 0); // no set-group-ID bit
    }
    const std::string file = kUnits + "Room1.ini";
    ASSERT_EQ(::chown(file.c_str(), kOwner, kAlarm), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);

    const auto saveInterval = [](const char* interval) {
        return [interval] {
            TGUIControl control;
            Values values{interval};
            control.WriteAlarmLimits("Room1", "Temp1", values);
            return 0;
        };
    };
    EXPECT_EQ(asUser(kMember, kMembersOwn, {kMembersOwn, kAlarm}, saveInterval("61")), 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, kAlarm);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(asUser(kOwner, kOwnersOwn, {kOwnersOwn, kAlarm}, saveInterval("62")), 0)
        << "the owner's save was refused";
    EXPECT_EQ(TGUIControl().ReadDeviceRecord("Room1.ini", "Temp1").at(4), "62");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, kAlarm);
    EXPECT_EQ(st.st_uid, kOwner);
}

// A clock set wrong or an archive restored: time stamps far before and after
// now are read, compared and saved over without overflow (the sanitizer
// build checks every step), and a change is still seen.
TEST_F(WorkingDirectoryTest, FileTimesFarFromNowAreHandled)
{
    const std::string file = kUnits + "Room1.ini";
    put(file, roomOneUnitFile());
    // 2400-01-01 and 1600-01-01, where the file system holds them.
    for (const time_t seconds : {time_t(13569465600), time_t(-11676096000)}) {
        SCOPED_TRACE(seconds);
        const struct timespec times[2] = {{seconds, 5}, {seconds, 5}};
        if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0)
            continue;
        for (const char* dir : {"sentova", "sentova/surveillanceunits"})
            ASSERT_EQ(::utimensat(AT_FDCWD, dir, times, 0), 0);
        TGUIControl control;
        ASSERT_EQ(control.ListUnitFiles().size(), 1u);
        EXPECT_EQ(control.ReadDeviceRecord("Room1.ini", "Temp1").at(4), "60");
        Values values{"61"};
        control.WriteAlarmLimits("Room1", "Temp1", values);
        EXPECT_EQ(control.ReadDeviceRecord("Room1.ini", "Temp1").at(4), "61");
        put(file, unitWithInterval("62"));
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        EXPECT_EQ(control.ReadDeviceRecord("Room1.ini", "Temp1").at(4), "62");
        put(file, roomOneUnitFile());
    }
}

#endif

} // namespace
