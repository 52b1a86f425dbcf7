// pageshots OUT_DIR: shows the launcher and every page of the wizard (each
// sub-page of the wireless profile too) on the screen of $DISPLAY and saves
// what the screen shows, one picture per window state, for checking the look
// by eye. Runs on a simulated platform back end, so nothing is ever sent on
// a network; scripts/screenshots starts it under Xvfb.
//
// The launcher is shot twice more: with the keyboard focus on one button
// while the mouse rests on another, so focus and mouse-over can be told
// apart. A page is shown as it is after InitPage, without being entered.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>
#include <cstdio>

#include "app/formautorun.h"
#include "app/formmain.h"
#include "app/globalvar.h"
#include "app/startup.h"
#include "platform/sim/simworld.h"

namespace {

QString outDir;

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Activate(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    for (int i = 0; i < 50 && !window->isActiveWindow(); ++i) Wait(20);
}

void MoveMouse(const QPoint& global) {
    QCursor::setPos(global);
    Wait(60);
}

// The window as the screen shows it (masks and all), not as it paints itself.
bool Shoot(QWidget* window, const QString& name) {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        Wait(40);
    }
    const QRect r = window->frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const QString file = outDir + '/' + name + QStringLiteral(".png");
    if (!shot.save(file)) {
        std::fprintf(stderr, "pageshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

bool ShootLauncher() {
    Activate(FormAutorun);
    MoveMouse(FormAutorun->geometry().bottomRight() + QPoint(20, 20));
    bool ok = Shoot(FormAutorun, QStringLiteral("00_launcher"));
    // Tab to the second button, then rest the mouse on the fourth.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : FormAutorun;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QApplication::sendEvent(focus, &release);
    ok &= Shoot(FormAutorun, QStringLiteral("01_launcher_focus"));
    if (auto* exit = FormAutorun->findChild<QWidget*>(QStringLiteral("BtnExit")))
        MoveMouse(exit->mapToGlobal(exit->rect().center()));
    ok &= Shoot(FormAutorun, QStringLiteral("02_launcher_focus_and_hover"));
    MoveMouse(FormAutorun->geometry().bottomRight() + QPoint(20, 20));
    FormAutorun->hide();
    return ok;
}

bool ShootPages() {
    Activate(FormMain);
    bool ok = true;
    int n = 10;
    for (TFrameBase* page : FormMain->Pages()) {
        for (TFrameBase* other : FormMain->Pages()) other->setVisible(other == page);
        const QList<TFrameBase*> subs = page->findChildren<TFrameBase*>(Qt::FindDirectChildrenOnly);
        if (subs.isEmpty()) {
            ok &= Shoot(FormMain, QStringLiteral("%1_%2").arg(n++).arg(page->objectName()));
            continue;
        }
        for (TFrameBase* sub : subs) {
            for (TFrameBase* s : subs) s->setVisible(s == sub);
            ok &= Shoot(FormMain, QStringLiteral("%1_%2").arg(n++).arg(sub->objectName()));
        }
    }
    FormMain->hide();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pageshots OUT_DIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) return 1;
    plat::sim::SimWorld world;  // the platform back end: no sockets, no real dialogs

    // A settings file that names only the product.
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("Setup.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write("[Product]\nAppTitle=KLV-520WX Setup Wizard\n");
    ini.close();
    g_Var.Load(dir.filePath(QStringLiteral("Setup")));

    CreateApplicationWindows();
    const bool ok = ShootLauncher() && ShootPages();
    DestroyApplicationWindows();
    return ok ? 0 : 1;
}
