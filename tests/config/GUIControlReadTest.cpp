// The reading operations of TGUIControl on the worked example files and the
// cases around them.
#include "config/ConfigErrors.h"
#include "config/DirectoryOrder.h"
#include "config/GUIControl.h"
#include "tests/config/ConfigTestSupport.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Values = std::vector<std::string>;

namespace {

const std::string kRoom1 = roomOneUnitFile();

const std::string kPriority = crlf(R"([general]
NumberOf=1

[Priority0]
PriorityValue=1
UseSMS=1
UseEmail=0
UseLocalDevice=1
RepeatInterval=10
Target=1
)");

const std::string kUnits = "sentova/surveillanceunits/";

class GUIControlRead : public WorkingDirectoryTest {
protected:
    TGUIControl control;
};

// UnitNameFromFileName is expected to drop the last four characters of any name at least four
// long, whatever they are, and to return shorter names whole: "ab.cd" keeps only "a", "abcd"
// becomes empty, "abc" stays "abc".
TEST(GUIControlText, UnitNameFromFileName)
{
    TGUIControl control;
    const std::pair<const char*, const char*> cases[] = {
        {"Room1.ini", "Room1"}, {"Room1.INI", "Room1"}, {"notes.txt", "notes"}, {"ab.cd", "a"},
        {"abcd", ""},           {"abc", "abc"},         {"", ""}};
    for (const auto& [entry, unit] : cases)
        EXPECT_EQ(control.UnitNameFromFileName(entry), unit) << entry;
}

TEST(GUIControlText, FlagToBoolText)
{
    // Only the exact text "0" turns into "false"; the loop shows that an empty value, "00", a
    // padded " 0" and words all count as on.
    TGUIControl control;
    EXPECT_EQ(control.FlagToBoolText("0"), "false");
    for (const char* on : {"1", "00", "", " 0", "true"})
        EXPECT_EQ(control.FlagToBoolText(on), "true") << on;
}

// Traces the shared unit file through every unit reader, so a change to one reader's shape shows
// up against the same data.
TEST_F(GUIControlRead, WorkedExampleUnitFile)
{
    put(kUnits + "Room1.ini", kRoom1);
    // The listing gives five values per counted device, in section order: two devices here, so ten
    // values.
    EXPECT_THAT(control.ReadUnitDevices("Room1.ini"),
                ElementsAre("11", "Temp1", "Temperature", "60", "11", "12", "Door1", "Contact", "5",
                            "12"));
    // The record has six values: the device name appears twice, index 4 is CaptionInterval (60)
    // and index 5 is AlarmModes (2). The write tests check the same positions.
    EXPECT_THAT(control.ReadDeviceRecord("Room1.ini", "Temp1"),
                ElementsAre("11", "Temp1", "Temperature", "Temp1", "60", "2"));
    EXPECT_EQ(control.FindDeviceSection("Room1.ini", "Temp1"), "device0");
    // AlarmModes=2 gives two limit sets of five values each, in the order priority, start time,
    // end time, minimum, maximum.
    EXPECT_THAT(control.ReadAlarmLimits("Room1.ini", "Temp1"),
                ElementsAre("1", "7:00", "18:00", "18", "25", "2", "18:00", "7:00", "12", "30"));
    // A device without limit sets gives an empty list, not an error.
    EXPECT_THAT(control.ReadAlarmLimits("Room1.ini", "Door1"), IsEmpty());
    // ReadEntryCount takes a path below the data root with backslash separators and returns
    // NumberOf from [general].
    EXPECT_EQ(control.ReadEntryCount("\\surveillanceunits\\Room1.ini"), 2);
}

TEST_F(GUIControlRead, WorkedExamplePriorityFile)
{
    put("sentova/config/priority.ini", kPriority);
    EXPECT_EQ(control.ReadEntryCount("\\config\\priority.ini"), 1);
    // Index 0 reads [Priority0], and the three Use flags come back as "true" or "false" text.
    EXPECT_THAT(control.ReadPriority(0), ElementsAre("1", "true", "false", "true", "10", "1"));
    // An index past the stored entries reads defaults: "0" for numbers and "false" for absent
    // flags.
    EXPECT_THAT(control.ReadPriority(1), ElementsAre("0", "false", "false", "false", "0", "0"));
}

TEST_F(GUIControlRead, EmptyFlagIsOnMissingFlagIsOff)
{
    // The file has no [general] section, yet ReadPriority still reads Priority0. The present but
    // empty UseSMS is on, by FlagToBoolText's rule, while the absent UseEmail and UseLocalDevice
    // are off.
    put("sentova/config/priority.ini", "[Priority0]\r\nUseSMS=\r\n");
    EXPECT_THAT(control.ReadPriority(0), ElementsAre("0", "true", "false", "false", "0", "0"));
}

TEST_F(GUIControlRead, AlarmTargetsCountFromOneUnderEverySpelling)
{
    // The file is stored as AlarmTarget.Ini and looked up as AlarmTarget.ini. ReadAlarmTarget(i)
    // reads [Target(i+1)], so [Target0] is never reached.
    put("sentova/config/AlarmTarget.Ini",
        crlf("[general]\nNumberOf=3\n[Target0]\nTarget=0\nTargetName=never\n[Target1]\nTarget=1\n"
             "TargetName=Duty officer\nEmail=\nGSM=\n"));
    EXPECT_EQ(control.ReadEntryCount("\\config\\AlarmTarget.ini"), 3);
    EXPECT_THAT(control.ReadAlarmTarget(0), ElementsAre("1", "Duty officer", "", ""));
    // Index 2 reads the absent [Target3], which gives "0" and three empty strings, even though
    // NumberOf counts it.
    EXPECT_THAT(control.ReadAlarmTarget(2), ElementsAre("0", "", "", ""));
}

// Nothing exists under the working directory, so every reader is expected to return an empty list
// or defaults instead of throwing.
TEST_F(GUIControlRead, NoDataRootReadsAsDefaults)
{
    EXPECT_THAT(control.ListUnitFiles(), IsEmpty());
    EXPECT_EQ(control.UnitCount, 0);
    EXPECT_EQ(control.ReadEntryCount("\\config\\priority.ini"), 0);
    EXPECT_THAT(control.ReadPriority(0), ElementsAre("0", "false", "false", "false", "0", "0"));
    EXPECT_THAT(control.ReadAlarmTarget(0), ElementsAre("0", "", "", ""));
    EXPECT_THAT(control.ReadUnitDevices("Room1.ini"), IsEmpty());
    // The empty name matches the absent Device0.
    EXPECT_THAT(control.ReadDeviceRecord("Room1.ini", ""), ElementsAre("0", "", "", "", "0", "0"));
    EXPECT_THAT(control.ReadAlarmLimits("Room1.ini", "Temp1"), IsEmpty());
}

// Names compare by their upper-cased bytes. "A.INI" sorts before "A1.INI" because '.' is below
// '1'. "10" sorts before "9" because digits compare one by one. '_' and '~' sort after 'Z'. The
// subdirectory is listed among the files.
TEST_F(GUIControlRead, ListsEntriesInWindowsOrderAndCountsThem)
{
    for (const char* name : {"1.ini", "10.ini", "9.ini", "A.ini", "a1.ini", "b.ini", "B2.ini",
                             "c.INI", "Z.ini", "_x.ini", "~y.ini"})
        put(kUnits + name, "");
    makeDirectory(kUnits + "subdir");
    const Values listed = control.ListUnitFiles();
    EXPECT_THAT(listed, ElementsAre("1.ini", "10.ini", "9.ini", "A.ini", "a1.ini", "b.ini",
                                    "B2.ini", "c.INI", "subdir", "Z.ini", "_x.ini", "~y.ini"));
    // UnitCount grows by the length of each listing and is never reset: 12 after one call, 24
    // after a second call on the same directory.
    EXPECT_EQ(control.UnitCount, 12);
    control.ListUnitFiles();
    EXPECT_EQ(control.UnitCount, 24);
}

// Beyond ASCII the order is that of the upper-cased letters' code points, not
// of the bytes: the euro sign (0x80) comes last, an undefined byte (0x81)
// stands for its C1 control point, and letters that differ only in case
// follow each other by their bytes.
TEST(DirectoryOrder, FollowsTheUpperCasedCodePointsBeyondAscii)
{
    Values names{"\x80.ini", "\xFF.ini", "\x9A.ini", "\xE4.ini", "\x81.ini",
                 "[.ini",    "a.ini",    "\xC4.ini", "A.ini"};
    // The sort works in place. "A.ini" and "a.ini" are equal once upper-cased, so their raw bytes
    // decide ('A' before 'a'). '[' sorts after every letter because it compares against upper-case
    // letters.
    sortInDirectoryOrder(names);
    EXPECT_THAT(names, ElementsAre("A.ini", "a.ini", "[.ini", "\x81.ini", "\xC4.ini", "\xE4.ini",
                                   "\x9A.ini", "\xFF.ini", "\x80.ini"));
}

#ifndef _WIN32
TEST_F(GUIControlRead, NamesOnDiskAreUtf8AndListedAsWindows1252)
{
    // The name on disk is written in UTF-8. Listing turns its two-byte sequence into one
    // Windows-1252 byte, and an all-capitals spelling still reaches the same file.
    put(kUnits + "R\xC3\xA4um.ini", "[general]\r\nNumberOf=1\r\n[device0]\r\nDeviceName=T\r\n");
    EXPECT_THAT(control.ListUnitFiles(), ElementsAre("R\xE4um.ini"));
    // A device section holding only DeviceName still gives five values, with "0" or "" for the
    // missing keys.
    EXPECT_THAT(control.ReadUnitDevices("R\xC4UM.INI"), ElementsAre("0", "T", "", "0", "0"));
}
#else
TEST_F(GUIControlRead, NamesOnDiskAreUtf16AndListedAsWindows1252)
{
    struct NameCase {
        const wchar_t* onDisk;
        const char* listed;
        const char* readAs; // another spelling that reaches it; nullptr: unreachable
    };
    // Each case puts one wide-character name on disk, states the single byte string the listing
    // should show, and gives an alternative spelling to read it by.
    const NameCase cases[] = {
        {L"R\u00E4um.ini", "R\xE4um.ini", "R\xC4UM.INI"},
        {L"\u20AC.ini", "\x80.ini", "\x80.INI"},                       // not Latin-1
        {L"\u0160koda.ini", "\x8Akoda.ini", "\x9Akoda.ini"},           // S with caron
        {L"\u0416.ini", "?.ini", "?.ini"}, // outside the code page, the only name listed so
    };
    // Each pass creates one file and removes it at the end, so every listing is expected to show
    // exactly that one entry.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.listed);
        const std::filesystem::path path = std::filesystem::path(kUnits) / c.onDisk;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            << "[general]\r\nNumberOf=1\r\n[device0]\r\nDeviceName=T\r\n";
        EXPECT_THAT(control.ListUnitFiles(), ElementsAre(c.listed));
        if (c.readAs) {
            EXPECT_THAT(control.ReadUnitDevices(c.readAs), ElementsAre("0", "T", "", "0", "0"));
            // A write goes to the same file under its own name.
            Values interval{"42"};
            // WriteAlarmLimits takes the unit name without its four-character extension. A list of
            // one value writes only CaptionInterval, which the record then shows at index 4 as
            // "42".
            control.WriteAlarmLimits(std::string(c.readAs).substr(0, std::strlen(c.readAs) - 4),
                                     "T", interval);
            EXPECT_THAT(control.ReadDeviceRecord(c.listed, "T"),
                        ElementsAre("0", "T", "", "T", "42", "0"));
            // The write must reach the existing file, not create a second one under the reader's
            // spelling.
            EXPECT_THAT(control.ListUnitFiles(), ElementsAre(c.listed));
            EXPECT_TRUE(std::filesystem::exists(path));
        } else {
            EXPECT_THAT(control.ReadUnitDevices(c.listed), IsEmpty());
        }
        std::filesystem::remove(path);
    }
}
#endif

