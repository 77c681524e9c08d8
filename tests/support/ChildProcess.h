// A program of the build started as a child process of a test, in the test's
// working directory, for tests that need a second program at work at the
// same time (POSIX: posix_spawn, Windows: CreateProcess).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Starts the program of that name that lies next to the running test
    // program ("name.exe" on Windows) with these arguments.
    ChildProcess(const std::string& programName, const std::vector<std::string>& arguments);
    // Kills it when it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return started_; }
    // Waits for its end: its exit status, or -1 when it was killed or never started.
    int wait();
    // Ends it at once, without a chance to clean up (SIGKILL,
    // TerminateProcess), and waits until it has ended.
    void kill();

private:
    bool started_ = false;
    bool ended_ = false;
    int status_ = -1;
    std::intptr_t handle_ = -1; // the process id, or the process HANDLE
};
