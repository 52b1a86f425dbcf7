#include "app/pagelook.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <climits>

namespace pagelook {

const QString& PageStyleSheet() {
    // A white panel with a thin blue-grey border; the title sits inside it,
    // top left, in the wizard's dark blue. Controls are placed on the panel
    // by the page, so the title needs no room of its own.
    static const QString sheet = QStringLiteral(
        "QGroupBox { background-color: white; border: 1px solid rgb(170, 186, 210); border-radius: 4px;"
        " margin: 0px; padding: 0px; }"
        "QGroupBox::title { subcontrol-origin: border; subcontrol-position: top left; left: 8px; top: 4px;"
        " padding: 0px 2px; color: rgb(31, 61, 122); font-weight: bold; }");
    return sheet;
}

namespace {

bool IsExit(const QAbstractButton* b) { return b->objectName() == QLatin1String("BtnExit"); }
bool IsBack(const QAbstractButton* b) { return b->objectName() == QLatin1String("BtnBack"); }

void PlaceAt(QAbstractButton* b, int left) { b->move(left, kStripTop); }

}  // namespace

void PlaceStripButtons(const QList<QAbstractButton*>& buttons) {
    QList<QAbstractButton*> row;
    for (QAbstractButton* b : buttons)
        if (b->y() >= kStripLine) row << b;
    std::stable_sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QAbstractButton* back = nullptr;
    QList<QAbstractButton*> others;
    for (QAbstractButton* b : row) {
        if (IsExit(b))
            PlaceAt(b, kExitLeft);
        else if (IsBack(b))
            back = b;
        else
            others << b;
    }
    // Right to left: the forward button, Back, then the rest.
    int left = kForwardLeft;
    if (!others.isEmpty()) {
        PlaceAt(others.takeLast(), left);
    }
    left -= kColumnStep;
    if (back) {
        PlaceAt(back, left);
        left -= kColumnStep;
    }
    while (!others.isEmpty()) {
        PlaceAt(others.takeLast(), left);
        left -= kColumnStep;
    }
}

namespace {

QString Cleaned(QString text) {
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

bool HasText(const QLabel* l) { return l->pixmap().isNull() && !Cleaned(l->text()).isEmpty(); }

// How far label lies left of control on the same row; INT_MAX when it does not.
int RowDistance(const QLabel* l, const QRect& c) {
    const QRect r = l->geometry();
    const int middle = r.center().y();
    if (middle < c.top() - 2 || middle > c.bottom() + 2) return INT_MAX;
    if (r.left() >= c.left()) return INT_MAX;
    return std::max(0, c.left() - r.right());
}

// How far label lies above control, overlapping it sideways; INT_MAX when it does not.
int AboveDistance(const QLabel* l, const QRect& c) {
    const QRect r = l->geometry();
    if (r.bottom() > c.top() + 2 || c.top() - r.bottom() > 30) return INT_MAX;
    if (r.right() < c.left() || r.left() > c.right()) return INT_MAX;
    return c.top() - r.bottom();
}

QLabel* Nearest(const QWidget* control, const QList<QLabel*>& labels, int (*distance)(const QLabel*, const QRect&)) {
    QLabel* best = nullptr;
    int bestDistance = INT_MAX;
    for (QLabel* l : labels) {
        if (l == control || !HasText(l)) continue;
        const int d = distance(l, control->geometry());
        if (d < bestDistance) {
            best = l;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

QLabel* LabelFor(const QWidget* control, const QList<QLabel*>& labels) {
    if (QLabel* l = Nearest(control, labels, RowDistance)) return l;
    return Nearest(control, labels, AboveDistance);
}

QString LabelTextFor(const QWidget* control, const QList<QLabel*>& labels, const QList<QGroupBox*>& groups) {
    if (const QLabel* l = LabelFor(control, labels)) return Cleaned(l->text());
    for (const QGroupBox* g : groups)
        if (g->geometry().contains(control->geometry()) && !Cleaned(g->title()).isEmpty()) return Cleaned(g->title());
    return {};
}

QWidget* FocusTargetIn(QWidget* control) {
    auto* radio = qobject_cast<QRadioButton*>(control);
    if (!radio || radio->isChecked() || !radio->autoExclusive() || !radio->parentWidget()) return control;
    // Auto-exclusive radio buttons form a group with their siblings.
    for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (r->isChecked() && r->autoExclusive() && !r->isHidden() && r->isEnabled()) return r;
    return control;
}

}  // namespace pagelook
