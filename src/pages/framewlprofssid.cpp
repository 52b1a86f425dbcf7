#include "pages/framewlprofssid.h"

#include <cstring>

#include "app/globalvar.h"
#include "app/threadini.h"
#include "app/winutil.h"
#include "pages/accessutil.h"
#include "pages/formwpssurvey.h"
#include "pages/surveylist.h"
#include "protocol/udpdefs.h"
#include "ui_framewlprofssid.h"

TFrameWlProfSSID::TFrameWlProfSSID(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfSSID>()) {
    SetupPage(*ui);
    // The limit is 32 bytes, not 32 characters: the validator keeps it, and
    // a surveyed name shown with escapes may need more characters than that.
    ui->EdtSSID->setMaxLength(32767);
    ui->EdtSSID->setValidator(new SsidValidator(ui->EdtSSID));
    connect(ui->BtnSelect, &QPushButton::clicked, this, &TFrameWlProfSSID::BtnSelectClick);
    connect(ui->EdtSSID, &QLineEdit::returnPressed, this, &TFrameWlProfSSID::BtnNextClick);
}

TFrameWlProfSSID::~TFrameWlProfSSID() = default;

bool TFrameWlProfSSID::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // A box that already holds a name (an earlier visit, a survey pick)
    // keeps it; the settings file may name the network to offer.
    if (direction == DIR_FORWARD && ui->EdtSSID->text().isEmpty()) {
        const WlSetting& wl = g_Var.NewWlSetting;
        const QString current = SsidToText(std::string(wl.WL_SSID, strnlen(wl.WL_SSID, sizeof wl.WL_SSID)));
        IniLock lock(g_Var.Ini);
        const QString ssid = lock.reader() ? lock.reader()->ReadString(QStringLiteral("Setting"), QStringLiteral("SSID"), current)
                                           : current;
        ui->EdtSSID->setText(FitSsidText(ssid));
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameWlProfSSID::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    FocusEdit(ui->EdtSSID);
    TFrameBase::PageShown(fromPage, direction, param);
}

void TFrameWlProfSSID::BtnNextClick() {
    const QString text = ui->EdtSSID->text();
    if (text.isEmpty()) {
        ShowPageMessage(this, "ER_Empty_SSID", QStringLiteral("No SSID"));
        FocusEdit(ui->EdtSSID);
        return;
    }
    WlSetting& wl = g_Var.NewWlSetting;
    const std::string bytes = SsidFromText(FitSsidText(text));
    CopyTextField(wl.WL_SSID, sizeof wl.WL_SSID, bytes.data(), bytes.size());
    wl.WL_STD_CH = 0;
    wl.WL_EXT_CH = 0;
    PostPage(PAGE_NEXT);
}

void TFrameWlProfSSID::BtnSelectClick() {
    if (survey_) return;
    TFormWPSSurvey dialog(this, false);
    survey_ = &dialog;
    const int result = dialog.ShowCentered(this);
    survey_ = nullptr;
    // Nothing chosen leaves the name the user typed.
    SurveyEntry chosen;
    if (result == 1 && dialog.SelectedEntry(chosen)) {
        ui->EdtSSID->setText(SsidToText(chosen.Ssid));
        g_Var.SurveyAP = chosen;
    }
    FocusEdit(ui->EdtSSID);
}

plat::LRESULT TFrameWlProfSSID::WndProc(plat::Message& msg) {
    const bool engine = IsEngineNotice(msg.id);
    if (engine && survey_) survey_->ForwardMessage(msg);
    return TFrameBase::WndProc(msg);
}
