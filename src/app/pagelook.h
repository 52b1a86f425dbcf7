#pragma once
// The one look of every wizard page, kept in one place so that pages never
// differ in it: group boxes are white panels with their title inside, the
// button strip at the foot of a page has fixed places (so buttons do not
// jump when pages change), and every input control carries a name for
// screen readers, taken from its label. The page base applies these to each
// page; a page's layout file only says what is on the page.

#include <QList>
#include <QRect>
#include <QString>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QWidget;

namespace pagelook {

// The strip: the band below this line holds the page's buttons on one row.
inline constexpr int kStripLine = 300;
inline constexpr int kStripTop = 312;
// Exit stands at the left end; the forward button (Next, Start, Login, …)
// at the right end, Back just left of it, any other button further left
// in the order the layout gives them.
inline constexpr int kExitLeft = 15;
inline constexpr int kForwardLeft = 485;
inline constexpr int kColumnStep = 100;

// The style sheet every group box of a page carries.
const QString& PageStyleSheet();

// Puts the buttons of a page that lie in the strip (top at kStripLine or
// lower) on its row and into their columns. Others stay where they are.
void PlaceStripButtons(const QList<QAbstractButton*>& buttons);

// The name a screen reader gives control: the text of the label left of it
// on its row, else of the label just above it, else the title of the group
// box around it; without "&" and a trailing ":". Empty when there is none.
QString LabelTextFor(const QWidget* control, const QList<QLabel*>& labels, const QList<QGroupBox*>& groups);
// The label whose text LabelTextFor takes, or null.
QLabel* LabelFor(const QWidget* control, const QList<QLabel*>& labels);

// Of a radio button that is not checked, its checked sibling (the one the
// user meets first in the group); the control itself otherwise.
QWidget* FocusTargetIn(QWidget* control);

}  // namespace pagelook
