/*
 * Holds the seven wireless sub-pages as full-size children of one wizard page and shows at most
 * one of them at a time, tracked in CurSubPage. The wizard window drives it through Step. Forward
 * asks the current sub-page to leave, then follows a fixed route table. Back follows the
 * sub-page's own PrevPage. Every switch goes through ShowSubPage, and InitPage hides all sub-pages
 * before the first switch.
 */
#include "pages/framewlprofile.h"

#include "pages/framewlprofband.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofpsk.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/framewlprofwep.h"
#include "pages/framewlprofwlmode.h"
#include "protocol/udpdefs.h"

#include <utility>

namespace {

// Creates a sub-page with the container as its Qt parent and gives it the container's whole area,
// so all sub-pages lie on top of each other.
template <class Page>
Page* AddSubPage(TFrameWlProfile* container, const char* name) {
    auto* page = new Page(container);
    page->setObjectName(QString::fromLatin1(name));
    page->setGeometry(0, 0, container->width(), container->height());
    return page;
}

}  // namespace

// The container is sized first because AddSubPage reads width() and height(), so each sub-page
// gets 585 by 341.
TFrameWlProfile::TFrameWlProfile(QWidget* parent) : TFrameBase(parent) {
    resize(585, 341);
    FrameWlProfBand1 = AddSubPage<TFrameWlProfBand>(this, "FrameWlProfBand1");
    FrameWlProfSSID1 = AddSubPage<TFrameWlProfSSID>(this, "FrameWlProfSSID1");
    FrameWlProfSecurity1 = AddSubPage<TFrameWlProfSecurity>(this, "FrameWlProfSecurity1");
    FrameWlProfWEP1 = AddSubPage<TFrameWlProfWEP>(this, "FrameWlProfWEP1");
    FrameWlProfPSK1 = AddSubPage<TFrameWlProfPSK>(this, "FrameWlProfPSK1");
    FrameWlProfConfirm1 = AddSubPage<TFrameWlProfConfirm>(this, "FrameWlProfConfirm1");
    FrameWlProfWlMode1 = AddSubPage<TFrameWlProfWlMode>(this, "FrameWlProfWlMode1");
}

TFrameWlProfile::~TFrameWlProfile() = default;

// Only direct children are returned, so frames nested inside a sub-page are left to that sub-page.
// The list holds every direct TFrameBase child, not just the seven fields.
QList<TFrameBase*> TFrameWlProfile::SubPages() const { return findChildren<TFrameBase*>(Qt::FindDirectChildrenOnly); }

// Each sub-page is hidden after its own InitPage, so none is visible until ShowSubPage picks one.
void TFrameWlProfile::InitPage() {
    for (TFrameBase* page : SubPages()) {
        page->InitPage();
        page->hide();
    }
    TFrameBase::InitPage();
}

void TFrameWlProfile::FinalizePage() {
    for (TFrameBase* page : SubPages()) page->FinalizePage();
    TFrameBase::FinalizePage();
}

void TFrameWlProfile::PageShown(TFrameBase* fromPage, int direction, plat::LPARAM param) {
    // A forward entry starts again at the network name; by Back the sub-page
    // last shown stays.
    if (direction == 0) ShowSubPage(FrameWlProfSSID1, 0);
    TFrameBase::PageShown(fromPage, direction, param);
}

// Back returns true from the SSID page or from a sub-page with no PrevPage. Forward returns true
// only from the confirmation page.
bool TFrameWlProfile::Step(bool forward) { return forward ? NextSubPage() : PrevSubPage(); }

bool TFrameWlProfile::NextSubPage() {
    // A sub-page that refuses to be left keeps the user on it. The confirmation page is asked too,
    // so its check runs before the container is left.
    if (CurSubPage && !CurSubPage->LeavePage(nullptr, 0, 0)) return false;
    // The route walked is SSID, security, confirmation; the band, wireless
    // mode, WEP and PSK pages lead on as they would if a route led to them.
    const std::pair<TFrameBase*, TFrameBase*> route[] = {
        {FrameWlProfBand1, FrameWlProfSSID1},         {FrameWlProfSSID1, FrameWlProfSecurity1},
        {FrameWlProfWlMode1, FrameWlProfSecurity1},   {FrameWlProfSecurity1, FrameWlProfConfirm1},
        {FrameWlProfWEP1, FrameWlProfConfirm1},       {FrameWlProfPSK1, FrameWlProfConfirm1},
    };
    // From confirmation the container is done, and no sub-page switch happens.
    if (CurSubPage == FrameWlProfConfirm1) return true;
    for (const auto& [from, to] : route) {
        if (CurSubPage == from) {
            ShowSubPage(to, 0);
            // False keeps the wizard window on this container, even when ShowSubPage was refused.
            return false;
        }
    }
    // With a null current page, or one that has no route, nothing changes.
    return false;
}

bool TFrameWlProfile::PrevSubPage() {
    // PrevPage is read before LeavePage, so the target is fixed before the current page runs its
    // leave step.
    TFrameBase* const prev = CurSubPage ? CurSubPage->PrevPage : nullptr;
    if (CurSubPage && !CurSubPage->LeavePage(nullptr, 1, 0)) return false;
    // Back from the SSID page, or from a page with no predecessor, hands control back to the
    // wizard window.
    if (!prev || CurSubPage == FrameWlProfSSID1) return true;
    ShowSubPage(prev, 1);
    return false;
}

plat::LRESULT TFrameWlProfile::WndProc(plat::Message& msg) {
    const bool engine = IsEngineNotice(msg.id);
    if (engine && CurSubPage) plat::SendMessage(CurSubPage, msg.id, msg.wParam, msg.lParam);
    return TFrameBase::WndProc(msg);
}

bool TFrameWlProfile::ShowSubPage(TFrameBase* target, int direction) {
    // EnterPage is asked before anything is hidden, so a refusal leaves the old sub-page shown and
    // CurSubPage unchanged. It receives the page being left, which is null on the first switch.
    if (target && !target->EnterPage(CurSubPage, direction, 0)) return false;
    TFrameBase* old = CurSubPage;
    if (old) {
        old->hide();
        old->PageHidden(target, direction, 0);
    }
    if (target) {
        target->show();
        target->FocusFirstControl();
        target->repaint();
        target->PageShown(old, direction, 0);
    }
    // CurSubPage changes only after both callbacks, so they run while the old page is still
    // current.
    CurSubPage = target;
    return true;
}
