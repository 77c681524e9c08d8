// Another instance of the program's configuration store, which the tests of
// several instances on one data root (SaveLockTest.cpp) start as a process of
// its own. It works on ./sentova, as the program does.
//
//   config_second_instance limits <unit> <device> <saves> <ready-file> <start-file>
//   config_second_instance target <number> <saves> <ready-file> <start-file>
//   config_second_instance hold <ready-file>
//   config_second_instance save-target <number> <count> <name>
//   config_second_instance save-limits <unit> <device> <value>...
//
// limits and target create <ready-file>, wait for <start-file>, and then save
// <saves> times, the value counting up from 1: the device's interval (and
// the limits of one alarm mode) through WriteAlarmLimits, or the target's
// name, "writer <i>", through WriteAlarmTarget. Before each save they check
// that their own previous save is still in the file. Exit status: 0 when
// every save was made and none was lost, 1 when some were lost, 2 on an
// error.
//
// hold starts a change of the alarm target file, which takes the save lock,
// creates <ready-file> and waits, holding the lock, until it is killed.
//
// save-target and save-limits make one save, as another desk does, through
// WriteAlarmTarget (record <number>, <name>, "", "") and WriteAlarmLimits
// (the values as given, the interval last). Exit status 0, or 2 on an error.
#include "config/ConfigNames.h"
#include "config/GUIControl.h"
#include "config/ProfileStore.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

bool exists(const std::string& path) { return std::ifstream(path).good(); }

void create(const std::string& path) { std::ofstream(path) << "ready\n"; }

// Announces that this process is up, and waits until every writer is.
bool readyThenWaitForStart(const std::string& readyFile, const std::string& startFile)
{
    create(readyFile);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!exists(startFile)) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// The value of one save of this writer, and where it lands.
struct Writer {
    virtual ~Writer() = default;
    virtual void save(TGUIControl& control, int i) = 0;
    virtual std::string valueOf(int i) = 0;
    // This writer's value in the file as it is now, or nothing when the
    // file reads as missing. A new reader each time, so that nothing it
    // cached can hide a change.
    virtual std::optional<std::string> read() = 0;

    // The value, read again while the file reads as missing: where the
    // system's replace is two steps (Wine moves the old file away before it
    // puts the new one in place), a reader can fall between them.
    std::string stored()
    {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            if (const auto value = read())
                return *value;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "<missing file>";
    }
};

struct LimitsWriter : Writer {
    std::string unit, device;
    void save(TGUIControl& control, int i) override
    {
        const std::string v = valueOf(i);
        std::vector<std::string> values{"1", "0:00", "23:59", v, v, v};
        control.WriteAlarmLimits(unit, device, values);
    }
    std::string valueOf(int i) override { return std::to_string(i); }
    std::optional<std::string> read() override
    {
        const auto record = TGUIControl().ReadDeviceRecord(unit + ".ini", device);
        if (record.empty())
            return std::nullopt;
        return record[4];
    }
};

struct TargetWriter : Writer {
    int number = 0;
    void save(TGUIControl& control, int i) override
    {
        control.WriteAlarmTarget({std::to_string(number), valueOf(i), "duty@example.com", "+4930"},
                                 "2", number);
    }
    std::string valueOf(int i) override { return "writer " + std::to_string(i); }
    std::optional<std::string> read() override
    {
        const auto record = TGUIControl().ReadAlarmTarget(number - 1);
        if (record[0] != std::to_string(number))
            return std::nullopt;
        return record[1];
    }
};

int saveAgainAndAgain(Writer& writer, int saves)
{
    TGUIControl control; // one for all saves, as the program has
    int lost = 0;
    for (int i = 1; i <= saves; ++i) {
        if (i > 1) {
            const std::string now = writer.stored();
            if (now != writer.valueOf(i - 1) && lost++ == 0)
                std::fprintf(stderr, "save %d was lost: the file holds '%s'\n", i - 1,
                             now.c_str());
        }
        writer.save(control, i);
    }
    if (writer.stored() != writer.valueOf(saves))
        ++lost;
    if (lost)
        std::fprintf(stderr, "%d of %d saves lost\n", lost, saves);
    return lost ? 1 : 0;
}

int holdTheLock(const std::string& readyFile)
{
    ProfileStore store(names::DataRoot);
    const auto change = store.change(names::AlarmTargetFileForWriting);
    create(readyFile);
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 3; // never killed
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 6 && args[0] == "limits") {
            LimitsWriter writer;
            writer.unit = args[1];
            writer.device = args[2];
            if (!readyThenWaitForStart(args[4], args[5]))
                return 2;
            return saveAgainAndAgain(writer, std::stoi(args[3]));
        }
        if (args.size() == 5 && args[0] == "target") {
            TargetWriter writer;
            writer.number = std::stoi(args[1]);
            if (!readyThenWaitForStart(args[3], args[4]))
                return 2;
            return saveAgainAndAgain(writer, std::stoi(args[2]));
        }
        if (args.size() == 2 && args[0] == "hold")
            return holdTheLock(args[1]);
        if (args.size() == 4 && args[0] == "save-target") {
            TGUIControl().WriteAlarmTarget({args[1], args[3], "", ""}, args[2], std::stoi(args[1]));
            return 0;
        }
        if (args.size() >= 4 && args[0] == "save-limits") {
            std::vector<std::string> values(args.begin() + 3, args.end());
            TGUIControl().WriteAlarmLimits(args[1], args[2], values);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: see SecondInstance.cpp\n");
    return 2;
}
