#include "app/formprogress.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <exception>

#include "app/formres.h"
#include "app/globalvar.h"
#include "app/threadini.h"
#include "app/uitexts.h"
#include "app/winutil.h"
#include "app/wizardvalues.h"
#include "ui_formprogress.h"

TFormProgress::TFormProgress(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(new Ui::TFormProgress) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    LbWait = ui->LbWait;
    ProgressBar1 = ui->ProgressBar1;
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_StyledBackground);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    setFont(f);

    TimerProc.setInterval(kTickMs);
    TimerProc.OnTimer = [this] { TimerProcTimer(); };

    setWindowTitle(g_Var.AppTitle);
    {
        IniLock lock(g_Var.Ini);
        ApplyTexts(this, QStringLiteral("FormProgress"), lock.reader());
    }
    FitWaitText();
    if (FormRes) SetBackground(FormRes->ImgBGProgress);
    {
        IniLock lock(g_Var.Ini);
        ApplyLayout(this, QStringLiteral("FormProgress"), lock.reader());
    }
    FitToContents();
}

TFormProgress::~TFormProgress() { TimerProc.setEnabled(false); }

void TFormProgress::SetBackground(const QImage& image) {
    if (image.isNull()) return;
    ImgBG->setPixmap(QPixmap::fromImage(image));
    ImgBG->setScaledContents(true);
    background_ = image.size();
    FitToContents();
}

void TFormProgress::FitWaitText() {
    // The label grows with its text, as an auto-sizing label does.
    const QSize hint = LbWait->sizeHint();
    LbWait->resize(std::max(LbWait->width(), hint.width()), std::max(LbWait->height(), hint.height()));
    FitToContents();
}

void TFormProgress::FitToContents() {
    // The box is as large as its picture, and larger when its text or bar
    // would not fit otherwise (a longer wait text, a wider bar, another
    // font); the picture then stretches with it.
    int w = background_.width(), h = background_.height();
    for (const QWidget* c : {static_cast<QWidget*>(LbWait), static_cast<QWidget*>(ProgressBar1)}) {
        if (c->isHidden()) continue;
        w = std::max(w, c->geometry().right() + 1 + c->x());
        h = std::max(h, c->geometry().bottom() + 1 + 8);
    }
    if (size() != QSize(w, h)) resize(w, h);
    ImgBG->setGeometry(0, 0, w, h);
}

void TFormProgress::SetWaitText(const QString& text) {
    LbWait->setText(text);
    FitWaitText();
    if (isVisible()) repaint();
}

void TFormProgress::UseSecondBackground() {
    if (FormRes) SetBackground(FormRes->ImgBGProgress2);
    {
        IniLock lock(g_Var.Ini);
        ApplyLayout(this, QStringLiteral("FormProgress"), lock.reader());
    }
    FitToContents();
}

void TFormProgress::SetBarWidth(int width) {
    ProgressBar1->resize(width, ProgressBar1->height());
    FitToContents();
}

void TFormProgress::setModalResult(int result) {
    ModalResult = result;
    if (result != 0) loop_.exit(result);
}

QWidget* TFormProgress::HostWindow(QWidget* page) {
    if (page) {
        QWidget* w = page->window();
        if (w && w != page) return w;
    }
    return dynamic_cast<QWidget*>(plat::MainWindow());
}

int TFormProgress::ShowCentered(QWidget* page) {
    try {
        QWidget* host = HostWindow(page);
        if (!host) {
            CenterOnScreen(this);
            return ShowModalAt(pos());
        }
        const QRect h = host->frameGeometry();
        return ShowModalAt(QPoint(h.left() + (h.width() - width()) / 2, h.top() + (h.height() - height()) / 2));
    } catch (const std::exception&) {
        return 0;
    }
}

int TFormProgress::ShowAt(QWidget* page, int dx, int dy) {
    try {
        QWidget* w = page ? page->window() : nullptr;
        if (!w || w == page) return ShowCentered(page);
        const QRect h = w->frameGeometry();
        return ShowModalAt(QPoint(h.left() + dx, h.top() + dy));
    } catch (const std::exception&) {
        return 0;
    }
}

int TFormProgress::ShowModalAt(const QPoint& topLeft) {
    move(topLeft);
    ModalResult = 0;
    TimerProc.Tag = 0;
    TimerProc.setEnabled(true);
    int result = 0;
    try {
        show();
        raise();
        activateWindow();
        result = loop_.exec();
    } catch (...) {
        TimerProc.setEnabled(false);
        hide();
        throw;
    }
    TimerProc.setEnabled(false);
    hide();
    return result;
}

void TFormProgress::TimerProcTimer() {
    int v = ProgressBar1->value() + 1;
    if (v > ProgressBar1->maximum()) v = ProgressBar1->minimum();
    ProgressBar1->setValue(v);

    if (TimerProc.Tag != 0) {
        if (++TimerProc.Tag > kTickLimit) setModalResult(MR_FAILURE);
        return;
    }
    // The work step runs with the timer stopped, so it cannot run twice even
    // if it waits for messages itself.
    TimerProc.setEnabled(false);
    TimerProc.Tag = 1;
    if (OnWork) OnWork();
    if (loop_.running() && !loop_.exited()) TimerProc.setEnabled(true);
}

void TFormProgress::keyPressEvent(QKeyEvent* event) {
    // Alt+F4 is swallowed, like every other key: only the page ends the box.
    event->accept();
}

void TFormProgress::closeEvent(QCloseEvent* event) {
    // A close asked for by the window manager (Alt+F4, a close button of a
    // decorating manager) is refused while the box waits.
    if (loop_.running()) event->ignore();
    else QWidget::closeEvent(event);
}