TEST_F(GUIControlRead, FileAndDirectoryNamesIgnoreLetterCase)
{
    // Both directory levels and the file's extension differ in letter case from kUnits. The
    // listing keeps the spelling on disk, while look-ups match any letter case.
    put("SENTOVA/SurveillanceUnits/Room1.INI", kRoom1);
    EXPECT_THAT(control.ListUnitFiles(), ElementsAre("Room1.INI"));
    EXPECT_EQ(control.UnitNameFromFileName("Room1.INI"), "Room1");
    // Ten values means both devices were found through the lower-case name.
    EXPECT_EQ(control.ReadUnitDevices("room1.ini").size(), 10u);
    EXPECT_EQ(control.ReadDeviceRecord("Room1.ini", "Temp1").size(), 6u);
}

TEST_F(GUIControlRead, SubdirectoryIsAUnitWithoutDevices)
{
    // A directory inside the unit directory counts as a unit. Its "unit name" is cut by four
    // characters like any file name, and reading it gives no devices.
    makeDirectory(kUnits + "Archive");
    EXPECT_THAT(control.ListUnitFiles(), ElementsAre("Archive"));
    EXPECT_EQ(control.UnitNameFromFileName("Archive"), "Arc");
    EXPECT_THAT(control.ReadUnitDevices("Archive"), IsEmpty());
}

