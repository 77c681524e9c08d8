// The writing operations of TGUIControl: the bytes they leave, their errors,
// and that a write lands whole or not at all.
#include "config/ConfigErrors.h"
#include "config/FileSystem.h"
#include "config/GUIControl.h"
#include "tests/config/ConfigTestSupport.h"

#include <gmock/gmock.h>

#ifdef _WIN32
#include <windows.h>
#else
#include "tests/support/FileSizeLimit.h"

#include <sys/stat.h>
#endif

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Values = std::vector<std::string>;

namespace {

const std::string kUnitFile = "sentova/surveillanceunits/Room1.ini";
// The writer's spelling of the alarm target file; the tests check which spelling ends up on disk.
const std::string kTargetFile = "sentova/config/AlarmTarget.Ini";

// The message for a Windows path, shown with the platform's separator.
std::string unableToWrite(std::string path)
{
#ifdef _WIN32
    // Turns the expected message's separators into backslashes on Windows so it matches the
    // message the library builds.
    for (char& c : path)
        c = c == '/' ? '\\' : c;
#endif
    return "Unable to write to " + path;
}

// The file system's number for the file: it changes when another file is
// put in its place, never when it is rewritten in place.
uint64_t fileIdOf(const std::string& path)
{
#ifdef _WIN32
    // Opened only to read attributes and with every sharing mode, so this probe does not get in
    // the way of the code under test.
    const HANDLE h = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    EXPECT_TRUE(ok) << path;
    // Combines the high and low halves of the file index into one 64-bit value. If the open
    // failed, info stays zeroed and the EXPECT above reports it.
    return (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
#else
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // On POSIX the inode number plays the same role.
    return st.st_ino;
#endif
}

const std::string kRoom1 = roomOneUnitFile();

class GUIControlWrite : public WorkingDirectoryTest {
protected:
    // Runs the action and returns what() of an Error it throws. If nothing is thrown it returns
    // "<no error>", so the comparison in the test fails with a readable message. Exceptions of
    // other types propagate.
    template <typename Error>
    static std::string messageOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const Error& e) {
            return e.what();
        }
        return "<no error>";
    }
    TGUIControl control;
};

TEST_F(GUIControlWrite, WorkedExampleAlarmTargetFileIsCreated)
{
    makeDirectory("sentova/config");
    // Creates the file from nothing, inside an existing directory.
    control.WriteAlarmTarget({"1", "Duty officer", "", ""}, "3", 1);
    control.WriteAlarmTarget({"2", "Caretaker", "", ""}, "3", 2);
    // An empty first value writes nothing, not even a section. The bytes below therefore hold
    // NumberOf=3 with only two target sections.
    control.WriteAlarmTarget({"", "ignored", "x", "y"}, "3", 3);
    EXPECT_EQ(bytesOf(kTargetFile), crlf("[general]\nNumberOf=3\n[Target1]\nTarget=1\n"
                                         "TargetName=Duty officer\nEmail=\nGSM=\n[Target2]\n"
                                         "Target=2\nTargetName=Caretaker\nEmail=\nGSM=\n"));
    EXPECT_EQ(control.ReadEntryCount("\\config\\AlarmTarget.ini"), 3);
}

TEST_F(GUIControlWrite, AlarmTargetKeepsTheFileAndItsName)
{
    // The file uses lower-case keys, a comment line, blank lines and an unrelated [Target4].
    put("sentova/config/alarmtarget.ini",
        crlf("; kept\n[general]\nnumberof=1\n\n[target1]\ntarget=1\ntargetname=Old\nemail=a@b\n"
             "gsm=1\n\n[Target4]\nTarget=4\n"));
    control.WriteAlarmTarget({"1", "New", "a@b", "1"}, "3", 1);
    // Only numberof and targetname change. Key spellings, the comment, blank lines and [Target4]
    // stay as they were.
    EXPECT_EQ(bytesOf("sentova/config/alarmtarget.ini"),
              crlf("; kept\n[general]\nnumberof=3\n\n[target1]\ntarget=1\ntargetname=New\n"
                   "email=a@b\ngsm=1\n\n[Target4]\nTarget=4\n"));
#ifndef _WIN32
    // On POSIX the write did not create a second file under the writer's mixed-case spelling.
    EXPECT_EQ(bytesOf(kTargetFile), "<missing>");
#endif
    // A single directory entry also shows that no temporary file was left behind.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("sentova/config"))
        names.push_back(e.path().filename().string());
    EXPECT_THAT(names, ElementsAre("alarmtarget.ini"));
}

