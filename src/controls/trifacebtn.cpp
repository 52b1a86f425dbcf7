#include "controls/trifacebtn.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

bool IsTransparentPixel(QRgb pixel, QRgb trans, int tolerance) {
    if (qAlpha(pixel) == 0) return true;
    if (tolerance < 0) return false;
    const int dr = qRed(pixel) - qRed(trans);
    const int dg = qGreen(pixel) - qGreen(trans);
    const int db = qBlue(pixel) - qBlue(trans);
    // Compared squared, so no rounding of the root can let a pixel slip.
    return dr * dr + dg * dg + db * db <= tolerance * tolerance;
}

std::vector<QRect> OpaqueRuns(const QImage& image, QRgb trans, int tolerance) {
    std::vector<QRect> runs;
    if (image.isNull()) return runs;
    const QImage img = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = img.width();
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < w) {
            while (x < w && IsTransparentPixel(line[x], trans, tolerance)) ++x;
            if (x >= w) break;
            const int start = x;
            while (x < w && !IsTransparentPixel(line[x], trans, tolerance)) ++x;
            runs.emplace_back(start, y, x - start, 1);
        }
    }
    return runs;
}

RegionBuild RegionFromRuns(const std::vector<QRect>& runs, int batchSize) {
    RegionBuild out;
    if (batchSize < 1) batchSize = 1;
    for (size_t first = 0; first < runs.size(); first += static_cast<size_t>(batchSize)) {
        const int count = static_cast<int>(std::min(runs.size() - first, static_cast<size_t>(batchSize)));
        QRegion batch;
        batch.setRects(runs.data() + first, count);
        out.region = out.batches == 0 ? batch : out.region.united(batch);
        ++out.batches;
    }
    return out;
}

TTrifaceBtn::TTrifaceBtn(QWidget* parent) : TColorBtn(parent) {
    // Mouse moves without a button held are needed to notice the pointer
    // coming in over the shape.
    setMouseTracking(true);
}

TTrifaceBtn::~TTrifaceBtn() = default;

void TTrifaceBtn::SetFace(const QImage& face) {
    if (face == face_) return;
    face_ = face;
    if (face_.isNull() && autoShape_) {
        SetAutoShape(false);
        return;
    }
    if (!face_.isNull() && !autoShape_ && autoShapeWanted_) {
        // The layout asked for a shaped button before it had a face.
        SetAutoShape(true);
        return;
    }
    DoShapeButton();
    DoRedrawButton();
}

void TTrifaceBtn::SetFaceOver(const QImage& face) {
    if (face == faceOver_) return;
    faceOver_ = face;
    DoRedrawButton();
}

void TTrifaceBtn::SetFaceDown(const QImage& face) {
    if (face == faceDown_) return;
    faceDown_ = face;
    DoRedrawButton();
}

void TTrifaceBtn::SetFaceDisable(const QImage& face) {
    if (face == faceDisable_) return;
    faceDisable_ = face;
    DoRedrawButton();
}

void TTrifaceBtn::SetFaces(const QImage& normal, const QImage& over, const QImage& down) {
    SetFaceOver(over);
    SetFaceDown(down);
    SetFace(normal);
}

void TTrifaceBtn::SetFocusRect(bool on) {
    if (on == focusRect_) return;
    focusRect_ = on;
    if (on && autoShape_) {
        SetAutoShape(false);
    } else {
        if (on) autoShapeWanted_ = false;
        DoRedrawButton();
    }
}

void TTrifaceBtn::SetAutoShape(bool on) {
    autoShapeWanted_ = on && face_.isNull();
    if (on == autoShape_) return;
    autoShape_ = on && !face_.isNull();
    try {
        DoShapeButton();
    } catch (...) {
        // A face that cannot be shaped leaves the button rectangular, not
        // half shaped with its focus marks still on.
        autoShape_ = false;
        DoShapeButton();
        throw;
    }
    if (autoShape_ && focusRect_)
        SetFocusRect(false);
    else
        DoRedrawButton();
}

