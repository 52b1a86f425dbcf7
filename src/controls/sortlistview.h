#pragma once
// TSortListView: the report-style list of the device and survey pages. It
// keeps a sort state (column and direction), changes it when the user clicks
// a column header, and draws the header with an arrow picture beside the
// caption of the sort column. It never sorts rows itself: the page does that
// in its columnClicked handler, which sees the state already changed.
// (Leave the tree's own sortingEnabled off: it would reorder the rows by
// text behind the page's back.)

#include <QHeaderView>
#include <QPixmap>
#include <QRect>
#include <QTreeWidget>

// Where a header item draws its arrow and its caption.
struct HeaderItemRects {
    QRect arrow;  // empty (width 0, at the item's right edge) when none is drawn
    QRect text;   // empty when the caption has no room
};
// Rules of one header item in rectangle item: the arrow 5 pixels in from the
// right edge and vertically centred, both clipped to the item; the caption 5
// pixels in from each side, kept 2 pixels clear of the arrow when it would
// reach it, and moved down (height kept) so that a line of textHeight sits
// in the middle. textWidth is the caption's full width.
HeaderItemRects HeaderItemLayout(const QRect& item, const QSize& arrowSize, bool showArrow,
                                 Qt::Alignment alignment, int textWidth, int textHeight);

class TSortListView;

// The header of a TSortListView: section captions elided to fit, and the
// arrow of the sort column.
class TSortHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TSortHeader(TSortListView* list);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TSortListView* list_;
};

class TSortListView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(int SortColunm READ SortColunm WRITE SetSortColumn)
    Q_PROPERTY(bool Increase READ Increase WRITE SetIncrease)
    Q_PROPERTY(int SkipSort1 READ SkipSort1 WRITE SetSkipSort1)
    Q_PROPERTY(bool GridLines READ GridLines WRITE SetGridLines)
public:
    explicit TSortListView(QWidget* parent = nullptr);
    ~TSortListView() override;

    // Index of the sort column (the spelling is the established one).
    int SortColunm() const { return sortColumn_; }
    void SetSortColumn(int column);
    // true ascending, false descending.
    bool Increase() const { return increase_; }
    void SetIncrease(bool increase);
    // A column whose header clicks change nothing (-1: none). Setting it to
    // the sort column moves the sort column one to the right.
    int SkipSort1() const { return skipSort1_; }
    void SetSkipSort1(int column);
    const QPixmap& IncBMP() const { return incBmp_; }
    void SetIncBMP(const QPixmap& arrow);
    const QPixmap& DecBMP() const { return decBmp_; }
    void SetDecBMP(const QPixmap& arrow);
    // Lines between rows and columns.
    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool on);

    // Spellings that layouts (.ui property setters) use.
    void setSortColunm(int column) { SetSortColumn(column); }
    void setIncrease(bool increase) { SetIncrease(increase); }
    void setSkipSort1(int column) { SetSkipSort1(column); }
    void setGridLines(bool on) { SetGridLines(on); }

    // The sort-state rule of a click on the header of column.
    void HeaderClick(int column);

    // The arrow shown for the current direction.
    const QPixmap& CurrentArrow() const { return increase_ ? incBmp_ : decBmp_; }

    // Small arrows drawn in the header's text colour, for lists whose layout
    // brings none.
    static QPixmap StockIncArrow(const QColor& color = QColor(0x40, 0x40, 0x40));
    static QPixmap StockDecArrow(const QColor& color = QColor(0x40, 0x40, 0x40));

    TSortHeader* SortHeader() const { return header_; }

signals:
    // A header was clicked; the sort state has already been updated.
    void columnClicked(int column);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void OnSectionClicked(int logicalIndex);
    void InvalidateHeader();

    TSortHeader* header_;
    int sortColumn_ = 0;
    bool increase_ = true;
    int skipSort1_ = -1;
    QPixmap incBmp_;
    QPixmap decBmp_;
    bool gridLines_ = false;
};
