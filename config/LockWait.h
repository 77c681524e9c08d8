// Waiting for a lock file's lock (filesystem::tryLock) while another process
// holds it.
#pragma once

#include "config/FileSystem.h"

#include <chrono>
#include <string>

// Tries for the lock until it is taken or refused, or the bound has passed
// (Busy then), sleeping a little between attempts. The sleeps are short and
// vary, so that a waiter gets its turn soon after a holder lets go, even when
// the holder takes the lock again right away, and two waiters don't keep
// trying in step. At least one attempt is made.
filesystem::LockAttempt waitForLock(const std::string& path, std::chrono::milliseconds bound,
                                    filesystem::FileLock& lock);
