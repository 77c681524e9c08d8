// Linked into a copy of a program for the start-up benchmark; never into the
// program itself. When the program's event loop runs, it lets the loop
// handle everything the start left pending (the window's first layout and
// paint), then prints on one line and ends the process at once:
//   ready_ns=<CLOCK_MONOTONIC in ns> peak_rss_kib=<peak resident memory>
//   window=<outer width>x<outer height> client=<width>x<height>
// The benchmark takes the start time itself before starting the process, on
// the same clock.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace {

// A bound on the passes that drain the start's pending work, so that a
// program which keeps posting work still ends.
constexpr int kMaxDrainPasses = 1000;

// The window shown: the program opens one.
const QWidget* shownWindow() {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

void reportAndExit() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const QWidget* window = shownWindow();
    const QSize outer = window ? window->frameGeometry().size() : QSize();
    const QSize client = window ? window->size() : QSize();
    std::printf("ready_ns=%lld peak_rss_kib=%ld window=%dx%d client=%dx%d\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss,
                outer.width(), outer.height(), client.width(), client.height());
    std::fflush(stdout);
    std::_Exit(0);
}

void watchForTheEventLoop() {
    QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher();
    // The first wait of the event loop proper (not of a loop run during the
    // start); some dispatchers announce it before handling what is pending.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [dispatcher] {
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        for (int pass = 0; pass < kMaxDrainPasses; ++pass) {
            if (!dispatcher->processEvents(QEventLoop::AllEvents))
                break;
        }
        reportAndExit();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheEventLoop)
