#pragma once
// TFormMain ("FormMain"): the borderless wizard window with every page on
// it. Pages ask for Exit, Next or Back by posting UM_PAGE to the main
// window; this window decides from its two tables and the state in g_Var
// which page follows, and hands the protocol engine's notifications to the
// page being shown. It is shown modally by the launcher and ends its run
// with 1 (the user confirmed Exit) or 2 (Back on the first pages).

#include <QLabel>
#include <QWidget>
#include <memory>

#include "app/framebase.h"
#include "app/pagenav.h"
#include "platform/platform.h"

class TFrameDevList;
class TFrameWelcome;
class TFrameLicense;
class TFrameTutorial;
class TFramePassword;
class TFrameSetupMethod;
class TFrameDevIPCfg;
class TFrameWlProfile;
class TFrameSetWlMethod;
class TFrameWPSMethod;
class TFrameSuccess;
class TFrameAdhocMode;
class TFrameWlModeSel;
class TFrameWlConfig;
class TFrameSiteSurvey;
class TFrameTutorial2;
class TFrameChangePswd;
class TFrameWPSDiagram;
class TFrameUnplugDevice;
class TFrameWPSConfirm;
namespace Ui {
class TFormMain;
}

class TFormMain : public QWidget, public plat::MessageTarget {
    Q_OBJECT
public:
    // Creates the window and every page, runs each page's InitPage, and
    // posts the first Next (handled once the message loop runs).
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    QLabel* ImgBG;
    TFrameDevList* FrameDevList1;
    TFrameWelcome* FrameWelcome1;
    TFrameLicense* FrameLicense1;
    TFrameTutorial* FrameTutorial1;
    TFramePassword* FramePassword1;
    TFrameSetupMethod* FrameSetupMethod1;
    TFrameDevIPCfg* FrameDevIPCfg1;
    TFrameWlProfile* FrameWlProfile1;
    TFrameSetWlMethod* FrameSetWlMethod1;
    TFrameWPSMethod* FrameWPSMethod1;
    TFrameSuccess* FrameSuccess1;
    TFrameAdhocMode* FrameAdhocMode1;
    TFrameWlModeSel* FrameWlModeSel1;
    TFrameWlConfig* FrameWlConfig1;
    TFrameSiteSurvey* FrameSiteSurvey1;
    TFrameTutorial2* FrameTutorial21;
    TFrameChangePswd* FrameChangePswd1;
    TFrameWPSDiagram* FrameWPSDiagram1;
    TFrameUnplugDevice* FrameUnplugDevice1;
    TFrameWPSConfirm* FrameWPSConfirm1;
    // The pages and the Next and Back tables over them.
    CPageNavigator Nav;
    // The page shown now; null until the first switch.
    TFrameBase*& CurPage = Nav.CurPage;

    // The only way the shown page changes. direction: 0 forward, 1 back.
    bool SwitchPage(TFrameBase* newPage, int direction, plat::LPARAM param);

    // Shows the wizard and runs until a modal result is set; returns it.
    int ShowModal();
    void setModalResult(int result);
    int ModalResult = 0;
    bool isShowingModal() const { return loop_.running(); }

    plat::LRESULT WndProc(plat::Message& msg) override;

    // Whether the setup-method page's static-address choice is checked.
    bool StaticIPChosen() const;

    // The wizard's pages in ownership order.
    QList<TFrameBase*> Pages() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void PageExit();

    std::unique_ptr<Ui::TFormMain> ui;
    plat::ModalLoop loop_;
};

extern TFormMain* FormMain;
