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
inline constexpr int64_t StaleTemporaryNs = 60'000'000'000;

// Longest time-stamp granularity of the file systems we run on (FAT: 2 s).
inline constexpr int64_t RacyWindowNs = 2'000'000'000;

// A change made in the same clock tick as the last one may leave the time
// stamps as they were, so only an entry last changed well before it was read
// (at nowNs) may be trusted by its identity.
inline bool isStable(const Identity& id, int64_t nowNs)
{
    return nowNs - std::max(id.modifiedNs, id.changedNs) >= RacyWindowNs;
}

} // namespace filesystem::rules