TEST_F(GUIControlWrite, AlarmTargetWithEmptyNumberWritesNothing)
{
    makeDirectory("sentova/config");
    control.WriteAlarmTarget({"", "a", "b", "c"}, "3", 1);
    EXPECT_EQ(bytesOf(kTargetFile), "<missing>");
    // A blank number is not empty, so the write goes ahead. It reads back as "" because value
    // reading trims white space.
    control.WriteAlarmTarget({" ", "a", "b", "c"}, "3", 1);
    EXPECT_THAT(control.ReadAlarmTarget(0), ElementsAre("", "a", "b", "c"));
}

TEST_F(GUIControlWrite, ShortAlarmTargetStoresTheKeysBeforeTheGap)
{
    makeDirectory("sentova/config");
    // With two values, NumberOf, Target and TargetName are written before the third value is
    // fetched. That fetch throws with index 2, and the next line expects the keys written before
    // it to remain.
    EXPECT_EQ(messageOf<ListIndexError>([&] { control.WriteAlarmTarget({"7", "Name"}, "3", 1); }),
              "List index out of bounds (2)");
    EXPECT_EQ(bytesOf(kTargetFile), crlf("[general]\nNumberOf=3\n[Target1]\nTarget=7\nTargetName=Name\n"));
    // An empty list fails at index 0.
    EXPECT_EQ(messageOf<ListIndexError>([&] { control.WriteAlarmTarget({}, "3", 2); }),
              "List index out of bounds (0)");
}

TEST_F(GUIControlWrite, WorkedExampleAlarmLimits)
{
    put(kUnitFile, kRoom1);
    // The last value is the interval, so the five before it form one limit set.
    Values values{"3", "0:00", "23:59", "15", "28", "45"};
    control.WriteAlarmLimits("Room1", "Temp1", values);
    // The interval is taken off the end of the caller's list.
    EXPECT_THAT(values, ElementsAre("3", "0:00", "23:59", "15", "28"));
    std::string expected = kRoom1;
    // 18 is the length of "CaptionInterval=60". AlarmModes becomes 1 because one set was written.
    expected.replace(expected.find("CaptionInterval=60"), 18, "CaptionInterval=45");
    expected.replace(expected.find("AlarmModes=2"), 12, "AlarmModes=1");
    // 67 is the length of the old block: 12 + 16 + 15 + 13 + 11 characters. Temp1Limits1 stays in
    // the file untouched.
    expected.replace(expected.find("priority=1\r\nStarttime=7:00\r\nEndtime=18:00\r\nMinlimit=18\r\nMaxlimit=25"),
                     67, "priority=3\r\nStarttime=0:00\r\nEndtime=23:59\r\nMinlimit=15\r\nMaxlimit=28");
    EXPECT_EQ(bytesOf(kUnitFile), expected);
    EXPECT_THAT(control.ReadAlarmLimits("Room1.ini", "Temp1"),
                ElementsAre("3", "0:00", "23:59", "15", "28"));
}

