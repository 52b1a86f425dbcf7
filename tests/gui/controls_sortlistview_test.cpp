// The sortable list: sort state changed by header clicks, and the header
// drawn with the caption kept clear of the arrow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "controls/sortlistview.h"
#include "guiapp.h"

namespace {

QPixmap Arrow(int w, int h, QColor color) {
    QPixmap pm(w, h);
    pm.fill(color);
    return pm;
}

void ClickHeader(TSortListView& list, int column) {
    QHeaderView* h = list.header();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

struct Survey {
    TSortListView list;
    Survey() {
        list.setColumnCount(7);
        list.setHeaderLabels({"", "SSID", "Channel", "Signal", "Encryption", "Authentication", "BSSID"});
        for (int c = 0; c < 7; ++c) list.header()->resizeSection(c, 60);
        list.resize(480, 200);
        // As the survey layouts set it up: by signal, strongest first, the
        // icon column not sortable.
        list.SetIncrease(false);
        list.SetSortColumn(3);
        list.SetSkipSort1(0);
        list.show();
        QTest::qWaitForWindowExposed(&list);
    }
};

}  // namespace

TEST(SortListView, Defaults) {
    TSortListView list;
    EXPECT_EQ(list.SortColunm(), 0);
    EXPECT_TRUE(list.Increase());
    EXPECT_EQ(list.SkipSort1(), -1);
    EXPECT_FALSE(list.rootIsDecorated());
    EXPECT_TRUE(list.uniformRowHeights());
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(list.isSortingEnabled());  // the page sorts, not the control
}

TEST(SortListView, HeaderClicksChangeTheSortState) {
    struct Step {
        int click;
        int column;
        bool increase;
    };
    const Step steps[] = {
        {3, 3, true},   // the sort column: direction flips
        {3, 3, false},  // and back
        {1, 1, false},  // another column: it becomes the sort column, direction kept
        {1, 1, true},
        {5, 5, true},
        {0, 5, true},  // SkipSort1: nothing
        {0, 5, true},
    };
    Survey s;
    std::vector<std::pair<int, bool>> seen;  // state the handler sees
    std::vector<int> clicked;
    QObject::connect(&s.list, &TSortListView::columnClicked, [&](int c) {
        clicked.push_back(c);
        seen.emplace_back(s.list.SortColunm(), s.list.Increase());
    });
    for (const Step& st : steps) {
        ClickHeader(s.list, st.click);
        EXPECT_EQ(s.list.SortColunm(), st.column) << "after clicking " << st.click;
        EXPECT_EQ(s.list.Increase(), st.increase) << "after clicking " << st.click;
    }
    // Every click reaches the page, which already sees the new state.
    ASSERT_EQ(clicked.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(clicked[i], steps[i].click);
        EXPECT_EQ(seen[i], std::make_pair(steps[i].column, steps[i].increase));
    }
}

TEST(SortListView, SkipSortOnTheSortColumnMovesItRight) {
    TSortListView list;
    list.SetSortColumn(2);
    list.SetSkipSort1(2);
    EXPECT_EQ(list.SortColunm(), 3);
    list.SetSkipSort1(1);  // elsewhere: the sort column stays
    EXPECT_EQ(list.SortColunm(), 3);
    list.HeaderClick(1);
    EXPECT_EQ(list.SortColunm(), 3);
}

TEST(SortListView, HeaderItemRectangles) {
    const QRect item(100, 0, 60, 20);
    struct Case {
        const char* name;
        QRect item;
        QSize arrow;
        bool show;
        Qt::Alignment align;
        int textWidth;
        QRect arrowRect, textRect;
    };
    const Case cases[] = {
        // Room for both: the caption keeps its full rectangle.
        {"fits", item, {8, 6}, true, Qt::AlignLeft, 20, {147, 7, 8, 6}, {105, 3, 50, 20}},
        // Too long for the space left of the arrow: cut 2 pixels before it.
        {"narrow", item, {8, 6}, true, Qt::AlignLeft, 80, {147, 7, 8, 6}, {105, 3, 40, 20}},
        {"right aligned", item, {8, 6}, true, Qt::AlignRight, 10, {147, 7, 8, 6}, {105, 3, 40, 20}},
        {"centred, fits", item, {8, 6}, true, Qt::AlignHCenter, 20, {147, 7, 8, 6}, {105, 3, 50, 20}},
        {"centred, too wide", item, {8, 6}, true, Qt::AlignHCenter, 40, {147, 7, 8, 6}, {105, 3, 40, 20}},
        // No arrow: the caption uses the whole width of the item.
        {"no arrow", item, {8, 6}, false, Qt::AlignLeft, 200, {160, 0, 0, 0}, {105, 3, 53, 20}},
        {"empty arrow picture", item, {}, true, Qt::AlignLeft, 20, {160, 0, 0, 0}, {105, 3, 50, 20}},
        // An arrow larger than the item never leaves it.
        {"arrow wider than item", QRect(0, 0, 12, 10), {20, 16}, true, Qt::AlignLeft, 30, {0, 0, 12, 10},
         {5, -2, 0, 10}},
    };
    for (const Case& c : cases) {
        const HeaderItemRects r = HeaderItemLayout(c.item, c.arrow, c.show, c.align, c.textWidth, 14);
        EXPECT_EQ(r.arrow, c.arrowRect) << c.name;
        EXPECT_EQ(r.text, c.textRect) << c.name;
        if (c.show && !c.arrow.isEmpty()) {
            EXPECT_TRUE(c.item.contains(r.arrow)) << c.name;
        }
    }
}

TEST(SortListView, ArrowIsDrawnOnTheSortColumnOnly) {
    Survey s;
    s.list.SetIncBMP(Arrow(9, 5, Qt::red));
    s.list.SetDecBMP(Arrow(9, 5, Qt::blue));
    auto arrowColumns = [&](QRgb color) {
        const QImage shot = s.list.header()->grab().toImage();
        std::set<int> cols;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if ((shot.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                    cols.insert(s.list.header()->logicalIndexAt(x));
        return cols;
    };
    EXPECT_EQ(arrowColumns(qRgb(0, 0, 255)), std::set<int>{3});  // descending
    EXPECT_TRUE(arrowColumns(qRgb(255, 0, 0)).empty());
    ClickHeader(s.list, 3);
    EXPECT_EQ(arrowColumns(qRgb(255, 0, 0)), std::set<int>{3});
    ClickHeader(s.list, 6);
    EXPECT_EQ(arrowColumns(qRgb(255, 0, 0)), std::set<int>{6});
}

TEST(SortListView, NarrowHeaderCutsTheCaptionBeforeTheArrow) {
    Survey s;
    s.list.SetIncBMP(Arrow(9, 5, Qt::red));
    s.list.SetDecBMP(Arrow(9, 5, Qt::red));
    s.list.headerItem()->setText(3, "Signal strength in percent");
    QPalette pal = s.list.header()->palette();
    pal.setColor(QPalette::ButtonText, QColor(0, 255, 0));
    s.list.header()->setPalette(pal);
    QHeaderView* h = s.list.header();
    const QImage shot = h->grab().toImage();
    const int left = h->sectionViewportPosition(3);
    int arrowLeft = -1, textRight = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = left; x < left + h->sectionSize(3); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c == QColor(Qt::red) && (arrowLeft < 0 || x < arrowLeft)) arrowLeft = x;
            if (c.green() > 150 && c.red() < 100 && c.blue() < 100) textRight = std::max(textRight, x);
        }
    ASSERT_GE(arrowLeft, 0) << "arrow not drawn";
    ASSERT_GE(textRight, 0) << "caption not drawn";
    EXPECT_LE(arrowLeft + 9, left + h->sectionSize(3));  // arrow inside its item
    EXPECT_LT(textRight, arrowLeft - 1);                 // caption stops before it
}
