// Windows: every documented failure of the replace that puts a saved file in
// place leaves a whole file under the file's name, the old one or the new
// one, and never deletes the old one while it is the only copy. Each failure
// is made by the fault seam, in the state the system documents for it.
#include "config/FaultInjection.h"
#include "config/FileSystem.h"
#include "tests/config/ConfigTestSupport.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <algorithm>
#include <chrono>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

namespace faults = filesystem::faults;

const std::string kRoot = ".\\sentova";
const std::string kDir = "sentova/surveillanceunits";
const std::string kFile = kDir + "/Room1.ini";
const std::string kHostFile = ".\\sentova\\surveillanceunits\\Room1.ini";
const std::string kOld = "[general]\r\nNumberOf=1\r\n";
const std::string kNew = "[general]\r\nNumberOf=2\r\n";

std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ReplaceFailure {
    const char* what;
    faults::Failure failure;
    DWORD error;
    size_t times; // the replace, and the calls after it that fail too
};

void PrintTo(const ReplaceFailure& c, std::ostream* os) { *os << c.what; }

class FailedReplace : public WorkingDirectoryTest,
                      public ::testing::WithParamInterface<ReplaceFailure> {
protected:
    // Where the replace comes among the calls of a save like the one tested,
    // found by one in a directory of its own.
    static size_t replaceCall()
    {
        put("sentova/learn/Room1.ini", kOld);
        faults::plan({});
        EXPECT_TRUE(filesystem::replaceFile(".\\sentova\\learn\\Room1.ini", {kNew}, kRoot));
        const auto& calls = faults::calls();
        const auto at = std::find(calls.begin(), calls.end(), "ReplaceFileW");
        EXPECT_NE(at, calls.end());
        return static_cast<size_t>(at - calls.begin());
    }

    std::optional<filesystem::PlacedFile> saveFailing(const ReplaceFailure& c)
    {
        const size_t at = replaceCall();
        put(kFile, kOld);
        faults::plan({at, c.failure, static_cast<int>(c.error), c.times});
        auto placed = filesystem::replaceFile(kHostFile, {kNew}, kRoot);
        EXPECT_TRUE(faults::struck());
        faults::plan({});
        return placed;
    }
};

TEST_P(FailedReplace, LeavesTheOldFileUnderItsName)
{
    const ReplaceFailure& c = GetParam();
    EXPECT_FALSE(saveFailing(c));
    EXPECT_EQ(bytesOf(kFile), kOld);
    EXPECT_THAT(namesIn(kDir), ElementsAre("Room1.ini")); // nothing else left behind
}

INSTANTIATE_TEST_SUITE_P(
    Documented, FailedReplace,
    ::testing::Values(
        // Both files keep their names.
        ReplaceFailure{"the old file could not be removed", faults::Failure::Error,
                       ERROR_UNABLE_TO_REMOVE_REPLACED, 1},
        ReplaceFailure{"the new file could not be renamed", faults::Failure::Error,
                       ERROR_UNABLE_TO_MOVE_REPLACEMENT, 1},
        // The old file is under the backup name, nothing under its own.
        ReplaceFailure{"the new file could not be moved", faults::Failure::Partial,
                       ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, 1},
        ReplaceFailure{"no access", faults::Failure::Error, ERROR_ACCESS_DENIED, 1},
        ReplaceFailure{"the file is in use", faults::Failure::Error, ERROR_SHARING_VIOLATION, 1},
        ReplaceFailure{"the disk is full", faults::Failure::Error, ERROR_DISK_FULL, 1}),
    NameFromWhat());

TEST_F(FailedReplace, AnOldFileThatCantBeMovedBackStaysAsTheOnlyCopy)
{
    // The replace moved the old file aside and failed, and so did the moves
    // that would have put it back: the old file under the backup name is all
    // there is of it. It must stay, also through a later save in the same
    // folder, which clears away what earlier saves left.
    const std::optional<filesystem::PlacedFile> placed = saveFailing(
        {"", faults::Failure::Partial, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, 3});
    EXPECT_FALSE(placed);
    EXPECT_EQ(bytesOf(kFile), "<missing>");
    // As old as a file last changed long ago: its time is the old file's.
    for (const std::string& name : namesIn(kDir))
        std::filesystem::last_write_time(kDir + "/" + name,
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::hours(24));
    put(kDir + "/Room2.ini", kOld);
    ASSERT_TRUE(filesystem::replaceFile(".\\sentova\\surveillanceunits\\Room2.ini", {kNew}, kRoot));
    std::vector<std::string> kept;
    for (const std::string& name : namesIn(kDir)) {
        if (name.rfind("Room1.ini.sentova-tmp-old-", 0) == 0)
            kept.push_back(name);
    }
    ASSERT_THAT(kept, SizeIs(1));
    EXPECT_EQ(bytesOf(kDir + "/" + kept[0]), kOld);
}

} // namespace
