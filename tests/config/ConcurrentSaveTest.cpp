// Saves under faults and alongside readers: a writer killed at any moment
// leaves the file whole, either as before or as after the save, and nothing
// that trips a later save; a reader in another process never sees a torn
// file or a half-written record. POSIX only: it forks and kills processes.
#ifndef _WIN32

#include "config/GUIControl.h"
#include "config/IniDocument.h"
#include "tests/config/ConfigTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Counters shared with a forked process.
struct Shared {
    std::atomic<uint64_t> started{0}; // the child is running
    std::atomic<uint64_t> done{0};    // saves or reads completed
    std::atomic<uint64_t> writing{0}; // the parent is saving
    std::atomic<uint64_t> duringWrites{0};
    std::atomic<uint64_t> stop{0};
    std::atomic<uint64_t> torn{0};
    char tornBytes[512] = {};
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "counters shared across processes");

Shared* mapShared() {
    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : new (memory) Shared;
}

// Waits until the child has counted up to the given number, or has ended.
bool waitFor(const std::atomic<uint64_t>& counter, uint64_t atLeast, pid_t child) {
    while (counter.load() < atLeast) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Ends a forked process that a failed assertion left running.
struct ChildGuard {
    pid_t pid = -1;
    ~ChildGuard() {
        if (pid > 0 && ::kill(pid, SIGKILL) == 0)
            ::waitpid(pid, nullptr, 0);
    }
};

size_t filesIn(const std::string& directory) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory))
        ++n;
    return n;
}

class ConcurrentSave : public WorkingDirectoryTest {};

// Two complete sets of alarm limits for the same device: each save turns the
// file from the one version into the other.
const std::vector<std::string> kLimitsA = {"1", "0:00", "12:00", "10", "20", "60"};
const std::vector<std::string> kLimitsB = {"2", "12:00", "23:59", "-5", "35", "30"};
const char* const kUnitFile = "sentova/surveillanceunits/Room1.ini";

void saveLimits(TGUIControl& control, const std::vector<std::string>& limits) {
    std::vector<std::string> values = limits; // the call takes the interval off
    control.WriteAlarmLimits("Room1", "Probe", values);
}

