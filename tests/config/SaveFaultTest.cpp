// Every file-system call that one save makes fails in turn, in the manner of
// the I/O-error tests of storage engines: first a clean save records its
// calls, then for every call one save more in which that call fails (with
// each error a call may meet), and afterwards the file must be the old or
// the new one, byte for byte; the old one only when the save raised an
// error; and no temporary file may be left behind. Built against the store
// with its fault seam switched on (sentova_config_faults).
#include "config/ConfigErrors.h"
#include "config/FaultInjection.h"
#include "config/GUIControl.h"
#include "tests/config/ConfigTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;
namespace faults = filesystem::faults;

namespace {

const std::string kUnitFile = "sentova/surveillanceunits/Room1.ini";
const std::string kTargetFile = "sentova/config/AlarmTarget.Ini";

// Errors a call may meet, each as the platform tells it.
struct Fault {
    const char* what;
    faults::Failure failure;
    int error;
};

#ifdef _WIN32
const Fault kFaults[] = {
    {"I/O error", faults::Failure::Error, ERROR_IO_DEVICE},
    {"disk full", faults::Failure::Error, ERROR_DISK_FULL},
    {"access denied", faults::Failure::Error, ERROR_ACCESS_DENIED},
    {"sharing violation", faults::Failure::Error, ERROR_SHARING_VIOLATION},
    {"short write", faults::Failure::ShortWrite, 0},
};
#else
const Fault kFaults[] = {
    {"EIO", faults::Failure::Error, EIO},
    {"ENOSPC", faults::Failure::Error, ENOSPC},
    {"EACCES", faults::Failure::Error, EACCES},
    {"EINTR", faults::Failure::Error, EINTR},
    {"short write", faults::Failure::ShortWrite, 0},
};
#endif

// The temporary files of a replace. (A lock file may stay where taking the
// lock itself failed: removing a lock file it does not hold could take
// another instance's lock away; the next save takes it over.)
std::vector<std::string> temporariesIn(const std::string& directory)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".sentova-") != std::string::npos && name != ".sentova-lock")
            found.push_back(name);
    }
    return found;
}

// A plan in which call number `index` fails.
faults::Plan failing(size_t index, faults::Failure failure, int error)
{
    faults::Plan plan;
    plan.failAt = index;
    plan.failure = failure;
    plan.error = error;
    return plan;
}

// One save, made by a store of its own, as a new instance of the program.
struct SaveCase {
    const char* what;
    std::string file;
    std::string before;
    std::function<void(TGUIControl&)> save;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.what; }

class EveryCallOfASaveFails : public WorkingDirectoryTest,
                              public ::testing::WithParamInterface<SaveCase> {};

TEST_P(EveryCallOfASaveFails, LeavesTheOldOrTheNewFileAndNoTemporary)
{
    const SaveCase& c = GetParam();
    const std::string directory = fs::path(c.file).parent_path().string();

    // The clean save: its calls, and the new file. A first save clears the
    // directory of what killed writers left, once per process; it goes
    // before, so that every save after it makes the same calls.
    put(c.file, c.before);
    {
        TGUIControl control;
        c.save(control);
    }
    // A listing is trusted only once its directory is older than the
    // coarsest clock tick: from then on the directories above the file's
    // stay trusted in every run, and the file's own (each run changes it)
    // never is.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    put(c.file, c.before);
    faults::plan({});
    {
        TGUIControl control;
        c.save(control);
    }
    const std::vector<std::string> calls = faults::calls();
    const std::string after = bytesOf(c.file);
    ASSERT_NE(after, c.before);
    ASSERT_FALSE(calls.empty());

    std::map<std::string, int> failedWithError, failedSilently;
    int runs = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        for (const Fault& fault : kFaults) {
            if (fault.failure == faults::Failure::ShortWrite && calls[i] != "write" &&
                calls[i] != "WriteFile")
                continue;
            SCOPED_TRACE("call " + std::to_string(i) + " (" + calls[i] + ") fails: " + fault.what);
            put(c.file, c.before);
            faults::plan(failing(i, fault.failure, fault.error));
            bool raised = false;
            try {
                TGUIControl control(std::chrono::milliseconds(200));
                c.save(control);
            } catch (const std::runtime_error&) {
                raised = true;
            }
            EXPECT_TRUE(faults::struck())
                << "the save made other calls than the clean one: "
                << ::testing::PrintToString(faults::calls());
            faults::plan({});
            ++runs;
            const std::string now = bytesOf(c.file);
            EXPECT_TRUE(now == c.before || now == after) << "the file is neither: " << now;
            if (now == c.before) {
                EXPECT_TRUE(raised) << "the save lost its change and said nothing";
            }
            EXPECT_THAT(temporariesIn(directory), ::testing::IsEmpty());
            EXPECT_THAT(temporariesIn("sentova"), ::testing::IsEmpty());
            ++(raised ? failedWithError : failedSilently)[calls[i]];
            if (HasFailure())
                return;
        }
    }
    std::cout << "[ figures  ] " << c.what << ": " << calls.size() << " calls, " << runs
              << " runs with one failing call; the call each time:";
    for (const std::string& call : calls)
        std::cout << ' ' << call;
    std::cout << "\n[ figures  ] calls whose failure raised an error:";
    for (const auto& [call, count] : failedWithError)
        std::cout << ' ' << call << " (" << count << ')';
    std::cout << "; that the save survived:";
    for (const auto& [call, count] : failedSilently)
        std::cout << ' ' << call << " (" << count << ')';
    std::cout << '\n';
}

