#include "config/LockWait.h"

#include <random>
#include <thread>

namespace {

// Sleeps between attempts: long enough not to keep a core busy, short
// against a save, which holds the lock for a few milliseconds.
constexpr std::chrono::microseconds kShortestSleep{200};
constexpr std::chrono::microseconds kLongestSleep{2000};

} // namespace

filesystem::LockAttempt waitForLock(const std::string& path, std::chrono::milliseconds bound,
                                    filesystem::FileLock& lock)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + bound;
    std::minstd_rand random(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<long long> pause(kShortestSleep.count(), kLongestSleep.count());
    for (;;) {
        const filesystem::LockAttempt attempt = filesystem::tryLock(path, lock);
        if (attempt != filesystem::LockAttempt::Busy || Clock::now() >= deadline)
            return attempt;
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    }
}
