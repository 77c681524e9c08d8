#include "app/About.h"

TFormAbout::TFormAbout(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("About"));
    // Outer size 194 x 92 on a frame of 4-pixel borders and a 22-pixel caption.
    setGeometry(233, 234, 194 - 2 * 4, 92 - 2 * 4 - 22);
    move(233, 234);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Closing it only hides it, and it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
}
