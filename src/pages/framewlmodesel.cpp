#include "pages/framewlmodesel.h"

#include <QPainter>
#include <QPainterPath>

#include "app/formprogress.h"
#include "app/globalvar.h"
#include "host/debug.h"
#include "host/utility.h"
#include "pages/accessutil.h"
#include "protocol/devicewrite.h"
#include "protocol/formudp.h"
#include "ui_framewlmodesel.h"

namespace {

// A small drawing of the device in one of its modes: as an access point it
// sends its radio waves out on both sides; as a client it takes the waves of
// a router and passes the network on by cable to a wired device.
QPixmap ModePicture(const QSize& size, bool accessPoint) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body(31, 61, 122), accent(64, 140, 220), light(200, 214, 236);
    const int w = size.width(), h = size.height();

    auto device = [&](const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        p.drawRoundedRect(r, 3, 3);
        p.setBrush(QColor(120, 230, 120));
        for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(r.left() + 6 + 6 * i, r.center().y()), 1.5, 1.5);
        p.setPen(QPen(body, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() - 14));
    };
    auto waves = [&](const QPointF& c, int startAngle) {
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 3; ++i) {
            p.setPen(QPen(i == 1 ? accent : (i == 2 ? accent.lighter(125) : light), 2, Qt::SolidLine, Qt::RoundCap));
            const qreal r = 5.0 * i;
            p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), startAngle * 16, 70 * 16);
        }
    };

    if (accessPoint) {
        const QRectF box(w / 2.0 - 22, h - 22, 44, 14);
        device(box);
        const QPointF tip(box.right() - 6, box.top() - 14);
        waves(tip, 10);    // to the right
        waves(tip, 100);   // to the left
    } else {
        const QRectF box(6, h - 22, 40, 14);
        device(box);
        const QPointF tip(box.right() - 6, box.top() - 14);
        waves(tip, 55);
        // The wired device: a small screen on a stand, joined by a cable.
        const QRectF screen(w - 34, h - 40, 28, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        p.drawRoundedRect(screen, 2, 2);
        p.setBrush(light);
        p.drawRect(screen.adjusted(3, 3, -3, -3));
        p.setBrush(body);
        p.drawRect(QRectF(screen.center().x() - 2, screen.bottom(), 4, 5));
        p.drawRect(QRectF(screen.center().x() - 8, screen.bottom() + 5, 16, 3));
        QPainterPath cable;
        cable.moveTo(box.right(), box.center().y());
        cable.cubicTo(box.right() + 14, box.center().y(), screen.left() - 14, h - 6.0, screen.center().x(), h - 6.0);
        p.setPen(QPen(accent, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(cable);
    }
    return pm;
}

}  // namespace

TFrameWlModeSel::TFrameWlModeSel(QWidget* parent) : TFrameBase(parent), ui(std::make_unique<Ui::TFrameWlModeSel>()) {
    SetupPage(*ui);
    ui->Image1->setPixmap(ModePicture(ui->Image1->size(), true));
    ui->Image2->setPixmap(ModePicture(ui->Image2->size(), false));
}

TFrameWlModeSel::~TFrameWlModeSel() = default;

void TFrameWlModeSel::InitPage() {
    // The device starts as an access point until it says otherwise.
    g_Var.DeviceMode = DEVICE_AP;
    ui->RBtnAPMode->setChecked(true);
    TFrameBase::InitPage();
}

bool TFrameWlModeSel::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // Its reply, arriving with no dialog open, sets the radio buttons.
    if (direction == DIR_FORWARD && FormUDP) FormUDP->SendGetMode(wait_ms::GetMode);
    return TFrameBase::EnterPage(fromPage, direction, param);
}

void TFrameWlModeSel::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    ShowDeviceMode();
    TFrameBase::PageShown(fromPage, direction, param);
}

void TFrameWlModeSel::ShowDeviceMode() {
    switch (g_Var.DeviceMode) {
        case DEVICE_AP:
            DebugPrint("g_Var.DeviceMode DEVICE_AP");
            ui->RBtnAPMode->setChecked(true);
            break;
        case DEVICE_WBRIDGE:
            DebugPrint("g_Var.DeviceMode DEVICE_WBRIDGE");
            ui->RBtnWirelessBridge->setChecked(true);
            break;
        default: DebugPrint("g_Var.DeviceMode != DEVICE_AP, DEVICE_WBRIDGE"); break;
    }
}

void TFrameWlModeSel::BtnNextClick() {
    if (progress_) return;  // a mode change is already running
    if (ui->RBtnAPMode->isChecked() && g_Var.DeviceMode != DEVICE_AP) {
        g_Var.DeviceMode = DEVICE_AP;
        ApplyDeviceMode();
    } else if (ui->RBtnWirelessBridge->isChecked() && g_Var.DeviceMode != DEVICE_WBRIDGE) {
        g_Var.DeviceMode = DEVICE_WBRIDGE;
        ApplyDeviceMode();
    } else {
        PostPage(PAGE_NEXT);  // the chosen mode is already the device's
    }
}

void TFrameWlModeSel::ApplyDeviceMode() {
    RetryArmed = true;
    if (FormUDP) {
        write_ = std::make_unique<klvflow::DeviceWrite>(*FormUDP, klvflow::WriteKind::SetMode, RetryArmed,
                                                        g_Var.DeviceMode);
        write_->OnFinished = [this](klvflow::FlowState state) {
            if (!progress_) return;
            if (state == klvflow::FlowState::Succeeded) {
                // What the device reports now, read back after the write.
                ShowDeviceMode();
                progress_->setModalResult(MR_SUCCESS);
            } else {
                progress_->setModalResult(MR_FAILURE);
            }
        };
    }
    auto* dialog = new TFormProgress();
    progress_ = dialog;
    dialog->Tag = 0;
    dialog->OnWork = [this] { SetModeStep(); };
    const int result = dialog->ShowCentered(this);
    delete dialog;
    progress_ = nullptr;
    if (write_ && write_->Running()) write_->Cancel();
    write_.reset();

    if (result == MR_SUCCESS) {
        PostPage(PAGE_NEXT);
        return;
    }
    // The page keeps showing the chosen mode, which stays in DeviceMode.
    ShowPageMessage(this, "ER_CONNECT", QStringLiteral("Unable to connect to the device."));
    if (g_Var.NonWorking) PostPage(PAGE_NEXT);
}

void TFrameWlModeSel::SetModeStep() {
    if (write_)
        write_->Start();
    else if (progress_)
        progress_->setModalResult(MR_FAILURE);
}

plat::LRESULT TFrameWlModeSel::WndProc(plat::Message& msg) {
    if (msg.id != UM_UDP_RESPONSE && msg.id != UM_UDP_TIMEOUT) return TFrameBase::WndProc(msg);
    const int kind = static_cast<int>(msg.wParam);
    // A station read tells the mode too, whenever it comes.
    if (msg.id == UM_UDP_RESPONSE && kind == REQ_STATION_GET_CONFIG) {
        ShowDeviceMode();
        return 0;
    }
    if (!progress_ || !write_) {
        // The answer to the get-mode of the entry.
        if (msg.id == UM_UDP_RESPONSE && kind == REQ_GET_CONFIG) ShowDeviceMode();
        return 0;
    }
    write_->Handle(msg);
    return TFrameBase::WndProc(msg);
}

void TFrameWlModeSel::BtnBackClick() {
    // The session ends here; the reply is not awaited.
    if (FormUDP) FormUDP->SendLogout(0);
    PostPage(PAGE_BACK);
}
