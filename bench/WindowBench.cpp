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
#include "bench/BenchReport.h"
#include "bench/SyntheticInstallation.h"
#include "config/FileSystem.h"
#include "config/IniDocument.h"
#include "ui/FailureHandler.h"
#include "ui/SentovaMain.h"

#include <QApplication>
#include <QTreeView>

#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

SyntheticInstallation installation;
fs::path emptyRoot;
fs::path syntheticRoot;

void startWindows(benchmark::State& state, const fs::path& root)
{
    fs::current_path(root);
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>();
        form->show();
        QApplication::processEvents();
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_WindowStartupEmpty(benchmark::State& state) { startWindows(state, emptyRoot); }
void BM_WindowStartupSynthetic(benchmark::State& state) { startWindows(state, syntheticRoot); }

// The floor of any start on the installation: list the unit directory, read
// and parse every file once.
void BM_ReadEveryFileOnce(benchmark::State& state)
{
    fs::current_path(syntheticRoot);
    for (auto _ : state)
        readAndParseEveryFileOnce();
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

// The three parts of the floor ratio take turns (random interleaving, set in
// main), so that a disturbance of the machine reaches all three alike.
BENCHMARK(BM_WindowStartupEmpty)->Repetitions(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowStartupSynthetic)->Repetitions(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryFileOnce)->Repetitions(9)->Unit(benchmark::kMillisecond);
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

    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    const MedianCollector& medians = runAllBenchmarks(static_cast<int>(args.size()), args.data());
    const double empty = medians.microseconds("BM_WindowStartupEmpty");
    const double synthetic = medians.microseconds("BM_WindowStartupSynthetic");
    printFigure("window_startup_ms", synthetic / 1000);
    printFigure("window_startup_empty_ms", empty / 1000);
    printFigure("window_startup_ratio", synthetic / empty);
    const double readOnce = medians.microseconds("BM_ReadEveryFileOnce");
    printFigure("read_every_file_once_ms", readOnce / 1000);
    printFigure("window_startup_floor_ratio", synthetic / (empty + readOnce));
    printFigure("device_click_ms", medians.microseconds("BM_DeviceClick") / 1000);

    fs::current_path(fs::temp_directory_path());
    fs::remove_all(base);
    return 0;
}