TEST_F(GUIControlWrite, AlarmLimitsRoundTripAndNewSectionsUseTheWritersNames)
{
    put(kUnitFile, kRoom1);
    // Twelve values: "30" is the interval, and of the remaining eleven only two whole sets of five
    // are written, so "odd" is left out and AlarmModes becomes 2.
    Values values{"1", "a", "b", "c", "d", "2", "e", "f", "g", "h", "odd", "30"};
    control.WriteAlarmLimits("Room1", "Door1", values);
    EXPECT_EQ(values.size(), 11u);
    EXPECT_THAT(control.ReadAlarmLimits("Room1.ini", "Door1"),
                ElementsAre("1", "a", "b", "c", "d", "2", "e", "f", "g", "h"));
    EXPECT_THAT(control.ReadDeviceRecord("Room1.ini", "Door1"),
                ElementsAre("12", "Door1", "Contact", "Door1", "30", "2"));
    // The new [Door1Limits1] is spelled the way the writer spells its keys, which mixes letter
    // cases.
    EXPECT_THAT(bytesOf(kUnitFile),
                HasSubstr(crlf("[Door1Limits1]\npriority=2\nStarttime=e\nendtime=f\nminlimit=g\n"
                               "maxlimit=h\n")));

    Values onlyInterval{"15"};
    // A single value sets only the interval and AlarmModes to 0, so reading the limits gives
    // nothing. The old sections stay in the file.
    control.WriteAlarmLimits("Room1", "Door1", onlyInterval);
    EXPECT_THAT(control.ReadAlarmLimits("Room1.ini", "Door1"), IsEmpty());
    EXPECT_THAT(bytesOf(kUnitFile), HasSubstr("[Door1Limits1]")); // nothing is deleted
}

TEST_F(GUIControlWrite, AlarmLimitsErrorsWriteNothing)
{
    put(kUnitFile, kRoom1);
    Values empty;
    // An empty list fails at index -1, because the interval is taken from the last position.
    EXPECT_EQ(messageOf<ListIndexError>([&] { control.WriteAlarmLimits("Room1", "Temp1", empty); }),
              "List index out of bounds (-1)");

    // A device no counted section carries: its settings would be lost.
    for (const char* device : {"Ghost", "temp1", ""}) {
        Values values{"1", "a", "b", "c", "d", "9"};
        const std::string message = messageOf<UnknownDeviceError>(
            [&] { control.WriteAlarmLimits("Room1", device, values); });
        EXPECT_THAT(message, HasSubstr(std::string("'") + device + "'"));
        EXPECT_THAT(message, HasSubstr("'Room1'"));
        // The list keeps all six values, so the device check runs before the interval is taken
        // off.
        EXPECT_EQ(values.size(), 6u);
    }
    // A unit file that isn't there says so and is not made.
    Values values{"9"};
    std::string missing = "The unit file ./sentova/surveillanceunits/Room2.ini does not exist; "
                          "nothing was saved";
    // The expected message uses the platform's separator, as the library's message does.
    std::replace(missing.begin(), missing.end(), '/', filesystem::separator);
    EXPECT_EQ(messageOf<MissingUnitFileError>(
                  [&] { control.WriteAlarmLimits("Room2", "Temp1", values); }),
              missing);
    // Neither the existing file nor the missing unit was touched.
    EXPECT_EQ(bytesOf(kUnitFile), kRoom1);
    EXPECT_EQ(bytesOf("sentova/surveillanceunits/Room2.ini"), "<missing>");
}

TEST_F(GUIControlWrite, LineBreaksAndNulAreRefusedBeforeAnythingIsWritten)
{
    put(kUnitFile, kRoom1);
    // The third text keeps its embedded NUL because of the explicit length of 3.
    const std::string bad[] = {"a\nb", "a\rb", std::string("a\0b", 3)};
    for (const std::string& text : bad) {
        Values limits{"1", "0:00", text, "1", "2", "60"};
        // The message names the key and section in the writer's spelling, such as "endtime in
        // [Temp1Limits0]".
        EXPECT_THAT(messageOf<InvalidTextError>(
                        [&] { control.WriteAlarmLimits("Room1", "Temp1", limits); }),
                    HasSubstr("endtime in [Temp1Limits0]"));
        Values interval{text};
        EXPECT_THAT(messageOf<InvalidTextError>(
                        [&] { control.WriteAlarmLimits("Room1", "Temp1", interval); }),
                    HasSubstr("CaptionInterval"));
        EXPECT_THAT(messageOf<InvalidTextError>(
                        [&] { control.WriteAlarmTarget({"1", "n", "e", text}, "3", 1); }),
                    HasSubstr("GSM in [Target1]"));
        EXPECT_THAT(messageOf<InvalidTextError>(
                        [&] { control.WriteAlarmTarget({"1", "n", "e", "g"}, text, 1); }),
                    HasSubstr("NumberOf"));
    }
    // All checks happen before any byte is written: the unit file is unchanged and the target file
    // was never created.
    EXPECT_EQ(bytesOf(kUnitFile), kRoom1);
    EXPECT_EQ(bytesOf(kTargetFile), "<missing>");
}

