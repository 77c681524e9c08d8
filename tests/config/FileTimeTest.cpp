// Windows time stamps as the store's file times: exact, and without
// overflow for every value a FILETIME can hold.
#include "config/FileSystemRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using filesystem::FileTime;
using filesystem::rules::fromWindowsTicks;

// One row: ticks to convert, the FileTime expected, and what as the trace label.
struct TicksCase {
    const char* what;
    uint64_t ticks; // 100 ns since 1601-01-01 UTC
    FileTime expected;
};

TEST(FileTime, WindowsTicksConvertExactlyOverTheWholeRange)
{
    // The gap between the two epochs; 10'000'000 ticks per second turn it into the 1970 row's tick
    // count.
    constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
    // Before 1970 seconds round down and nanoseconds stay within 0 to 999'999'999, so one tick
    // before 1970 is -1 s plus 999'999'900 ns. The 1677 and 2262 pairs sit on both sides of the
    // signed 64-bit nanosecond limits and still expect exact values. The largest FILETIME is
    // 1'844'674'407'370 s and 9'551'615 ticks (955'161'500 ns), less the 11'644'473'600 s gap.
    const TicksCase cases[] = {
        {"1601, the first tick", 0, {-kSecondsFrom1601To1970, 0}},
        {"1601, one tick later", 1, {-kSecondsFrom1601To1970, 100}},
        {"1970, the POSIX epoch", 116'444'736'000'000'000ULL, {0, 0}},
        {"one tick before 1970", 116'444'735'999'999'999ULL, {-1, 999'999'900}},
        // 1677-09-21 00:12:43 UTC and 2262-04-11 23:47:16 UTC: the ends of
        // what signed 64-bit nanoseconds since 1970 can hold.
        {"1677, the earliest tick in nanoseconds", 24'211'015'631'452'242ULL,
         {-9'223'372'037, 145'224'200}},
        {"1677, one tick earlier", 24'211'015'631'452'241ULL, {-9'223'372'037, 145'224'100}},
        {"2262, the latest tick in nanoseconds", 208'678'456'368'547'758ULL,
         {9'223'372'036, 854'775'800}},
        {"2262, one tick later", 208'678'456'368'547'759ULL, {9'223'372'036, 854'775'900}},
        {"the largest FILETIME", std::numeric_limits<uint64_t>::max(),
         {1'833'029'933'770, 955'161'500}},
    };
    for (const TicksCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FileTime t = fromWindowsTicks(c.ticks);
        EXPECT_EQ(t.seconds, c.expected.seconds);
        EXPECT_EQ(t.nanoseconds, c.expected.nanoseconds);
    }
}

// 9'999'999 and 10'000'000 ticks straddle a whole second (999'999'900 ns, then 0 ns of the next
// second), so the ordering must weigh seconds before nanoseconds.
TEST(FileTime, LaterTicksAreLaterTimes)
{
    const uint64_t ticks[] = {0, 1, 9'999'999, 10'000'000, 116'444'736'000'000'000ULL,
                              std::numeric_limits<uint64_t>::max() - 1,
                              std::numeric_limits<uint64_t>::max()};
    // Compares each adjacent pair, up to the top of the range.
    for (size_t i = 1; i < sizeof ticks / sizeof *ticks; ++i)
        EXPECT_TRUE(fromWindowsTicks(ticks[i - 1]) < fromWindowsTicks(ticks[i])) << ticks[i];
}

} // namespace
