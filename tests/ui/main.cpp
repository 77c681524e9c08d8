// Creates the application object the widgets need, then runs every test.
// Without a platform chosen the tests run offscreen, so test discovery works
// without a display too.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
#ifdef Q_OS_WIN
    // A Windows desk runs the windows platform, whose style is "windowsvista";
    // offscreen would choose Fusion. The window is tested as a desk shows it.
    QApplication::setStyle(QStringLiteral("windowsvista"));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
