// Rules that every platform's file layer (FileSystemPosix.cpp,
// FileSystemWindows.cpp) follows alike.
#pragma once

#include "config/FileSystem.h"

#include <algorithm>
#include <cstdint>

namespace filesystem::rules {

// Marks the temporary files of an atomic replace: "<name>.sentova-tmp-<unique>".
inline constexpr const char* TemporaryMarker = ".sentova-tmp-";

// Temporary files that a killed writer left behind are removed once they are
// this old, so that a writer that is still running is never disturbed.
inline constexpr int64_t StaleTemporarySeconds = 60;

// Longest time-stamp granularity of the file systems we run on (FAT: 2 s).
inline constexpr int64_t RacyWindowSeconds = 2;

// The time the given number of seconds before now (a time of the clock,
// never a file's time stamp, so it can't overflow).
inline FileTime secondsBefore(const FileTime& now, int64_t seconds)
{
    return FileTime{now.seconds - seconds, now.nanoseconds};
}

// A change made in the same clock tick as the last one may leave the time
// stamps as they were, so only an entry last changed well before it was read
// (at now) may be trusted by its identity. A time stamp in the future is
// never well before.
inline bool isStable(const Identity& id, const FileTime& now)
{
    const FileTime latest = std::max(id.modified, id.changed);
    return !(secondsBefore(now, RacyWindowSeconds) < latest);
}

// A Windows time stamp (FILETIME: 100 ns ticks since 1601-01-01 UTC, the
// whole unsigned 64-bit range) as a FileTime, without overflow.
inline FileTime fromWindowsTicks(uint64_t ticks)
{
    constexpr uint64_t kTicksPerSecond = 10'000'000;
    constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
    return FileTime{static_cast<int64_t>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970,
                    static_cast<int64_t>(ticks % kTicksPerSecond) * 100};
}

} // namespace filesystem::rules
