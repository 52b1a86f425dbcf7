// The bitmap button: region of the opaque pixels, the AutoShape/FocusRect
// rules, which face is drawn, and how often the mouse makes it redraw.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include "controls/imagebtn.h"
#include "controls/trifacebtn.h"
#include "guiapp.h"

namespace {

constexpr QRgb kFuchsia = 0xFF00FF;

QImage Solid(int w, int h, QRgb color) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

// A face with a fuchsia border of the given width around a solid inside.
QImage Framed(int w, int h, int border, QRgb inside) {
    QImage img = Solid(w, h, kFuchsia);
    QPainter(&img).fillRect(border, border, w - 2 * border, h - 2 * border, QColor::fromRgb(inside));
    return img;
}

// Same pixels covered (a region made from rectangle lists keeps its rows
// apart, so == would compare the lists).
::testing::AssertionResult SamePixels(const QRegion& a, const QRegion& b) {
    if ((a ^ b).isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "regions differ; bounding " << a.boundingRect().x() << ","
                                         << a.boundingRect().y() << " " << a.boundingRect().width() << "x"
                                         << a.boundingRect().height();
}

qint64 Area(const QRegion& r) {
    qint64 a = 0;
    for (const QRect& rc : r) a += qint64(rc.width()) * rc.height();
    return a;
}

class CountingBtn : public TTrifaceBtn {
public:
    using TTrifaceBtn::TTrifaceBtn;
    int redraws = 0;

protected:
    void DoRedrawButton() override {
        ++redraws;
        TTrifaceBtn::DoRedrawButton();
    }
};

}  // namespace

TEST(OpaqueRegion, RunsAndRegionOfTypicalFaces) {
    // All fuchsia: nothing opaque, so no region can be made.
    EXPECT_TRUE(OpaqueRuns(Solid(20, 10, kFuchsia), kFuchsia, 0).empty());
    const RegionBuild none = RegionFromRuns({});
    EXPECT_TRUE(none.region.isEmpty());
    EXPECT_EQ(none.batches, 0);

    // A one-pixel fuchsia border: the region is one pixel smaller per side.
    const auto runs = OpaqueRuns(Framed(85, 21, 1, 0x336699), kFuchsia, 0);
    ASSERT_EQ(runs.size(), 19u);
    EXPECT_EQ(runs.front(), QRect(1, 1, 83, 1));
    EXPECT_EQ(runs.back(), QRect(1, 19, 83, 1));
    const RegionBuild framed = RegionFromRuns(runs);
    EXPECT_TRUE(SamePixels(framed.region, QRegion(1, 1, 83, 19)));
    EXPECT_EQ(framed.batches, 1);

    // Runs are maximal, left to right, per row from the top.
    QImage row = Solid(8, 1, kFuchsia);
    for (int x : {1, 2, 5, 7}) row.setPixel(x, 0, 0x000000);
    const auto rowRuns = OpaqueRuns(row, kFuchsia, 0);
    ASSERT_EQ(rowRuns.size(), 3u);
    EXPECT_EQ(rowRuns[0], QRect(1, 0, 2, 1));
    EXPECT_EQ(rowRuns[1], QRect(5, 0, 1, 1));
    EXPECT_EQ(rowRuns[2], QRect(7, 0, 1, 1));
}

TEST(OpaqueRegion, BatchesOfAThousand) {
    struct Case {
        int runs;
        int batches;
    };
    for (const Case c : {Case{1, 1}, Case{1000, 1}, Case{1001, 2}, Case{2500, 3}}) {
        // Every other pixel opaque: 50 runs per row of 100 pixels.
        const int rows = (c.runs + 49) / 50;
        QImage img = Solid(100, rows, kFuchsia);
        int made = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 100 && made < c.runs; x += 2, ++made) img.setPixel(x, y, 0x204080);
        const auto runs = OpaqueRuns(img, kFuchsia, 0);
        ASSERT_EQ(int(runs.size()), c.runs);
        const RegionBuild built = RegionFromRuns(runs);
        EXPECT_EQ(built.batches, c.batches) << c.runs << " runs";
        // Nothing lost or added where the batches are joined.
        EXPECT_EQ(Area(built.region), c.runs) << c.runs << " runs";
        const QRect& last = runs.back();
        EXPECT_TRUE(built.region.contains(last.topLeft()));
        EXPECT_FALSE(built.region.contains(last.topLeft() + QPoint(1, 0)));
    }
}

