// The caption and layout passes driven by the settings file, and the small
// window helpers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/framebase.h"
#include "app/threadini.h"
#include "app/uitexts.h"
#include "app/winutil.h"
#include "guiapp.h"

namespace {

// A page with two controls of its own, BtnNext at a known size, so the tests can see whether the
// window's pass or the page's pass reaches them.
class TFrameSample : public TFrameBase {
public:
    explicit TFrameSample(QWidget* parent) : TFrameBase(parent) {
        BtnNext = new QPushButton(QStringLiteral("Next"), this);
        BtnNext->setObjectName("BtnNext");
        BtnNext->setGeometry(484, 304, 85, 21);
        LbInfo = new QLabel(QStringLiteral("Info"), this);
        LbInfo->setObjectName("LbInfo");
    }
    QPushButton* BtnNext;
    QLabel* LbInfo;
};

// A window as the layouts make them: controls owned directly, a page on it.
struct SampleForm {
    // One control of each kind that the caption pass treats differently, each named as the
    // settings keys name it; the page's geometry gives ApplyLayout a size to keep.
    SampleForm() {
        form.setObjectName("FormMain");
        form.setWindowTitle("Title");
        auto make = [&](auto* w, const char* name) {
            w->setObjectName(name);
            return w;
        };
        img = make(new QLabel(&form), "ImgBG");
        label = make(new QLabel("Label", &form), "LbText");
        check = make(new QCheckBox("Check", &form), "ChkAccept");
        button = make(new QPushButton("Button", &form), "BtnExit");
        radio = make(new QRadioButton("Radio", &form), "RBtnDHCP");
        group = make(new QGroupBox("Options", &form), "GBoxOptions");
        emptyGroup = make(new QGroupBox(&form), "GBoxEmpty");
        list = make(new QTreeWidget(&form), "LvDevList");
        // Three columns, so the test can show that a column without a key keeps its label.
        list->setHeaderLabels({"Name", "MAC", "IP"});
        edit = make(new QLineEdit("typed", &form), "EdtSSID");
        page = make(new TFrameSample(&form), "FrameDevList1");
        page->setGeometry(7, 84, 585, 341);
    }
    QWidget form;
    QLabel *img, *label;
    QCheckBox* check;
    QPushButton* button;
    QRadioButton* radio;
    QGroupBox *group, *emptyGroup;
    QTreeWidget* list;
    QLineEdit* edit;
    TFrameSample* page;
};

class IniFile {
public:
    // dir_ is declared before reader_, so the temporary directory exists when reader_ is built
    // from its path; the file itself is written afterwards, in the constructor body.
    explicit IniFile(const QByteArray& text) : reader_(dir_.filePath("Setup.ini")) {
        QFile f(dir_.filePath("Setup.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    IniReader* reader() { return &reader_; }

private:
    QTemporaryDir dir_;
    IniReader reader_;
};

}  // namespace

// ApplyTexts reads section [FormMain]: the form's own name sets the window title, a control's name
// sets its caption, and LvDevList_ColN sets header column N.
TEST(ApplyTexts, CaptionsOfOwnedControlsByKind) {
    SampleForm f;
    IniFile ini(
        "[FormMain]\n"
        "FormMain=Wizard\nLbText=New label\nChkAccept=I agree\nBtnExit=Quit\nRBtnDHCP=Automatic\n"
        "GBoxOptions=Choices\nLvDevList_Col0=Device\nLvDevList_Col2=Address\nEdtSSID=not a caption\n"
        "ImgBG=not a picture\nBtnNext=not mine\nLbInfo=not mine\n");
    ApplyTexts(&f.form, "FormMain", ini.reader());

    EXPECT_EQ(f.form.windowTitle(), "Wizard");
    EXPECT_EQ(f.label->text(), "New label");
    EXPECT_EQ(f.check->text(), "I agree");
    EXPECT_EQ(f.button->text(), "Quit");
    EXPECT_EQ(f.radio->text(), "Automatic");
    // A group box title is padded with one space on each side; a group box with no title stays
    // empty.
    EXPECT_EQ(f.group->title(), " Choices ");
    EXPECT_EQ(f.emptyGroup->title(), "");
    EXPECT_EQ(f.list->headerItem()->text(0), "Device");
    EXPECT_EQ(f.list->headerItem()->text(1), "MAC");
    EXPECT_EQ(f.list->headerItem()->text(2), "Address");
    // Edits have no caption; pictures keep their picture.
    EXPECT_EQ(f.edit->text(), "typed");
    EXPECT_EQ(f.img->text(), "");
    // The page's controls are the page's own pass, not the window's.
    EXPECT_EQ(f.page->BtnNext->text(), "Next");
    EXPECT_EQ(f.page->LbInfo->text(), "Info");
}

// Without the file the built-in texts stay, but group box titles are still padded, as " Options "
// shows; a null reader does not even do that.
TEST(ApplyTexts, MissingFileKeepsBuiltInTextsAndBlanksGroupBoxes) {
    SampleForm f;
    IniReader missing(QStringLiteral("/nonexistent/Setup.ini"));
    ApplyTexts(&f.form, "FormMain", &missing);
    EXPECT_EQ(f.form.windowTitle(), "Title");
    EXPECT_EQ(f.label->text(), "Label");
    EXPECT_EQ(f.group->title(), " Options ");
    EXPECT_EQ(f.list->headerItem()->text(0), "Name");
    // A null reader (no settings object) changes nothing at all.
    SampleForm g;
    ApplyTexts(&g.form, "FormMain", nullptr);
    EXPECT_EQ(g.group->title(), "Options");
}

// Run on the page under its class name, the pass reads [TFrameSample] and not the window's
// [FormMain] entry for the same control.
TEST(ApplyTexts, PageRunsItsOwnPassUnderItsClassName) {
    SampleForm f;
    IniFile ini("[FormMain]\nBtnNext=wrong\n[TFrameSample]\nBtnNext=Onward\n");
    ApplyTexts(f.page, "TFrameSample", ini.reader());
    EXPECT_EQ(f.page->BtnNext->text(), "Onward");
    // A page is not a window: its own name is no caption key.
    EXPECT_EQ(f.page->windowTitle(), "");
}

// ApplyLayout reads [FormMain_CtrlPos] as Left,Top,Width,Height, changing only as many values as
// are given, and [FormMain_Visible] as 0 hide and 1 show; a page's controls come from sections
// named form_page_CtrlPos and form_page_Visible.
TEST(ApplyLayout, PositionsAndVisibilityIncludingNestedPages) {
    SampleForm f;
    IniFile ini(
        "[FormMain_CtrlPos]\n"
        "BtnExit=1,2,30,40\nChkAccept=5\nRBtnDHCP=\"6\", x ,7\nLbText=a,b\nFrameDevList1=8,90\n"
        "[FormMain_Visible]\nChkAccept=0\nEdtSSID=1\n"
        "[FormMain_FrameDevList1_CtrlPos]\nBtnNext=10,20\n"
        "[FormMain_FrameDevList1_Visible]\nLbInfo=0\n");
    f.radio->setGeometry(50, 60, 70, 20);
    f.check->setGeometry(11, 12, 13, 14);
    f.label->setGeometry(3, 4, 50, 15);
    f.edit->hide();
    ApplyLayout(&f.form, "FormMain", ini.reader());

    EXPECT_EQ(f.button->geometry(), QRect(1, 2, 30, 40));
    EXPECT_EQ(f.check->geometry(), QRect(5, 12, 13, 14));      // one number: Left only
    EXPECT_EQ(f.radio->geometry(), QRect(6, 7, 70, 20));       // quoted part, "x" skipped
    EXPECT_EQ(f.label->geometry(), QRect(3, 4, 50, 15));       // no numbers: unchanged
    // Two numbers move the page to (8,90) and keep its 585x341 size.
    EXPECT_EQ(f.page->geometry(), QRect(8, 90, 585, 341));
    // The page's own section moves BtnNext and keeps the 85x21 it was built with.
    EXPECT_EQ(f.page->BtnNext->geometry(), QRect(10, 20, 85, 21));
    EXPECT_TRUE(f.check->isHidden());
    EXPECT_FALSE(f.edit->isHidden());
    EXPECT_TRUE(f.page->LbInfo->isHidden());
    EXPECT_FALSE(f.button->isHidden());  // absent key: keeps its visibility
}

// Parts are split at commas outside quotes, trimmed and unquoted; a part that is not a whole
// signed integer is dropped, and at most 16 values are kept, as the 18-number case shows.
TEST(ParseIntegerList, Cases) {
    const struct {
        const char* text;
        std::vector<int> want;
    } cases[] = {
        {"10,20", {10, 20}},
        {" 1 , x, 3 ", {1, 3}},
        {"\"7\",8", {7, 8}},
        {"\"1,2\",3", {3}},  // a quoted comma belongs to its part
        {"-5,+6", {-5, 6}},
        {"", {}},
        {",,,", {}},
        {"1.5,2", {2}},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseIntegerList(c.text), c.want) << c.text;
}

// Items are matched by their data, not their text; a duplicate value picks the first item, and a
// missing value or a null combo returns false.
TEST(WindowHelpers, SelectComboByValue) {
    QComboBox combo;
    combo.addItem("None", 0);
    combo.addItem("WEP", 1);
    combo.addItem("WPA-PSK", 2);
    combo.addItem("WPA-PSK again", 2);
    combo.setCurrentIndex(1);
    EXPECT_TRUE(SelectComboByValue(&combo, 2));
    EXPECT_EQ(combo.currentIndex(), 2);  // the first item that carries it
    EXPECT_FALSE(SelectComboByValue(&combo, 9));
    EXPECT_EQ(combo.currentIndex(), 2);  // selection kept
    EXPECT_FALSE(SelectComboByValue(nullptr, 0));
}

// FocusEdit does nothing while the window is hidden or the edit is disabled, and it accepts null;
// otherwise the edit ends up with focus.
TEST(WindowHelpers, FocusEditOnlyWhenItsWindowShows) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* other = new QLineEdit(&form);
    FocusEdit(edit);  // window hidden: nothing, no crash
    EXPECT_FALSE(edit->hasFocus());
    form.show();
    form.activateWindow();
    other->setFocus();
    edit->setEnabled(false);
    FocusEdit(edit);
    EXPECT_FALSE(edit->hasFocus());
    edit->setEnabled(true);
    FocusEdit(edit);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), edit);
    FocusEdit(nullptr);
}

