/*
 * Helpers that act on a widget or window the caller passes in, each returning at once when given a
 * null pointer. They select a combo item by its attached number, measure a list header, move the
 * keyboard focus only when the target can take it, centre a window on its screen, and let the user
 * drag a window by one of its controls. The drag works through an event filter created on the
 * handle and owned by it, so nothing has to free it later.
 */
#include "app/winutil.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QWindow>

bool SelectComboByValue(QComboBox* combo, int32_t value) {
    if (!combo) return false;
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        // Items whose data does not convert to an integer are skipped, so an item with no data
        // never matches a value of 0.
        const int32_t v = combo->itemData(i).toInt(&ok);
        if (ok && v == value) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

int ListViewHeaderHeight(QTreeWidget* list) {
    if (!list) return 0;
    QHeaderView* header = list->header();
    // An explicitly hidden header counts as no header at all.
    if (!header || header->isHidden()) return 0;
    // Before the list is first laid out its header has no real geometry yet.
    return header->isVisible() ? header->height() : header->sizeHint().height();
}

void FocusEdit(QWidget* edit) {
    if (!edit) return;
    QWidget* form = edit->window();
    // Nothing happens when the edit is itself a top-level window, or when its window is not shown.
    if (!form || form == edit || !form->isVisible()) return;
    if (!edit->isVisible() || !edit->isEnabled() || edit->focusPolicy() == Qt::NoFocus) return;
    edit->setFocus(Qt::OtherFocusReason);
}

namespace {

// Moves the handle's window while the left button is held on the handle.
// The window manager does it where it can (smooth, respects screen edges);
// otherwise the window follows the pointer by hand.
class WindowDragger : public QObject {
public:
    // The filter is a child of the handle, so it is deleted along with the handle.
    explicit WindowDragger(QWidget* handle) : QObject(handle), handle_(handle) {}

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (obj != handle_) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(e);
                if (me->button() != Qt::LeftButton) return false;
                // This is the pointer position relative to the window's top-left corner. For a
                // window at (100,50) pressed at (130,60) it is (30,10), so a move to (200,100)
                // places the window at (170,90).
                grabOffset_ = me->globalPosition().toPoint() - handle_->window()->pos();
                pressed_ = true;
                systemMove_ = false;
                return true;
            }
            case QEvent::MouseMove: {
                auto* me = static_cast<QMouseEvent*>(e);
                if (!pressed_ || !(me->buttons() & Qt::LeftButton)) return false;
                QWidget* win = handle_->window();
                if (systemMove_) return true;
                if (QWindow* wh = win->windowHandle(); wh && wh->startSystemMove()) {
                    systemMove_ = true;
                    // Clearing pressed_ lets later moves pass through to the handle until the next
                    // press, once the window manager has taken over the drag.
                    pressed_ = false;
                    return true;
                }
                win->move(me->globalPosition().toPoint() - grabOffset_);
                return true;
            }
            case QEvent::MouseButtonRelease:
                pressed_ = false;
                systemMove_ = false;
                // The release is not consumed, so the handle still receives it.
                return false;
            default: return false;
        }
    }

private:
    QWidget* handle_;
    QPoint grabOffset_;
    bool pressed_ = false;
    bool systemMove_ = false;
};

}  // namespace

void EnableWindowDrag(QWidget* handle) {
    if (!handle) return;
    handle->installEventFilter(new WindowDragger(handle));
}

void CenterOnScreen(QWidget* window) {
    if (!window) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    // Using the frame size centres the whole decorated window. On a 1920x1040 available area, an
    // 800x600 window goes to (560,220).
    const QSize size = window->frameGeometry().size();
    window->move(avail.x() + (avail.width() - size.width()) / 2, avail.y() + (avail.height() - size.height()) / 2);
}
