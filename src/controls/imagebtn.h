#pragma once
// TImageBtn: a clickable picture that swaps to a second picture while the
// mouse is over it (or while the user has tabbed to it). It is a button, so
// clicked() fires on a mouse click and on Space or Enter. Where its picture
// is see-through the button is not there at all: what lies below shows and
// takes the clicks.

#include <QAbstractButton>
#include <QImage>

class TImageBtn : public QAbstractButton {
    Q_OBJECT
public:
    explicit TImageBtn(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    const QImage& PictureOver() const { return pictureOver_; }
    void SetPictureOver(const QImage& picture);
    void SetPictures(const QImage& normal, const QImage& over);

    // Whether the mouse pointer is over the button.
    bool MouseInside() const { return mouseInside_; }
    // The picture drawn now.
    const QImage& CurrentPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateShape();

    QImage picture_;
    QImage pictureOver_;
    bool mouseInside_ = false;
    bool keyboardFocus_ = false;  // focus came by the user's Tab
};
