// Bakes the window's pictures into their stored form (ui/StoredPicture.h):
// reads each source picture as the window would show it, as a pixmap on the
// platform at hand, and writes its pixels. Run by scripts/bake-pictures,
// usually on Qt's offscreen platform, whenever a source picture changes.
//
// Usage: sentova_bake_pictures SOURCE STORED [SOURCE STORED ...]
#include "ui/StoredPicture.h"

#include <QGuiApplication>
#include <QSaveFile>
#include <QPixmap>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc < 3 || argc % 2 == 0) {
        QTextStream(stderr) << "usage: " << argv[0] << " SOURCE STORED [SOURCE STORED ...]\n";
        return 2;
    }
    for (int i = 1; i < argc; i += 2) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        const QString stored = QString::fromLocal8Bit(argv[i + 1]);
        const QPixmap picture(source);
        QSaveFile out(stored);
        if (picture.isNull() || !out.open(QIODevice::WriteOnly) ||
            out.write(storedpicture::toBytes(picture.toImage())) < 0 || !out.commit()) {
            QTextStream(stderr) << "cannot bake " << source << " into " << stored << '\n';
            return 1;
        }
        QTextStream(stdout) << "baked " << source << " into " << stored << '\n';
    }
    return 0;
}
