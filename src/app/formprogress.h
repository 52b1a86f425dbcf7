#pragma once
// TFormProgress ("FormProgress"): the small borderless wait box a page shows
// while it talks to the device. It runs the page's work step on its first
// tick, keeps the bar moving, and ends when the page sets its modal result
// (1 success, 2 failure) or by itself with 2 after 1500 ticks of 200 ms.
// The user cannot close it.
//
// Use: create it, set Tag 0 and OnWork, optionally SetWaitText/SetBarWidth/
// UseSecondBackground, then ShowCentered(page) or ShowAt(page, dx, dy); the
// page's message handler calls setModalResult; delete it afterwards.

#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <functional>

#include "platform/platform.h"
#include <memory>

namespace Ui {
class TFormProgress;
}

class TFormProgress : public QWidget {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget* parent = nullptr);
    ~TFormProgress() override;

    // Centred over the window that holds `page` (or over the main window
    // when the page has none); shows modally and returns the modal result,
    // 0 when showing failed.
    int ShowCentered(QWidget* page);
    // Placed dx, dy from the top-left corner of the page's window.
    int ShowAt(QWidget* page, int dx, int dy);
    void SetWaitText(const QString& text);
    // The WPS run's background, with the layout section read again so that
    // a second layout can be configured for it.
    void UseSecondBackground();
    void SetBarWidth(int width);

    // A non-zero result ends the modal run.
    void setModalResult(int result);
    int modalResult() const { return ModalResult; }
    bool isShowingModal() const { return loop_.running(); }

    std::function<void()> OnWork;
    int Tag = 0;
    int ModalResult = 0;

    // Ticks after which the box gives up (about 300 s at 200 ms).
    static constexpr int kTickLimit = 1500;
    static constexpr uint32_t kTickMs = 200;

    QLabel* ImgBG;
    QLabel* LbWait;
    QProgressBar* ProgressBar1;
    plat::Timer TimerProc;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TimerProcTimer();
    void SetBackground(const QImage& image);
    void FitWaitText();
    void FitToContents();
    int ShowModalAt(const QPoint& topLeft);
    // The window that holds the page, or the application's main window.
    static QWidget* HostWindow(QWidget* page);

    std::unique_ptr<Ui::TFormProgress> ui;
    plat::ModalLoop loop_;
    QSize background_{190, 50};
};
