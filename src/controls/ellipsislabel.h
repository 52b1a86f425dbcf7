#pragma once
// TEllipsisLabel: a one-line label that shortens its text with "..." at the
// end when it does not fit, and shows the whole text as a tool tip then.

#include <QLabel>

class TEllipsisLabel : public QLabel {
    Q_OBJECT
public:
    explicit TEllipsisLabel(QWidget* parent = nullptr);
    explicit TEllipsisLabel(const QString& text, QWidget* parent = nullptr);

    // The text as drawn in the current width.
    QString ElidedText() const;
    bool IsElided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* e) override;
};
