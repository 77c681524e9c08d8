// Makes the README's pictures of the main window: the window as it starts,
// then each page of the page control over the whole client area. Runs in a
// working copy of an installation (the data root is relative), usually on
// Qt's offscreen platform; writes PNG files into the directory it is given.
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;

    TFormAbout about;
    TForm1 form(&about);
    form.show();
    // The clock's first tick, so the date-and-time label shows as it runs.
    QMetaObject::invokeMethod(form.Timer1, "timeout");

    bool ok = save(&form, out.filePath(QStringLiteral("main-window.png")));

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
        ok = save(clientArea, out.filePath(QString::fromLatin1(p.file))) && ok;
    }
    return ok ? 0 : 1;
}