TEST_F(GUIControlRead, UnitNamesNeverReachOutsideTheUnitDirectory)
{
    // Real unit data sits at every place the names below point to, so an empty result proves the
    // name was refused, not that the file was missing.
    put("sentova/config/priority.ini", kRoom1);
    put("sentova/surveillanceunits/sub/Room1.ini", kRoom1);
    put("Room1.ini", kRoom1);
    // Relative parent paths, names split by either separator and a rooted name all have to stay
    // inside the unit directory.
    for (const char* name : {"..\\config\\priority.ini", "../config/priority.ini", "..",
                             "sub\\Room1.ini", "sub/Room1.ini", "\\Room1.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT(control.ReadUnitDevices(name), IsEmpty());
        EXPECT_EQ(control.FindDeviceSection(name, "Temp1"), "");
        EXPECT_THAT(control.ReadAlarmLimits(name, "Temp1"), IsEmpty());
    }
}

TEST_F(GUIControlRead, CountsFollowTheIntegerRule)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"abc", 0}, {"0x10", 16}, {"-1", 0}, {" 7 ", 7}, {"\"7\"", 7}, {"7 ;c", 0}, {"", 0}};
    for (const auto& [text, devices] : cases) {
        SCOPED_TRACE(text);
        put(kUnits + "U.ini", std::string("[general]\r\nNumberOf=") + text + "\r\n");
        // Every counted device adds five values even when its section is absent. "0x10" therefore
        // yields 80 values from a file that has no device sections.
        EXPECT_EQ(control.ReadUnitDevices("U.ini").size(), 5u * devices);
    }
}

