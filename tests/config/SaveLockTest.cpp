// Several instances of the program on one data root: saves that overlap in
// time never undo one another, a killed instance holds up the others only
// briefly, and a save that can't have the lock in time writes nothing and
// says so. The other instances are processes of their own
// (SecondInstance.cpp), on Linux and on Windows alike.
#include "config/ConfigErrors.h"
#include "config/GUIControl.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

const char* const kInstance = "config_second_instance";
const std::string kUnitFile = "sentova/surveillanceunits/Room1.ini";
const char* const kUnitFileAsNamed = ".\\sentova\\surveillanceunits\\Room1.ini";
const std::string kTargetFile = "sentova/config/AlarmTarget.Ini";

std::vector<std::string> entriesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits (for at most a minute) until the file exists.
bool appears(const std::string& path)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A unit file of two devices and an alarm target file of two targets: what
// two instances save into at the same moment.
class SeveralInstances : public WorkingDirectoryTest {
protected:
    void SetUp() override
    {
        WorkingDirectoryTest::SetUp();
        put(kUnitFile, crlf("[general]\nNumberOf=2\n[device0]\nsensorID=1\nDeviceName=North\n"
                            "CaptionInterval=60\nAlarmModes=0\n[device1]\nsensorID=2\n"
                            "DeviceName=South\nCaptionInterval=60\nAlarmModes=0\n"));
        put(kTargetFile, crlf("[general]\nNumberOf=2\n[Target1]\nTarget=1\nTargetName=Day\n"
                              "[Target2]\nTarget=2\nTargetName=Night\n"));
    }

    // Nothing of the store's own stays in the data directories.
    static void expectOnlyTheInstallationsFiles()
    {
        EXPECT_THAT(entriesIn("sentova"), ElementsAre("config", "surveillanceunits"));
        EXPECT_THAT(entriesIn("sentova/config"), ElementsAre("AlarmTarget.Ini"));
        EXPECT_THAT(entriesIn("sentova/surveillanceunits"), ElementsAre("Room1.ini"));
    }
};

// Two writers, each saving its own part of one file again and again.
struct TwoWritersCase {
    const char* what;
    std::vector<std::string> writers[2]; // each one's arguments, before its count and files
    // What the file holds now of each writer's part.
    std::function<std::string(TGUIControl&, int writer)> stored;
    std::string lastValue; // what the last save of either writer stored
};

void PrintTo(const TwoWritersCase& c, std::ostream* os) { *os << c.what; }

// Fewer under Windows: there every file call costs many times as much, and
// much more again under Wine.
#ifdef _WIN32
constexpr int kSavesPerWriter = 50;
constexpr int kRounds = 2;
#else
constexpr int kSavesPerWriter = 200;
constexpr int kRounds = 5;
#endif

class TwoWriters : public SeveralInstances,
                   public ::testing::WithParamInterface<TwoWritersCase> {};

TEST_P(TwoWriters, EveryWritersLastSaveIsInTheFile)
{
    const TwoWritersCase& c = GetParam();
    for (int round = 0; round < kRounds; ++round) {
        const std::string start = "start-" + std::to_string(round);
        std::vector<std::unique_ptr<ChildProcess>> writers;
        for (int w = 0; w < 2; ++w) {
            std::vector<std::string> arguments = c.writers[w];
            arguments.push_back(std::to_string(kSavesPerWriter));
            arguments.push_back("ready-" + std::to_string(round) + "-" + std::to_string(w));
            arguments.push_back(start);
            writers.push_back(std::make_unique<ChildProcess>(kInstance, arguments));
            ASSERT_TRUE(writers.back()->started());
        }
        for (int w = 0; w < 2; ++w)
            ASSERT_TRUE(appears("ready-" + std::to_string(round) + "-" + std::to_string(w)));
        put(start, "go");
        // Each writer also checks before every save that its previous one is
        // still there; it ends with 1 when one was lost, 2 on an error.
        for (int w = 0; w < 2; ++w)
            EXPECT_EQ(writers[w]->wait(), 0) << "writer " << w << ", round " << round;
        TGUIControl reader;
        for (int w = 0; w < 2; ++w)
            ASSERT_EQ(c.stored(reader, w), c.lastValue) << "writer " << w << ", round " << round;
    }
    expectOnlyTheInstallationsFiles();
    if (HasFailure())
        return;
    std::cout << "[ figures  ] " << kRounds << " rounds of two writers saving " << kSavesPerWriter
              << " times each at once: " << 2 * kRounds * kSavesPerWriter
              << " saves, none lost\n";
}

const TwoWritersCase kTwoWritersCases[] = {
    {"DifferentDevicesOfOneUnitFile",
     {{"limits", "Room1", "North"}, {"limits", "Room1", "South"}},
     [](TGUIControl& control, int w) {
         const auto record = control.ReadDeviceRecord("Room1.ini", w == 0 ? "North" : "South");
         const auto limits = control.ReadAlarmLimits("Room1.ini", w == 0 ? "North" : "South");
         // The interval and the one alarm mode's limits are of the same save.
         return record.at(4) == limits.at(3) && record.at(4) == limits.at(4) ? record.at(4)
                                                                             : "<torn save>";
     },
     std::to_string(kSavesPerWriter)},
    {"DifferentTargetsOfTheAlarmTargetFile",
     {{"target", "1"}, {"target", "2"}},
     [](TGUIControl& control, int w) { return control.ReadAlarmTarget(w).at(1); },
     "writer " + std::to_string(kSavesPerWriter)},
};

