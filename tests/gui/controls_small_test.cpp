// The small controls: the label that shortens its text, the image button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "controls/centeredit.h"
#include "controls/ellipsislabel.h"
#include "controls/imagebtn.h"
#include "guiapp.h"

namespace {

// An opaque single-colour picture, so reading one pixel of the button's grab tells which picture
// is drawn.
QImage Solid(int w, int h, QRgb color) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

}  // namespace

// Elision affects only what is drawn: at 400 pixels the whole text shows, at 80 it ends in an
// ellipsis and fits, while text() keeps the full string.
TEST(EllipsisLabel, ShortensOnlyWhatDoesNotFit) {
    TEllipsisLabel label;
    label.setText("NetworkNameThatIsFarTooLongForTheBox");
    label.resize(400, 20);
    EXPECT_FALSE(label.IsElided());
    EXPECT_EQ(label.ElidedText(), label.text());

    label.resize(80, 20);
    EXPECT_TRUE(label.IsElided());
    EXPECT_TRUE(label.ElidedText().endsWith(QChar(0x2026)) || label.ElidedText().endsWith("..."));
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.ElidedText()), 80);
    EXPECT_EQ(label.text(), "NetworkNameThatIsFarTooLongForTheBox");  // the text itself is kept
    // A layout may shrink it as far as the ellipsis.
    EXPECT_LT(label.minimumSizeHint().width(), 40);
}

TEST(CenterEdit, TextIsCentred) {
    TCenterEdit edit;
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(ImageBtn, SwapsPictureAndClicks) {
    QWidget window;
    window.resize(220, 60);
    // first is there only so that a Tab from it lands on btn.
    auto* first = new TImageBtn(&window);
    first->setGeometry(10, 40, 20, 10);
    auto* btn = new TImageBtn(&window);
    btn->setGeometry(10, 10, 198, 24);
    const QImage normal = Solid(198, 24, 0x112233), over = Solid(198, 24, 0x445566);
    btn->SetPictures(normal, over);
    // The size hint is the picture's size.
    EXPECT_EQ(btn->sizeHint(), QSize(198, 24));
    QSignalSpy clicks(btn, &QAbstractButton::clicked);
    window.move(QCursor::pos() + QPoint(50, 50));  // not under the pointer
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The window was moved away from the pointer, so only the enter and leave events sent here
    // change the picture.
    EXPECT_EQ(btn->CurrentPicture(), normal);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(btn, &enter);
    EXPECT_EQ(btn->CurrentPicture(), over);
    // The painted pixel, with alpha masked off, has the hover picture's colour.
    EXPECT_EQ(btn->grab().toImage().pixel(50, 12) & 0xFFFFFF, 0x445566u);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(btn, &leave);
    EXPECT_EQ(btn->CurrentPicture(), normal);

    QTest::mouseClick(btn, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    EXPECT_EQ(clicks.count(), 1);

    EXPECT_EQ(btn->CurrentPicture(), normal);  // focus by the click: no mark

    // Keyboard: tabbing to it shows the second picture; Space and Enter click.
    first->setFocus(Qt::MouseFocusReason);
    // first got focus by the mouse, so only this Tab gives btn keyboard focus.
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(btn->hasFocus());
    EXPECT_EQ(btn->CurrentPicture(), over);
    QTest::keyClick(btn, Qt::Key_Space);
    QTest::keyClick(btn, Qt::Key_Return);
    // Space and Return each add one click to the earlier mouse click.
    EXPECT_EQ(clicks.count(), 3);

    btn->setEnabled(false);
    QTest::mouseClick(btn, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    // Disabled, the button takes no click.
    EXPECT_EQ(clicks.count(), 3);
}

TEST(ImageBtn, SeeThroughRowsBelongToWhatLiesBelow) {
    // The guide menu's entries overlap the button above them by a few rows,
    // which their pictures leave clear.
    QWidget window;
    window.resize(220, 80);
    auto* above = new QPushButton(&window);
    above->setGeometry(10, 10, 198, 33);
    QImage pic(198, 24, QImage::Format_ARGB32);
    pic.fill(Qt::transparent);
    // Rows 0 to 5 stay transparent; rows 6 to 23 become opaque white.
    for (int y = 6; y < 24; ++y)
        for (int x = 0; x < 198; ++x) pic.setPixel(x, y, 0xFFFFFFFF);
    auto* entry = new TImageBtn(&window);
    entry->setGeometry(10, 37, 198, 24);
    entry->SetPictures(pic, pic);
    QSignalSpy aboveClicks(above, &QAbstractButton::clicked);
    QSignalSpy entryClicks(entry, &QAbstractButton::clicked);
    window.move(QCursor::pos() + QPoint(50, 50));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Window y 40 is the entry's row 3, a clear row, and it lies inside the button above, which
    // spans y 10 to 42, so the click goes to that button.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));  // clear rows
    EXPECT_EQ(aboveClicks.count(), 1);
    EXPECT_EQ(entryClicks.count(), 0);
    // y 50 is the entry's row 13, which is opaque, so the entry takes the click.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    EXPECT_EQ(entryClicks.count(), 1);
}