TEST_F(GUIControlRead, DeviceLookUpsDifferAsDocumented)
{
    // NumberOf 1: device1 is not counted, but ReadDeviceRecord looks one further.
    put(kUnits + "U.ini", crlf("[general]\nNumberOf=1\n[device0]\nDeviceName=A\n"
                               "[device1]\nDeviceName=Extra\nAlarmModes=abc\n"));
    // Five values: only device0 is within NumberOf.
    EXPECT_EQ(control.ReadUnitDevices("U.ini").size(), 5u);
    EXPECT_EQ(control.FindDeviceSection("U.ini", "Extra"), "");
    // ReadDeviceRecord finds the section one past the count and returns AlarmModes "abc" as plain
    // text, with no integer check.
    EXPECT_THAT(control.ReadDeviceRecord("U.ini", "Extra"),
                ElementsAre("0", "Extra", "", "Extra", "0", "abc"));
    // Device names compare exactly.
    EXPECT_THAT(control.ReadDeviceRecord("U.ini", "a"), IsEmpty());
}

TEST_F(GUIControlRead, DuplicateDeviceNames)
{
    put(kUnits + "U.ini", crlf("[general]\nNumberOf=2\n[device0]\nDeviceName=T\nType=first\n"
                               "AlarmModes=0\n[device1]\nDeviceName=T\nType=second\nAlarmModes=1\n"
                               "[TLimits0]\npriority=9\n"));
    // Among duplicate names, ReadDeviceRecord keeps the first match, FindDeviceSection the last,
    // and ReadAlarmLimits counts its sets by the last match's AlarmModes=1. Both duplicates share
    // the section [TLimits0], since limit sections are named after the device name.
    EXPECT_EQ(control.ReadDeviceRecord("U.ini", "T")[2], "first");
    EXPECT_EQ(control.FindDeviceSection("U.ini", "T"), "device1");
    EXPECT_EQ(control.ReadAlarmLimits("U.ini", "T").size(), 5u); // counted by the last
}

