/*
 * Runs the licence page. EnterPage decides whether the page is shown at all, from the SkipLicense
 * setting, g_Var.LicenseAccepted and whether the licence file named under Product/License loads.
 * When the page is not needed, it ticks the check box and calls BtnNextClick, or BtnBackClick when
 * coming back with skip set. When it is shown, the check box gates Next, and LeavePage records the
 * tick in g_Var.LicenseAccepted on a forward move.
 */
#include "pages/framelicense.h"

#include <QFile>
#include <QFileInfo>

#include "app/globalvar.h"
#include "app/licensetext.h"
#include "app/threadini.h"
#include "host/debug.h"
#include "ui_framelicense.h"

TFrameLicense::TFrameLicense(QWidget* parent) : TFrameBase(parent), ui(new Ui::TFrameLicense) {
    SetupPage(*ui);
    connect(ui->ChkAccept, &QCheckBox::toggled, this, &TFrameLicense::ChkAcceptClick);
}

TFrameLicense::~TFrameLicense() = default;

bool TFrameLicense::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    const bool skip = g_Var.Ini && g_Var.Ini->ReadBool("Setting", "SkipLicense", false);
    // Coming back with skip set passes over this page again, toward the earlier one.
    if (direction == DIR_BACK) {
        if (skip) BtnBackClick();
        return TFrameBase::EnterPage(fromPage, direction, param);
    }
    if (skip) {
        ui->ChkAccept->setChecked(true);
        BtnNextClick();
        return true;
    }
    if (g_Var.LicenseAccepted) {
        BtnNextClick();
        return true;
    }
    const QString name = g_Var.Ini ? g_Var.Ini->ReadString("Product", "License", "") : QString();
    // The file name is taken relative to g_Var.AppPath. An empty name, a missing file or a failed
    // read all count as having no licence.
    if (!name.isEmpty() && QFileInfo(g_Var.AppPath + name).isFile() && LoadLicense(g_Var.AppPath + name)) {
        ui->ChkAccept->setChecked(false);
        return TFrameBase::EnterPage(fromPage, direction, param);
    }
    // No licence to show: nothing to accept.
    ui->ChkAccept->setChecked(true);
    BtnNextClick();
    return true;
}

bool TFrameLicense::LoadLicense(const QString& path) {
    // Cleared first, so a failed read leaves the box empty.
    ui->REdtLicense->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        DebugPrint("TFrameLicense::LoadLicense cannot read %s", qPrintable(path));
        return false;
    }
    bool html = false;
    // LicenseDocument converts the raw bytes and reports through html which setter must show them.
    const QString doc = LicenseDocument(f.readAll(), &html);
    if (html)
        ui->REdtLicense->setHtml(doc);
    else
        ui->REdtLicense->setPlainText(doc);
    // Starts the reader at the top of the text.
    ui->REdtLicense->moveCursor(QTextCursor::Start);
    return true;
}

void TFrameLicense::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    ui->BtnNext->setEnabled(ui->ChkAccept->isChecked());
    TFrameBase::PageShown(fromPage, direction, param);
}

bool TFrameLicense::LeavePage(TFrameBase* toPage, int direction, plat::LPARAM param) {
    // Only a forward move records the tick; going back leaves g_Var.LicenseAccepted as it was.
    if (direction == DIR_FORWARD) g_Var.LicenseAccepted = ui->ChkAccept->isChecked();
    return TFrameBase::LeavePage(toPage, direction, param);
}

void TFrameLicense::ChkAcceptClick() { ui->BtnNext->setEnabled(ui->ChkAccept->isChecked()); }
