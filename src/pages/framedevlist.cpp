/*
 * Runs the device-search page. Every entry clears the list and sends a discovery through FormUDP,
 * with the Refresh button disabled and the search panel shown. The search ends either on the
 * engine's time-out notice in WndProc or on TimerSearch's fallback. Both paths lead to
 * TimerSearchTimer, which stops the timer and fills the list once from the engine's device list.
 * Each row is a TDeviceItem that owns a copy of its DeviceEntry. Configure copies the selected
 * row's entry into g_Var.SelDevice, resets the current and new settings, and posts the next page.
 */
#include "pages/framedevlist.h"

#include <QHeaderView>
#include <QPalette>

#include "app/globalvar.h"
#include "controls/sortlistview.h"
#include "host/utility.h"
#include "pages/accessutil.h"
#include "platform/net.h"
#include "protocol/formudp.h"
#include "ui_framedevlist.h"

namespace {

// Ten seconds: the longest a search panel stays up if no time-out notice arrives.
constexpr uint32_t kSearchFallbackMs = 10000;

// A list row that owns the record of the device it shows.
class TDeviceItem : public QTreeWidgetItem {
public:
    // A distinct item type lets RowDevice tell this page's rows apart from any other item before
    // casting.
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
    SetupPage(*ui);

    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(13);
    ui->LvDevList->setFont(listFont);
    ui->LvDevList->setColumnWidth(0, 205);
    ui->LvDevList->setColumnWidth(1, 140);
    ui->LvDevList->setColumnWidth(2, 140);
    // The chosen row stays marked while the user moves to the buttons.
    QPalette pal = ui->LvDevList->palette();
    // Copies the active highlight colours into the inactive group.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    ui->LvDevList->setPalette(pal);

    // The timer is created idle; only a search that starts arms it.
    TimerSearch.setInterval(kSearchFallbackMs);
    TimerSearch.setEnabled(false);

    connect(ui->BtnRefresh, &QAbstractButton::clicked, this, &TFrameDevList::BtnRefreshClick);
    connect(ui->BtnCfg, &QAbstractButton::clicked, this, &TFrameDevList::BtnCfgClick);
    connect(ui->LvDevList, &QTreeWidget::itemSelectionChanged, this, &TFrameDevList::LvDevListSelectItem);
    // Double-clicking a device is the same as choosing it and pressing Configure.
    connect(ui->LvDevList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item && ui->BtnCfg->isEnabled()) BtnCfgClick();
    });
}

// The timer is stopped before the page's members are destroyed.
TFrameDevList::~TFrameDevList() { TimerSearch.setEnabled(false); }

// Leaves the page idle: no search is running, no panel is shown and no rows are listed.
void TFrameDevList::InitPage() {
    TimerSearch.setEnabled(false);
    ui->PlSearch->hide();
    ClearDeviceItems();
    TFrameBase::InitPage();
}

void TFrameDevList::FinalizePage() {
    ClearDeviceItems();
    TFrameBase::FinalizePage();
}

bool TFrameDevList::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // Every entry, forward or back, starts a fresh search and drops the rows of the last one.
    BtnRefreshClick();
    return TFrameBase::EnterPage(fromPage, direction, param);
}

plat::LRESULT TFrameDevList::WndProc(plat::Message& msg) {
    // Any engine time-out that arrives while a search is armed ends that search early. The notice
    // still goes on to the base page.
    if (msg.id == UM_UDP_TIMEOUT && TimerSearch.enabled()) TimerSearchTimer();
    return TFrameBase::WndProc(msg);
}

void TFrameDevList::BtnRefreshClick() {
    ClearDeviceItems();
    // When FormUDP is missing or the discovery cannot be sent, the page stays idle: Refresh stays
    // enabled and no panel or timer is started.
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
    // Refresh stays disabled until TimerSearchTimer ends the search.
    ui->BtnRefresh->setEnabled(false);
    ui->PlSearch->show();
    ui->PlSearch->raise();
    TimerSearch.setEnabled(true);
}

void TFrameDevList::TimerSearchTimer() {
    // Disarming first means that whichever of the time-out and the timer comes second finds the
    // search ended and does nothing, so the list is filled only once.
    TimerSearch.setEnabled(false);
    std::vector<DeviceEntry> list;
    if (FormUDP) FormUDP->GetDeviceList(list);
    FillDeviceItems(list);
    ui->BtnRefresh->setEnabled(true);
    ui->PlSearch->hide();
    // When g_Var.NonWorking is set, Configure is enabled even with no row selected.
    if (g_Var.NonWorking) ui->BtnCfg->setEnabled(true);
}

void TFrameDevList::LvDevListSelectItem() {
    // When g_Var.NonWorking is set, selection changes leave Configure as TimerSearchTimer set it.
    if (g_Var.NonWorking) return;
    ui->BtnCfg->setEnabled(!ui->LvDevList->selectedItems().isEmpty());
}

void TFrameDevList::BtnCfgClick() {
    const QList<QTreeWidgetItem*> selected = ui->LvDevList->selectedItems();
    const DeviceEntry* chosen = selected.isEmpty() ? nullptr : RowDevice(selected.first());
    // Without a selection, the page moves on only when g_Var.NonWorking is set. g_Var.SelDevice
    // then keeps its previous value.
    if (chosen) {
        g_Var.SelDevice = *chosen;
    } else if (!g_Var.NonWorking) {
        return;
    }
    // The current and new settings are both started afresh before the pages that fill them for
    // this device.
    CGlobalVar::InitIPSetting(g_Var.CurIPSetting);
    CGlobalVar::InitIPSetting(g_Var.NewIPSetting);
    g_Var.InitWlSetting(g_Var.CurWlSetting);
    g_Var.InitWlSetting(g_Var.NewWlSetting);
    PostPage(PAGE_NEXT);
}

void TFrameDevList::ClearDeviceItems() {
    ui->BtnCfg->setEnabled(false);
    // Repainting is held off while all the rows are removed at once.
    ui->LvDevList->setUpdatesEnabled(false);
    ui->LvDevList->clear();  // deletes the rows and the records they own
    ui->LvDevList->setUpdatesEnabled(true);
}

void TFrameDevList::FillDeviceItems(const std::vector<DeviceEntry>& list) {
    ui->LvDevList->setUpdatesEnabled(false);
    for (const DeviceEntry& e : list) ui->LvDevList->addTopLevelItem(new TDeviceItem(e));
    ui->LvDevList->setUpdatesEnabled(true);
}

const DeviceEntry* TFrameDevList::RowDevice(const QTreeWidgetItem* row) {
    // Returns null for an item of any other type, and for no item at all.
    if (!row || row->type() != TDeviceItem::Type) return nullptr;
    return &static_cast<const TDeviceItem*>(row)->Entry;
}
