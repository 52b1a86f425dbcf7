#include "pages/framewpsmethod.h"

#include <QRegularExpressionValidator>
#include <cstdlib>

#include "app/formprogress.h"
#include "app/globalvar.h"
#include "app/threadini.h"
#include "host/debug.h"
#include "pages/accessutil.h"
#include "pages/formwpssurvey.h"
#include "app/winutil.h"
#include "pages/surveylist.h"
#include "protocol/codes.h"
#include "protocol/formudp.h"
#include "protocol/wpsrun.h"
#include "ui_framewpsmethod.h"

uint32_t TFrameWPSMethod::LastWscStart = 0;

namespace {

const char* MethodStatusText(int status) { return klv::WpsStatusText(status, klv::WpsTexts::Method); }

// Labels whose texts come from [String] on each forward entry; an empty
// default leaves the label empty when the settings file has no such key.
struct StringText {
    const char* key;
    const char* builtin;
};
constexpr StringText kPBCInfo{"WPSMethod_BRIDGE_MODE_PBC_MSG", ""};
constexpr StringText kPINInfo{"WPSMethod_BRIDGE_MODE_PIN_MSG", ""};
constexpr StringText kMethodMsg{"WPSMethod_BRIDGE_MODE_MSG", ""};
constexpr StringText kSSID{"WPSMethod_BRIDGE_MODE_SSID", "AP SSID:"};
constexpr StringText kDevPIN{"WPSMethod_BRIDGE_MODE_DevPIN", "Device PIN:"};

QString StringSetting(const StringText& t) {
    if (!g_Var.Ini) return QString::fromLatin1(t.builtin);
    return g_Var.Ini->ReadString(QStringLiteral("String"), QString::fromLatin1(t.key), t.builtin);
}

// The PIN box's text as a number: leading blanks skipped, digits up to the
// first other character, none gives 0.
uint32_t PinNumber(const QString& text) {
    return static_cast<uint32_t>(std::strtoul(text.toLatin1().constData(), nullptr, 10));
}

}  // namespace

TFrameWPSMethod::TFrameWPSMethod(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWPSMethod>()) {
    SetupPage(*ui);
    connect(ui->BtnSelect, &QPushButton::clicked, this, &TFrameWPSMethod::BtnSelectClick);
    connect(ui->BtnPBCSelect, &QPushButton::clicked, this, &TFrameWPSMethod::BtnPBCSelectClick);
    connect(ui->RBtnPBC, &QRadioButton::toggled, this, &TFrameWPSMethod::updateinfo);
    connect(ui->RBtnPIN, &QRadioButton::toggled, this, &TFrameWPSMethod::updateinfo);
    connect(ui->EdtSSID, &QLineEdit::textChanged, this, &TFrameWPSMethod::updateinfo);
    connect(ui->EdtPIN, &QLineEdit::textChanged, this, &TFrameWPSMethod::updateinfo);
    // Enter in the SSID box is the Enable WPS button.
    connect(ui->EdtSSID, &QLineEdit::returnPressed, this, [this] {
        if (ui->BtnNext->isEnabled()) BtnNextClick();
    });
}

TFrameWPSMethod::~TFrameWPSMethod() = default;

void TFrameWPSMethod::InitPage() {
    // The PIN box takes digits only.
    ui->EdtPIN->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->EdtPIN));
    // SSIDs are up to 32 bytes; a name is never cut inside a character.
    ui->EdtSSID->setValidator(new SsidValidator(ui->EdtSSID));
    ui->EdtPBCSSID->setValidator(new SsidValidator(ui->EdtPBCSSID));
    // The push-button SSID row is never shown: its explanation takes its place,
    // and the PIN itself stands where the hidden PIN box is.
    ui->LbPBCInfo->move(ui->LbPBCInfo->x(), ui->LbPBCSSID->y());
    ui->LbDevPINCode->move(ui->EdtPIN->x(), ui->LbDevPINCode->y());
    TFrameBase::InitPage();
    updateinfo();
}

bool TFrameWPSMethod::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    if (direction == DIR_FORWARD) {
        // Its reply brings the device's PIN (WndProc).
        if (FormUDP) FormUDP->SendStationGetConfig(3000);
        ui->RBtnPBC->setChecked(true);
        updateinfo();
        ui->LbPBCInfo->setText(StringSetting(kPBCInfo));
        ui->LbPINInfo->setText(StringSetting(kPINInfo));
        ui->LbWPSMethodMsg->setText(StringSetting(kMethodMsg));
        ui->LbSSID->setText(StringSetting(kSSID));
        ui->LbDevPIN->setText(StringSetting(kDevPIN));
        ui->EdtSSID->setText(SsidToText(g_Var.SurveyAP.Ssid));
    }
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameWPSMethod::updateinfo() {
    const bool pin = ui->RBtnPIN->isChecked();
    const bool pbc = ui->RBtnPBC->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->EdtPIN, ui->EdtSSID, ui->BtnSelect, ui->LbSSID,
                                                       ui->LbDevPIN, ui->LbDevPINCode, ui->LbPINInfo})
        w->setEnabled(pin);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->LbPBCSSID, ui->EdtPBCSSID, ui->BtnPBCSelect, ui->LbPBCInfo})
        w->setEnabled(pbc);
    ui->BtnNext->setEnabled(pbc || (pin && !ui->EdtSSID->text().isEmpty()));
}