INSTANTIATE_TEST_SUITE_P(SaveLock, TwoWriters, ::testing::ValuesIn(kTwoWritersCases),
                         NameFromWhat());

// Another instance in the middle of a save, holding the lock until it is killed.
class LockHeldByAnotherInstance : public SeveralInstances {
protected:
    void SetUp() override
    {
        SeveralInstances::SetUp();
        const std::vector<std::string> arguments{"hold", "held"};
        holder_ = std::make_unique<ChildProcess>(kInstance, arguments);
        ASSERT_TRUE(holder_->started());
        ASSERT_TRUE(appears("held"));
    }
    std::unique_ptr<ChildProcess> holder_;
};

TEST_F(LockHeldByAnotherInstance, SaveGivesUpAfterItsWaitAndWritesNothing)
{
    const std::string unitBefore = bytesOf(kUnitFile);
    const std::string targetsBefore = bytesOf(kTargetFile);
    TGUIControl control(std::chrono::milliseconds(300));
    std::vector<std::string> values{"99"};
    try {
        control.WriteAlarmLimits("Room1", "North", values);
        FAIL() << "saved while another instance held the lock";
    } catch (const LockTimeoutError& e) {
        EXPECT_EQ(e.what(), "Unable to write to " + ProfileStore::displayPath(kUnitFileAsNamed) +
                                ": another instance of the program is saving and did not "
                                "finish in time; nothing was saved");
    }
    EXPECT_THROW(control.WriteAlarmTarget({"1", "Morning", "", ""}, "2", 1), LockTimeoutError);
    EXPECT_EQ(bytesOf(kUnitFile), unitBefore);
    EXPECT_EQ(bytesOf(kTargetFile), targetsBefore);
    // Readers take no lock.
    EXPECT_EQ(control.ReadAlarmTarget(0).at(1), "Day");
    EXPECT_THAT(control.ListUnitFiles(), ElementsAre("Room1.ini"));
}

TEST_F(LockHeldByAnotherInstance, KilledHolderHoldsUpTheNextSaveOnlyBriefly)
{
    TGUIControl control; // waits as long as the program does
    holder_->kill();
    const auto begin = std::chrono::steady_clock::now();
    std::vector<std::string> values{"1", "0:00", "23:59", "5", "15", "30"};
    control.WriteAlarmLimits("Room1", "North", values);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(control.ReadDeviceRecord("Room1.ini", "North").at(4), "30");
    expectOnlyTheInstallationsFiles();
    std::cout << "[ figures  ] the first save after the lock's holder was killed took "
              << std::chrono::duration<double, std::milli>(took).count() << " ms\n";
}

// Two desks, one count: desk A read the alarm target file's count (2)
// before desk B saved a third target and counted it. A's save of its row,
// with the count it had read, must not lower the count: the third target
// would stay stored but no longer be alerted.
TEST_F(SeveralInstances, SaveNeverLowersTheCountAnotherDeskRaised)
{
    TGUIControl deskA;
    const int32_t countReadByA = deskA.ReadEntryCount("\\config\\AlarmTarget.ini");
    ASSERT_EQ(countReadByA, 2);
    ChildProcess deskB(kInstance, {"save-target", "3", "3", "Weekend"});
    ASSERT_EQ(deskB.wait(), 0);

    deskA.WriteAlarmTarget({"2", "Late night", "", ""}, std::to_string(countReadByA), 2);
    EXPECT_EQ(deskA.ReadEntryCount("\\config\\AlarmTarget.ini"), 3);
    EXPECT_EQ(deskA.ReadAlarmTarget(1).at(1), "Late night");
    EXPECT_EQ(deskA.ReadAlarmTarget(2).at(1), "Weekend");
}

// Desk A shows a device's first three alarm modes of four; desk B changes the
// fourth. A's save keeps the modes beyond its rows as the file holds them
// when A saves, so B's change stays.
TEST_F(SeveralInstances, SaveKeepsTheLaterRowsAnotherDeskChanged)
{
    const auto row = [](const std::string& priority, const std::string& max) {
        return std::vector<std::string>{priority, "0:00", "23:59", "0", max};
    };
    std::vector<std::string> fourModes{"60"};
    for (int m = 3; m >= 0; --m) {
        const auto r = row(std::to_string(m + 1), "10");
        fourModes.insert(fourModes.begin(), r.begin(), r.end());
    }
    TGUIControl deskA;
    deskA.WriteAlarmLimits("Room1", "North", fourModes);
    std::vector<std::string> shownByA = deskA.ReadAlarmLimitsUpTo("Room1.ini", "North", 3);
    ASSERT_EQ(shownByA.size(), 15u);

    std::vector<std::string> arguments{"save-limits", "Room1", "North"};
    for (int m = 0; m < 4; ++m) {
        const auto r = row(std::to_string(m + 1), m == 3 ? "99" : "10");
        arguments.insert(arguments.end(), r.begin(), r.end());
    }
    arguments.push_back("60");
    ChildProcess deskB(kInstance, arguments);
    ASSERT_EQ(deskB.wait(), 0);

    shownByA.push_back("45");
    deskA.WriteAlarmLimits("Room1", "North", shownByA, true);
    const auto limits = deskA.ReadAlarmLimits("Room1.ini", "North");
    ASSERT_EQ(limits.size(), 20u);
    EXPECT_EQ(limits[19], "99") << "desk B's change of the fourth mode was undone";
    EXPECT_EQ(deskA.ReadDeviceRecord("Room1.ini", "North").at(4), "45");
}

} // namespace
