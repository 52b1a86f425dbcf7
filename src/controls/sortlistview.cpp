/*
 * Lays out and paints the header of a list whose sort state (column and direction) lives in
 * TSortListView and changes on header clicks. sectionClicked reaches OnSectionClicked, which
 * applies HeaderClick's rule, repaints the header and then emits columnClicked. On every paint,
 * paintSection asks the list for CurrentArrow and SortColunm and places the caption and arrow with
 * HeaderItemLayout. Each setter repaints only when its value actually changes. drawRow adds the
 * grid lines after the tree has drawn the row.
 */
#include "controls/sortlistview.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>
#include <algorithm>

HeaderItemRects HeaderItemLayout(const QRect& item, const QSize& arrowSize, bool showArrow,
                                 Qt::Alignment alignment, int textWidth, int textHeight) {
    // Edges as left/top inclusive, right/bottom exclusive.
    const int rl = item.left(), rt = item.top();
    const int rr = rl + item.width(), rb = rt + item.height();

    // With no arrow, the arrow rectangle collapses to zero size at the right edge, so the
    // caption's limit below becomes rr - 2.
    int al = rr, ar = rr, at = rt, ab = rt;
    if (showArrow && !arrowSize.isEmpty()) {
        // Example: an item at x 0, 100 wide and 20 high, with a 9x5 arrow, gives al 86, ar 95, at
        // 7 and ab 12. The max and min calls keep the arrow inside items narrower than the arrow.
        al = std::max(rr - arrowSize.width() - 5, rl);
        ar = std::min(al + arrowSize.width(), rr);
        at = std::max(rt + (item.height() - arrowSize.height()) / 2, rt);
        ab = std::min(at + arrowSize.height(), rb);
    }
    HeaderItemRects out;
    out.arrow = QRect(al, at, ar - al, ab - at);

    const int tl = rl + 5;
    int tr = rr - 5;
    // An item 10 pixels wide or less leaves tr at or below tl, so the caption gets a zero
    // rectangle.
    if (tr > tl && rb > rt) {
        const int limit = al - 2;
        const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
        // A right-aligned caption always ends at limit. Centred and left captions are cut there
        // only when their text would cross it. In the example above, with limit 84, left text 90
        // wide would end at 95, so tr becomes 84.
        if (h & Qt::AlignRight) {
            tr = limit;
        } else if (h & Qt::AlignHCenter) {
            // Centred example: tl 5, tr 95 and textWidth 40 give textRight = 5 + 25 + 40 = 70,
            // which is under 84, so tr stays 95.
            const int textRight = tl + (tr - tl - textWidth) / 2 + textWidth;
            if (textRight > limit) tr = limit;
        } else if (tl + textWidth > limit) {
            tr = limit;
        }
        // Moved down (its height kept) so that the line sits in the middle.
        const int shift = (item.height() - textHeight) / 2;
        // max(tr, tl) gives width 0 when limit falls left of tl. The full item height can reach
        // below the item; paintSection clips it to the section.
        out.text = QRect(tl, rt + shift, std::max(tr, tl) - tl, item.height());
    } else {
        out.text = QRect(tl, rt, 0, 0);
    }
    return out;
}

TSortHeader::TSortHeader(TSortListView* list) : QHeaderView(Qt::Horizontal, list), list_(list) {
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setHighlightSections(false);
}

void TSortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    // The style draws the section's bevel; caption and arrow are ours.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    // Text, icon and sort indicator are cleared so that the style draws only the bevel. The
    // caption and arrow are painted afterwards.
    opt.text.clear();
    opt.icon = QIcon();
    opt.sortIndicator = QStyleOptionHeader::None;
    if (!isEnabled()) opt.state &= ~QStyle::State_Enabled;
    const int visual = visualIndex(logicalIndex);
    const int count = this->count();
    // The style picks end caps from the visual order, so moved sections still get the right ends.
    if (count == 1)
        opt.position = QStyleOptionHeader::OnlyOneSection;
    else if (visual == 0)
        opt.position = QStyleOptionHeader::Beginning;
    else if (visual == count - 1)
        opt.position = QStyleOptionHeader::End;
    else
        opt.position = QStyleOptionHeader::Middle;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    painter->restore();

    const QString caption = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    Qt::Alignment align = Qt::AlignLeft;
    if (model()) {
        const QVariant a = model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole);
        if (a.isValid()) align = Qt::Alignment(a.toInt());
    }
    // In right-to-left layouts, left and right alignment are swapped before the caption is laid
    // out.
    align = QStyle::visualAlignment(layoutDirection(), align);

    const QPixmap& arrow = list_->CurrentArrow();
    const bool showArrow = !arrow.isNull() && logicalIndex == list_->SortColunm();
    const QFontMetrics fm(font());
    // The size is in logical pixels, so high-DPI arrows lay out like ordinary ones. The source
    // rectangle below scales it back up by devicePixelRatio.
    const QSize arrowSize = arrow.isNull() ? QSize() : arrow.deviceIndependentSize().toSize();
    const HeaderItemRects r =
        HeaderItemLayout(rect, arrowSize, showArrow, align, fm.horizontalAdvance(caption), fm.height());

    painter->save();
    if (!caption.isEmpty() && !r.text.isEmpty()) {
        painter->setFont(font());
        painter->setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter->setClipRect(r.text & rect);
        const QString shown = fm.elidedText(caption, Qt::ElideRight, r.text.width());
        // AlignTop is used because HeaderItemLayout has already moved the rectangle to centre the
        // line.
        painter->drawText(r.text, int(align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine |
                                      Qt::TextExpandTabs,
                          shown);
        painter->setClipping(false);
    }
    if (showArrow && !r.arrow.isEmpty()) {
        // The arrow's own size, cut to the item where the item is smaller.
        painter->setClipRect(rect);
        // When the item is smaller than the arrow, only the arrow's top-left part is drawn.
        painter->drawPixmap(r.arrow.topLeft(), arrow, QRect(QPoint(0, 0), r.arrow.size() * arrow.devicePixelRatio()));
    }
    painter->restore();
}

