// The program's entry: the main window, the hidden About window, the event
// loop. Reads no command line; ends with exit code 0.
#include "app/About.h"
#include "ui/SentovaMain.h"

#include <QApplication>

TForm1* Form1 = nullptr;
TFormAbout* FormAbout = nullptr;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    application.setWindowIcon(TForm1::programIcon());

    TForm1 mainWindow;
    Form1 = &mainWindow;
    TFormAbout aboutWindow;
    FormAbout = &aboutWindow;
    Form1->setAboutWindow(FormAbout);

    Form1->show();
    application.exec();
    return 0;
}
