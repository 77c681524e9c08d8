// Makes the README's pictures of the main window: the window as it starts,
// then each page of the page control over the whole client area. Runs in a
// working copy of an installation (the data root is relative), on Linux on
// Qt's offscreen platform, on Windows (under Wine) on the windows platform;
// writes PNG files into the directory it is given, each name after the
// prefix given ("windows-" gives windows-main-window.png, ...).
#include "app/About.h"
#include "ui/HideablePages.h"
#include "ui/SentovaMain.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

namespace {

bool save(QWidget* widget, const QString& path) {
    QApplication::processEvents();
    const bool ok = widget->grab().save(path);
    QTextStream(ok ? stdout : stderr) << (ok ? "wrote " : "cannot write ") << path << Qt::endl;
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY [FILE_NAME_PREFIX]\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString prefix = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto file = [&](const char* name) {
        return out.filePath(prefix + QString::fromLatin1(name));
    };
    if (!QDir().mkpath(out.path()))
        return 1;

    TFormAbout about;
    TForm1 form(&about);
    form.show();
    // The clock's first tick, so the date-and-time label shows as it runs.
    QMetaObject::invokeMethod(form.Timer1, "timeout");

    bool ok = save(&form, file("main-window.png"));

    // The device settings page shows the first device of the first unit, as
    // after a click on it in the tree.
    const QModelIndex unit = form.TreeView1->model()->index(0, 0);
    if (const QModelIndex device = form.TreeView1->model()->index(0, 0, unit); device.isValid()) {
        form.TreeView1->expand(unit);
        form.TreeView1->setCurrentIndex(device);
        form.TreeView1Click(form.TreeView1);
    }

    QWidget* clientArea = form.findChild<QScrollArea*>()->widget();
    const struct {
        QWidget* page;
        const char* file;
    } pages[] = {
        {form.TabSheet1, "real-time-values.png"},
        {form.TabSheet2, "device-settings.png"},
        {form.TabSheet4, "search-from-log.png"},
        {form.TabSheet5, "alarm-unit-configuration.png"},
    };
    for (const auto& p : pages) {
        form.PageControl1->showTab(p.page);
        form.PageControl1->setCurrentWidget(p.page);
        ok = save(clientArea, file(p.file)) && ok;
    }
    return ok ? 0 : 1;
}
