// The comparison program of the start-up benchmark: a bare main window, as
// the program's own start would be without its content. The application, one
// QMainWindow of the given outer size shown, the event loop. Built from the
// same Qt as the program, with the same event loop probe.
//
// Usage: bare_window WIDTH HEIGHT
#include <QApplication>
#include <QMainWindow>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QMainWindow window;
    window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    window.show();
    return application.exec();
}
