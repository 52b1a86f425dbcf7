#include "pages/framewlmodesel.h"

#include <QPainter>
#include <QPainterPath>

#include "app/globalvar.h"
#include "pages/pageskin.h"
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
    ui->setupUi(this);
    ui->Image1->setPixmap(ModePicture(ui->Image1->size(), true));
    ui->Image2->setPixmap(ModePicture(ui->Image2->size(), false));
    connect(ui->BtnExit, &QPushButton::clicked, this, &TFrameWlModeSel::BtnExitClick);
    connect(ui->BtnBack, &QPushButton::clicked, this, &TFrameWlModeSel::BtnBackClick);
    connect(ui->BtnNext, &QPushButton::clicked, this, &TFrameWlModeSel::BtnNextClick);
}

TFrameWlModeSel::~TFrameWlModeSel() = default;

void TFrameWlModeSel::InitPage() {
    SetPageBackground(ui->ImgBG);
    SetButtonFaces({ui->BtnExit, ui->BtnBack, ui->BtnNext});
    // The device starts as an access point until it says otherwise.
    g_Var.DeviceMode = DEVICE_AP;
    ui->RBtnAPMode->setChecked(true);
    TFrameBase::InitPage();
}

void TFrameWlModeSel::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameWlModeSel::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameWlModeSel::BtnNextClick() { PostPage(PAGE_NEXT); }
