// Figures of the configuration store on a synthetic installation of 1,000
// units of 20 devices and one unit of 1,000 devices:
//   startup_ratio   start-up reads / reading and parsing every file once
//   naive_speedup   start-up reads re-reading the file for every key / ours
//   device_load_us  ReadDeviceRecord + ReadAlarmLimits, last of 1,000 devices
//   save_ratio      WriteAlarmLimits of three rows / one flushed write of that size
//   save_replace_ratio the same / the floor of a durable atomic replace of that
//                   size: a flushed temporary file renamed over the file, then
//                   its directory flushed (two flushes, where save_ratio's
//                   denominator has one)
//   save_lock_us    taking and letting go of the save lock that every save holds,
//                   when no other instance holds it
//   save_lock_ratio the same / one flushed write: the lock's part of save_ratio
#include "bench/BenchReport.h"
#include "bench/SyntheticInstallation.h"
#include "config/ConfigNames.h"
#include "config/FileSystem.h"
#include "config/GUIControl.h"
#include "config/IniDocument.h"
#include "config/ProfileStore.h"

#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

SyntheticInstallation installation;

// The program's one access component, which lives as long as the program;
// the device and save benchmarks share it across their runs.
TGUIControl& programControl()
{
    static TGUIControl control;
    return control;
}

// The reads the program makes at start-up.
void startupReads(TGUIControl& control)
{
    const auto units = control.ListUnitFiles();
    size_t values = 0;
    for (const auto& unit : units)
        values += control.ReadUnitDevices(unit).size();
    for (int n = 0, count = control.ReadEntryCount("\\config\\priority.ini"); n < count; ++n)
        values += control.ReadPriority(n).size();
    for (int n = 0, count = control.ReadEntryCount("\\config\\AlarmTarget.ini"); n < count; ++n)
        values += control.ReadAlarmTarget(n).size();
    benchmark::DoNotOptimize(values);
}

void BM_StartupReads(benchmark::State& state)
{
    for (auto _ : state) {
        TGUIControl control; // a new program: nothing cached yet
        startupReads(control);
    }
}

// The lower bound: list the directory, read and parse every file once.
void BM_ReadEveryFileOnce(benchmark::State& state)
{
    for (auto _ : state)
        readAndParseEveryFileOnce();
}

// What the platform's profile functions do: open, read and parse the file
// again for every key.
std::string naiveRead(const std::string& path, const std::string& section, const char* key,
                      const char* fallback)
{
    const auto content = filesystem::readFile(path);
    return IniDocument(content ? content->bytes : "").readString(section, key, fallback);
}

void BM_NaiveStartupReads(benchmark::State& state)
{
    for (auto _ : state) {
        auto listing = filesystem::listDirectory("sentova/surveillanceunits");
        size_t bytes = 0;
        for (const auto& name : listing->names) {
            const std::string path = "sentova/surveillanceunits/" + name;
            const int count = std::atoi(naiveRead(path, "general", "NumberOf", "0").c_str());
            for (int k = 0; k < count; ++k) {
                const std::string section = "device" + std::to_string(k);
                for (const char* key :
                     {"sensorID", "DeviceName", "Type", "CaptionInterval", "sensorID"})
                    bytes += naiveRead(path, section, key, "").size();
            }
        }
        const std::string priority = "sentova/config/priority.ini";
        const int priorities = std::atoi(naiveRead(priority, "general", "NumberOf", "0").c_str());
        for (int n = 0; n < priorities; ++n)
            for (const char* key : {"PriorityValue", "UseSMS", "UseEmail", "UseLocalDevice",
                                    "RepeatInterval", "Target"})
                bytes += naiveRead(priority, "Priority" + std::to_string(n), key, "0").size();
        const std::string target = "sentova/config/AlarmTarget.Ini";
        const int targets = std::atoi(naiveRead(target, "general", "NumberOf", "0").c_str());
        for (int n = 1; n <= targets; ++n)
            for (const char* key : {"Target", "targetname", "Email", "GSM"})
                bytes += naiveRead(target, "Target" + std::to_string(n), key, "").size();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_DeviceLoad(benchmark::State& state)
{
    TGUIControl& control = programControl();
    const std::string device = installation.lastLargeDevice();
    for (auto _ : state) {
        auto record = control.ReadDeviceRecord("Large.ini", device);
        auto limits = control.ReadAlarmLimits("Large.ini", device);
        benchmark::DoNotOptimize(record);
        benchmark::DoNotOptimize(limits);
    }
}

void BM_SaveThreeRows(benchmark::State& state)
{
    TGUIControl& control = programControl();
    const std::string device = installation.lastLargeDevice();
    int round = 0;
    for (auto _ : state) {
        const std::string v = std::to_string(++round % 2); // every save changes the file
        std::vector<std::string> values{"1", "7:00", "18:00", v, "25", "2", "18:00", "7:00",
                                        "12", v,  "3",    "0:00", "6:00", "10", "20", "60"};
        control.WriteAlarmLimits("Large", device, values);
    }
}

void BM_FlushedWriteOfSameSize(benchmark::State& state)
{
    const std::string bytes = filesystem::readFile("sentova/surveillanceunits/Large.ini")->bytes;
    for (auto _ : state) {
        const int fd = ::open("plain-write.ini", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
    }
}

// What any durable atomic replace of the file must do, and no more.
void BM_FlushedReplaceOfSameSize(benchmark::State& state)
{
    const std::string bytes = filesystem::readFile("sentova/surveillanceunits/Large.ini")->bytes;
    for (auto _ : state) {
        const int fd = ::open("plain-replace.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        ::rename("plain-replace.tmp", "plain-replace.ini");
        const int dir = ::open(".", O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
}

// The lock alone, as every save takes it: its file made, locked, checked,
// removed and closed.
void BM_SaveLockAlone(benchmark::State& state)
{
    const std::string path = std::string("sentova/") + ProfileStore::LockFileName;
    for (auto _ : state) {
        filesystem::FileLock lock;
        if (filesystem::tryLock(path, lock) != filesystem::LockAttempt::Taken) {
            state.SkipWithError("the save lock could not be taken");
            break;
        }
        lock.release();
    }
}

} // namespace

BENCHMARK(BM_StartupReads)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryFileOnce)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveStartupReads)->Repetitions(3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceLoad)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveThreeRows)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlushedWriteOfSameSize)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlushedReplaceOfSameSize)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLockAlone)->Repetitions(5)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    std::string root = (fs::temp_directory_path() / "sentova-bench-XXXXXX").string();
    if (!::mkdtemp(root.data()))
        return 1;
    installation.writeBelow(root);
    fs::current_path(root);

    const MedianCollector& medians = runAllBenchmarks(argc, argv);
    const double startup = medians.microseconds("BM_StartupReads");
    printFigure("startup_ratio", startup / medians.microseconds("BM_ReadEveryFileOnce"));
    printFigure("naive_speedup", medians.microseconds("BM_NaiveStartupReads") / startup);
    printFigure("device_load_us", medians.microseconds("BM_DeviceLoad"));
    const double flushedWrite = medians.microseconds("BM_FlushedWriteOfSameSize");
    printFigure("save_ratio", medians.microseconds("BM_SaveThreeRows") / flushedWrite);
    printFigure("save_replace_ratio", medians.microseconds("BM_SaveThreeRows") /
                                          medians.microseconds("BM_FlushedReplaceOfSameSize"));
    printFigure("save_lock_us", medians.microseconds("BM_SaveLockAlone"));
    printFigure("save_lock_ratio", medians.microseconds("BM_SaveLockAlone") / flushedWrite);

    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
    return 0;
}
