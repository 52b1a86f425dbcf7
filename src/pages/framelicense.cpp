#include "pages/framelicense.h"

#include <QFile>
#include <QFileInfo>

#include "app/formres.h"
#include "app/globalvar.h"
#include "app/licensetext.h"
#include "app/threadini.h"
#include "controls/trifacebtn.h"
#include "host/debug.h"
#include "ui_framelicense.h"

TFrameLicense::TFrameLicense(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameLicense) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    GBoxLicense = ui->GBoxLicense;
    REdtLicense = ui->REdtLicense;
    ChkAccept = ui->ChkAccept;
    BtnExit = ui->BtnExit;
    BtnBack = ui->BtnBack;
    BtnNext = ui->BtnNext;
    connect(BtnExit, &QPushButton::clicked, this, &TFrameLicense::BtnExitClick);
    connect(BtnBack, &QPushButton::clicked, this, &TFrameLicense::BtnBackClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrameLicense::BtnNextClick);
    connect(ChkAccept, &QCheckBox::toggled, this, &TFrameLicense::ChkAcceptClick);
}

TFrameLicense::~TFrameLicense() = default;

void TFrameLicense::InitPage() {
    if (FormRes) {
        ImgBG->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
        for (TTrifaceBtn* b : {BtnExit, BtnBack, BtnNext}) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
    }
    TFrameBase::InitPage();
}

bool TFrameLicense::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    const bool skip = g_Var.Ini && g_Var.Ini->ReadBool("Setting", "SkipLicense", false);
    if (direction == 1) {
        if (skip) BtnBackClick();
        return TFrameBase::EnterPage(fromPage, direction, param);
    }
    if (skip) {
        ChkAccept->setChecked(true);
        BtnNextClick();
        return true;
    }
    if (g_Var.LicenseAccepted) {
        BtnNextClick();
        return true;
    }
    const QString name = g_Var.Ini ? g_Var.Ini->ReadString("Product", "License", "") : QString();
    if (!name.isEmpty() && QFileInfo(g_Var.AppPath + name).isFile() && LoadLicense(g_Var.AppPath + name)) {
        ChkAccept->setChecked(false);
        return TFrameBase::EnterPage(fromPage, direction, param);
    }
    // No licence to show: nothing to accept.
    ChkAccept->setChecked(true);
    BtnNextClick();
    return true;
}

bool TFrameLicense::LoadLicense(const QString& path) {
    REdtLicense->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        DebugPrint("TFrameLicense::LoadLicense cannot read %s", qPrintable(path));
        return false;
    }
    bool html = false;
    const QString doc = LicenseDocument(f.readAll(), &html);
    if (html)
        REdtLicense->setHtml(doc);
    else
        REdtLicense->setPlainText(doc);
    REdtLicense->moveCursor(QTextCursor::Start);
    return true;
}

void TFrameLicense::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    BtnNext->setEnabled(ChkAccept->isChecked());
    TFrameBase::PageShown(fromPage, direction, param);
}

bool TFrameLicense::LeavePage(TFrameBase* toPage, int direction, plat::LPARAM param) {
    if (direction == 0) g_Var.LicenseAccepted = ChkAccept->isChecked();
    return TFrameBase::LeavePage(toPage, direction, param);
}

void TFrameLicense::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameLicense::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameLicense::BtnNextClick() { PostPage(PAGE_NEXT); }
void TFrameLicense::ChkAcceptClick() { BtnNext->setEnabled(ChkAccept->isChecked()); }
