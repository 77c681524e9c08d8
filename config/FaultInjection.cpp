/*
 * Keeps one process-wide plan and call record that before() consults at each fault point; plan()
 * resets both, and calls() and struck() let a test read them back.
 */
#include "config/FaultInjection.h"

#include <cerrno>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace filesystem::faults {

namespace {

// struck stays true once any chosen call has come, which limits atFirst to its first match and
// meanwhile to a single run.
struct State {
    Plan plan;
    std::vector<std::string> calls;
    bool struck = false;
};

State& state()
{
    static State s;
    return s;
}

// Sets errno and, on Windows, the last-error code as well, so whichever one the file layer reads
// holds the planned error.
void setError(int error)
{
#ifdef _WIN32
    ::SetLastError(static_cast<DWORD>(error));
#endif
    errno = error;
}

} // namespace

void plan(const Plan& p)
{
    state() = State{p, {}, false};
}

const std::vector<std::string>& calls() { return state().calls; }

bool struck() { return state().struck; }

Failure before(const char* call)
{
    State& s = state();
    const size_t index = s.calls.size();
    s.calls.emplace_back(call);
    // By count, calls failAt to failAt + times - 1 are chosen, e.g. failAt 3 and times 2 fail
    // calls 3 and 4; the subtraction comes after the index >= failAt test, so it never wraps. By
    // name, times is not used.
    const bool chosen = s.plan.atFirst.empty()
                            ? index >= s.plan.failAt && index - s.plan.failAt < s.plan.times
                            : s.plan.atFirst == call && !s.struck;
    if (!chosen)
        return Failure::None;
    if (s.plan.meanwhile && !s.struck)
        s.plan.meanwhile();
    s.struck = true;
    // A planned Failure::None still marks the plan struck, so a test can run meanwhile or see when
    // a call came without failing it.
    if (s.plan.failure == Failure::None)
        return Failure::None;
    if (s.plan.failure != Failure::ShortWrite)
        setError(s.plan.error);
    return s.plan.failure;
}

} // namespace filesystem::faults
