#include "tests/support/ChildProcess.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#ifdef _WIN32

namespace {

// The arguments are plain ASCII words.
std::wstring widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring programPath(const std::string& name)
{
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + widened(name) + L".exe";
}

} // namespace

ChildProcess::ChildProcess(const std::string& programName,
                           const std::vector<std::string>& arguments)
{
    const std::wstring program = programPath(programName);
    std::wstring commandLine = L"\"" + program + L"\"";
    for (const std::string& argument : arguments)
        commandLine += L" \"" + widened(argument) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    started_ = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                nullptr, nullptr, &startup, &process);
    if (started_) {
        ::CloseHandle(process.hThread);
        handle_ = reinterpret_cast<std::intptr_t>(process.hProcess);
    }
}

ChildProcess::~ChildProcess()
{
    if (started_ && !ended_)
        kill();
    if (started_)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

int ChildProcess::wait()
{
    if (!started_ || ended_)
        return status_;
    const HANDLE process = reinterpret_cast<HANDLE>(handle_);
    ::WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    status_ = ::GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
    ended_ = true;
    return status_;
}

void ChildProcess::kill()
{
    if (!started_ || ended_)
        return;
    ::TerminateProcess(reinterpret_cast<HANDLE>(handle_), 137);
    wait();
    status_ = -1;
}

#else

namespace {

std::string programPath(const std::string& name)
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
    const std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

} // namespace

ChildProcess::ChildProcess(const std::string& programName,
                           const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{programPath(programName)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    started_ = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
    handle_ = pid;
}

ChildProcess::~ChildProcess()
{
    if (started_ && !ended_)
        kill();
}

int ChildProcess::wait()
{
    if (!started_ || ended_)
        return status_;
    int status = 0;
    pid_t ended = -1;
    do
        ended = ::waitpid(static_cast<pid_t>(handle_), &status, 0);
    while (ended < 0 && errno == EINTR);
    status_ = ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended_ = true;
    return status_;
}

void ChildProcess::kill()
{
    if (!started_ || ended_)
        return;
    ::kill(static_cast<pid_t>(handle_), SIGKILL);
    wait();
}

#endif
