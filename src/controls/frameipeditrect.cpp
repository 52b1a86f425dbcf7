#include "controls/frameipeditrect.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStringList>

#include "controls/centeredit.h"

namespace {

constexpr int kWidth = 116;
constexpr int kHeight = 21;
constexpr int kBoxLeft[4] = {6, 34, 62, 90};
constexpr int kBoxTop = 4;
constexpr int kBoxWidth = 14;
constexpr int kBoxHeight = 22;
constexpr int kBoxPitch = 28;  // from one box to the next
// Room for three digits of the box font, beyond the edit's own margins.
constexpr int kEditMargins = 4;

// The field's background: a framed box with the three dots between the
// octets, white when enabled, silver when greyed.
QPixmap FieldPicture(bool enabled) {
    QPixmap pm(kWidth, kHeight);
    pm.fill(enabled ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&pm);
    p.setPen(QColor(0x7F, 0x9D, 0xB9));
    p.drawRect(0, 0, kWidth - 1, kHeight - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
    // A dot midway between two boxes.
    for (int i = 0; i < 3; ++i) p.drawRect(kBoxLeft[i] + kBoxWidth / 2 + kBoxPitch / 2 - 1, kHeight - 7, 2, 2);
    return pm;
}

void PaintBox(QLineEdit* box, const QColor& colour) {
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Window, colour);
    box->setPalette(pal);
}

}  // namespace

TFrameIPEditRect::TFrameIPEditRect(QWidget* parent) : QWidget(parent) {
    resize(kWidth, kHeight);
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(11);
    setFont(f);
    ImgEnableBG = new QLabel(this);
    ImgEnableBG->setObjectName(QStringLiteral("ImgEnableBG"));
    ImgEnableBG->setGeometry(0, 0, kWidth, kHeight);
    ImgEnableBG->setPixmap(FieldPicture(true));
    ImgDisableBG = new QLabel(this);
    ImgDisableBG->setObjectName(QStringLiteral("ImgDisableBG"));
    ImgDisableBG->setGeometry(0, 0, kWidth, kHeight);
    ImgDisableBG->setPixmap(FieldPicture(false));
    ImgDisableBG->hide();

    // The boxes keep their places; a font whose three digits need more than
    // the classic 14 pixels widens them around the same centres, so no digit
    // is ever cut off.
    const int digits = QFontMetrics(font()).horizontalAdvance(QStringLiteral("888")) + kEditMargins;
    const int boxWidth = std::clamp(digits, kBoxWidth, kBoxPitch - 3);
    for (int i = 0; i < 4; ++i) {
        auto* box = new TCenterEdit(this);
        box->setObjectName(QStringLiteral("Box%1").arg(i + 1));
        // Inside the field's frame line, which a taller box would paint over.
        box->setGeometry(kBoxLeft[i] + kBoxWidth / 2 - boxWidth / 2, kBoxTop, boxWidth,
                         std::min(kBoxHeight, kHeight - kBoxTop - 1));
        box->setFont(font());
        box->setFrame(false);
        box->setTextMargins(0, 0, 0, 0);
        box->setMaxLength(3);
        box->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        PaintBox(box, Qt::white);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i] { boxTextChanged(i); });
        Boxes[i] = box;
    }
    setFocusProxy(Boxes[0]);
    connect(qApp, &QApplication::focusChanged, this, &TFrameIPEditRect::focusChanged);
}

TFrameIPEditRect::~TFrameIPEditRect() = default;

int TFrameIPEditRect::OctetValue(const QString& text) {
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c.unicode() - u'0');
        if (value >= 256) return 255;  // further digits cannot lower it
    }
    return value;
}

void TFrameIPEditRect::SetText(const QString& text) {
    const QStringList parts = text.split(u'.');
    for (int i = 0; i < 4; ++i) Boxes[i]->setText(i < parts.size() ? parts[i] : QString());
}

QString TFrameIPEditRect::GetText() const {
    bool allEmpty = true;
    for (auto* b : Boxes) allEmpty = allEmpty && b->text().isEmpty();
    if (allEmpty) return {};
    QStringList parts;
    for (auto* b : Boxes) parts << QString::number(OctetValue(b->text()));
    return parts.join(u'.');
}

QString TFrameIPEditRect::GetOctet(int n) const {
    if (n < 1 || n > 4) return {};
    return Boxes[n - 1]->text();
}

