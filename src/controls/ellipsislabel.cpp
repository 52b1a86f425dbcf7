/*
 * A label that draws its text on one line, cut with an ellipsis at the right to fit the contents
 * width minus margins. The full text appears as a tool tip only when the text is cut and no tool
 * tip of its own is set.
 */
#include "controls/ellipsislabel.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

TEllipsisLabel::TEllipsisLabel(QWidget* parent) : QLabel(parent) {}

TEllipsisLabel::TEllipsisLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QString TEllipsisLabel::ElidedText() const {
    // Clamping at 0 keeps a label narrower than its margins from passing a negative width.
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, contentsRect().width() - 2 * margin()));
}

bool TEllipsisLabel::IsElided() const { return ElidedText() != text(); }

QSize TEllipsisLabel::minimumSizeHint() const {
    // It can always shrink down to the ellipsis.
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("...")) + m.left() + m.right() + 2 * margin(),
                 fontMetrics().height() + m.top() + m.bottom() + 2 * margin());
}

void TEllipsisLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // This mirrors left and right alignment in right-to-left layouts.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&p, r, int(align) | Qt::TextSingleLine, palette(), isEnabled(), ElidedText(),
                          foregroundRole());
}

bool TEllipsisLabel::event(QEvent* e) {
    // A tool tip of its own takes precedence and is handled by QLabel.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (IsElided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // The event is consumed whether the tip is shown or hidden.
        return true;
    }
    return QLabel::event(e);
}
