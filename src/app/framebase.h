#pragma once
// The page base: every wizard page derives from it. A page never shows
// another page; its Exit, Next and Back buttons post UM_PAGE to the
// application's main window, and the wizard window switches pages through
// the six virtual operations below.

#include <QString>
#include <QWidget>

#include "platform/platform.h"

// Window messages of the application (the platform's user range).
inline constexpr uint32_t UM_PAGE = 32868;
inline constexpr plat::WPARAM PAGE_EXIT = 1;
inline constexpr plat::WPARAM PAGE_NEXT = 2;
inline constexpr plat::WPARAM PAGE_BACK = 3;

class TFrameBase : public QWidget, public plat::MessageTarget {
    Q_OBJECT
public:
    explicit TFrameBase(QWidget* parent = nullptr);
    ~TFrameBase() override;

    // The page from which this one was last entered going forward.
    TFrameBase* PrevPage = nullptr;

    // direction: 0 forward, 1 back.
    virtual void InitPage();
    virtual void FinalizePage();
    virtual bool EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM param);
    virtual void PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param);
    virtual bool LeavePage(TFrameBase* toPage, int direction, plat::LPARAM param);
    virtual void PageHidden(TFrameBase* toPage, int direction, plat::LPARAM param);

    // The page's class name ("TFrameDevList"): its section in the settings file.
    QString pageClassName() const;

protected:
    // Posts UM_PAGE with PAGE_EXIT / PAGE_NEXT / PAGE_BACK to the main window.
    void PostPage(plat::WPARAM request) const;
};