void TFrameWPSMethod::ShowDevicePIN() {
    const QString pin = QString::asprintf("%s", g_Var.ApClientPIN);
    ui->LbDevPINCode->setText(pin);
    ui->EdtPIN->setText(pin);
}

void TFrameWPSMethod::BtnSelectClick() { SelectSSIDInto(ui->EdtSSID); }
void TFrameWPSMethod::BtnPBCSelectClick() { SelectSSIDInto(ui->EdtPBCSSID); }

void TFrameWPSMethod::SelectSSIDInto(QLineEdit* target) {
    if (survey_ || progress_) return;
    auto dialog = std::make_unique<TFormWPSSurvey>(nullptr, true);
    survey_ = dialog.get();
    const int result = dialog->ShowCentered(this);
    const QString ssid = dialog->SelectedSSID();
    survey_ = nullptr;
    dialog.reset();
    // Select without a chosen network leaves the box as it was.
    if (result == MR_SUCCESS && !ssid.isEmpty()) target->setText(ssid);
}

void TFrameWPSMethod::BtnNextClick() {
    if (progress_ || survey_) return;
    if (ui->RBtnPBC->isChecked()) {
        g_Var.WPSMethod = WPS_METHOD_PBC;  // the run is the progress page's
        PostPage(PAGE_NEXT);
        return;
    }
    if (ui->EdtSSID->text().isEmpty()) {
        ShowPageMessage(this, "ER_SSID", QStringLiteral("Invaild SSID"));
        FocusEdit(ui->EdtSSID);
        return;
    }
    g_Var.WPSMethod = WPS_METHOD_PIN;
    g_Var.NewWlSetting.WL_WPS_PIN_INPUT = PinNumber(ui->EdtPIN->text());
    const std::string ssid = SsidFromText(ui->EdtSSID->text());
    CopyTextField(g_Var.NewWlSetting.WL_SSID, sizeof g_Var.NewWlSetting.WL_SSID, ssid.data(), ssid.size());

    if (RunPIN()) {
        PostPage(PAGE_NEXT);
        return;
    }
    ShowPageMessage(this, "ER_CONNECT", QStringLiteral("Unable to connect to the device."));
    if (g_Var.NonWorking) PostPage(PAGE_NEXT);
}

bool TFrameWPSMethod::RunPIN() {
    RetryArmed = true;
    if (!FormUDP) return false;
    klvflow::WpsRunStyle style;
    style.logName = "TFrameWPSMethod";
    style.statusText = MethodStatusText;
    style.lastWscStart = &LastWscStart;
    run_ = std::make_unique<klvflow::WpsRun>(*FormUDP, false, RetryArmed, style);

    auto* dialog = new TFormProgress();
    progress_ = dialog;
    dialog->Tag = 0;
    dialog->OnWork = [this] { SendWPSStep(); };
    run_->OnFinished = [this](klvflow::FlowState state) {
        if (progress_) progress_->setModalResult(state == klvflow::FlowState::Succeeded ? MR_SUCCESS : MR_FAILURE);
    };
    const int result = dialog->ShowCentered(this);
    delete dialog;
    progress_ = nullptr;
    // The dialog may have given up on its own: the run, its 180 s limit
    // included, ends with it.
    if (run_->Running()) run_->Cancel();
    run_.reset();
    return result == MR_SUCCESS;
}

void TFrameWPSMethod::SendWPSStep() {
    if (run_) run_->Start();
}

plat::LRESULT TFrameWPSMethod::WndProc(plat::Message& msg) {
    const bool engineNotice = IsEngineNotice(msg.id);
    if (!engineNotice) return TFrameBase::WndProc(msg);
    if (survey_) {
        // The open survey dialog takes them all.
        survey_->ForwardMessage(msg);
        return TFrameBase::WndProc(msg);
    }
    if (!progress_ || !run_) {
        // With no run on, only the station reply of the entry matters: it
        // brings the PIN, and the configuration is read behind it.
        if (msg.id == UM_UDP_RESPONSE && msg.wParam == REQ_STATION_GET_CONFIG) {
            ShowDevicePIN();
            if (FormUDP) FormUDP->SendGetConfig(wait_ms::GetConfig);
        }
        return 0;
    }
    run_->Handle(msg);
    return TFrameBase::WndProc(msg);
}
