#pragma once
// TTrifaceBtn: a push button drawn from bitmaps: a face for normal, mouse
// over, pressed and disabled. With AutoShape the window is cut to the opaque
// pixels of the normal face (TransColor, within TransTolerance, is
// transparent), so the page background shows through the rest.
//
// AutoShape and FocusRect exclude each other: turning one on turns the other
// off. AutoShape needs a face; asked for while the face is still empty (a
// layout is loaded before the page hands out its faces) it stays off and is
// applied as soon as a face arrives.
//
// A shaped button has no focus marks; a button that got the keyboard focus
// by Tab shows a ring inside its edge instead, which differs from the
// mouse-over face, so keyboard users see where they are and the button under
// the mouse never looks focused.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "controls/colorbtn.h"

// A graphic operation failed while the button was being shaped.
class EInvalidGraphicOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The keyboard focus ring of a shaped button: its inset from the edge and
// its two colours.
inline constexpr int kFocusRingInset = 2;
inline constexpr QRgb kFocusRingDark = 0xFF1F3D7A;
inline constexpr QRgb kFocusRingLight = 0xFFFFFFFF;

inline constexpr const char* SCreateDIBSectionFailed = "Failed to create DIB section.";
inline constexpr const char* SCreateRegionFailed = "Failed to create region.";
inline constexpr const char* SSetWindowRegionFailed = "Failed to set window region.";

// Whether a pixel counts as transparent: its colour distance from trans
// (sqrt of the summed squared differences of red, green, blue) is at most
// tolerance. A pixel with alpha 0 is always transparent.
bool IsTransparentPixel(QRgb pixel, QRgb trans, int tolerance);

// The rectangles of the opaque pixels: one per maximal run of opaque pixels in
// a row, rows from the top, runs from left to right.
std::vector<QRect> OpaqueRuns(const QImage& image, QRgb trans, int tolerance);

struct RegionBuild {
    QRegion region;   // empty when there were no runs
    int batches = 0;  // regions made from rectangle lists and joined by union
};
// Joins the runs into one region, batchSize rectangles at a time.
RegionBuild RegionFromRuns(const std::vector<QRect>& runs, int batchSize = 1000);

class TTrifaceBtn : public TColorBtn {
    Q_OBJECT
    Q_PROPERTY(bool FocusRect READ FocusRect WRITE SetFocusRect)
    Q_PROPERTY(bool AutoShape READ AutoShape WRITE SetAutoShape)
    Q_PROPERTY(uint TransColor READ TransColor WRITE SetTransColor)
    Q_PROPERTY(int TransTolerance READ TransTolerance WRITE setTransTolerance)
    Q_PROPERTY(bool ShiftOnOver READ ShiftOnOver WRITE SetShiftOnOver)
public:
    explicit TTrifaceBtn(QWidget* parent = nullptr);
    ~TTrifaceBtn() override;

    const QImage& Face() const { return face_; }
    void SetFace(const QImage& face);
    const QImage& FaceOver() const { return faceOver_; }
    void SetFaceOver(const QImage& face);
    const QImage& FaceDown() const { return faceDown_; }
    void SetFaceDown(const QImage& face);
    const QImage& FaceDisable() const { return faceDisable_; }
    void SetFaceDisable(const QImage& face);
    // Normal, mouse-over and pressed faces in one call (what pages do when
    // they take their faces from the skin).
    void SetFaces(const QImage& normal, const QImage& over, const QImage& down);

    bool FocusRect() const { return focusRect_; }
    void SetFocusRect(bool on);
    bool AutoShape() const { return autoShape_; }
    void SetAutoShape(bool on);
    QRgb TransColor() const { return transColor_; }
    void SetTransColor(QRgb color);
    int16_t TransTolerance() const { return transTolerance_; }
    void SetTransTolerance(int16_t tolerance);
    bool ShiftOnOver() const { return shiftOnOver_; }
    void SetShiftOnOver(bool on);

    // Spellings that layouts (.ui property setters) and the meta-object use.
    void setFocusRect(bool on) { SetFocusRect(on); }
    void setAutoShape(bool on) { SetAutoShape(on); }
    void setTransColor(QRgb color) { SetTransColor(color); }
    void setTransColor(const QColor& color) { SetTransColor(color.rgb()); }
    void setTransTolerance(int tolerance) { SetTransTolerance(static_cast<int16_t>(tolerance)); }
    void setShiftOnOver(bool on) { SetShiftOnOver(on); }

    // Places the button; with AutoShape the size is that of Face.
    void SetBounds(int left, int top, int width, int height);

    // Whether the mouse pointer is over the button.
    bool MouseInside() const { return mouseInside_; }

protected:
    // Repaints the button together with the parent's background under it.
    virtual void DoRedrawButton();
    // Cuts the window to the opaque pixels of Face (or makes it rectangular
    // again). Throws EInvalidGraphicOperation.
    virtual void DoShapeButton();
    // A 24-bit copy of Face; throws when it cannot be made.
    virtual QImage DoCreateDIBSection();
    // The picture shifted one pixel up and left inside the button's shape
    // only; outside the shape it stays as it is.
    virtual QImage DrawShiftFace(const QImage& picture);

    void DoDrawButtonFace(TButtonState state) override;
    void DoDrawButtonText(TButtonState state) override;

    bool hitButton(const QPoint& pos) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PointerAt(const QPoint& pos);
    void DrawFocusRing(QPainter& p);
    void ApplyFixedSize();

    QImage face_, faceOver_, faceDown_, faceDisable_;
    bool focusRect_ = true;
    bool autoShape_ = false;
    bool autoShapeWanted_ = false;  // asked for while Face was empty
    QRgb transColor_ = 0xFF00FF;
    int16_t transTolerance_ = 0;
    bool shiftOnOver_ = false;
    bool mouseInside_ = false;
    bool leaveTracking_ = false;
    bool sizeFixed_ = false;  // the size is held at that of Face
    bool keyboardFocus_ = false;  // focus came by Tab, not by the mouse
};
