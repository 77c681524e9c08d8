// Figures of the main window, under the offscreen platform:
//   window_startup_ms           creating and showing TForm1 on the synthetic
//                               1,000-unit installation (and on an empty data
//                               root)
//   window_startup_ratio        the two start-ups' ratio
//   read_every_file_once_ms     listing the unit directory, reading and parsing
//                               every file of the installation once
//   window_startup_floor_ratio  the start-up on the installation, divided by
//                               the empty start-up plus that one read: what
//                               the window adds to the reads it can't avoid
//   device_click_ms             a click on the last device of the 1,000-device
//                               unit
// The first five are medians of rounds that time the empty start, the start
// on the installation and the one read in turns; the click is a Google
// Benchmark.
#include "bench/BenchReport.h"
#include "bench/SyntheticInstallation.h"
#include "config/FileSystem.h"
#include "config/IniDocument.h"
#include "ui/FailureHandler.h"
#include "ui/SentovaMain.h"

#include <QApplication>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

SyntheticInstallation installation;
fs::path emptyRoot;
fs::path syntheticRoot;

constexpr int kWarmUpRounds = 3;
constexpr int kRounds = 41;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Creates and shows TForm1 on the data root below root, until its first
// paint is done; the window's end is not timed.
double timeWindowStart(const fs::path& root)
{
    fs::current_path(root);
    const Clock::time_point start = Clock::now();
    auto form = std::make_unique<TForm1>();
    form->show();
    QApplication::processEvents();
    const double ms = millisecondsSince(start);
    form.reset();
    QApplication::processEvents();
    return ms;
}

// The floor of any start on the installation: list the unit directory, read
// and parse every file once.
double timeReadEveryFileOnce()
{
    fs::current_path(syntheticRoot);
    const Clock::time_point start = Clock::now();
    readAndParseEveryFileOnce();
    return millisecondsSince(start);
}

struct FloorFigures {
    double emptyMs = 0;
    double syntheticMs = 0;
    double readOnceMs = 0;
};

// The three parts of the floor ratio take turns, one of each per round, and
// each figure is the median of its rounds. So the machine's state reaches
// all three alike: its load, and what its caches hold. Timed in runs of its
// own, the read would find the files and the parser warm from the read just
// before, unlike the reads of a start, and the floor would come out lower
// than any start can reach.
FloorFigures timeStartsAgainstTheirFloor()
{
    std::vector<double> empty, synthetic, readOnce;
    for (int round = 0; round < kWarmUpRounds + kRounds; ++round) {
        const double e = timeWindowStart(emptyRoot);
        const double s = timeWindowStart(syntheticRoot);
        const double r = timeReadEveryFileOnce();
        if (round < kWarmUpRounds)
            continue;
        std::fprintf(stderr, "round %2d: empty start %6.2f ms, start %6.2f ms, read once %6.2f ms\n",
                     round - kWarmUpRounds + 1, e, s, r);
        empty.push_back(e);
        synthetic.push_back(s);
        readOnce.push_back(r);
    }
    return {median(empty), median(synthetic), median(readOnce)};
}

void BM_DeviceClick(benchmark::State& state)
{
    fs::current_path(syntheticRoot);
    TForm1 form;
    form.show();
    QApplication::processEvents();
    const QString unit = QStringLiteral("Large");
    const QAbstractItemModel* nodes = form.TreeView1->model();
    QModelIndex device;
    for (int i = 0; i < nodes->rowCount(); ++i) {
        const QModelIndex node = nodes->index(i, 0);
        if (node.data().toString() == unit)
            device = nodes->index(nodes->rowCount(node) - 1, 0, node);
    }
    if (!device.isValid()) {
        state.SkipWithError("no device node for the 1,000-device unit");
        return;
    }
    form.TreeView1->setCurrentIndex(device);
    for (auto _ : state) {
        form.TreeView1Click(form.TreeView1);
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_DeviceClick)->Repetitions(5)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    failure::setSink([](const QString&) {}); // a benchmark has nobody to show messages to

    std::string base = (fs::temp_directory_path() / "sentova-window-bench-XXXXXX").string();
    if (!::mkdtemp(base.data()))
        return 1;
    emptyRoot = fs::path(base) / "empty";
    syntheticRoot = fs::path(base) / "synthetic";
    fs::create_directories(emptyRoot);
    fs::create_directories(syntheticRoot);
    installation.writeBelow(syntheticRoot.string());

    const FloorFigures floor = timeStartsAgainstTheirFloor();
    printFigure("window_startup_ms", floor.syntheticMs);
    printFigure("window_startup_empty_ms", floor.emptyMs);
    printFigure("window_startup_ratio", floor.syntheticMs / floor.emptyMs);
    printFigure("read_every_file_once_ms", floor.readOnceMs);
    printFigure("window_startup_floor_ratio", floor.syntheticMs / (floor.emptyMs + floor.readOnceMs));

    const MedianCollector& medians = runAllBenchmarks(argc, argv);
    printFigure("device_click_ms", medians.microseconds("BM_DeviceClick") / 1000);

    fs::current_path(fs::temp_directory_path());
    fs::remove_all(base);
    return 0;
}
