/*
 * A push button that paints itself. paintEvent reads the state flags once, points canvas_ at a
 * painter for the length of that paint, and then runs the face, caption and glyph steps in that
 * order; subclasses override these steps. The colours start from the palette, and each setter
 * repaints only when its value actually changes. Enter clicks the button.
 */
#include "controls/colorbtn.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

TColorBtn::TColorBtn(QWidget* parent) : QPushButton(parent) {
    // The defaults are copied from the palette at construction, so a later palette change does not
    // alter them.
    const QPalette pal = palette();
    colorLo_ = pal.color(QPalette::Disabled, QPalette::Dark);
    colorHi_ = pal.color(QPalette::Active, QPalette::Light);
    color_ = pal.color(QPalette::Active, QPalette::Button);
}

TColorBtn::~TColorBtn() = default;

void TColorBtn::SetColorLo(const QColor& c) {
    if (c == colorLo_) return;
    colorLo_ = c;
    update();
}

void TColorBtn::SetColorHi(const QColor& c) {
    if (c == colorHi_) return;
    colorHi_ = c;
    update();
}

void TColorBtn::SetGlyphs(const QList<QPixmap>& glyphs) {
    // The list is not compared with the old one, so setting glyphs always repaints.
    glyphs_ = glyphs;
    update();
}

void TColorBtn::SetGlyphIndex(int index) {
    if (index == glyphIndex_) return;
    glyphIndex_ = index;
    update();
}

void TColorBtn::SetColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    update();
}

TButtonState TColorBtn::CurrentState() const {
    // The flags combine, so a pressed and focused button gives 0x5.
    TButtonState s = 0;
    if (isDown()) s |= bsPressed;
    if (!isEnabled()) s |= bsDisabled;
    if (hasFocus()) s |= bsFocused;
    if (isDefault()) s |= bsDefault;
    return s;
}

QPixmap TColorBtn::CurrentGlyph() const {
    // An out-of-range index yields a null pixmap, which the drawing steps treat as no glyph.
    if (glyphIndex_ < 0 || glyphIndex_ >= glyphs_.size()) return {};
    return glyphs_.at(glyphIndex_);
}

QRect TColorBtn::CaptionRect() const {
    QRect r(0, 0, width(), height());
    const QPixmap glyph = CurrentGlyph();
    // The rectangle moves right but keeps its full width. With width 100 and a 16-pixel glyph it
    // spans x 22 to 121, so the centred caption sits at 72 instead of 50.
    if (!glyph.isNull()) r.translate(glyph.width() + 6, 0);
    return r;
}

void TColorBtn::DrawCaption(const QRect& rect, const QColor& color) {
    // Call this only from the drawing steps, because canvas_ is set only while paintEvent runs.
    QPainter& p = *canvas_;
    p.setFont(font());
    p.setPen(color);
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
}

void TColorBtn::DrawFocusRect(int dx, int dy) {
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = QRect(0, 0, width(), height()).adjusted(4, 4, -4, -4).translated(dx, dy);
    opt.backgroundColor = color_;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, canvas_, this);
}

void TColorBtn::DoDrawButtonFace(TButtonState state) {
    QPainter& p = *canvas_;
    const QRect r(0, 0, width(), height());
    QPalette pal = palette();
    // A copy of the palette with Button replaced by color_, so the bevelled face is filled with
    // Color.
    pal.setColor(QPalette::Button, color_);
    const bool sunken = (state & bsPressed) != 0;
    if (state & bsDefault) {
        // A dark outline marks the default button, as the system does.
        p.setPen(pal.color(QPalette::Shadow));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // The bevel sits one pixel inside the dark outline.
        qDrawWinButton(&p, r.adjusted(1, 1, -1, -1), pal, sunken, &pal.brush(QPalette::Button));
    } else {
        qDrawWinButton(&p, r, pal, sunken, &pal.brush(QPalette::Button));
    }
}

void TColorBtn::DoDrawButtonText(TButtonState state) {
    if (text().isEmpty()) return;
    QRect r = CaptionRect();
    // The caption shifts one pixel down and right as the face sinks.
    if (state & bsPressed) r.translate(1, 1);
    if (state & bsDisabled) {
        // The Hi copy is drawn first and offset by one pixel, and the Lo copy is drawn over it in
        // place.
        DrawCaption(r.translated(1, 1), colorHi_);
        DrawCaption(r, colorLo_);
    } else {
        DrawCaption(r, palette().color(QPalette::ButtonText));
    }
    // Because of the early return on empty text, a button without a caption shows no focus
    // rectangle.
    if (state & bsFocused) DrawFocusRect();
}

void TColorBtn::DoDrawButtonGlyph(TButtonState state) {
    const QPixmap glyph = CurrentGlyph();
    if (glyph.isNull()) return;
    const int off = (state & bsPressed) ? 1 : 0;
    // The glyph goes 3 pixels from the left and is centred vertically. A height of 25 with a
    // 16-pixel glyph gives y 4, plus 1 when pressed.
    const QPoint at(3 + off, (height() - glyph.height()) / 2 + off);
    if (state & bsDisabled) {
        // A greyed glyph, the way the style greys icons.
        QStyleOption opt;
        opt.initFrom(this);
        canvas_->drawPixmap(at, style()->generatedIconPixmap(QIcon::Disabled, glyph, &opt));
    } else {
        canvas_->drawPixmap(at, glyph);
    }
}

void TColorBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The scope resets canvas_ on every exit from paintEvent, and it is destroyed before the
    // painter is.
    struct CanvasScope {
        QPainter*& slot;
        ~CanvasScope() { slot = nullptr; }
    } scope{canvas_};
    canvas_ = &p;
    const TButtonState state = CurrentState();
    DoDrawButtonFace(state);
    DoDrawButtonText(state);
    DoDrawButtonGlyph(state);
}

void TColorBtn::keyPressEvent(QKeyEvent* event) {
    // Key_Enter is the keypad key; masking out KeypadModifier lets it count as having no modifier.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Auto-repeats are ignored, so holding Enter gives one click. Every other key goes to
    // QPushButton.
    if (enter && mods == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
