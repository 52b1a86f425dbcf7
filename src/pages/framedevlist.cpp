#include "pages/framedevlist.h"

#include <QHeaderView>
#include <QPalette>

#include "app/globalvar.h"
#include "controls/sortlistview.h"
#include "controls/trifacebtn.h"
#include "host/utility.h"
#include "pages/accessutil.h"
#include "platform/net.h"
#include "protocol/formudp.h"
#include "ui_framedevlist.h"

namespace {

constexpr uint32_t kSearchFallbackMs = 10000;

// A list row that owns the record of the device it shows.
class TDeviceItem : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 52;
    explicit TDeviceItem(const DeviceEntry& entry) : QTreeWidgetItem(Type), Entry(entry) {
        // DevName fills its 34 bytes without a terminator when it is that long.
        setText(0, QString::fromLocal8Bit(Entry.DevName, qstrnlen(Entry.DevName, sizeof Entry.DevName)));
        setText(1, QString::fromStdString(MacToText(Entry.DeviceMac)));
        setText(2, QString::fromStdString(plat::IpToText(Entry.DeviceIP)));
    }
    DeviceEntry Entry;
};

}  // namespace

TFrameDevList::TFrameDevList(QWidget* parent)
    : TFrameBase(parent), TimerSearch([this] { TimerSearchTimer(); }), ui(new Ui::TFrameDevList) {
    ui->setupUi(this);
    ImgBG = ui->ImgBG;
    GBoxDevList = ui->GBoxDevList;
    LbDevListInfo = ui->LbDevListInfo;
    LvDevList = ui->LvDevList;
    BtnRefresh = ui->BtnRefresh;
    PlSearch = ui->PlSearch;
    BtnExit = ui->BtnExit;
    BtnBack = ui->BtnBack;
    BtnCfg = ui->BtnCfg;

    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(13);
    LvDevList->setFont(listFont);
    LvDevList->setColumnWidth(0, 205);
    LvDevList->setColumnWidth(1, 140);
    LvDevList->setColumnWidth(2, 140);
    // The chosen row stays marked while the user moves to the buttons.
    QPalette pal = LvDevList->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    LvDevList->setPalette(pal);

    TimerSearch.setInterval(kSearchFallbackMs);
    TimerSearch.setEnabled(false);

    connect(BtnRefresh, &QAbstractButton::clicked, this, &TFrameDevList::BtnRefreshClick);
    connect(BtnCfg, &QAbstractButton::clicked, this, &TFrameDevList::BtnCfgClick);
    connect(BtnBack, &QAbstractButton::clicked, this, &TFrameDevList::BtnBackClick);
    connect(BtnExit, &QAbstractButton::clicked, this, &TFrameDevList::BtnExitClick);
    connect(LvDevList, &QTreeWidget::itemSelectionChanged, this, &TFrameDevList::LvDevListSelectItem);
    // Double-clicking a device is the same as choosing it and pressing Configure.
    connect(LvDevList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item && BtnCfg->isEnabled()) BtnCfgClick();
    });
}

TFrameDevList::~TFrameDevList() { TimerSearch.setEnabled(false); }

void TFrameDevList::InitPage() {
    SetPageSkin(ImgBG, {BtnRefresh, BtnExit, BtnBack, BtnCfg});
    TimerSearch.setEnabled(false);
    PlSearch->hide();
    ClearDeviceItems();
    TFrameBase::InitPage();
}

void TFrameDevList::FinalizePage() {
    ClearDeviceItems();
    TFrameBase::FinalizePage();
}

bool TFrameDevList::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    BtnRefreshClick();
    return TFrameBase::EnterPage(fromPage, direction, param);
}

plat::LRESULT TFrameDevList::WndProc(plat::Message& msg) {
    if (msg.id == UM_UDP_TIMEOUT && TimerSearch.enabled()) TimerSearchTimer();
    return TFrameBase::WndProc(msg);
}

void TFrameDevList::BtnRefreshClick() {
    ClearDeviceItems();
    if (!FormUDP || !FormUDP->SendDiscover(wait_ms::Discover, true)) {
        // No adapter could take part. Told once the page is up, since a
        // search also starts while the page is being switched to (at start
        // even before the wizard is opened: then Refresh tells it).
        plat::PostTask([this] {
            if (isVisible())
                ShowPageMessage(this, "ER_Ethr_Interface", QStringLiteral("Unable to initialize adapter interface."));
        });
        return;
    }
    BtnRefresh->setEnabled(false);
    PlSearch->show();
    PlSearch->raise();
    TimerSearch.setEnabled(true);
}

void TFrameDevList::TimerSearchTimer() {
    TimerSearch.setEnabled(false);
    std::vector<DeviceEntry> list;
    if (FormUDP) FormUDP->GetDeviceList(list);
    FillDeviceItems(list);
    BtnRefresh->setEnabled(true);
    PlSearch->hide();
    if (g_Var.NonWorking) BtnCfg->setEnabled(true);
}

void TFrameDevList::LvDevListSelectItem() {
    if (g_Var.NonWorking) return;
    BtnCfg->setEnabled(!LvDevList->selectedItems().isEmpty());
}

void TFrameDevList::BtnCfgClick() {
    const QList<QTreeWidgetItem*> selected = LvDevList->selectedItems();
    const DeviceEntry* chosen = selected.isEmpty() ? nullptr : RowDevice(selected.first());
    if (chosen) {
        g_Var.SelDevice = *chosen;
    } else if (!g_Var.NonWorking) {
        return;
    }
    CGlobalVar::InitIPSetting(g_Var.CurIPSetting);
    CGlobalVar::InitIPSetting(g_Var.NewIPSetting);
    g_Var.InitWlSetting(g_Var.CurWlSetting);
    g_Var.InitWlSetting(g_Var.NewWlSetting);
    PostPage(PAGE_NEXT);
}

void TFrameDevList::BtnBackClick() { PostPage(PAGE_BACK); }

void TFrameDevList::BtnExitClick() { PostPage(PAGE_EXIT); }

void TFrameDevList::ClearDeviceItems() {
    BtnCfg->setEnabled(false);
    LvDevList->setUpdatesEnabled(false);
    LvDevList->clear();  // deletes the rows and the records they own
    LvDevList->setUpdatesEnabled(true);
}

void TFrameDevList::FillDeviceItems(const std::vector<DeviceEntry>& list) {
    LvDevList->setUpdatesEnabled(false);
    for (const DeviceEntry& e : list) LvDevList->addTopLevelItem(new TDeviceItem(e));
    LvDevList->setUpdatesEnabled(true);
}

const DeviceEntry* TFrameDevList::RowDevice(const QTreeWidgetItem* row) {
    if (!row || row->type() != TDeviceItem::Type) return nullptr;
    return &static_cast<const TDeviceItem*>(row)->Entry;
}
