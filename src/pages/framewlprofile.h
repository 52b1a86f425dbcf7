#pragma once
// The wireless profile: one page to the wizard window that holds the manual
// wireless sub-pages (band, SSID, security, WEP, PSK, confirmation, wireless
// mode) laid on top of each other and shows one at a time. The window asks
// it to step forward or back and leaves it when Step says so.
#include "app/framebase.h"

class TFrameWlProfBand;
class TFrameWlProfSSID;
class TFrameWlProfSecurity;
class TFrameWlProfWEP;
class TFrameWlProfPSK;
class TFrameWlProfConfirm;
class TFrameWlProfWlMode;

class TFrameWlProfile : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfile(QWidget* parent = nullptr);
    ~TFrameWlProfile() override;

    void InitPage() override;
    void FinalizePage() override;
    void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) override;
    // Engine notifications go to the sub-page shown, and to no other.
    plat::LRESULT WndProc(plat::Message& msg) override;

    // One sub-page forward (or back). True when the wizard window must leave
    // the container.
    bool Step(bool forward);

    // The sub-pages, in order of creation.
    TFrameWlProfBand* FrameWlProfBand1 = nullptr;
    TFrameWlProfSSID* FrameWlProfSSID1 = nullptr;
    TFrameWlProfSecurity* FrameWlProfSecurity1 = nullptr;
    TFrameWlProfWEP* FrameWlProfWEP1 = nullptr;
    TFrameWlProfPSK* FrameWlProfPSK1 = nullptr;
    TFrameWlProfConfirm* FrameWlProfConfirm1 = nullptr;
    TFrameWlProfWlMode* FrameWlProfWlMode1 = nullptr;

    // The sub-page shown now; null before the first.
    TFrameBase* CurSubPage = nullptr;

private:
    // Hides the current sub-page and shows target (direction 0 forward,
    // 1 back); false when target refuses to be entered.
    bool ShowSubPage(TFrameBase* target, int direction);
    bool NextSubPage();
    bool PrevSubPage();
    QList<TFrameBase*> SubPages() const;
};
