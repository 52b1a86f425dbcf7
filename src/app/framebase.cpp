#include "app/framebase.h"

#include "app/globalvar.h"
#include "app/threadini.h"
#include "app/uitexts.h"

TFrameBase::TFrameBase(QWidget* parent) : QWidget(parent) {}

TFrameBase::~TFrameBase() = default;

void TFrameBase::InitPage() {
    IniLock lock(g_Var.Ini);
    ApplyTexts(this, pageClassName(), lock.reader());
}

void TFrameBase::FinalizePage() {}

bool TFrameBase::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM) {
    if (direction == 0) PrevPage = fromPage;
    return true;
}

void TFrameBase::PageShown(TFrameBase*, int, plat::LPARAM) {}

bool TFrameBase::LeavePage(TFrameBase*, int direction, plat::LPARAM) {
    if (direction == 1) PrevPage = nullptr;
    return true;
}

void TFrameBase::PageHidden(TFrameBase*, int, plat::LPARAM) {}

QString TFrameBase::pageClassName() const { return QString::fromLatin1(metaObject()->className()); }

void TFrameBase::PostPage(plat::WPARAM request) const { plat::PostMessage(plat::MainWindow(), UM_PAGE, request, 0); }