// Before the window is shown the height is already above 10; once shown it equals the header's
// real height, and it is 0 when the header is hidden.
TEST(WindowHelpers, ListViewHeaderHeight) {
    QWidget form;
    auto* list = new QTreeWidget(&form);
    list->setGeometry(0, 0, 300, 200);
    list->setHeaderLabels({"SSID", "Channel"});
    const int before = ListViewHeaderHeight(list);
    EXPECT_GT(before, 10);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(ListViewHeaderHeight(list), list->header()->height());
    list->setHeaderHidden(true);
    EXPECT_EQ(ListViewHeaderHeight(list), 0);
}

// EnableWindowDrag makes a left-button drag on the background move its top-level window by the
// pointer's travel.
TEST(WindowHelpers, DraggingTheBackgroundMovesTheWindow) {
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 600, 450);
    auto* background = new QLabel(&window);
    background->setGeometry(0, 0, 600, 450);
    EnableWindowDrag(background);
    window.show();
    QApplication::processEvents();
    const QPoint start = window.pos();
    // local is in background coordinates; the global point is derived from it so the event matches
    // a real one.
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        const QPoint global = background->mapToGlobal(local);
        // Press and release report LeftButton as the button that changed; a move reports NoButton
        // there, with the held buttons in buttons.
        QMouseEvent e(type, QPointF(local), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(background, &e);
    };
    send(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    send(QEvent::MouseMove, {80, 70}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {80, 70}, Qt::NoButton);
    // Pressed at (50,50) and moved to (80,70), the window moves by (30,20).
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    // Moving without the button held does nothing.
    send(QEvent::MouseMove, {10, 10}, Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
}