TEST_F(GUIControlWrite, RefusedWritesLeaveEverythingAsItWas)
{
    // Missing directory.
    EXPECT_EQ(messageOf<WriteError>([&] { control.WriteAlarmTarget({"1", "", "", ""}, "3", 1); }),
              unableToWrite("./sentova/config/AlarmTarget.Ini"));
    Values values{"1", "a", "b", "c", "d", "9"};
    EXPECT_EQ(messageOf<WriteError>([&] { control.WriteAlarmLimits("Room1", "Temp1", values); }),
              unableToWrite("./sentova/surveillanceunits/Room1.ini"));
    EXPECT_FALSE(std::filesystem::exists("sentova"));

    // Read-only files, even for root, even when the value would not change.
    put(kUnitFile, kRoom1);
    put(kTargetFile, "[general]\r\nNumberOf=1\r\n[Target1]\r\nTarget=1\r\n");
    makeReadOnly(kUnitFile);
    makeReadOnly(kTargetFile);
    EXPECT_EQ(messageOf<WriteError>([&] { control.WriteAlarmTarget({"1", "", "", ""}, "1", 1); }),
              unableToWrite("./sentova/config/AlarmTarget.Ini"));
    // Door1's interval is 5, so "60" would change it.
    Values same{"60"};
    EXPECT_EQ(messageOf<WriteError>([&] { control.WriteAlarmLimits("Room1", "Door1", same); }),
              unableToWrite("./sentova/surveillanceunits/Room1.ini"));
    // Even a value equal to the stored one fails on a read-only file.
    Values unchanged{"5"}; // Door1's interval as stored
    EXPECT_EQ(
        messageOf<WriteError>([&] { control.WriteAlarmLimits("Room1", "Door1", unchanged); }),
        unableToWrite("./sentova/surveillanceunits/Room1.ini"));
    EXPECT_EQ(bytesOf(kUnitFile), kRoom1);

    // A directory where the file should be (Windows deletes no read-only file).
    std::filesystem::permissions(kTargetFile, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove(kTargetFile);
    // A directory now sits at the file's path, so replacing it fails.
    makeDirectory(kTargetFile);
    EXPECT_THAT(messageOf<WriteError>([&] { control.WriteAlarmTarget({"1", "", "", ""}, "1", 1); }),
                HasSubstr("Unable to write to"));

    // Unit names are one path component.
    Values escape{"9"};
    // A unit name holding a path fails as a write error.
    EXPECT_THAT(messageOf<WriteError>(
                    [&] { control.WriteAlarmLimits("..\\config\\x", "Temp1", escape); }),
                HasSubstr("Unable to write to"));
}

TEST_F(GUIControlWrite, ReplaceIsAtomicAndKeepsPermissions)
{
    put(kUnitFile, kRoom1);
#ifdef _WIN32
    // A hidden attribute stands in for the POSIX mode, to check that attributes survive the
    // replacement.
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN;
    ASSERT_TRUE(::SetFileAttributesA(kUnitFile.c_str(), kept));
#else
    ::chmod(kUnitFile.c_str(), 0640);
#endif
    const uint64_t before = fileIdOf(kUnitFile);
    Values values{"4", "1:00", "2:00", "3", "5", "10"};
    control.WriteAlarmLimits("Room1", "Temp1", values);
    // A new file id shows the file was written elsewhere and renamed into place.
    EXPECT_NE(before, fileIdOf(kUnitFile)); // replaced by rename, never rewritten in place
#ifdef _WIN32
    EXPECT_EQ(::GetFileAttributesA(kUnitFile.c_str()) & kept, kept);
#else
    struct stat after {};
    ::stat(kUnitFile.c_str(), &after);
    // The mode bits, masked with 07777, must match the 0640 set before the write.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
#endif
    EXPECT_THAT(control.ListUnitFiles(), ElementsAre("Room1.ini")); // no temporary file left
}

TEST_F(GUIControlWrite, EntriesAddedRightAfterASaveAreSeen)
{
    put(kUnitFile, kRoom1);
    Values values{"4", "1:00", "2:00", "3", "5", "10"};
    control.WriteAlarmLimits("Room1", "Temp1", values);
    // Another program adds a unit in the same clock tick as the save.
    put("sentova/surveillanceunits/Room2.ini", "[general]\r\nNumberOf=1\r\n");
    EXPECT_THAT(control.ListUnitFiles(), ElementsAre("Room1.ini", "Room2.ini"));
    EXPECT_EQ(control.ReadEntryCount("\\surveillanceunits\\Room2.ini"), 1);
}

TEST_F(GUIControlWrite, UnchangedWriteLeavesTheFileUntouched)
{
    put(kUnitFile, kRoom1);
    const uint64_t before = fileIdOf(kUnitFile);
    // All ten limit values and the interval equal what is stored.
    Values same{"1", "7:00", "18:00", "18", "25", "2", "18:00", "7:00", "12", "30", "60"};
    control.WriteAlarmLimits("Room1", "Temp1", same);
    // The same file id shows an unchanged write does not replace the file.
    EXPECT_EQ(before, fileIdOf(kUnitFile));
    EXPECT_EQ(bytesOf(kUnitFile), kRoom1);
}

size_t entriesIn(const std::string& dir)
{
    size_t entries = 0;
    // Counts every entry, temporary files included.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    return entries;
}

#ifndef _WIN32
TEST_F(GUIControlWrite, FailedReplaceLeavesTheOldFileWhole)
{
    // The file system stops the new content half-way (as a full disk would)
    // in an operation that writes several keys: nothing of it may land, and
    // no temporary file may stay behind.
    put(kUnitFile, kRoom1);
    Values values{"4", "1:00", "2:00", "3", "5", "10"};
    std::string message;
    {
        // The limit holds only inside this block, so the checks after it read the file normally.
        const FileSizeLimit fullDisk(100);
        message = messageOf<WriteError>([&] { control.WriteAlarmLimits("Room1", "Temp1", values); });
    }
    EXPECT_EQ(message, unableToWrite("./sentova/surveillanceunits/Room1.ini"));
    // The old bytes remain whole and the directory holds only the original file.
    EXPECT_EQ(bytesOf(kUnitFile), kRoom1);
    EXPECT_EQ(entriesIn("sentova/surveillanceunits"), 1u);
}
#else
TEST_F(GUIControlWrite, FailedReplaceLeavesTheOldFileWhole)
{
    // Another program holds the file open for reading and writing, but not
    // for deleting, so no other file can be put in its place. Nothing of the
    // write may land, and no temporary file may stay behind.
    put(kUnitFile, kRoom1);
    // The handle leaves out FILE_SHARE_DELETE, so renaming another file over this one fails while
    // it is open.
    const HANDLE other = ::CreateFileA(kUnitFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    Values values{"4", "1:00", "2:00", "3", "5", "10"};
    const std::string message =
        messageOf<WriteError>([&] { control.WriteAlarmLimits("Room1", "Temp1", values); });
    ::CloseHandle(other);
    EXPECT_EQ(message, unableToWrite("./sentova/surveillanceunits/Room1.ini"));
    EXPECT_EQ(bytesOf(kUnitFile), kRoom1);
    EXPECT_EQ(entriesIn("sentova/surveillanceunits"), 1u);

    // Once it lets go, the same write lands.
    Values again{"4", "1:00", "2:00", "3", "5", "10"};
    // The same values written again, now that the handle is closed, must land.
    control.WriteAlarmLimits("Room1", "Temp1", again);
    EXPECT_THAT(control.ReadAlarmLimits("Room1.ini", "Temp1"),
                ElementsAre("4", "1:00", "2:00", "3", "5"));
}
#endif

} // namespace
