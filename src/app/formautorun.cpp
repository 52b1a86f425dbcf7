/*
 * Builds and runs the launcher window: it skins its buttons, opens the documents they name and
 * starts the wizard window modally, hiding itself meanwhile. Messages from wizard pages and the
 * protocol engine pass through its WndProc to the global FormMain, which must exist before they
 * can be delivered. The global FormAutorun and the one-shot closing signal let the rest of the
 * program see when the launcher has gone.
 */
#include "app/formautorun.h"

#include <QCloseEvent>

#include "app/docopen.h"
#include "app/formmain.h"
#include "app/formres.h"
#include "app/globalvar.h"
#include "app/threadini.h"
#include "app/uitexts.h"
#include "app/winutil.h"
#include "controls/imagebtn.h"
#include "controls/trifacebtn.h"
#include "platform/ui.h"
#include "protocol/udpdefs.h"
#include "ui_formautorun.h"

TFormAutorun* FormAutorun = nullptr;

namespace {
// How far the lower buttons move to make room for the guide menu.
constexpr int kGuideMenuShift = 38;
}  // namespace

TFormAutorun::TFormAutorun(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui(new Ui::TFormAutorun) {
    ui->setupUi(this);
    setFixedSize(600, 450);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    setFont(f);
    connect(ui->BtnSetupWizard, &QPushButton::clicked, this, &TFormAutorun::BtnSetupWizardClick);
    connect(ui->BtnUG, &QPushButton::clicked, this, &TFormAutorun::BtnUGClick);
    connect(ui->BtnUG_UG, &QAbstractButton::clicked, this, &TFormAutorun::BtnUG_UGClick);
    connect(ui->BtnUG_QIG, &QAbstractButton::clicked, this, &TFormAutorun::BtnUG_QIGClick);
    connect(ui->BtnProductReg, &QPushButton::clicked, this, &TFormAutorun::BtnProductRegClick);
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFormAutorun::BtnExitClick);
    FormCreate();
}

TFormAutorun::~TFormAutorun() {
    // Clears the global only when it still points here, so a newer launcher registered in the
    // meantime keeps its pointer.
    if (FormAutorun == this) FormAutorun = nullptr;
}

void TFormAutorun::FormCreate() {
    setWindowTitle(g_Var.AppTitle);
    {
        // The lock is scoped so it is released before the skin pictures are applied and taken
        // again for the layout.
        IniLock lock(g_Var.Ini);
        ApplyTexts(this, QStringLiteral("FormAutorun"), lock.reader());
    }
    // Without FormRes the buttons keep whatever faces the form file gave them.
    if (FormRes) {
        ui->ImgBG->setPixmap(QPixmap::fromImage(FormRes->ImgBGAutorun));
        ui->BtnSetupWizard->SetFaces(FormRes->ImgBtnSetupWizardN, FormRes->ImgBtnSetupWizardD, FormRes->ImgBtnSetupWizardD);
        ui->BtnUG->SetFaces(FormRes->ImgBtnUGN, FormRes->ImgBtnUGD, FormRes->ImgBtnUGD);
        ui->BtnProductReg->SetFaces(FormRes->ImgBtnProductRegN, FormRes->ImgBtnProductRegD, FormRes->ImgBtnProductRegD);
        ui->BtnExit->SetFaces(FormRes->ImgBtnExitN, FormRes->ImgBtnExitD, FormRes->ImgBtnExitD);
        ui->BtnUG_QIG->SetPictures(FormRes->ImgBtnUG_QIGN, FormRes->ImgBtnUG_QIGD);
        ui->BtnUG_UG->SetPictures(FormRes->ImgBtnUG_UGN, FormRes->ImgBtnUG_UGD);
    }
    EnableWindowDrag(ui->ImgBG);
    {
        // Layout is read after the faces are set, so positions from the settings file are applied
        // last.
        IniLock lock(g_Var.Ini);
        ApplyLayout(this, QStringLiteral("FormAutorun"), lock.reader());
    }
    CenterOnScreen(this);
}

void TFormAutorun::BtnSetupWizardClick() {
    // Builds the wizard first when start-up has not yet done so, so FormMain can exist by the next
    // check.
    if (BuildWizard) BuildWizard();  // pressed before the launcher was idle
    if (!FormMain) return;
    hide();
    // MR_SUCCESS (the user confirmed Exit in the wizard) also closes the launcher; any other
    // result brings the launcher back.
    if (FormMain->ShowModal() == MR_SUCCESS)
        close();
    else
        show();
}

void TFormAutorun::BtnUGClick() {
    // Opening moves the lower buttons down 38 pixels and shows the two guide buttons; the next
    // press moves them up 38 and hides them again.
    const int dy = GuideMenuOpen ? -kGuideMenuShift : kGuideMenuShift;
    ui->BtnProductReg->move(ui->BtnProductReg->x(), ui->BtnProductReg->y() + dy);
    ui->BtnExit->move(ui->BtnExit->x(), ui->BtnExit->y() + dy);
    ui->BtnUG_QIG->setVisible(!GuideMenuOpen);
    ui->BtnUG_UG->setVisible(!GuideMenuOpen);
    GuideMenuOpen = !GuideMenuOpen;
}

void TFormAutorun::BtnUG_UGClick() { Guide.Open(this); }

void TFormAutorun::BtnUG_QIGClick() {
    // Without a settings file, or without the key, the name "QIG" is used.
    const QString qig = g_Var.Ini ? g_Var.Ini->ReadString("Product", "QIG", "QIG") : QStringLiteral("QIG");
    OpenNamedDocument(this, qig, OpenVerb::Explore);
}

void TFormAutorun::BtnProductRegClick() {
    // An empty page name makes OpenNamedDocument return at once without any message.
    const QString page = g_Var.Ini ? g_Var.Ini->ReadString("Product", "ProductReg", "") : QString();
    OpenNamedDocument(this, page, OpenVerb::Open);
}

void TFormAutorun::BtnExitClick() { close(); }

plat::LRESULT TFormAutorun::WndProc(plat::Message& msg) {
    // The wizard window answers the pages and the engine while it runs.
    if ((msg.id == UM_PAGE || IsEngineNotice(msg.id)) && FormMain)
        plat::SendMessage(FormMain, msg.id, msg.wParam, msg.lParam);
    // Forwarded messages are still passed on to the default handler.
    return DefWndProc(msg);
}

void TFormAutorun::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The flag makes closing fire at most once, and only for a close that was not refused.
    if (event->isAccepted() && !closed_) {
        closed_ = true;
        emit closing();
    }
}