const SaveCase kSaves[] = {
    {"DeviceSettings", kUnitFile, roomOneUnitFile(),
     [](TGUIControl& control) {
         std::vector<std::string> values{"1", "0:00", "23:59", "5", "30", "55"};
         control.WriteAlarmLimits("Room1", "Temp1", values, true);
     }},
    {"AlarmTarget", kTargetFile, crlf("[general]\nNumberOf=1\n[Target1]\nTarget=1\nTargetName=Day\n"),
     [](TGUIControl& control) { control.WriteAlarmTarget({"1", "Night", "", ""}, "1", 1); }},
};

INSTANTIATE_TEST_SUITE_P(Faults, EveryCallOfASaveFails, ::testing::ValuesIn(kSaves),
                         NameFromWhat());

// A save is only done once the directory that holds the renamed file is on
// disk: a directory that can't be flushed fails the save.
TEST_F(WorkingDirectoryTest, SaveFailsWhenItsDirectoryCantBeFlushed)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows makes the replace itself durable";
#else
    put(kUnitFile, roomOneUnitFile());
    faults::plan({});
    {
        TGUIControl control;
        std::vector<std::string> values{"55"};
        control.WriteAlarmLimits("Room1", "Temp1", values);
    }
    const std::vector<std::string> calls = faults::calls();
    const auto rename = std::find(calls.begin(), calls.end(), "rename");
    ASSERT_NE(rename, calls.end());
    const auto flush = std::find(rename, calls.end(), "fsync");
    ASSERT_NE(flush, calls.end()) << "nothing flushed after the rename";

    put(kUnitFile, roomOneUnitFile());
    faults::plan(failing(static_cast<size_t>(flush - calls.begin()), faults::Failure::Error, EIO));
    TGUIControl control;
    std::vector<std::string> values{"55"};
    EXPECT_THROW(control.WriteAlarmLimits("Room1", "Temp1", values), WriteError);
    faults::plan({});
#endif
}

// Another program renames an entry of the unit directory while a save of
// another unit is under way. The store must not take the directory as it
// stands after its own rename for the listing it had before: the renamed
// unit is found under the name it has now, and a save reaches that file
// (with the old listing it found no file and so no device to save).
TEST_F(WorkingDirectoryTest, RenameByAnotherProgramDuringASaveIsSeen)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows looks names up without regard to letter case itself, so a "
                    "listing that still holds the old spelling reaches the renamed file";
#endif
    const std::string unitB = crlf("[general]\nNumberOf=1\n[device0]\nDeviceName=B1\n");
    put(kUnitFile, roomOneUnitFile());
    put("sentova/surveillanceunits/Hall.ini", unitB);
    // Listings are only trusted once the directory last changed more than
    // the coarsest clock tick ago.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    TGUIControl control;
    ASSERT_EQ(control.ListUnitFiles().size(), 2u);
    ASSERT_EQ(control.ReadDeviceNames("Hall.ini").at(0), "B1");

    // The other program acts just before the save puts its file in place.
#ifdef _WIN32
    const char* const replaceCall = "ReplaceFileW";
#else
    const char* const replaceCall = "rename";
#endif
    faults::Plan plan;
    plan.atFirst = replaceCall;
    plan.meanwhile = [] {
        fs::rename("sentova/surveillanceunits/Hall.ini", "sentova/surveillanceunits/hall.ini");
    };
    faults::plan(plan);
    std::vector<std::string> values{"55"};
    control.WriteAlarmLimits("Room1", "Temp1", values);
    ASSERT_TRUE(faults::struck());
    faults::plan({});

    std::vector<std::string> interval{"77"};
    control.WriteAlarmLimits("HALL", "B1", interval);
    std::vector<std::string> units;
    for (const auto& entry : fs::directory_iterator("sentova/surveillanceunits"))
        units.push_back(entry.path().filename().string());
    std::sort(units.begin(), units.end());
    EXPECT_THAT(units, ::testing::ElementsAre("Room1.ini", "hall.ini"));
    EXPECT_EQ(control.ReadDeviceRecord("hall.ini", "B1").at(4), "77");
}

} // namespace