TEST_F(ConcurrentSave, KilledWriterLeavesOldOrNewFileAndLaterSavesWork) {
    put(kUnitFile, crlf("[general]\nNumberOf=1\n[device0]\nDeviceName=Probe\n"));
    TGUIControl control;
    saveLimits(control, kLimitsA);
    const std::string versionA = bytesOf(kUnitFile);
    saveLimits(control, kLimitsB);
    const std::string versionB = bytesOf(kUnitFile);
    ASSERT_NE(versionA, versionB);

    // Kill moments spread over about two saves, so that kills land before,
    // inside and between the steps of a save.
    const auto begin = std::chrono::steady_clock::now();
    constexpr int kCalibrationSaves = 20;
    for (int i = 0; i < kCalibrationSaves; ++i)
        saveLimits(control, i % 2 ? kLimitsB : kLimitsA);
    const auto perSave = (std::chrono::steady_clock::now() - begin) / kCalibrationSaves;
    const auto window =
        std::max<std::chrono::nanoseconds>(2 * perSave, std::chrono::microseconds(200));

    Shared* shared = mapShared();
    ASSERT_NE(shared, nullptr);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int64_t> pause(0, window.count());
    constexpr int kKills = 300;
    int killedMidSave = 0;
    size_t filesBefore = 1;
    for (int kill = 0; kill < kKills; ++kill) {
        shared->started = 0;
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            TGUIControl writer;
            shared->started = 1;
            try {
                for (uint64_t i = 0;; ++i) {
                    saveLimits(writer, i % 2 ? kLimitsA : kLimitsB);
                    ++shared->done;
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        ChildGuard guard{child};
        ASSERT_TRUE(waitFor(shared->started, 1, child)) << "writer ended on its own";
        std::this_thread::sleep_for(std::chrono::nanoseconds(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        guard.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer failed at kill " << kill;

        const std::string now = bytesOf(kUnitFile);
        ASSERT_TRUE(now == versionA || now == versionB) << "after kill " << kill << ":\n" << now;
        const size_t files = filesIn("sentova/surveillanceunits");
        if (files > filesBefore)
            ++killedMidSave;
        filesBefore = files;
        ASSERT_EQ(control.ListUnitFiles(), std::vector<std::string>{"Room1.ini"});

        // A later save still works, whatever the killed writer left behind.
        const bool toA = now == versionB;
        saveLimits(control, toA ? kLimitsA : kLimitsB);
        ASSERT_EQ(bytesOf(kUnitFile), toA ? versionA : versionB) << "save after kill " << kill;
    }
    const uint64_t saves = shared->done;
    ::munmap(shared, sizeof(Shared));
    RecordProperty("kills", kKills);
    RecordProperty("saves_by_killed_writers", static_cast<int>(saves));
    std::cout << "[ figures  ] " << kKills << " kills survived, " << saves
              << " saves completed by the killed writers, temporary files left by " << killedMidSave
              << " kills\n";
}

// The alarm target file as the program's two sides see it: a writer saving
// one full record after another, a reader that loads it in a loop.
const std::vector<std::string> kTargetA = {"1", "Alice Adams", "alice@example.com", "+4930100"};
const std::vector<std::string> kTargetB = {"2", "Bob Brown, night shift", "bob@example.org",
                                           "+4940200200"};

TEST_F(ConcurrentSave, ReaderSeesOnlyWholeFilesAndWholeRecords) {
    makeDirectory("sentova/config");
    TGUIControl control;
    control.WriteAlarmTarget(kTargetA, "1", 1);
    ASSERT_EQ(control.ReadAlarmTarget(0), kTargetA);
    std::string path;
    for (const auto& entry : fs::directory_iterator("sentova/config"))
        path = entry.path().string();
    const std::string versionA = bytesOf(path);
    control.WriteAlarmTarget(kTargetB, "1", 1);
    const std::string versionB = bytesOf(path);
    ASSERT_NE(versionA, versionB);

    Shared* shared = mapShared();
    ASSERT_NE(shared, nullptr);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The reader: the raw bytes, a fresh parse of them, and the record as
        // the program reads it through its cache of parsed files.
        TGUIControl reader;
        shared->started = 1;
        try {
            while (!shared->stop) {
                const bool writingBefore = shared->writing != 0;
                const std::string bytes = bytesOf(path);
                const std::string number = IniDocument(bytes).readString("Target1", "Target", "");
                const std::vector<std::string> record = reader.ReadAlarmTarget(0);
                const bool whole = (bytes == versionA || bytes == versionB) &&
                                   (number == "1" || number == "2") &&
                                   (record == kTargetA || record == kTargetB);
                if (!whole && shared->torn++ == 0)
                    bytes.copy(shared->tornBytes, sizeof shared->tornBytes - 1);
                if (writingBefore && shared->writing)
                    ++shared->duringWrites;
                ++shared->done;
            }
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ChildGuard guard{child};
    ASSERT_TRUE(waitFor(shared->started, 1, child));

    constexpr int kSaves = 400;
    shared->writing = 1;
    for (int i = 0; i < kSaves; ++i) {
        control.WriteAlarmTarget(i % 2 ? kTargetB : kTargetA, "1", 1);
        // Let the reader finish at least one read per save, so that reads
        // interleave with every save however the processes are scheduled.
        ASSERT_TRUE(waitFor(shared->done, shared->done + 1, child));
    }
    shared->writing = 0;
    shared->stop = 1;
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    guard.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const uint64_t reads = shared->done;
    const uint64_t duringWrites = shared->duringWrites;
    EXPECT_EQ(shared->torn, 0u) << "first torn read:\n" << shared->tornBytes;
    ::munmap(shared, sizeof(Shared));
    RecordProperty("saves", kSaves);
    RecordProperty("reads_during_writes", static_cast<int>(duringWrites));
    std::cout << "[ figures  ] " << kSaves << " saves, " << reads << " reads, " << duringWrites
              << " of them during the saves, none torn\n";
}

} // namespace

#endif // _WIN32
