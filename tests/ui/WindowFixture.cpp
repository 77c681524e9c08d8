#include "WindowFixture.h"

#include "config/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

void copyTestData(const QString& name, const QString& dir) {
    if (name.isEmpty())
        return;
    const QString source = QStringLiteral(SENTOVA_TEST_DATA "/") + name;
    ASSERT_TRUE(QFileInfo(source).isDir()) << source.toStdString();
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = dir + u'/' + QDir(source).relativeFilePath(path);
        if (it.fileInfo().isDir())
            ASSERT_TRUE(QDir().mkpath(target));
        else
            ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
    }
}

void WindowFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    copyTestData(dataName(), dir.path());
    previousDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    previousSink = failure::setSink([this](const QString& text) { failures.append(text); });
    form = std::make_unique<TForm1>();
    about = std::make_unique<TFormAbout>();
    form->setAboutWindow(about.get());
}

void WindowFixture::TearDown() {
    form.reset();
    about.reset();
    failure::setSink(previousSink);
    QDir::setCurrent(previousDir);
}

QString unableToWriteMessage(const QString& pathBelowDataRoot) {
    QString path = QStringLiteral("./sentova/") + pathBelowDataRoot;
    path.replace(u'/', QLatin1Char(filesystem::separator));
    return QStringLiteral("Unable to write to ") + path + u'.';
}

QStringList tabTitles(const QTabWidget* pages) {
    QStringList titles;
    for (int i = 0; i < pages->count(); ++i)
        titles.append(pages->tabText(i));
    return titles;
}