TEST_F(GUIControlRead, AlarmLimitsDefaultsAndConversion)
{
    put(kUnits + "U.ini", crlf("[general]\nNumberOf=4\n"
                               "[device0]\nDeviceName=Two\nAlarmModes=2\n[TwoLimits0]\npriority=5\n"
                               "[device1]\nDeviceName=Empty\nAlarmModes=\n"
                               "[device2]\nDeviceName=Letters\nAlarmModes=abc\n"
                               "[device3]\nDeviceName=None\n"));
    // AlarmModes=2 asks for two sets, but only [TwoLimits0] exists, holding only priority. Missing
    // times read "0:00" and missing numbers "0".
    EXPECT_THAT(control.ReadAlarmLimits("U.ini", "Two"),
                ElementsAre("5", "0:00", "0:00", "0", "0", "0", "0:00", "0:00", "0", "0"));
    EXPECT_THAT(control.ReadAlarmLimits("U.ini", "None"), IsEmpty());
    // Unlike NumberOf, where "" and "abc" read as 0, an empty or non-numeric AlarmModes throws
    // IntegerConversionError quoting the text.
    for (const auto& [device, text] : {std::pair{"Empty", "''"}, std::pair{"Letters", "'abc'"}}) {
        try {
            control.ReadAlarmLimits("U.ini", device);
            ADD_FAILURE() << device << " did not fail";
        } catch (const IntegerConversionError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(text) + " is not a valid integer value");
        }
    }
}

TEST_F(GUIControlRead, HugeCountsStopAtTheCeiling)
{
    // Both counts hold the largest 32-bit value, in decimal and in "$" hex notation.
    put(kUnits + "U.ini", crlf("[general]\nNumberOf=2147483647\n[device0]\nDeviceName=T\n"
                               "AlarmModes=$7FFFFFFF\n"));
    put("sentova/config/priority.ini", "[general]\r\nNumberOf=2147483647\r\n");
    const size_t ceiling = TGUIControl::MaxSectionCount;
    // The readers stop walking sections at MaxSectionCount, so the lists are capped at five values
    // times the ceiling.
    EXPECT_EQ(control.ReadUnitDevices("U.ini").size(), 5 * ceiling);
    EXPECT_EQ(control.ReadAlarmLimits("U.ini", "T").size(), 5 * ceiling);
    // The search for a device also ends at the ceiling, so an absent device gives an empty record.
    EXPECT_THAT(control.ReadDeviceRecord("U.ini", "absent"), IsEmpty());
    // ReadEntryCount returns the stored number uncapped.
    EXPECT_EQ(control.ReadEntryCount("\\config\\priority.ini"), 2147483647); // as stored

    int32_t stored = 0;
    // A limit of four sets gives 20 values, and the full stored AlarmModes comes back through the
    // out-parameter.
    EXPECT_EQ(control.ReadAlarmLimitsUpTo("U.ini", "T", 4, &stored).size(), 20u);
    EXPECT_EQ(stored, 2147483647);
}

TEST_F(GUIControlRead, SeesChangesMadeByAnotherProgramBetweenReads)
{
    put(kUnits + "U.ini", "[general]\r\nNumberOf=1\r\n[device0]\r\nDeviceName=A\r\n");
    EXPECT_EQ(control.ReadUnitDevices("U.ini")[1], "A");
    // Same size, same second: only a cache that checks more than the time
    // stamp's seconds sees this.
    put(kUnits + "U.ini", "[general]\r\nNumberOf=1\r\n[device0]\r\nDeviceName=B\r\n");
    EXPECT_EQ(control.ReadUnitDevices("U.ini")[1], "B");
    // Once the file is removed, the earlier result must not be served again.
    std::filesystem::remove(kUnits + "U.ini");
    EXPECT_THAT(control.ReadUnitDevices("U.ini"), IsEmpty());
    put(kUnits + "u.INI", "[general]\r\nNumberOf=1\r\n[device0]\r\nDeviceName=C\r\n");
    // The file reappears under another letter case and is still found by "U.ini".
    EXPECT_EQ(control.ReadUnitDevices("U.ini")[1], "C");
}

