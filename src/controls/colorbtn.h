#pragma once
// TColorBtn: a push button that draws itself in three overridable steps
// (face, caption, glyph). It is the base of the bitmap buttons; on its own it
// paints a plain bevelled face in `Color`, an optional glyph from `Glyphs` and
// a centred single-line caption.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPushButton>

class QPainter;

// What the item being drawn is doing; several may hold at once.
enum TButtonStateFlag : unsigned {
    bsPressed = 0x1,
    bsDisabled = 0x2,
    bsFocused = 0x4,
    bsDefault = 0x8,
};
using TButtonState = unsigned;  // a set of TButtonStateFlag

class TColorBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor ColorLo READ ColorLo WRITE SetColorLo)
    Q_PROPERTY(QColor ColorHi READ ColorHi WRITE SetColorHi)
    Q_PROPERTY(int GlyphIndex READ GlyphIndex WRITE SetGlyphIndex)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
public:
    explicit TColorBtn(QWidget* parent = nullptr);
    ~TColorBtn() override;

    // Caption colours of disabled text: the raised copy (Hi) is drawn one
    // pixel down and right, the sunken one (Lo) in place over it.
    QColor ColorLo() const { return colorLo_; }
    void SetColorLo(const QColor& c);
    QColor ColorHi() const { return colorHi_; }
    void SetColorHi(const QColor& c);
    // Optional image list; GlyphIndex < 0 (or past the list) shows none.
    const QList<QPixmap>& Glyphs() const { return glyphs_; }
    void SetGlyphs(const QList<QPixmap>& glyphs);
    int GlyphIndex() const { return glyphIndex_; }
    void SetGlyphIndex(int index);
    // Plain face colour (used when there is no bitmap face).
    QColor Color() const { return color_; }
    void SetColor(const QColor& c);

    // The state of this button as the drawing steps see it.
    TButtonState CurrentState() const;
    // The glyph drawn now, or a null pixmap.
    QPixmap CurrentGlyph() const;

protected:
    // The drawing steps, called in this order on every paint; they draw on
    // Canvas(), which is valid only while they run.
    virtual void DoDrawButtonFace(TButtonState state);
    virtual void DoDrawButtonText(TButtonState state);
    virtual void DoDrawButtonGlyph(TButtonState state);
    QPainter* Canvas() const { return canvas_; }

    // The caption rectangle before any press or shift offset: the client
    // rectangle, moved right past a glyph when one is shown.
    QRect CaptionRect() const;
    // Draws the caption centred on one line in rect, in the given colour.
    void DrawCaption(const QRect& rect, const QColor& color);
    // Dotted focus rectangle inset by 4 pixels (offset by dx, dy).
    void DrawFocusRect(int dx = 0, int dy = 0);

    void paintEvent(QPaintEvent* event) override;
    // Enter presses the focused button as Space does, as users of the
    // wizard's home platform expect.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor colorLo_;
    QColor colorHi_;
    QList<QPixmap> glyphs_;
    int glyphIndex_ = 0;
    QColor color_;
    QPainter* canvas_ = nullptr;
};
