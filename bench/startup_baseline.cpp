// The yardstick for klv-setup's start-up: the least a Qt Widgets program
// does to show one 600 x 450 window, measured the same way.
#include <QApplication>
#include <QWidget>

#include "platform/startupprobe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 450);
    window.show();
    plat::ArmStartupProbe(&window);
    return app.exec();
}
