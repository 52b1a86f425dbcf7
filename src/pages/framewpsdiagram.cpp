#include "pages/framewpsdiagram.h"

#include "app/formprogress.h"
#include "app/formres.h"
#include "app/globalvar.h"
#include "pages/accessutil.h"
#include "protocol/codes.h"
#include "protocol/formudp.h"
#include "protocol/wpsrun.h"
#include "ui_framewpsdiagram.h"

uint32_t TFrameWPSDiagram::LastWscStart = 0;

namespace {

const char* ProgressStatusText(int status) { return klv::WpsStatusText(status, klv::WpsTexts::Progress); }

const QString kPressText = QStringLiteral("Press the WPS button on your router.");
const QString kAssociatingText = QStringLiteral("Begin associating to your router.");
const QString kConnectedText = QStringLiteral("WPS status is connected successfully.");

// The statuses of the message exchange with the router, and "EAPOL START
// SENT": the device has found the router and is associating.
bool Associating(int status) {
    return (status >= klv::WPS_SEND_M1 && status <= klv::WPS_PROC_EAP_RSP_ACK) || status == klv::WPS_EAPOL_START_SENT;
}

}  // namespace

TFrameWPSDiagram::TFrameWPSDiagram(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWPSDiagram>()) {
    SetupPage(*ui);
    TimerRunWPS.setInterval(1);
    TimerRunWPS.OnTimer = [this] { TimerRunWPSTimer(); };
}

TFrameWPSDiagram::~TFrameWPSDiagram() = default;

void TFrameWPSDiagram::InitPage() {
    if (FormRes) ui->ImgPressingWPS->setPixmap(QPixmap::fromImage(FormRes->ImgPressingWPS));
    TFrameBase::InitPage();
}

bool TFrameWPSDiagram::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // Each entry, either way, starts a new run once the switch is over.
    RetryArmed = true;
    ui->BtnBack->setEnabled(false);
    ui->BtnExit->setEnabled(false);
    ui->BtnNext->setEnabled(false);
    TimerRunWPS.setEnabled(true);
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameWPSDiagram::TimerRunWPSTimer() {
    RetryArmed = true;
    TimerRunWPS.setEnabled(false);
    if (progress_) return;

    klvflow::WpsRunStyle style;
    style.logName = "TFrameWPSDiagram";
    style.statusText = ProgressStatusText;
    style.lastWscStart = &LastWscStart;
    // The pause after "Configured" is the page's own (ShowStatus), so that
    // the window stays painted through it.
    style.configuredPauseMs = 0;
    if (FormUDP) {
        run_ = std::make_unique<klvflow::WpsRun>(*FormUDP, g_Var.WPSMethod == WPS_METHOD_PBC, RetryArmed, style);
        run_->OnStatus = [this](int status) { ShowStatus(status); };
        run_->OnFinished = [this](klvflow::FlowState state) {
            if (progress_) progress_->setModalResult(state == klvflow::FlowState::Succeeded ? MR_SUCCESS : MR_FAILURE);
        };
    }

    auto* dialog = new TFormProgress();
    progress_ = dialog;
    dialog->SetWaitText(kPressText);
    dialog->SetBarWidth(210);
    dialog->UseSecondBackground();
    dialog->Tag = 0;
    dialog->OnWork = [this] { RunWPS(); };
    const int result = dialog->ShowAt(this, 200, 200);
    delete dialog;
    progress_ = nullptr;
    // The dialog may have given up on its own: the run ends with it.
    if (run_ && run_->Running()) run_->Cancel();
    run_.reset();

    if (result == MR_SUCCESS) {
        ui->BtnNext->setEnabled(true);
        PostPage(PAGE_NEXT);
        return;
    }
    ShowPageMessage(this, "ER_CONNECT", QStringLiteral("Unable to connect to the device."));
    ui->BtnBack->setEnabled(true);
    ui->BtnExit->setEnabled(true);
    PostPage(g_Var.NonWorking ? PAGE_NEXT : PAGE_BACK);
}

void TFrameWPSDiagram::RunWPS() {
    if (run_)
        run_->Start();
    else if (progress_)
        progress_->setModalResult(MR_FAILURE);
}

void TFrameWPSDiagram::ShowStatus(int status) {
    if (!progress_) return;
    if (Associating(status)) {
        progress_->SetWaitText(kAssociatingText);
    } else if (status == klv::WPS_CONFIGURED) {
        progress_->SetWaitText(kConnectedText);
        progress_->ProgressBar1->setValue(progress_->ProgressBar1->maximum());
        // The device has joined: the user sees so for a moment before the
        // configuration is read. Nothing else is handled meanwhile, but the
        // windows keep being painted.
        plat::SleepPainted(kConfiguredPauseMs);
    }
}

plat::LRESULT TFrameWPSDiagram::WndProc(plat::Message& msg) {
    const bool engineNotice = IsEngineNotice(msg.id);
    if (engineNotice && progress_ && run_) run_->Handle(msg);
    return TFrameBase::WndProc(msg);
}
