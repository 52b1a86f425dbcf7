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

class QTreeWidgetItem;
namespace Ui {
class TFrameDevList;
}

class TFrameDevList : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameDevList(QWidget* parent = nullptr);
    ~TFrameDevList() override;
    // Fallback end of a search, should the engine's time-out get lost.
    plat::Timer TimerSearch;

    void InitPage() override;
    void FinalizePage() override;
    bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    plat::LRESULT WndProc(plat::Message& msg) override;

    // The record a row owns (null for a foreign item).
    static const DeviceEntry* RowDevice(const QTreeWidgetItem* row);

private:
    void BtnRefreshClick();
    void TimerSearchTimer();
    void LvDevListSelectItem();
    void BtnCfgClick();

    // Empties the list (the rows' records with it) and disables Configure.
    void ClearDeviceItems();
    // Appends one row per record, in the list's order.
    void FillDeviceItems(const std::vector<DeviceEntry>& list);

    std::unique_ptr<Ui::TFrameDevList> ui;
};
