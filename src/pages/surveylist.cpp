#include "pages/surveylist.h"

#include <QAbstractItemView>
#include <QFontInfo>
#include <QTreeWidgetItem>

#include "controls/sortlistview.h"

namespace {

struct ColumnLook {
    int width;
    Qt::Alignment align;
};

// The channel column keeps the width a new list column gets by default.
constexpr int kDefaultColumnWidth = 50;

constexpr ColumnLook kColumns[SURVEY_COL_COUNT] = {
    {30, Qt::AlignLeft},
    {115, Qt::AlignLeft},
    {kDefaultColumnWidth, Qt::AlignHCenter},
    {60, Qt::AlignLeft},
    {70, Qt::AlignHCenter},
    {80, Qt::AlignHCenter},
    {110, Qt::AlignLeft},
};

}  // namespace

void SetupSurveyList(TSortListView* list) {
    // Seven columns share 521 pixels, their widths made for Tahoma 8 pt.
    // Where Tahoma is missing, a condensed face half a point smaller takes
    // about the same room and keeps the captions whole.
    QFont font = list->font();
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    if (!QFontInfo(font).family().startsWith(QLatin1String("Tahoma"), Qt::CaseInsensitive))
        font.setPointSizeF(font.pointSizeF() - 0.5);
    list->setFont(font);
    list->setColumnCount(SURVEY_COL_COUNT);
    QTreeWidgetItem* header = list->headerItem();
    for (int c = 0; c < SURVEY_COL_COUNT; ++c) {
        list->setColumnWidth(c, kColumns[c].width);
        header->setTextAlignment(c, kColumns[c].align | Qt::AlignVCenter);
    }
    // The icon column is not sortable; the list starts sorted by signal,
    // strongest first. The skipped column is set first: setting it on the
    // sort column would move the sort column.
    list->SetSkipSort1(SURVEY_COL_ICON);
    list->SetSortColumn(SURVEY_COL_SIGNAL);
    list->SetIncrease(false);
    list->SetIncBMP(TSortListView::StockIncArrow());
    list->SetDecBMP(TSortListView::StockDecArrow());
    list->SetGridLines(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(16, 16));
}
