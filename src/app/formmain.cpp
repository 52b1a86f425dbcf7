#include "app/formmain.h"

#include <QCloseEvent>
#include <QRadioButton>

#include "app/formres.h"
#include "app/globalvar.h"
#include "app/threadini.h"
#include "app/uitexts.h"
#include "app/winutil.h"
#include "platform/ui.h"
#include "protocol/udpdefs.h"
#include "ui_formmain.h"

TFormMain* FormMain = nullptr;

TFormMain::TFormMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui(new Ui::TFormMain) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    FrameDevList1 = ui->FrameDevList1;
    FrameWelcome1 = ui->FrameWelcome1;
    FrameLicense1 = ui->FrameLicense1;
    FrameTutorial1 = ui->FrameTutorial1;
    FramePassword1 = ui->FramePassword1;
    FrameSetupMethod1 = ui->FrameSetupMethod1;
    FrameDevIPCfg1 = ui->FrameDevIPCfg1;
    FrameWlProfile1 = ui->FrameWlProfile1;
    FrameSetWlMethod1 = ui->FrameSetWlMethod1;
    FrameWPSMethod1 = ui->FrameWPSMethod1;
    FrameSuccess1 = ui->FrameSuccess1;
    FrameAdhocMode1 = ui->FrameAdhocMode1;
    FrameWlModeSel1 = ui->FrameWlModeSel1;
    FrameWlConfig1 = ui->FrameWlConfig1;
    FrameSiteSurvey1 = ui->FrameSiteSurvey1;
    FrameTutorial21 = ui->FrameTutorial21;
    FrameChangePswd1 = ui->FrameChangePswd1;
    FrameWPSDiagram1 = ui->FrameWPSDiagram1;
    FrameUnplugDevice1 = ui->FrameUnplugDevice1;
    FrameWPSConfirm1 = ui->FrameWPSConfirm1;
    WizardPages& p = Nav.Pages;
    p.DevList = FrameDevList1;
    p.Welcome = FrameWelcome1;
    p.License = FrameLicense1;
    p.Tutorial = FrameTutorial1;
    p.Password = FramePassword1;
    p.SetupMethod = FrameSetupMethod1;
    p.DevIPCfg = FrameDevIPCfg1;
    p.WlProfile = FrameWlProfile1;
    p.SetWlMethod = FrameSetWlMethod1;
    p.WPSMethod = FrameWPSMethod1;
    p.Success = FrameSuccess1;
    p.AdhocMode = FrameAdhocMode1;
    p.WlModeSel = FrameWlModeSel1;
    p.WlConfig = FrameWlConfig1;
    p.SiteSurvey = FrameSiteSurvey1;
    p.Tutorial2 = FrameTutorial21;
    p.ChangePswd = FrameChangePswd1;
    p.WPSDiagram = FrameWPSDiagram1;
    p.UnplugDevice = FrameUnplugDevice1;
    p.WPSConfirm = FrameWPSConfirm1;
    Nav.WlProfileStep = [this](bool forward) { return FrameWlProfile1->Step(forward); };
    Nav.StaticIPChosen = [this] { return StaticIPChosen(); };
    Nav.SetModalResult = [this](int r) { setModalResult(r); };
    setFixedSize(600, 450);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    setFont(f);
    FormCreate();
}

TFormMain::~TFormMain() {
    FormDestroy();
    if (FormMain == this) FormMain = nullptr;
}

QList<TFrameBase*> TFormMain::Pages() const {
    QList<TFrameBase*> pages;
    for (QObject* child : children())
        if (auto* page = qobject_cast<TFrameBase*>(child)) pages << page;
    return pages;
}

void TFormMain::FormCreate() {
    setWindowTitle(g_Var.AppTitle);
    {
        IniLock lock(g_Var.Ini);
        ApplyTexts(this, QStringLiteral("FormMain"), lock.reader());
    }
    if (FormRes) ImgBG->setPixmap(QPixmap::fromImage(FormRes->ImgBGMain));
    EnableWindowDrag(ImgBG);
    {
        IniLock lock(g_Var.Ini);
        ApplyLayout(this, QStringLiteral("FormMain"), lock.reader());
    }
    for (TFrameBase* page : Pages()) {
        page->InitPage();
        page->hide();
    }
    CenterOnScreen(this);
    CurPage = nullptr;
    plat::PostMessage(this, UM_PAGE, PAGE_NEXT, 0);
}

void TFormMain::FormDestroy() {
    for (TFrameBase* page : Pages()) page->FinalizePage();
}

bool TFormMain::SwitchPage(TFrameBase* newPage, int direction, plat::LPARAM param) {
    return Nav.SwitchPage(newPage, direction, param);
}

bool TFormMain::StaticIPChosen() const {
    return FrameSetupMethod1->StaticIPChosen();
}

int TFormMain::ShowModal() {
    ModalResult = 0;
    show();
    raise();
    activateWindow();
    const int result = loop_.exec();
    hide();
    return result;
}

void TFormMain::setModalResult(int result) {
    ModalResult = result;
    if (result != 0) loop_.exit(result);
}

plat::LRESULT TFormMain::WndProc(plat::Message& msg) {
    switch (msg.id) {
        case UM_PAGE:
            switch (msg.wParam) {
                case PAGE_EXIT: PageExit(); break;
                case PAGE_NEXT: Nav.Next(msg.lParam); break;
                case PAGE_BACK: Nav.Back(msg.lParam); break;
                default: break;
            }
            break;
        case UM_UDP_RESPONSE:
        case UM_UDP_TIMEOUT:
        case UM_UDP_EVENT:
            if (CurPage) plat::SendMessage(CurPage, msg.id, msg.wParam, msg.lParam);
            break;
        default: break;
    }
    return DefWndProc(msg);
}

void TFormMain::PageExit() {
    const QString text = g_Var.MessageText("MSG_Exit", QStringLiteral("Do you want to exit the Setup Wizard?"));
    if (plat::MessageBox(this, text, g_Var.MsgTitle, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDNO)
        setModalResult(1);
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // Closing the window by the window manager (Alt+F4) is the Exit button:
    // the user is asked first.
    event->ignore();
    if (isVisible()) plat::PostMessage(this, UM_PAGE, PAGE_EXIT, 0);
}
