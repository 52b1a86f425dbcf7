#include "pages/framewlprofile.h"

#include "pages/framewlprofband.h"
#include "pages/framewlprofconfirm.h"
#include "pages/framewlprofpsk.h"
#include "pages/framewlprofsecurity.h"
#include "pages/framewlprofssid.h"
#include "pages/framewlprofwep.h"
#include "pages/framewlprofwlmode.h"

namespace {

template <class Page>
Page* AddSubPage(TFrameWlProfile* container, const char* name) {
    auto* page = new Page(container);
    page->setObjectName(QString::fromLatin1(name));
    page->setGeometry(0, 0, container->width(), container->height());
    return page;
}

}  // namespace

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

QList<TFrameBase*> TFrameWlProfile::SubPages() const { return findChildren<TFrameBase*>(Qt::FindDirectChildrenOnly); }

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

bool TFrameWlProfile::Step(bool) {
    // The walk through the sub-pages comes with their own logic; until then
    // the container is left at once in either direction.
    return true;
}

bool TFrameWlProfile::ShowSubPage(TFrameBase* target, int direction) {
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
    CurSubPage = target;
    return true;
}
