#pragma once
// TFrameDevList: the page on which the user finds the devices on the LAN and
// picks the one to configure. Every visit starts a new search; the list shows
// the devices in the order they answered, and Configure copies the chosen
// device into g_Var.SelDevice.

#include <memory>
#include <vector>

#include "app/framebase.h"
#include "platform/platform.h"
#include "protocol/records.h"

class QGroupBox;
class QLabel;
class QTreeWidgetItem;
class TSortListView;
class TTrifaceBtn;
namespace Ui {
class TFrameDevList;
}

class TFrameDevList : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameDevList(QWidget* parent = nullptr);
    ~TFrameDevList() override;

    QLabel* ImgBG = nullptr;
    QGroupBox* GBoxDevList = nullptr;
    QLabel* LbDevListInfo = nullptr;
    TSortListView* LvDevList = nullptr;
    TTrifaceBtn* BtnRefresh = nullptr;
    QLabel* PlSearch = nullptr;
    TTrifaceBtn* BtnExit = nullptr;
    TTrifaceBtn* BtnBack = nullptr;
    TTrifaceBtn* BtnCfg = nullptr;
    // Fallback end of a search, should the engine's time-out get lost.
    plat::Timer TimerSearch;

    void InitPage() override;
    void FinalizePage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

    void BtnRefreshClick();
    void TimerSearchTimer();
    void LvDevListSelectItem();
    void BtnCfgClick();
    void BtnBackClick();
    void BtnExitClick();

    // Empties the list (the rows' records with it) and disables Configure.
    void ClearDeviceItems();
    // Appends one row per record, in the list's order.
    void FillDeviceItems(const std::vector<DeviceEntry>& list);
    // The record a row owns (null for a foreign item).
    static const DeviceEntry* RowDevice(const QTreeWidgetItem* row);

private:
    std::unique_ptr<Ui::TFrameDevList> ui;
};