void TFrameIPEditRect::SetEnabled(bool on) {
    ImgEnableBG->setVisible(on);
    ImgDisableBG->setVisible(!on);
    for (auto* b : Boxes) PaintBox(b, on ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    setEnabled(on);
}

void TFrameIPEditRect::FocusBox(int n) {
    if (n < 1 || n > 4) return;
    moveTo(n - 1, Caret::End);
}

int TFrameIPEditRect::indexOf(QObject* box) const {
    for (int i = 0; i < 4; ++i)
        if (Boxes[i] == box) return i;
    return -1;
}

void TFrameIPEditRect::moveTo(int index, Caret caret) {
    if (index < 0 || index > 3) return;
    QLineEdit* box = Boxes[index];
    box->setFocus(Qt::OtherFocusReason);
    if (caret == Caret::SelectAll) {
        // Moving on while typing selects the next octet, so what is typed
        // replaces it, as on entering any edit box.
        box->selectAll();
        return;
    }
    box->deselect();
    box->setCursorPosition(caret == Caret::End ? box->text().size() : 0);
}

bool TFrameIPEditRect::eventFilter(QObject* watched, QEvent* event) {
    const int i = indexOf(watched);
    if (i < 0 || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* box = Boxes[i];
    const bool noSelection = !box->hasSelectedText();
    const int caret = box->cursorPosition();
    const int length = box->text().size();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;

    if (key->key() == Qt::Key_Left && mods == Qt::NoModifier) {
        if (noSelection && caret == 0 && i > 0) {
            moveTo(i - 1, Caret::End);
            return true;
        }
        return false;
    }
    if (key->key() == Qt::Key_Right && mods == Qt::NoModifier) {
        if (noSelection && caret == length && i < 3) {
            moveTo(i + 1, Caret::Start);
            return true;
        }
        return false;
    }
    if (key->key() == Qt::Key_Backspace) {
        // The key still reaches the empty box, where it does nothing.
        if (length == 0 && i > 0) moveTo(i - 1, Caret::End);
        return false;
    }
    const QString text = key->text();
    if (text.size() != 1 || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    const QChar c = text[0];
    if (c == u'.') {
        if (noSelection && caret != 0 && i < 3) moveTo(i + 1, Caret::SelectAll);
        return true;  // the dot itself is never typed
    }
    if (c >= u'0' && c <= u'9') {
        // The third digit still lands in this box (its limit applies); the
        // focus is already in the next one for what follows.
        if (noSelection && (length == 2 || length == 3) && caret == length && i < 3) {
            moveTo(i + 1, Caret::SelectAll);
        }
        return false;
    }
    // Digits only: other printable characters are refused.
    return c.isPrint();
}

void TFrameIPEditRect::boxTextChanged(int index) {
    QLineEdit* box = Boxes[index];
    const QString text = box->text();
    if (text.isEmpty()) return;
    int digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9') ++digits;
    QString cut = text.left(digits);
    if (!cut.isEmpty() && cut.toInt() >= 256) cut = QStringLiteral("255");
    if (cut != text) {
        box->setText(cut);  // re-enters with the cut text, which is stable
        box->setCursorPosition(cut.size());
    }
}

void TFrameIPEditRect::FrameExit() {
    bool anyText = false;
    for (auto* b : Boxes) anyText = anyText || !b->text().isEmpty();
    if (!anyText) return;
    for (auto* b : Boxes) {
        const QString value = QString::number(OctetValue(b->text()));
        if (b->text() != value) b->setText(value);
    }
}

bool TFrameIPEditRect::contains(QWidget* w) const { return w && (w == this || isAncestorOf(w)); }

void TFrameIPEditRect::focusChanged(QWidget* old, QWidget* now) {
    const bool wasIn = contains(old);
    const bool isIn = contains(now);
    if (wasIn == isIn) return;
    // Only moves inside this window count: switching to another window (a
    // message box) and back neither leaves nor enters the field.
    if (!old || !now || old->window() != now->window()) return;
    if (isIn) {
        if (OnEnter) OnEnter();
    } else {
        FrameExit();
    }
}

void TFrameIPEditRect::SetFieldName(const QString& name) {
    setAccessibleName(name);
    for (size_t i = 0; i < Boxes.size(); ++i)
        Boxes[i]->setAccessibleName(QStringLiteral("%1, part %2").arg(name).arg(i + 1));
}
