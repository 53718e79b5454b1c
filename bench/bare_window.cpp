// The floor for start-up: a bare Qt window that shows one line of text and
// ends at its first painted frame. Showing text sets up the fonts (fontconfig
// parses the system's font configuration), which any window with text pays.
// It leaves out everything else the module's window has: menus, tabs, rows,
// pictures, and every file and library the module reads.
#include "first_paint.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bench::EndProcessAtFirstPaint();
    QLabel window("Part calculation");
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