TEST(OpaqueRegion, ToleranceIsAColourDistance) {
    // (250, 5, 250) lies sqrt(75) = 8.66 from fuchsia.
    const QRgb near = qRgb(250, 5, 250);
    struct Case {
        QRgb pixel;
        int tolerance;
        bool transparent;
    };
    const Case cases[] = {
        {qRgb(255, 0, 255), 0, true},    {near, 0, false},   {near, 8, false}, {near, 9, true},
        {qRgb(255, 0, 254), 0, false},   {qRgb(255, 0, 254), 1, true},
        {qRgb(0, 0, 0), 360, false},     {qRgb(0, 0, 0), 361, true},  // sqrt(2 * 255^2) = 360.6
        {qRgb(255, 0, 255), -1, false},  // a negative tolerance makes nothing transparent
        {qRgba(10, 20, 30, 0), 0, true},  // see-through pixels of a picture with alpha
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTransparentPixel(c.pixel, kFuchsia, c.tolerance), c.transparent)
            << std::hex << c.pixel << std::dec << " tolerance " << c.tolerance;

    // The button passes its tolerance on: a soft fuchsia edge is cut away too.
    QImage face = Framed(10, 10, 1, 0x102030);
    for (int x = 0; x < 10; ++x) face.setPixel(x, 0, near);
    TTrifaceBtn btn;
    btn.SetFace(face);
    btn.SetAutoShape(true);
    EXPECT_TRUE(SamePixels(btn.mask(), QRegion(0, 0, 10, 1) + QRegion(1, 1, 8, 8)));
    btn.SetTransTolerance(9);
    EXPECT_TRUE(SamePixels(btn.mask(), QRegion(1, 1, 8, 8)));
}

TEST(TrifaceBtn, ShapedWindowShowsTheParentInTheCorners) {
    QWidget page;
    page.resize(120, 60);
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, QColor(0, 200, 0));
    page.setPalette(pal);
    auto* btn = new TTrifaceBtn(&page);
    btn->setGeometry(10, 10, 200, 200);
    btn->SetFace(Framed(85, 21, 1, 0x3050A0));
    btn->SetAutoShape(true);
    EXPECT_EQ(btn->size(), QSize(85, 21));  // the face gives the size
    EXPECT_TRUE(SamePixels(btn->mask(), QRegion(1, 1, 83, 19)));
    btn->SetBounds(5, 6, 300, 300);
    EXPECT_EQ(btn->geometry(), QRect(5, 6, 85, 21));
    btn->resize(40, 40);  // layouts cannot stretch a shaped button either
    EXPECT_EQ(btn->size(), QSize(85, 21));

    const QImage shot = page.grab().toImage();
    EXPECT_EQ(shot.pixel(5, 6) & 0xFFFFFF, 0x00C800u);    // corner: the page
    EXPECT_EQ(shot.pixel(6, 7) & 0xFFFFFF, 0x3050A0u);    // inside: the face
    EXPECT_EQ(shot.pixel(89, 26) & 0xFFFFFF, 0x00C800u);  // far corner
}

TEST(TrifaceBtn, AllTransparentFaceCannotBeShaped) {
    TTrifaceBtn btn;
    btn.SetFace(Solid(30, 12, kFuchsia));
    try {
        btn.SetAutoShape(true);
        FAIL() << "no error raised";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_STREQ(e.what(), "Failed to create region.");
    }
    EXPECT_FALSE(btn.AutoShape());
    EXPECT_TRUE(btn.FocusRect());
    EXPECT_TRUE(btn.mask().isEmpty());
    btn.resize(50, 30);  // not held at the face's size
    EXPECT_EQ(btn.size(), QSize(50, 30));
}

TEST(TrifaceBtn, AutoShapeAndFocusRectExcludeEachOther) {
    TTrifaceBtn btn;
    btn.resize(100, 30);
    EXPECT_TRUE(btn.FocusRect());
    EXPECT_FALSE(btn.AutoShape());
    btn.SetFace(Framed(40, 20, 2, 0x204080));

    btn.SetAutoShape(true);
    EXPECT_TRUE(btn.AutoShape());
    EXPECT_FALSE(btn.FocusRect());
    EXPECT_TRUE(SamePixels(btn.mask(), QRegion(2, 2, 36, 16)));

    btn.SetFocusRect(true);
    EXPECT_TRUE(btn.FocusRect());
    EXPECT_FALSE(btn.AutoShape());
    EXPECT_TRUE(btn.mask().isEmpty());  // rectangular again
    btn.resize(100, 30);                // and free to take any size
    EXPECT_EQ(btn.size(), QSize(100, 30));

    // An empty face cannot shape anything: AutoShape goes off with it.
    btn.SetAutoShape(true);
    ASSERT_TRUE(btn.AutoShape());
    btn.SetFace(QImage());
    EXPECT_FALSE(btn.AutoShape());
    EXPECT_TRUE(btn.mask().isEmpty());
    btn.SetFace(Framed(40, 20, 2, 0x204080));
    EXPECT_FALSE(btn.AutoShape());
}

