/*
 * Paints a picture button whose face switches to a second picture while the mouse is over it,
 * while it is held down, or while it has focus that came from the keyboard. SetPicture and
 * resizeEvent both rebuild the widget mask from the picture's alpha, so see-through pixels are cut
 * out of the button. The mouse and focus handlers keep mouseInside_ and keyboardFocus_ up to date
 * and repaint. CurrentPicture reads both flags at paint time.
 */
#include "controls/imagebtn.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QBitmap>
#include <QPainter>
#include <QStyleOptionFocusRect>

TImageBtn::TImageBtn(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TImageBtn::SetPicture(const QImage& picture) {
    picture_ = picture;
    UpdateShape();
    updateGeometry();
    update();
}

void TImageBtn::UpdateShape() {
    QRegion shape;
    // The mask is built only when the picture has alpha and exactly the widget's size. For
    // example, a 32x32 picture on a 40x40 button is drawn stretched with no cut-outs, which is why
    // resizeEvent has to recompute the mask.
    if (picture_.hasAlphaChannel() && picture_.size() == size())
        shape = QRegion(QBitmap::fromImage(picture_.createAlphaMask(Qt::ThresholdAlphaDither)));
    // A fully opaque picture gives a region equal to rect(). That region is cleared rather than
    // set as a mask.
    if (shape.isEmpty() || shape == QRegion(rect()))
        clearMask();
    else
        setMask(shape);
}

void TImageBtn::resizeEvent(QResizeEvent* event) {
    UpdateShape();
    QAbstractButton::resizeEvent(event);
}

void TImageBtn::SetPictureOver(const QImage& picture) {
    pictureOver_ = picture;
    update();
}

void TImageBtn::SetPictures(const QImage& normal, const QImage& over) {
    SetPicture(normal);
    SetPictureOver(over);
}

const QImage& TImageBtn::CurrentPicture() const {
    // The second picture also marks the keyboard focus.
    const bool over = mouseInside_ || isDown() || (keyboardFocus_ && hasFocus());
    if (over && !pictureOver_.isNull() && isEnabled()) return pictureOver_;
    return picture_;
}

QSize TImageBtn::sizeHint() const { return picture_.isNull() ? QSize(16, 16) : picture_.size(); }

void TImageBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& pic = CurrentPicture();
    if (!pic.isNull()) p.drawImage(rect(), pic);
    if (!text().isEmpty()) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, text());
    }
}

void TImageBtn::enterEvent(QEnterEvent* event) {
    if (!mouseInside_) {
        mouseInside_ = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void TImageBtn::leaveEvent(QEvent* event) {
    if (mouseInside_) {
        mouseInside_ = false;
        update();
    }
    QAbstractButton::leaveEvent(event);
}

void TImageBtn::keyPressEvent(QKeyEvent* event) {
    // Enter works like Space, as on the launcher's other buttons.
    // The keypad's Enter comes with the keypad flag.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TImageBtn::mousePressEvent(QMouseEvent* event) {
    // A mouse press drops the keyboard mark, so a button clicked with the mouse stops showing the
    // over picture once the pointer leaves it.
    keyboardFocus_ = false;
    QAbstractButton::mousePressEvent(event);
}

void TImageBtn::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason r = event->reason();
    // Focus counts as keyboard focus only for Tab, Backtab or a shortcut, and only in a window
    // that has seen a keyboard focus change.
    keyboardFocus_ = (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason) &&
                     window()->testAttribute(Qt::WA_KeyboardFocusChange);
    update();
    QAbstractButton::focusInEvent(event);
}

void TImageBtn::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    update();
    QAbstractButton::focusOutEvent(event);
}
