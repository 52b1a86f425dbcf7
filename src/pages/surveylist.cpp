#include "pages/surveylist.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstring>

#include "app/formres.h"
#include "controls/sortlistview.h"
#include "host/debug.h"
#include "host/utility.h"
#include "protocol/formudp.h"
#include "protocol/udpdefs.h"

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

const QColor kStripeEven(255, 255, 255);
const QColor kStripeOdd(255, 255, 225);
const QColor kSelectedPen(152, 181, 226);
const QColor kSelectedBrush(229, 236, 248);
const QColor kFlaggedText(0, 0, 255);
// Text stands this far in from both sides of its cell.
constexpr int kTextMargin = 5;

// A row of a survey list: it owns its network's entry, and sorts by the
// list's sort state (the direction is part of the comparison, so the tree
// always sorts ascending).
class SurveyItem : public QTreeWidgetItem {
public:
    explicit SurveyItem(SurveyEntry e) : entry(std::move(e)) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        auto* list = qobject_cast<TSortListView*>(treeWidget());
        if (!list) return false;
        return SurveyListCompare(this, &other, list->SortColunm(), list->Increase()) < 0;
    }
    SurveyEntry entry;
};

int Sign(int v) { return (v > 0) - (v < 0); }

int CellImage(const SurveyEntry& e, int column) {
    if (column == SURVEY_COL_ICON) return SurveyRowIcon(e);
    if (column == SURVEY_COL_SIGNAL) return SurveySignalIcon(e.Signal);
    return -1;
}

// Draws each cell: the selected row framed, the row's text blue for the
// device's own flag, an icon at the cell's left, the text elided to its
// cell. The stripes underneath come from StripePainter.
class SurveyItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* list = qobject_cast<const QTreeWidget*>(option.widget);
        const SurveyEntry* e = list ? CSurveyList::EntryOf(list->itemFromIndex(index)) : nullptr;
        if (!e || option.rect.width() <= 0) return;
        painter->save();
        const QRect r = option.rect.adjusted(0, 0, 0, -1);
        if (option.state & QStyle::State_Selected) PaintSelection(painter, r, index.column(), list);
        QRect cell = r.adjusted(1, 0, 0, 0);
        const int image = CellImage(*e, index.column());
        if (image >= 0 && FormRes && image < FormRes->ImgsType.size()) {
            const QPixmap& icon = FormRes->ImgsType[image];
            painter->drawPixmap(cell.left() + 1, cell.top() + (cell.height() - icon.height()) / 2, icon);
            cell.setLeft(cell.left() + icon.width() + 1);
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            painter->setPen(e->Flag ? kFlaggedText : QColor(Qt::black));
            const QRect area = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
            const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, area.width(), Qt::TextExpandTabs);
            painter->drawText(area, Qt::TextSingleLine | Qt::TextExpandTabs | Qt::AlignVCenter | kColumns[index.column()].align,
                              shown);
        }
        painter->restore();
    }

    // Rows are one pixel higher than the icons, so an icon never touches
    // the next row.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (auto* list = qobject_cast<const QTreeWidget*>(option.widget))
            size.setHeight(std::max(size.height(), list->iconSize().height() + 1));
        return size;
    }

private:
    // The selection frame runs round the whole row: each cell draws its part.
    static void PaintSelection(QPainter* p, const QRect& r, int column, const QTreeWidget* list) {
        p->fillRect(r, kSelectedBrush);
        p->setPen(kSelectedPen);
        p->drawLine(r.topLeft(), r.topRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
        if (column == 0) p->drawLine(r.topLeft(), r.bottomLeft());
        if (column == list->columnCount() - 1) p->drawLine(r.topRight(), r.bottomRight());
    }
};

// Paints the stripes on the list's viewport before the rows are drawn:
// white and light yellow by item index, continued below the last row to
// the bottom of the list.
class StripePainter : public QObject {
public:
    StripePainter(QTreeWidget* list) : QObject(list), list_(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == list_->viewport()) Paint();
        return false;
    }

private:
    void Paint() {
        QWidget* vp = list_->viewport();
        QPainter p(vp);
        int index = 0;
        int top = 2;  // an empty list starts its stripes just below the header
        int height = list_->iconSize().height() + 1;
        if (QTreeWidgetItem* first = list_->itemAt(QPoint(1, 1))) {
            const QRect r = list_->visualItemRect(first);
            index = list_->indexOfTopLevelItem(first);
            top = r.top();
            height = r.height();
        } else if (list_->topLevelItemCount() > 0) {
            height = list_->visualItemRect(list_->topLevelItem(0)).height();
        }
        if (height <= 0 || list_->iconSize().isEmpty()) return;
        for (int y = top; y < vp->height(); y += height, ++index)
            p.fillRect(0, y, vp->width(), height, index % 2 ? kStripeOdd : kStripeEven);
    }
    QTreeWidget* list_;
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
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setIconSize(QSize(16, 16));
    // The style's own row highlight matches the frame's fill.
    QPalette pal = list->palette();
    pal.setColor(QPalette::Highlight, kSelectedBrush);
    pal.setColor(QPalette::HighlightedText, Qt::black);
    list->setPalette(pal);
    list->setItemDelegate(new SurveyItemDelegate(list));
    list->viewport()->installEventFilter(new StripePainter(list));
}

