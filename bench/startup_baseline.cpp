// The yardstick for klv-setup's start-up: the least a Qt Widgets program
// does to show one 600 x 450 window with one line of text (so that it loads
// fonts, as the launcher does), measured the same way.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "platform/startupprobe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 450);
    QLabel line(QStringLiteral("KLV-520WX Setup Wizard"), &window);
    line.move(20, 20);
    window.show();
    plat::ArmStartupProbe(&window);
    return app.exec();
}