void TTrifaceBtn::SetTransColor(QRgb color) {
    color &= 0xFFFFFF;  // a colour, not a pixel: no alpha
    if (color == transColor_) return;
    transColor_ = color;
    DoShapeButton();
    DoRedrawButton();
}

void TTrifaceBtn::SetTransTolerance(int16_t tolerance) {
    if (tolerance == transTolerance_) return;
    transTolerance_ = tolerance;
    DoShapeButton();
    DoRedrawButton();
}

void TTrifaceBtn::SetShiftOnOver(bool on) {
    if (on == shiftOnOver_) return;
    shiftOnOver_ = on;
    DoRedrawButton();
}

void TTrifaceBtn::SetBounds(int left, int top, int width, int height) {
    if (autoShape_ && !face_.isNull()) {
        width = face_.width();
        height = face_.height();
    }
    setGeometry(left, top, width, height);
}

void TTrifaceBtn::DoRedrawButton() {
    // The parent repaints its background under the button first, which a
    // shaped button needs where its face is cut away.
    if (QWidget* p = parentWidget())
        p->update(geometry());
    else
        update();
}

void TTrifaceBtn::ApplyFixedSize() {
    setFixedSize(face_.size());
    sizeFixed_ = true;
}

void TTrifaceBtn::DoShapeButton() {
    if (!autoShape_ || face_.isNull()) {
        clearMask();
        if (sizeFixed_) {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            sizeFixed_ = false;
        }
        return;
    }
    ApplyFixedSize();
    QImage dib = DoCreateDIBSection();
    const RegionBuild built = RegionFromRuns(OpaqueRuns(dib, transColor_, transTolerance_));
    dib = QImage();
    if (built.region.isEmpty()) throw EInvalidGraphicOperation(SCreateRegionFailed);
    setMask(built.region);
    if (mask() != built.region) throw EInvalidGraphicOperation(SSetWindowRegionFailed);
}

QImage TTrifaceBtn::DoCreateDIBSection() {
    // Pixels the face leaves see-through count as the transparent colour.
    QImage dib(face_.size(), QImage::Format_RGB888);
    if (dib.isNull()) throw EInvalidGraphicOperation(SCreateDIBSectionFailed);
    dib.fill(QColor::fromRgb(transColor_));
    QPainter p(&dib);
    p.drawImage(0, 0, face_);
    p.end();
    return dib;
}

QImage TTrifaceBtn::DrawShiftFace(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    QRegion shape = mask();
    if (shape.isEmpty()) shape = QRegion(0, 0, out.width(), out.height());
    p.setClipRegion(shape.translated(-1, -1));
    p.drawImage(QPoint(-1, -1), picture);
    return out;
}

void TTrifaceBtn::DoDrawButtonFace(TButtonState state) {
    QPainter& p = *Canvas();
    const QRect client(0, 0, width(), height());
    // The mouse-over face follows the mouse only: the keyboard focus has a
    // mark of its own, so two buttons never look the same way at once.
    const bool over = mouseInside_;
    QImage picture;
    if (!isEnabled() || (state & bsDisabled)) {
        picture = faceDisable_;
    } else if (state & bsPressed) {
        picture = faceDown_;
    } else if (over && shiftOnOver_) {
        const QImage& src = faceOver_.isNull() ? face_ : faceOver_;
        if (!src.isNull()) {
            if (autoShape_) {
                picture = DrawShiftFace(src);
            } else {
                picture = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QPainter sp(&picture);
                sp.setCompositionMode(QPainter::CompositionMode_Source);
                sp.drawImage(QPoint(-1, -1), src);
            }
        }
    } else if (over) {
        picture = faceOver_;
    } else {
        picture = face_;
    }
    if (picture.isNull()) {
        if (face_.isNull()) {
            TColorBtn::DoDrawButtonFace(state);
            return;
        }
        picture = face_;
    }
    p.drawImage(client, picture);
    if (keyboardFocus_ && hasFocus() && !focusRect_) DrawFocusRing(p);

    if (focusRect_ && (state & (bsFocused | bsDefault))) {
        // L-shaped marks of two 6-pixel strokes in each corner.
        const int w = width(), h = height(), n = 6;
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::WindowText));
        p.drawRect(0, 0, n, 1);
        p.drawRect(0, 0, 1, n);
        p.drawRect(w - n, 0, n, 1);
        p.drawRect(w - 1, 0, 1, n);
        p.drawRect(0, h - 1, n, 1);
        p.drawRect(0, h - n, 1, n);
        p.drawRect(w - n, h - 1, n, 1);
        p.drawRect(w - 1, h - n, 1, n);
    }
}