QString SurveyEncryptionText(int encryption) {
    static const char* const kTexts[] = {"Not Use", "WEP", "TKIP", "AES", "TKIP/AES"};
    if (encryption < 0 || encryption >= int(std::size(kTexts))) return {};
    return QString::fromLatin1(kTexts[encryption]);
}

QString SurveyAuthenticationText(int authentication, AuthTexts texts) {
    static const char* const kTexts[] = {"OPEN", "", "WPA-PSK", "WPA2-PSK", "WPA-PSK/WPA2-PSK", "WPA", "WPA2", "WPA/WPA2"};
    constexpr int kFirstEnterprise = 5;
    if (authentication < 0 || authentication >= int(std::size(kTexts))) return {};
    if (texts == AuthTexts::PreSharedOnly && authentication >= kFirstEnterprise) return {};
    return QString::fromLatin1(kTexts[authentication]);
}

int SurveyRowIcon(const SurveyEntry& e) { return (e.IconFlag != 0 ? 1 : 0) + (e.Authentication != 0 ? 2 : 0); }

int SurveySignalIcon(int signal) { return 4 + std::clamp(signal / 20, 0, 4); }

QString SsidToText(const std::string& bytes) {
    QString out;
    size_t i = 0;
    while (i < bytes.size()) {
        // The length of the valid UTF-8 sequence starting at i, 0 if none.
        const auto b = static_cast<uint8_t>(bytes[i]);
        size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (n > 1 && i + n <= bytes.size()) {
            const QString decoded = QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(n));
            // Qt decodes overlong forms, surrogates and bad trail bytes to
            // U+FFFD; a real U+FFFD is three bytes EF BF BD.
            const bool bad = decoded.contains(QChar::ReplacementCharacter) && bytes.compare(i, n, "\xEF\xBF\xBD") != 0;
            if (bad || decoded.toUtf8().size() != static_cast<qsizetype>(n)) n = 0;
        } else if (n > 1) {
            n = 0;
        } else if (n == 1 && (b < 0x20 || b == 0x7F)) {
            n = 0;  // control characters would not show
        }
        if (n == 0) {
            out += QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        } else {
            if (n == 1 && b == '\\' && i + 1 < bytes.size() && bytes[i + 1] == 'x') {
                // A real backslash before "x" is doubled so that it cannot
                // be read back as an escape.
                out += QLatin1String("\\\\");
            } else {
                out += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(n));
            }
            i += n;
        }
    }
    return out;
}

std::string SsidFromText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\\' && i + 1 < utf8.size() && utf8[i + 1] == '\\' && i + 2 < utf8.size() && utf8[i + 2] == 'x') {
            out += '\\';
            ++i;
            continue;
        }
        if (utf8[i] == '\\' && i + 3 < utf8.size() && utf8[i + 1] == 'x' && IsHexText(std::string_view(utf8.constData() + i + 2, 2))) {
            out += static_cast<char>(QByteArray(utf8.constData() + i + 2, 2).toInt(nullptr, 16));
            i += 3;
            continue;
        }
        out += utf8[i];
    }
    return out;
}

QString FitSsidText(const QString& text, int maxBytes) {
    if (static_cast<int>(SsidFromText(text).size()) <= maxBytes) return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype fit = 0;
    for (qsizetype pos = finder.toNextBoundary(); pos > 0; pos = finder.toNextBoundary()) {
        if (static_cast<int>(SsidFromText(text.left(pos)).size()) > maxBytes) break;
        fit = pos;
    }
    return text.left(fit);
}

QValidator::State SsidValidator::validate(QString& input, int& pos) const {
    const QString fitted = FitSsidText(input);
    if (fitted.size() != input.size()) {
        input = fitted;
        pos = std::min<int>(pos, static_cast<int>(input.size()));
    }
    return Acceptable;
}

