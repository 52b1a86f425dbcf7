// One look and one keyboard behaviour over every page of the wizard window
// (each sub-page of the wireless profile counted as a page): every input
// control has a name a screen reader can say, the button strip stands in
// the same place, and a page shown first focuses its checked radio button.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "app/formmain.h"
#include "app/formres.h"
#include "app/globalvar.h"
#include "app/pagelook.h"
#include "app/startup.h"
#include "controls/centeredit.h"
#include "controls/frameipeditrect.h"
#include "controls/trifacebtn.h"
#include "guiapp.h"
#include "pagectl.h"
#include "simtest.h"

namespace {

class PagesLookTest : public SimTest {
protected:
    void SetUp() override {
        QFile ini(dir.filePath("Setup.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.close();
        g_Var.Load(dir.filePath("Setup"));
        FormRes = new TFormRes;
        window = new TFormMain(AddWizardPages);
    }
    void TearDown() override {
        delete window;
        delete FormRes;
        FormRes = nullptr;
        SimTest::TearDown();
    }

    // Every page, the profile's sub-pages in place of the profile.
    QList<TFrameBase*> pages() const {
        QList<TFrameBase*> all;
        for (TFrameBase* p : window->Pages()) {
            const QList<TFrameBase*> subs = p->findChildren<TFrameBase*>(Qt::FindDirectChildrenOnly);
            all << (subs.isEmpty() ? QList<TFrameBase*>{p} : subs);
        }
        return all;
    }

    QTemporaryDir dir;
    TFormMain* window = nullptr;
};

QString SpokenName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

bool IsInput(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

}  // namespace

TEST_F(PagesLookTest, EveryInputControlOfEveryPageHasASpokenName) {
    int checked = 0;
    for (TFrameBase* page : pages()) {
        SCOPED_TRACE(page->objectName().toStdString());
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!IsInput(w)) continue;
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_FALSE(SpokenName(w).isEmpty());
            ++checked;
        }
        // Each box of an address field says which field and which part.
        for (auto* field : page->findChildren<TFrameIPEditRect*>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(field->objectName().toStdString());
            ASSERT_FALSE(field->accessibleName().isEmpty());
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(SpokenName(field->Boxes[i]), QStringLiteral("%1, part %2").arg(field->accessibleName()).arg(i + 1));
            checked += 4;
        }
    }
    EXPECT_GT(checked, 20);  // the walk reached the pages' controls at all
}

TEST_F(PagesLookTest, NamesComeFromTheLabelsAndFollowTheSettingsFile) {
    struct Case {
        const char* page;
        const char* control;
        const char* name;
    };
    const Case cases[] = {
        {"FramePassword1", "EdtPassword", "Password"},
        {"FrameChangePswd1", "EdtRetypePswd", nullptr},
        {"FrameDevIPCfg1", "IPEditIP", "IP Address"},
        {"FrameLicense1", "REdtLicense", "License Agreement"},
        {"FrameWlProfSSID1", "EdtSSID", "SSID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* page = window->findChild<TFrameBase*>(c.page);
        ASSERT_NE(page, nullptr);
        QWidget* w = Ctl<QWidget>(page, c.control);
        if (c.name)
            EXPECT_EQ(w->accessibleName(), QString::fromLatin1(c.name));
        else
            EXPECT_FALSE(w->accessibleName().isEmpty());
    }
    // A label renamed by the settings file names its control so.
    delete window;
    QFile ini(dir.filePath("Setup.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[TFrameDevIPCfg]\nLbIP=Adresse IP :\n");
    ini.close();
    g_Var.Load(dir.filePath("Setup"));
    window = new TFormMain(AddWizardPages);
    auto* field = Ctl<TFrameIPEditRect>(window->findChild<TFrameBase*>("FrameDevIPCfg1"), "IPEditIP");
    EXPECT_EQ(SpokenName(field->Boxes[0]), "Adresse IP, part 1");
}

TEST_F(PagesLookTest, StripButtonsStandInTheSamePlaceOnEveryPage) {
    const QSize size = FormRes->ImgBtnN.size();
    for (TFrameBase* page : pages()) {
        SCOPED_TRACE(page->objectName().toStdString());
        QList<TTrifaceBtn*> strip;
        for (TTrifaceBtn* b : page->findChildren<TTrifaceBtn*>(Qt::FindDirectChildrenOnly))
            if (b->y() >= pagelook::kStripLine) strip << b;
        if (strip.isEmpty()) continue;
        TTrifaceBtn* rightmost = strip.first();
        for (TTrifaceBtn* b : strip) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_EQ(b->y(), 312);
            EXPECT_EQ(b->size(), size);
            if (b->objectName() == "BtnExit") EXPECT_EQ(b->x(), 15);
            if (b->objectName() == "BtnBack") EXPECT_EQ(b->x(), 385);
            if (b->x() > rightmost->x()) rightmost = b;
            for (TTrifaceBtn* other : strip)
                if (other != b) EXPECT_FALSE(other->geometry().intersects(b->geometry())) << "overlaps " << other->objectName().toStdString();
        }
        if (rightmost->objectName() != "BtnExit") EXPECT_EQ(rightmost->x(), 485);
        // Nothing of the page reaches into the strip's band above the buttons.
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->objectName() == "ImgBG" || w->objectName() == "ImgPressingWPS" || strip.contains(w)) continue;
            EXPECT_LE(w->geometry().bottom(), 312) << w->objectName().toStdString();
        }
    }
    // The two tutorial pictures stand in one place, clear of the strip's top line.
    auto* t1 = Ctl<QWidget>(window->Nav.Pages.Tutorial, "ImgTutorial");
    auto* t2 = Ctl<QWidget>(window->Nav.Pages.Tutorial2, "ImgTutorial2");
    EXPECT_EQ(t1->geometry(), t2->geometry());
    EXPECT_LT(t1->geometry().bottom(), pagelook::kStripLine);
}

TEST_F(PagesLookTest, APageShownFocusesItsCheckedRadioButton) {
    // Each page checks its own choice on entry; the first control in its
    // Tab order is an unchecked radio button on the wireless one.
    TFrameBase* WizardPages::*const radioPages[] = {&WizardPages::SetWlMethod, &WizardPages::WPSMethod,
                                                     &WizardPages::SetupMethod};
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (auto slot : radioPages) {
        TFrameBase* page = window->Nav.Pages.*slot;
        SCOPED_TRACE(page->objectName().toStdString());
        // Shown by the wizard window, from a page without radio buttons.
        ASSERT_TRUE(window->SwitchPage(window->Nav.Pages.Welcome, DIR_FORWARD, 0));
        ASSERT_TRUE(window->SwitchPage(page, DIR_FORWARD, 0));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(page->isAncestorOf(focus)) << focus->objectName().toStdString();
        auto* radio = qobject_cast<QRadioButton*>(focus);
        ASSERT_NE(radio, nullptr) << focus->objectName().toStdString();
        EXPECT_TRUE(radio->isChecked()) << focus->objectName().toStdString();
    }
}
