#include "app/framebase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>

#include "app/formres.h"
#include "app/globalvar.h"
#include "app/threadini.h"
#include "app/uitexts.h"
#include "controls/trifacebtn.h"

TFrameBase::TFrameBase(QWidget* parent) : QWidget(parent) {}

TFrameBase::~TFrameBase() = default;

void TFrameBase::InitPage() {
    ApplySkin();
    IniLock lock(g_Var.Ini);
    ApplyTexts(this, pageClassName(), lock.reader());
}

void TFrameBase::FinalizePage() {}

bool TFrameBase::EnterPage(TFrameBase* fromPage, int direction, plat::LPARAM) {
    if (direction == DIR_FORWARD) PrevPage = fromPage;
    return true;
}

void TFrameBase::PageShown(TFrameBase*, int, plat::LPARAM) {}

bool TFrameBase::LeavePage(TFrameBase*, int direction, plat::LPARAM) {
    if (direction == DIR_BACK) PrevPage = nullptr;
    return true;
}

void TFrameBase::PageHidden(TFrameBase*, int, plat::LPARAM) {}

QString TFrameBase::pageClassName() const { return QString::fromLatin1(metaObject()->className()); }

void TFrameBase::BtnExitClick() { PostPage(PAGE_EXIT); }
void TFrameBase::BtnBackClick() { PostPage(PAGE_BACK); }
void TFrameBase::BtnNextClick() { PostPage(PAGE_NEXT); }

void TFrameBase::PostPage(plat::WPARAM request) const { plat::PostMessage(plat::MainWindow(), UM_PAGE, request, 0); }

void TFrameBase::ConnectPageButtons() {
    // The handlers are virtual: a page's override answers the click.
    const std::pair<const char*, void (TFrameBase::*)()> wiring[] = {
        {"BtnExit", &TFrameBase::BtnExitClick},
        {"BtnBack", &TFrameBase::BtnBackClick},
        {"BtnNext", &TFrameBase::BtnNextClick},
    };
    for (const auto& [name, handler] : wiring) {
        if (auto* b = PageChild<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, [this, h = handler] { (this->*h)(); });
    }
}

void TFrameBase::ApplySkin() {
    if (!FormRes) return;
    if (auto* bg = PageChild<QLabel>("ImgBG")) bg->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
    for (TTrifaceBtn* b : findChildren<TTrifaceBtn*>())
        if (OwnsWidget(b)) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
}

// A page may hold other pages (the wireless profile holds its sub-pages);
// their controls are theirs.
bool TFrameBase::OwnsWidget(const QWidget* w) const {
    for (const QObject* p = w->parent(); p; p = p->parent()) {
        if (p == this) return true;
        if (qobject_cast<const TFrameBase*>(p)) return false;
    }
    return false;
}

QWidget* TFrameBase::OwnChild(const char* name) const {
    for (QWidget* w : findChildren<QWidget*>(QString::fromLatin1(name)))
        if (OwnsWidget(w)) return w;
    return nullptr;
}

void FillOptions(QComboBox* combo, std::initializer_list<std::pair<QString, int>> items) {
    combo->clear();
    for (const auto& [text, value] : items) combo->addItem(text, value);
}
