// Figures of the program's start as a whole process, on a copy of the sample
// installation under Qt's offscreen platform, against a bare main window of
// the same outer size built from the same Qt (BareWindow.cpp):
//   process_start_ms          process start to the running event loop with
//                             the window laid out and painted, median
//   bare_window_start_ms      the same for the bare window, median
//   process_start_ratio       the two medians' ratio
//   peak_rss_mib              peak resident memory at that moment, median
//   bare_window_peak_rss_mib  the same for the bare window
// Both programs carry the same event loop probe (EventLoopProbe.cpp); the
// program's probe copy is built from the program's own main. Runs are paired,
// the program and the bare window one after the other, taking turns at going
// first, so that a disturbance of the machine reaches both alike.
#include "bench/BenchReport.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kWarmUpRuns = 3;
constexpr int kPairedRuns = 21;

struct Start {
    double ms = 0;
    double peakRssMib = 0;
    std::string window; // outer size, "WxH"
    std::string client; // client size, "WxH"
};

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The value of name=value in the probe's line; empty when missing.
std::string field(const std::string& line, const std::string& name) {
    const std::string key = name + "=";
    size_t at = line.find(key);
    if (at == std::string::npos)
        return {};
    at += key.size();
    return line.substr(at, line.find_first_of(" \n", at) - at);
}

// Starts the program with the probe in the working directory and waits for
// its report.
Start startOnce(const std::vector<std::string>& command) {
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const long long started = monotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + command[0]);
    }
    std::string line;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        line.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    const std::string ready = field(line, "ready_ns");
    if (ready.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(command[0] + " did not report its event loop: " + line);
    Start start;
    start.ms = static_cast<double>(std::stoll(ready) - started) / 1e6;
    start.peakRssMib = std::stod(field(line, "peak_rss_kib")) / 1024;
    start.window = field(line, "window");
    start.client = field(line, "client");
    return start;
}

// Copies the sample installation into a fresh directory and makes it the
// working directory, as the program's data root is relative.
fs::path enterSampleCopy() {
    std::string base = (fs::temp_directory_path() / "sentova-startup-bench-XXXXXX").string();
    if (!::mkdtemp(base.data()))
        throw std::runtime_error("mkdtemp");
    fs::copy(SENTOVA_SAMPLE_INSTALLATION, fs::path(base) / "sentova", fs::copy_options::recursive);
    fs::current_path(base);
    return base;
}

} // namespace

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path work = enterSampleCopy();
    const std::vector<std::string> program{SENTOVA_PROGRAM_PROBE};

    // The bare window takes the program's client size, so that both outer
    // sizes match (checked on every run).
    const Start first = startOnce(program);
    const std::string width = first.client.substr(0, first.client.find('x'));
    const std::string height = first.client.substr(first.client.find('x') + 1);
    const std::vector<std::string> bare{SENTOVA_BARE_WINDOW_PROBE, width, height};

    for (int i = 0; i < kWarmUpRuns; ++i) {
        startOnce(program);
        startOnce(bare);
    }
    std::vector<double> programMs, bareMs, programRss, bareRss;
    for (int i = 0; i < kPairedRuns; ++i) {
        Start p, b;
        if (i % 2 == 0) {
            p = startOnce(program);
            b = startOnce(bare);
        } else {
            b = startOnce(bare);
            p = startOnce(program);
        }
        if (p.window != b.window) {
            std::fprintf(stderr, "outer sizes differ: program %s, bare window %s\n",
                         p.window.c_str(), b.window.c_str());
            return 1;
        }
        std::fprintf(stderr, "run %2d: program %7.2f ms %6.1f MiB, bare window %7.2f ms %6.1f MiB (%s)\n",
                     i + 1, p.ms, p.peakRssMib, b.ms, b.peakRssMib, p.window.c_str());
        programMs.push_back(p.ms);
        bareMs.push_back(b.ms);
        programRss.push_back(p.peakRssMib);
        bareRss.push_back(b.peakRssMib);
    }

    printFigure("process_start_ms", median(programMs));
    printFigure("bare_window_start_ms", median(bareMs));
    printFigure("process_start_ratio", median(programMs) / median(bareMs));
    printFigure("peak_rss_mib", median(programRss));
    printFigure("bare_window_peak_rss_mib", median(bareRss));

    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    return 0;
}
