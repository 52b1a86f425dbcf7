/*
 * Builds the wizard window: start-up's callback creates the pages, this file names and places
 * them, initialises them hidden, and posts the first Next so navigation starts once the message
 * loop runs. Page requests arriving as UM_PAGE are dispatched to Exit, Nav.Next or Nav.Back, and
 * engine notices go only to the page currently shown. ShowModal runs a nested loop that ends when
 * setModalResult, called directly or by Nav, gets a non-zero result.
 */
#include "app/formmain.h"

#include <QCloseEvent>
#include <QRect>
#include <utility>

#include "app/formres.h"
#include "app/globalvar.h"
#include "app/threadini.h"
#include "app/uitexts.h"
#include "app/winutil.h"
#include "platform/ui.h"
#include "protocol/udpdefs.h"
#include "ui_formmain.h"

TFormMain* FormMain = nullptr;

TFormMain::TFormMain(const std::function<void(TFormMain&)>& addPages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui(new Ui::TFormMain) {
    ui->setupUi(this);
    // ImgBG is set before addPages runs, so the callback can already reach it.
    ImgBG = ui->ImgBG;
    if (addPages) addPages(*this);
    // Names and geometry are set here, before FormCreate applies the settings texts and layout, so
    // those find the pages by their component names.
    PlacePages();
    // Lets the navigator end the modal run without holding a pointer to this window.
    Nav.SetModalResult = [this](int r) { setModalResult(r); };
    setFixedSize(600, 450);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    setFont(f);
    FormCreate();
}

TFormMain::~TFormMain() {
    // Each page's FinalizePage runs while the window and its pages still exist.
    FormDestroy();
    if (FormMain == this) FormMain = nullptr;
}

namespace {

// Where every page lies on the window, and the component names the settings
// file knows them by ([FormMain_FrameSuccess1_Visible] and the like).
const QRect kPageRect(7, 84, 585, 341);
// Pointers to WizardPages members; a slot that start-up left null is skipped in PlacePages.
const std::pair<TFrameBase* WizardPages::*, const char*> kPageNames[] = {
    {&WizardPages::DevList, "FrameDevList1"},         {&WizardPages::Welcome, "FrameWelcome1"},
    {&WizardPages::License, "FrameLicense1"},         {&WizardPages::Tutorial, "FrameTutorial1"},
    {&WizardPages::Password, "FramePassword1"},       {&WizardPages::SetupMethod, "FrameSetupMethod1"},
    {&WizardPages::DevIPCfg, "FrameDevIPCfg1"},       {&WizardPages::WlProfile, "FrameWlProfile1"},
    {&WizardPages::SetWlMethod, "FrameSetWlMethod1"}, {&WizardPages::WPSMethod, "FrameWPSMethod1"},
    {&WizardPages::Success, "FrameSuccess1"},         {&WizardPages::AdhocMode, "FrameAdhocMode1"},
    {&WizardPages::WlModeSel, "FrameWlModeSel1"},     {&WizardPages::WlConfig, "FrameWlConfig1"},
    {&WizardPages::SiteSurvey, "FrameSiteSurvey1"},   {&WizardPages::Tutorial2, "FrameTutorial21"},
    {&WizardPages::ChangePswd, "FrameChangePswd1"},   {&WizardPages::WPSDiagram, "FrameWPSDiagram1"},
    {&WizardPages::UnplugDevice, "FrameUnplugDevice1"}, {&WizardPages::WPSConfirm, "FrameWPSConfirm1"},
};

}  // namespace

void TFormMain::PlacePages() {
    for (const auto& [slot, name] : kPageNames) {
        if (TFrameBase* page = Nav.Pages.*slot) {
            page->setObjectName(QString::fromLatin1(name));
            page->setGeometry(kPageRect);
        }
    }
}

// Only direct children that are TFrameBase are collected, in their child order.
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
    // Each page is initialised and then hidden, so nothing shows until the first switch.
    for (TFrameBase* page : Pages()) {
        page->InitPage();
        page->hide();
    }
    CenterOnScreen(this);
    CurPage = nullptr;
    // Posted rather than called, so the first Next runs from the message loop after construction,
    // with CurPage still null.
    plat::PostMessage(this, UM_PAGE, PAGE_NEXT, 0);
}

void TFormMain::FormDestroy() {
    for (TFrameBase* page : Pages()) page->FinalizePage();
}

bool TFormMain::SwitchPage(TFrameBase* newPage, int direction, plat::LPARAM param) {
    return Nav.SwitchPage(newPage, direction, param);
}

int TFormMain::ShowModal() {
    // Resetting first keeps a result from an earlier run from being mistaken for this one.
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
    // A zero result is stored but leaves the loop running.
    if (result != 0) loop_.exit(result);
}

plat::LRESULT TFormMain::WndProc(plat::Message& msg) {
    if (msg.id == UM_PAGE) {
        switch (msg.wParam) {
            case PAGE_EXIT: PageExit(); break;
            case PAGE_NEXT: Nav.Next(msg.lParam); break;
            case PAGE_BACK: Nav.Back(msg.lParam); break;
            default: break;
        }
    } else if (IsEngineNotice(msg.id) && CurPage) {
        plat::SendMessage(CurPage, msg.id, msg.wParam, msg.lParam);
    }
    return DefWndProc(msg);
}

void TFormMain::PageExit() {
    const QString text = g_Var.MessageText("MSG_Exit", QStringLiteral("Do you want to exit the Setup Wizard?"));
    // Any answer other than No, including a box dismissed another way, ends the run with
    // MR_SUCCESS.
    if (plat::MessageBox(this, text, g_Var.MsgTitle, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDNO)
        setModalResult(MR_SUCCESS);
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // Closing the window by the window manager (Alt+F4) is the Exit button:
    // the user is asked first.
    event->ignore();
    // A hidden window ignores the close without asking.
    if (isVisible()) plat::PostMessage(this, UM_PAGE, PAGE_EXIT, 0);
}