void TTrifaceBtn::DrawFocusRing(QPainter& p) {
    // A dark line with a light one inside it shows on light and dark faces
    // alike; inset so that a shaped button's rounded ends do not cut it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    const QRect outer = rect().adjusted(kFocusRingInset, kFocusRingInset, -kFocusRingInset - 1, -kFocusRingInset - 1);
    const int radius = std::max(0, outer.height() / 2 - 1);
    p.setPen(QPen(QColor::fromRgba(kFocusRingDark), 1));
    p.drawRoundedRect(outer, radius, radius);
    p.setPen(QPen(QColor::fromRgba(kFocusRingLight), 1));
    p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), std::max(0, radius - 1), std::max(0, radius - 1));
    p.restore();
}

void TTrifaceBtn::DoDrawButtonText(TButtonState state) {
    if (text().isEmpty()) return;
    // No focus rectangle over a bitmap face.
    if (!face_.isNull()) state &= ~static_cast<TButtonState>(bsFocused);
    if (mouseInside_ && shiftOnOver_ && isEnabled() && !(state & (bsDisabled | bsPressed))) {
        DrawCaption(CaptionRect().translated(-1, -1), palette().color(QPalette::ButtonText));
        if (state & bsFocused) DrawFocusRect();
        return;
    }
    TColorBtn::DoDrawButtonText(state);
}

bool TTrifaceBtn::hitButton(const QPoint& pos) const {
    const QRegion shape = mask();
    return shape.isEmpty() ? rect().contains(pos) : shape.contains(pos);
}

void TTrifaceBtn::PointerAt(const QPoint& pos) {
    // Qt reports the leave by itself; the flag mirrors the armed request.
    leaveTracking_ = true;
    const bool inside = rect().contains(pos);
    if (inside != mouseInside_) {
        mouseInside_ = inside;
        DoRedrawButton();
    }
}

void TTrifaceBtn::mouseMoveEvent(QMouseEvent* event) {
    PointerAt(event->position().toPoint());
    TColorBtn::mouseMoveEvent(event);
}

void TTrifaceBtn::mousePressEvent(QMouseEvent* event) {
    keyboardFocus_ = false;
    TColorBtn::mousePressEvent(event);
}

void TTrifaceBtn::focusInEvent(QFocusEvent* event) {
    // Tab gives the focus, but so does the window when it is first shown;
    // only the user's own keyboard moves count.
    const Qt::FocusReason r = event->reason();
    keyboardFocus_ = (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason) &&
                     window()->testAttribute(Qt::WA_KeyboardFocusChange);
    if (keyboardFocus_) DoRedrawButton();
    TColorBtn::focusInEvent(event);
}

void TTrifaceBtn::focusOutEvent(QFocusEvent* event) {
    if (keyboardFocus_) {
        keyboardFocus_ = false;
        DoRedrawButton();
    }
    TColorBtn::focusOutEvent(event);
}

void TTrifaceBtn::enterEvent(QEnterEvent* event) {
    PointerAt(event->position().toPoint());
    TColorBtn::enterEvent(event);
}

void TTrifaceBtn::leaveEvent(QEvent* event) {
    leaveTracking_ = false;
    if (mouseInside_) {
        mouseInside_ = false;
        DoRedrawButton();
    }
    TColorBtn::leaveEvent(event);
}