TEST(TrifaceBtn, AutoShapeFromTheLayoutWaitsForTheFace) {
    // A layout turns AutoShape on before the page hands out the faces.
    TTrifaceBtn btn;
    btn.setProperty("AutoShape", true);
    EXPECT_FALSE(btn.AutoShape());
    btn.SetFaces(Framed(85, 21, 1, 0x111111), Solid(85, 21, 0x222222), Solid(85, 21, 0x333333));
    EXPECT_TRUE(btn.AutoShape());
    EXPECT_FALSE(btn.FocusRect());
    EXPECT_EQ(btn.size(), QSize(85, 21));
    EXPECT_TRUE(SamePixels(btn.mask(), QRegion(1, 1, 83, 19)));

    // Without that wish a face leaves the button rectangular.
    TTrifaceBtn plain;
    plain.SetFaces(Framed(85, 21, 1, 0x111111), QImage(), QImage());
    EXPECT_FALSE(plain.AutoShape());
    EXPECT_TRUE(plain.mask().isEmpty());
}

TEST(TrifaceBtn, DrawsTheFaceOfItsState) {
    const QRgb N = 0x1010A0, H = 0x10A010, D = 0xA01010, X = 0x808080;
    struct Case {
        const char* name;
        bool over, down, disabled, withDisableFace, shift;
        QRgb centre;
    };
    const Case cases[] = {
        {"normal", false, false, false, false, false, N},
        {"mouse over", true, false, false, false, false, H},
        {"pressed", true, true, false, false, false, D},
        {"disabled, own face", true, false, true, true, false, X},
        {"disabled, no face of its own", false, false, true, false, false, N},
        {"shift on over", true, false, false, false, true, H},
    };
    for (const Case& c : cases) {
        QWidget parent;
        auto* btn = new TTrifaceBtn(&parent);
        btn->setGeometry(0, 0, 40, 20);
        btn->SetFaces(Solid(40, 20, N), Solid(40, 20, H), Solid(40, 20, D));
        if (c.withDisableFace) btn->SetFaceDisable(Solid(40, 20, X));
        btn->SetShiftOnOver(c.shift);
        if (c.over) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(btn, &enter);
        }
        btn->setDown(c.down);
        btn->setEnabled(!c.disabled);
        const QImage shot = btn->grab().toImage();
        EXPECT_EQ(shot.pixel(20, 10) & 0xFFFFFF, c.centre) << c.name;
    }

    // Shifted: the normal face moves one pixel up and left.
    QWidget parent;
    auto* btn = new TTrifaceBtn(&parent);
    QImage face = Solid(40, 20, N);
    face.setPixel(10, 10, 0xFFFFFF);
    btn->setGeometry(0, 0, 40, 20);
    btn->SetFace(face);
    btn->SetShiftOnOver(true);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(btn, &enter);
    const QImage shot = btn->grab().toImage();
    EXPECT_EQ(shot.pixel(9, 9) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(10, 10) & 0xFFFFFF, N);
}

