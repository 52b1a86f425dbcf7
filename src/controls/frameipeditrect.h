#pragma once
// An IPv4 address field: four one-octet boxes on a background that shows the
// dots. Typing flows from box to box the way users know from the system's
// address controls: a third digit or "." moves on, Backspace in an empty box
// and the arrow keys at the ends move between boxes, and leaving the field
// fills the gaps with 0.

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class TCenterEdit;

class TFrameIPEditRect : public QWidget {
    Q_OBJECT
public:
    explicit TFrameIPEditRect(QWidget* parent = nullptr);
    ~TFrameIPEditRect() override;

    QLabel* ImgEnableBG = nullptr;
    QLabel* ImgDisableBG = nullptr;
    // The four boxes in octet order; owned by the frame (as children).
    std::array<TCenterEdit*, 4> Boxes{};

    // Splits at "." into the four boxes; missing parts empty their box.
    void SetText(const QString& text);
    // "" when every box is empty, otherwise the four octet values joined with
    // "." (an empty box counts as 0).
    QString GetText() const;
    // Raw text of box n (1..4); "" for any other n.
    QString GetOctet(int n) const;
    // Enables or greys the field: background picture, box colour, input.
    void SetEnabled(bool on);
    // The field's name for screen readers; its boxes are "<name>, part 1" to
    // "<name>, part 4".
    void SetFieldName(const QString& name);

    // Gives the keyboard focus to box n (1..4), caret at the end.
    void FocusBox(int n);

    // Digits before the first non-digit as a number, 255 from 256 up, 0 when
    // there are none.
    static int OctetValue(const QString& text);

    // Runs when the focus moves from outside the field into one of its boxes.
    std::function<void()> OnEnter;

    // Normalises every box to its octet value (empty boxes become 0) once
    // anything was typed; runs when the focus leaves the field.
    void FrameExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* box) const;
    enum class Caret { Start, End, SelectAll };
    void moveTo(int index, Caret caret);
    void boxTextChanged(int index);
    void focusChanged(QWidget* old, QWidget* now);
    bool contains(QWidget* w) const;
};