TEST_F(GUIControlRead, SeesTheUnitDirectoryAgainAfterItMovedToAnotherSpelling)
{
    put(kUnits + "U.ini", "[general]\r\nNumberOf=1\r\n[device0]\r\nDeviceName=A\r\n");
    EXPECT_EQ(control.ReadUnitDevices("U.ini")[1], "A");
    // The directory is moved away and then back under a new letter case. The look-up must find it
    // again, not keep the spelling it resolved first.
    std::filesystem::rename("sentova/surveillanceunits", "sentova/moved");
    EXPECT_THAT(control.ReadUnitDevices("U.ini"), IsEmpty());
    std::filesystem::rename("sentova/moved", "sentova/SurveillanceUnits");
    EXPECT_EQ(control.ReadUnitDevices("U.ini")[1], "A");
}

#ifndef _WIN32
// A FIFO under a unit file's name is no file: it reads as empty, at once.
TEST_F(GUIControlRead, FifoUnderAUnitFileNameReadsAsEmpty)
{
    put(kUnits + "Room1.ini", kRoom1);
    // A FIFO opened for reading would wait for a writer, so these reads returning empty shows it
    // is not opened as a file.
    ASSERT_EQ(::mkfifo((kUnits + "Pipe.ini").c_str(), 0600), 0);
    EXPECT_THAT(control.ReadUnitDevices("Pipe.ini"), IsEmpty());
    EXPECT_THAT(control.ReadDeviceNames("Pipe.ini"), IsEmpty());
    // The other unit in the same directory still reads normally.
    EXPECT_EQ(control.ReadUnitDevices("Room1.ini").size(), 10u);
}

// Only a file system that tells letter case apart can hold both spellings.
// The alarm target file is read, counted and written under three spellings;
// all reach the file the writer's spelling names.
TEST_F(GUIControlRead, CaseVariantsOnDiskAlwaysResolveToTheSameFile)
{
    // Two files differ only in letter case. Only the mixed-case one has [general], and each has a
    // different Target value.
    put("sentova/config/alarmtarget.ini", "[Target1]\r\nTarget=lower\r\n");
    put("sentova/config/AlarmTarget.Ini", "[general]\r\nNumberOf=1\r\n[Target1]\r\nTarget=mixed\r\n");
    // ReadAlarmTarget(0) reads [Target1] from the file spelled as kTargetFile in the write tests,
    // not from the lower-case twin.
    const std::string first = control.ReadAlarmTarget(0)[0];
    EXPECT_EQ(first, "mixed");
    EXPECT_EQ(control.ReadEntryCount("\\config\\AlarmTarget.ini"), 1);
    // A write through the writer's spelling reaches the file that was read.
    control.WriteAlarmTarget({"new", "", "", ""}, "1", 1);
    EXPECT_EQ(control.ReadAlarmTarget(0)[0], "new");
    // The lower-case twin keeps its bytes exactly.
    EXPECT_EQ(bytesOf("sentova/config/alarmtarget.ini"), "[Target1]\r\nTarget=lower\r\n");
}
#endif

TEST_F(GUIControlRead, NamesWindowsWouldTakeForAnotherFileReachNothing)
{
    // Trailing dots and spaces, streams and device names: Windows would
    // open another file, a stream or a device under these names.
    put(kUnits + "Room1.ini", kRoom1);
    // Room1.ini exists, yet each name is refused even though, on Windows, it would resolve to
    // something.
    for (const char* name : {"Room1.ini.", "Room1.ini ", "Room1.ini:x", "Room1.ini::$DATA",
                             "CON", "nul.ini", "COM1.ini", "Room1.in?", "Room1.*"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT(control.ReadUnitDevices(name), IsEmpty());
        EXPECT_EQ(control.FindDeviceSection(name, "Temp1"), "");
    }
    Values values{"9"};
    // A stream-style unit name raises MissingUnitFileError for a write, and the real file keeps
    // its bytes.
    EXPECT_THROW(control.WriteAlarmLimits("Room1.ini:x", "Temp1", values), MissingUnitFileError);
    EXPECT_EQ(bytesOf(kUnits + "Room1.ini"), kRoom1);
}

} // namespace