void TSortHeader::mousePressEvent(QMouseEvent* event) {
    // The tree turns header clicks off whenever its own sorting is switched
    // off (layouts do that around filling items); ours never are.
    if (!sectionsClickable()) setSectionsClickable(true);
    QHeaderView::mousePressEvent(event);
}

TSortListView::TSortListView(QWidget* parent) : QTreeWidget(parent), header_(new TSortHeader(this)) {
    setHeader(header_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    header_->setSectionsClickable(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(header_, &QHeaderView::sectionClicked, this, &TSortListView::OnSectionClicked);
}

TSortListView::~TSortListView() = default;

void TSortListView::InvalidateHeader() { header_->viewport()->update(); }

void TSortListView::SetSortColumn(int column) {
    if (column == sortColumn_) return;
    sortColumn_ = column;
    InvalidateHeader();
}

void TSortListView::SetIncrease(bool increase) {
    if (increase == increase_) return;
    increase_ = increase;
    InvalidateHeader();
}

void TSortListView::SetSkipSort1(int column) {
    if (column == skipSort1_) return;
    skipSort1_ = column;
    if (column == sortColumn_) SetSortColumn(column + 1);
}

void TSortListView::SetIncBMP(const QPixmap& arrow) {
    // cacheKey compares pixmap identity, not pixels, so passing the pixmap already held does
    // nothing.
    if (arrow.cacheKey() == incBmp_.cacheKey()) return;
    incBmp_ = arrow;
    InvalidateHeader();
}

void TSortListView::SetDecBMP(const QPixmap& arrow) {
    if (arrow.cacheKey() == decBmp_.cacheKey()) return;
    decBmp_ = arrow;
    InvalidateHeader();
}

void TSortListView::SetGridLines(bool on) {
    if (on == gridLines_) return;
    gridLines_ = on;
    viewport()->update();
}

// A click on the sort column flips the direction. A click on any other column makes it the sort
// column and keeps the direction; for example, ascending on column 2 becomes ascending on column
// 3.
void TSortListView::HeaderClick(int column) {
    if (column == skipSort1_) return;
    if (column == sortColumn_)
        SetIncrease(!increase_);
    else
        SetSortColumn(column);
}

void TSortListView::OnSectionClicked(int logicalIndex) {
    HeaderClick(logicalIndex);
    // The header is repainted even when HeaderClick changed nothing, as on the skip column. The
    // signal comes last so that handlers see the new state.
    InvalidateHeader();
    emit columnClicked(logicalIndex);
}

// Draws a 9x5 filled triangle on a transparent pixmap. The up arrow has its apex at the top
// centre.
static QPixmap StockArrow(const QColor& color, bool up) {
    QPixmap pm(9, 5);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath path;
    if (up) {
        path.moveTo(0, 5);
        path.lineTo(9, 5);
        path.lineTo(4.5, 0);
    } else {
        path.moveTo(0, 0);
        path.lineTo(9, 0);
        path.lineTo(4.5, 5);
    }
    path.closeSubpath();
    p.drawPath(path);
    return pm;
}

QPixmap TSortListView::StockIncArrow(const QColor& color) { return StockArrow(color, true); }
QPixmap TSortListView::StockDecArrow(const QColor& color) { return StockArrow(color, false); }

void TSortListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QTreeWidget::drawRow(painter, option, index);
    // Each row gets a bottom line and a line at the right edge of every visible section. Positions
    // come from the viewport, so the lines follow horizontal scrolling and moved columns.
    if (!gridLines_) return;
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight));
    const QRect r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int v = 0; v < header_->count(); ++v) {
        const int logical = header_->logicalIndex(v);
        if (header_->isSectionHidden(logical)) continue;
        const int x = header_->sectionViewportPosition(logical) + header_->sectionSize(logical) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}
