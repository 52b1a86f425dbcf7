#include "app/framebase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextEdit>

#include "app/formres.h"
#include "app/globalvar.h"
#include "app/pagelook.h"
#include "app/threadini.h"
#include "app/uitexts.h"
#include "controls/frameipeditrect.h"
#include "controls/trifacebtn.h"

TFrameBase::TFrameBase(QWidget* parent) : QWidget(parent) {}

TFrameBase::~TFrameBase() = default;

void TFrameBase::InitPage() {
    // A page built without SetupPage gets its look here.
    if (!lookApplied_) ApplyPageLook();
    ApplySkin();
    IniLock lock(g_Var.Ini);
    ApplyTexts(this, pageClassName(), lock.reader());
    NameInputControls();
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

void TFrameBase::ApplyPageLook() {
    lookApplied_ = true;
    // On the group boxes alone: a sheet on the page would restyle every
    // control on it, fonts included.
    for (QGroupBox* g : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) g->setStyleSheet(pagelook::PageStyleSheet());
    QList<QAbstractButton*> buttons;
    for (TTrifaceBtn* b : findChildren<TTrifaceBtn*>(Qt::FindDirectChildrenOnly)) buttons << b;
    pagelook::PlaceStripButtons(buttons);
}

namespace {

// Controls a user types into or chooses from, which a screen reader must be
// able to name; buttons, radio buttons and check boxes name themselves.
bool IsInputControl(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const TFrameIPEditRect*>(w);
}

}  // namespace

void TFrameBase::NameInputControls() {
    // The page's own controls are its direct children; the boxes of an
    // address field are named through the field.
    const QList<QLabel*> labels = findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    const QList<QGroupBox*> groups = findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!IsInputControl(w) || !w->accessibleName().isEmpty()) continue;
        const QString name = pagelook::LabelTextFor(w, labels, groups);
        if (name.isEmpty()) continue;
        // The label also becomes the control's buddy: its shortcut focuses it.
        if (QLabel* label = pagelook::LabelFor(w, labels); label && !label->buddy()) label->setBuddy(w);
        if (auto* field = qobject_cast<TFrameIPEditRect*>(w))
            field->SetFieldName(name);
        else
            w->setAccessibleName(name);
    }
}

void TFrameBase::FocusFirstControl() {
    QWidget* w = this;
    while ((w = w->nextInFocusChain()) && w != this) {
        if (!isAncestorOf(w) || !w->isVisibleTo(this) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        pagelook::FocusTargetIn(w)->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void TFrameBase::ApplySkin() { ApplyPageSkin(this); }

namespace {

// A page may hold other pages (the wireless profile holds its sub-pages, the
// survey dialog its list); their controls are theirs.
bool OwnedBy(const QWidget* w, const QWidget* owner) {
    for (const QObject* p = w->parent(); p; p = p->parent()) {
        if (p == owner) return true;
        if (qobject_cast<const TFrameBase*>(p)) return false;
    }
    return false;
}

QWidget* OwnChildOf(const QWidget* owner, const char* name) {
    for (QWidget* w : owner->findChildren<QWidget*>(QString::fromLatin1(name)))
        if (OwnedBy(w, owner)) return w;
    return nullptr;
}

}  // namespace

bool TFrameBase::OwnsWidget(const QWidget* w) const { return OwnedBy(w, this); }

QWidget* TFrameBase::OwnChild(const char* name) const { return OwnChildOf(this, name); }

void ApplyPageSkin(QWidget* owner) {
    if (!FormRes) return;
    if (auto* bg = qobject_cast<QLabel*>(OwnChildOf(owner, "ImgBG"))) bg->setPixmap(QPixmap::fromImage(FormRes->ImgFrameBG));
    for (TTrifaceBtn* b : owner->findChildren<TTrifaceBtn*>())
        if (OwnedBy(b, owner)) b->SetFaces(FormRes->ImgBtnN, FormRes->ImgBtnH, FormRes->ImgBtnD);
}

void FillOptions(QComboBox* combo, std::initializer_list<std::pair<QString, int>> items) {
    combo->clear();
    for (const auto& [text, value] : items) combo->addItem(text, value);
}
