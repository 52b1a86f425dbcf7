#pragma once
// TFormMain ("FormMain"): the borderless wizard window with every page on
// it. Pages ask for Exit, Next or Back by posting UM_PAGE to the main
// window; this window decides from its two tables and the state in g_Var
// which page follows, and hands the protocol engine's notifications to the
// page being shown. It is shown modally by the launcher and ends its run
// with 1 (the user confirmed Exit) or 2 (Back on the first pages).
//
// The window knows its pages only as TFrameBase: start-up creates them
// (the one place that knows every page) and files them in Nav.Pages.

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/framebase.h"
#include "app/pagenav.h"
#include "platform/platform.h"

namespace Ui {
class TFormMain;
}

class TFormMain : public QWidget, public plat::MessageTarget {
    Q_OBJECT
public:
    // Creates the window; addPages creates every page on it, in the order
    // of WizardPages, and fills Nav (its pages and the questions its tables
    // ask of them). Then each page's InitPage runs and the first Next is
    // posted (handled once the message loop runs).
    explicit TFormMain(const std::function<void(TFormMain&)>& addPages, QWidget* parent = nullptr);
    ~TFormMain() override;

    QLabel* ImgBG;
    // The pages and the Next and Back tables over them.
    CPageNavigator Nav;
    // The page shown now; null until the first switch.
    TFrameBase*& CurPage = Nav.CurPage;

    // The only way the shown page changes. direction: DIR_FORWARD or DIR_BACK.
    bool SwitchPage(TFrameBase* newPage, int direction, plat::LPARAM param);

    // Shows the wizard and runs until a modal result is set; returns it.
    int ShowModal();
    void setModalResult(int result);
    int ModalResult = 0;
    bool isShowingModal() const { return loop_.running(); }

    plat::LRESULT WndProc(plat::Message& msg) override;

    // The wizard's pages in ownership order.
    QList<TFrameBase*> Pages() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PlacePages();
    void FormCreate();
    void FormDestroy();
    void PageExit();

    std::unique_ptr<Ui::TFormMain> ui;
    plat::ModalLoop loop_;
};

extern TFormMain* FormMain;