int SurveyListCompare(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2, int sortColumn, bool increase) {
    int result = 0;
    const SurveyEntry* a = CSurveyList::EntryOf(item1);
    const SurveyEntry* b = CSurveyList::EntryOf(item2);
    if (sortColumn <= 0 || !a || !b) {
        result = Sign(QString::compare(item1->text(0), item2->text(0), Qt::CaseInsensitive));
    } else {
        switch (sortColumn - 1) {
            case 1: {  // channel, unsigned
                const auto x = static_cast<uint32_t>(a->Channel), y = static_cast<uint32_t>(b->Channel);
                result = x == y ? 0 : x < y ? -1 : 1;
                break;
            }
            case 2:  // signal, signed
                result = a->Signal == b->Signal ? 0 : a->Signal < b->Signal ? -1 : 1;
                break;
            case 5: result = Sign(std::memcmp(a->Bssid, b->Bssid, sizeof a->Bssid)); break;
            default:
                result = Sign(QString::compare(item1->text(sortColumn), item2->text(sortColumn), Qt::CaseInsensitive));
                break;
        }
    }
    return increase ? result : -result;
}

CSurveyList::CSurveyList(TSortListView* list, QWidget* refresh, QWidget* searchPanel, AuthTexts texts)
    : QObject(list), list_(list), refresh_(refresh), searchPanel_(searchPanel), texts_(texts) {
    SetupSurveyList(list);
    connect(list, &TSortListView::columnClicked, this, &CSurveyList::SurveyListColumnClick);
}

CSurveyList::~CSurveyList() = default;

const SurveyEntry* CSurveyList::EntryOf(const QTreeWidgetItem* item) {
    auto* row = dynamic_cast<const SurveyItem*>(item);
    return row ? &row->entry : nullptr;
}

void CSurveyList::StartSurvey() {
    if (!FormUDP) return;
    if (!FormUDP->LoggedIn) {
        // The session has ended: the accepted login starts the survey.
        FormUDP->SendLogin(wait_ms::Login);
        return;
    }
    if (refresh_) refresh_->setEnabled(false);
    ClearSurveyItems();
    if (searchPanel_) searchPanel_->show();
    if (!FormUDP->SendSiteSurvey(wait_ms::SiteSurvey)) ShowSurveyResult();
}

void CSurveyList::ClearSurveyItems() { list_->clear(); }

void CSurveyList::FillSurveyList(const std::vector<SurveyEntry>& entries) {
    QList<QTreeWidgetItem*> rows;
    for (const SurveyEntry& e : entries) {
        auto* row = new SurveyItem(e);
        row->setText(SURVEY_COL_SSID, SsidToText(e.Ssid));
        row->setText(SURVEY_COL_CHANNEL, QString::number(e.Channel));
        row->setText(SURVEY_COL_SIGNAL, QStringLiteral("%1%").arg(e.Signal));
        row->setText(SURVEY_COL_ENCRYPTION, SurveyEncryptionText(e.Encryption));
        row->setText(SURVEY_COL_AUTHENTICATION, SurveyAuthenticationText(e.Authentication, texts_));
        row->setText(SURVEY_COL_BSSID, QString::fromStdString(MacToText(e.Bssid)));
        for (int c = 0; c < SURVEY_COL_COUNT; ++c) row->setTextAlignment(c, kColumns[c].align | Qt::AlignVCenter);
        rows << row;
    }
    list_->addTopLevelItems(rows);
    Sort();
}

void CSurveyList::ShowSurveyResult() {
    std::vector<SurveyEntry> entries;
    if (FormUDP) {
        if (WpsOnly && WpsOnly())
            FormUDP->GetWpsSurveyList(entries);
        else
            FormUDP->GetSurveyList(entries);
    }
    FillSurveyList(entries);
    if (refresh_) refresh_->setEnabled(true);
    if (searchPanel_) searchPanel_->hide();
    if (OnResultShown) OnResultShown();
}

void CSurveyList::HandleMessage(const plat::Message& msg) {
    if (msg.id == UM_UDP_RESPONSE && msg.wParam == REQ_SITE_SURVEY) {
        ShowSurveyResult();
    } else if (msg.id == UM_UDP_RESPONSE && msg.wParam == REQ_LOGIN && msg.lParam != 0) {
        StartSurvey();
    } else if (msg.id == UM_UDP_TIMEOUT) {
        // No answer: show whatever the engine holds.
        ShowSurveyResult();
    }
}

void CSurveyList::Sort() { list_->sortItems(0, Qt::AscendingOrder); }

void CSurveyList::SurveyListColumnClick(int column) {
    if (column > 0) Sort();
}

bool CSurveyList::SelectedEntry(SurveyEntry& out) const {
    const QList<QTreeWidgetItem*> sel = list_->selectedItems();
    const SurveyEntry* e = sel.isEmpty() ? nullptr : EntryOf(sel.first());
    if (!e) return false;
    out = *e;
    return true;
}

QString CSurveyList::SelectedSSID() const {
    const QList<QTreeWidgetItem*> sel = list_->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->text(SURVEY_COL_SSID);
}