TEST(TrifaceBtn, TabShowsAFocusRingThatDiffersFromTheMouseOverFace) {
    // Shaped buttons have no focus marks; the user who tabs to one sees a
    // ring inside its edge, while the mouse-over face follows the mouse
    // only, so the focused button and the one under the mouse never look
    // alike.
    const QRgb N = 0x1010A0, H = 0x10A010;
    QWidget window;
    window.resize(200, 40);
    TTrifaceBtn* btns[2];
    for (int i = 0; i < 2; ++i) {
        btns[i] = new TTrifaceBtn(&window);
        btns[i]->setProperty("AutoShape", true);
        btns[i]->SetFaces(Solid(85, 21, N), Solid(85, 21, H), Solid(85, 21, 0xA01010));
        btns[i]->move(i * 100, 0);
    }
    auto at = [](TTrifaceBtn* b, int x, int y) { return b->grab().toImage().pixel(x, y) & 0xFFFFFF; };
    auto centre = [&](TTrifaceBtn* b) { return at(b, 40, 10); };
    // The ring's dark line on the left edge, half-way down.
    auto ring = [&](TTrifaceBtn* b) { return at(b, kFocusRingInset, 10) == (kFocusRingDark & 0xFFFFFF); };
    window.move(QCursor::pos() + QPoint(50, 50));  // not under the pointer
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(btns[0]->hasFocus());
    EXPECT_EQ(centre(btns[0]), N);  // focus given with the window: no mark
    EXPECT_FALSE(ring(btns[0]));

    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(btns[1]->hasFocus());
    EXPECT_FALSE(ring(btns[0]));
    EXPECT_TRUE(ring(btns[1]));
    EXPECT_EQ(centre(btns[1]), N);  // the face stays the normal one

    // The mouse over the other button: its mouse-over face, and no ring.
    QEnterEvent enter(QPointF(40, 10), QPointF(40, 10), QPointF(40, 10));
    QApplication::sendEvent(btns[0], &enter);
    EXPECT_EQ(centre(btns[0]), H);
    EXPECT_FALSE(ring(btns[0]));
    EXPECT_TRUE(ring(btns[1]));
    EXPECT_EQ(centre(btns[1]), N);

    QTest::mouseClick(btns[0], Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(btns[0], &leave);
    ASSERT_TRUE(btns[0]->hasFocus());
    EXPECT_EQ(centre(btns[0]), N);  // focus by the mouse: no mark
    EXPECT_FALSE(ring(btns[0]));
    EXPECT_FALSE(ring(btns[1]));
    EXPECT_EQ(centre(btns[1]), N);
}

TEST(Buttons, EnterPressesTheFocusedButtonAsSpaceDoes) {
    struct Case {
        const char* what;
        QAbstractButton* (*make)(QWidget*);
    };
    const Case cases[] = {
        {"TTrifaceBtn", [](QWidget* p) -> QAbstractButton* { return new TTrifaceBtn(p); }},
        {"TColorBtn", [](QWidget* p) -> QAbstractButton* { return new TColorBtn(p); }},
        {"TImageBtn", [](QWidget* p) -> QAbstractButton* { return new TImageBtn(p); }},
    };
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int clicks;
    };
    const Key keys[] = {{Qt::Key_Return, Qt::NoModifier, 1}, {Qt::Key_Enter, Qt::KeypadModifier, 1},
                        {Qt::Key_Space, Qt::NoModifier, 1},  {Qt::Key_Return, Qt::ControlModifier, 0},
                        {Qt::Key_A, Qt::NoModifier, 0}};
    for (const Case& c : cases) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(c.what) + " key " + std::to_string(k.key));
            QWidget window;
            QAbstractButton* b = c.make(&window);
            b->setText("OK");
            b->resize(85, 21);
            b->setFocusPolicy(Qt::StrongFocus);
            int clicks = 0;
            QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            b->setFocus();
            QTest::keyClick(b, k.key, k.mods);
            EXPECT_EQ(clicks, k.clicks);
        }
    }
}

TEST(TrifaceBtn, MouseRedrawsOnceEachWay) {
    QWidget parent;
    auto* btn = new CountingBtn(&parent);
    btn->setGeometry(0, 0, 60, 20);
    btn->SetFace(Solid(60, 20, 0x123456));
    btn->redraws = 0;

    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(btn, &enter);
    for (int x = 4; x < 50; x += 5) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), QPointF(x, 10), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(btn, &move);
    }
    EXPECT_TRUE(btn->MouseInside());
    EXPECT_EQ(btn->redraws, 1);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(btn, &leave);
    QApplication::sendEvent(btn, &leave);
    EXPECT_FALSE(btn->MouseInside());
    EXPECT_EQ(btn->redraws, 2);

    // Dragging out with the button held: the move reports the way out.
    QMouseEvent in(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(btn, &in);
    QMouseEvent out(QEvent::MouseMove, QPointF(70, 10), QPointF(70, 10), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(btn, &out);
    EXPECT_FALSE(btn->MouseInside());
    EXPECT_EQ(btn->redraws, 4);
}

TEST(TrifaceBtn, SettersThatChangeNothingDoNothing) {
    QWidget parent;
    auto* btn = new CountingBtn(&parent);
    const QImage face = Solid(30, 10, 0x654321);
    btn->SetFace(face);
    btn->SetShiftOnOver(true);
    btn->redraws = 0;
    btn->SetFace(face);
    btn->SetShiftOnOver(true);
    btn->SetTransColor(kFuchsia);
    btn->SetTransTolerance(0);
    btn->SetFocusRect(true);
    btn->SetAutoShape(false);
    EXPECT_EQ(btn->redraws, 0);
}
