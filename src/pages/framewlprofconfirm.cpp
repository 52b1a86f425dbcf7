/*
 * Shows the entered IP and wireless settings as a summary that can be saved or printed, and on
 * Connect writes them to the device in up to two phases. Each phase builds a DeviceWrite and a
 * progress dialog on the stack and publishes them through write_ and progress_, so WndProc can
 * route UDP replies to the write. Both pointers are cleared before the phase returns. When the
 * write finishes, it sets the dialog's result to 1 for success and 2 otherwise.
 */
#include "pages/framewlprofconfirm.h"

#include <cstring>

#include "app/formprogress.h"
#include "app/globalvar.h"
#include "app/threadini.h"
#include "host/debug.h"
#include "pages/accessutil.h"
#include "pages/wlsummary.h"
#include "protocol/devicewrite.h"
#include "protocol/formudp.h"
#include "ui_framewlprofconfirm.h"

TFrameWlProfConfirm::TFrameWlProfConfirm(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlProfConfirm>()) {
    SetupPage(*ui);
    connect(ui->BtnSave, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnSaveClick);
    connect(ui->BtnPrint, &QPushButton::clicked, this, &TFrameWlProfConfirm::BtnPrintClick);
}

TFrameWlProfConfirm::~TFrameWlProfConfirm() = default;

bool TFrameWlProfConfirm::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // Only a forward entry rebuilds the summary; coming back keeps the labels as they were.
    if (direction == DIR_FORWARD) FillSummary();
    return TFrameBase::EnterPage(fromPage, direction, param);
}

// What the user entered; Next writes it, hence its caption.
void TFrameWlProfConfirm::FillSummary() {
    ::FillSummary(SummaryLabels::From(*ui), SummaryKind::Profile, g_Var.NewIPSetting, g_Var.NewWlSetting, pageClassName());
    // The settings file is read under its lock; without one, the caption stays Connect.
    IniLock lock(g_Var.Ini);
    const QString connect = QStringLiteral("Connect");
    ui->BtnNext->setText(lock.reader() ? lock.reader()->ReadString(pageClassName(), QStringLiteral("BtnNext_BRIDGE"), connect)
                                       : connect);
}

void TFrameWlProfConfirm::BtnSaveClick() { SaveSummary(this, SummaryLines(SummaryLabels::From(*ui))); }
void TFrameWlProfConfirm::BtnPrintClick() { PrintSummary(this, SummaryLines(SummaryLabels::From(*ui))); }
bool TFrameWlProfConfirm::IPWriteNeeded() {
    const IPSetting& now = g_Var.CurIPSetting;
    const IPSetting& next = g_Var.NewIPSetting;
    if (next.IP_MODE == 1 && now.IP_MODE == 1) {
        DebugPrint("DHCP enabled already");
        return false;
    }
    // When both settings are static, the write is skipped only if every byte of the two settings
    // matches, so a changed mask alone makes it needed.
    if (next.IP_MODE == 0 && now.IP_MODE == 0 && std::memcmp(&next, &now, sizeof next) == 0) {
        DebugPrint("DHCP have disabled and static IP is the same.");
        return false;
    }
    return true;
}

// Connect: the IP settings when they change something, then the station
// settings; a phase that fails ends the press with the message.
void TFrameWlProfConfirm::BtnNextClick() {
    if (progress_) return;  // a write is already running
    RetryArmed = true;
    // The station phase runs only after a needed IP phase has succeeded.
    if (IPWriteNeeded() && !RunPhase(klvflow::WriteKind::SetIP)) {
        ConnectFailed();
        return;
    }
    if (!RunPhase(klvflow::WriteKind::SetStation)) {
        ConnectFailed();
        return;
    }
    PostPage(PAGE_NEXT);
}

bool TFrameWlProfConfirm::RunPhase(klvflow::WriteKind kind) {
    // Without FormUDP the phase fails at once and no dialog is shown.
    if (!FormUDP) return false;
    klvflow::DeviceWrite write(*FormUDP, kind, RetryArmed);
    TFormProgress dialog;
    dialog.Tag = 0;
    dialog.OnWork = [&write] { write.Start(); };
    write.OnFinished = [&dialog](klvflow::FlowState state) {
        dialog.setModalResult(state == klvflow::FlowState::Succeeded ? 1 : 2);
    };
    // These point at locals and are valid only until the dialog returns.
    write_ = &write;
    progress_ = &dialog;
    const int result = dialog.ShowCentered(this);
    // The dialog gave up on its own: nothing more of this write may act.
    if (write.Running()) {
        write.OnFinished = nullptr;
        write.Cancel();
    }
    write_ = nullptr;
    progress_ = nullptr;
    // Only result 1, which a succeeded write sets, counts; any other way the dialog closes is a
    // failure.
    return result == 1;
}

void TFrameWlProfConfirm::ConnectFailed() {
    ShowPageMessage(this, "ER_CONNECT", QStringLiteral("Unable to connect to the device."));
    // Demonstration mode moves on after the message even though the write failed.
    if (g_Var.NonWorking) PostPage(PAGE_NEXT);
}

plat::LRESULT TFrameWlProfConfirm::WndProc(plat::Message& msg) {
    if (msg.id == UM_UDP_RESPONSE || msg.id == UM_UDP_TIMEOUT) {
        // UDP messages are swallowed here, without reaching the base, whenever no phase is
        // running.
        if (!write_) return 0;  // nothing of ours is awaited
        write_->Handle(msg);
    }
    return TFrameBase::WndProc(msg);
}
