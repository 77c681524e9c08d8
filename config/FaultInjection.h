// A seam for tests that make the file layer's calls fail one by one.
//
// The file layer (FileSystemPosix.cpp, FileSystemWindows.cpp) names every
// call it makes to the operating system through FAULT_POINT. In the store
// the program uses, FAULT_POINT is nothing and the calls are made as they
// stand. The library sentova_config_faults, built from the same sources with
// SENTOVA_FAULT_INJECTION and linked only by the fault tests, asks this seam
// before each call whether to carry it out or to fail it, and can record the
// calls a save makes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace filesystem::faults {

enum class Failure {
    None,
    Error,      // the call fails with the planned error code (errno / GetLastError)
    ShortWrite, // a write writes only part of what it was given (other calls: Error)
    Partial,    // a call made of several steps takes its first step, then fails with
                // the planned error code, as the system documents for it (other calls: Error)
};

// What a test plans: calls are counted from 0 from the last plan() on, and
// the call numbered failAt (or, when atFirst is set, the first call of that
// name) fails as `failure` says; so do the calls after it, up to `times`
// calls in all (a failure and the calls that would mend it). `meanwhile`,
// when set, runs just before the first of them (what another program does
// at that moment).
struct Plan {
    size_t failAt = static_cast<size_t>(-1); // never
    Failure failure = Failure::None;
    int error = 0;
    size_t times = 1;
    std::function<void()> meanwhile;
    std::string atFirst;
};

// Starts counting afresh with the given plan and an empty record.
void plan(const Plan& plan);
// The names of the calls made since the last plan(), in order.
const std::vector<std::string>& calls();
// Whether the planned call has come since the last plan().
bool struck();

// Called by the file layer before the call named `call`: records it and
// returns the failure to simulate, setting the error code when it is Error.
Failure before(const char* call);

} // namespace filesystem::faults

#ifdef SENTOVA_FAULT_INJECTION
// The failure the seam plans for this call (see above).
#define FAULT_POINT(call) ::filesystem::faults::before(call)
#else
#define FAULT_POINT(call) ::filesystem::faults::Failure::None
#endif
