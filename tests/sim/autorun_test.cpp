// The launcher as start-up makes it, in simulated time: its buttons with the
// shell recorder, the user guide with the PDF-reader offer and the wait for
// the installer, the wizard opened and closed both ways, and the relay of
// page requests and engine notifications to the wizard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "app/formmain.h"
#include "app/formres.h"
#include "app/globalvar.h"
#include "app/startup.h"
#include "controls/imagebtn.h"
#include "controls/trifacebtn.h"
#include "guiapp.h"
#include "pagectl.h"
#include "app/formautorun.h"
#include "pages/formwpssurvey.h"
#include "pages/framesuccess.h"
#include "pages/frametutorial.h"
#include "protocol/formudp.h"
#include "protocol/udpdefs.h"
#include "simtest.h"

namespace {

// A button of the launcher, by its name.
QAbstractButton* launcherButton(const char* name) { return Ctl<QAbstractButton>(FormAutorun, name); }

class AutorunTest : public SimTest {
protected:
    // The program is started from another folder, as a desktop does; the
    // names of the settings file must not be looked for there.
    void SetUp() override {
        ini.clear();
        startedIn = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
    }
    void TearDown() override {
        QDir::setCurrent(startedIn);
        DestroyApplicationWindows();
        SimTest::TearDown();
    }
    // Writes the settings file, then starts as the program does.
    void start() {
        write("Setup.ini", ini);
        g_Var.Load(dir.filePath("Setup"));
        CreateApplicationWindows();
        FormAutorun->show();
        world().runUntilIdle();
    }
    void write(const QString& name, const QByteArray& bytes, bool executable = false) {
        writeIn(dir, name, bytes, executable);
    }
    // The same name in the folder the program was started from.
    void decoy(const QString& name) { writeIn(elsewhere, name, "decoy"); }
    void writeIn(const QTemporaryDir& in, const QString& name, const QByteArray& bytes, bool executable = false) {
        QDir().mkpath(QFileInfo(in.filePath(name)).absolutePath());
        QFile f(in.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Sets the answer the desktop gives for "which program opens a PDF".
    void pdfReader(bool installed) {
        shell().association = [installed](const QString&) { return installed ? QString("evince") : QString(); };
    }

    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QString startedIn;
    QByteArray ini;
};

const QString kNoGuide = "Unable to open the user guide.";
const QString kInstall = "Acrobat Reader is not installed. Would you like to install it now?";
const QString kNoInstaller = "Unable to find Acrobat Reader setup file.";
const QString kExit = "Do you want to exit the Setup Wizard?";

}  // namespace

TEST_F(AutorunTest, GuideMenuOpensAndClosesMovingTheLowerButtons) {
    start();
    TFormAutorun* a = FormAutorun;
    EXPECT_TRUE(launcherButton("BtnUG_QIG")->isHidden());
    EXPECT_TRUE(launcherButton("BtnUG_UG")->isHidden());
    launcherButton("BtnUG")->click();
    EXPECT_TRUE(a->GuideMenuOpen);
    EXPECT_FALSE(launcherButton("BtnUG_QIG")->isHidden());
    EXPECT_FALSE(launcherButton("BtnUG_UG")->isHidden());
    EXPECT_EQ(launcherButton("BtnProductReg")->y(), 259 + 38);
    EXPECT_EQ(launcherButton("BtnExit")->y(), 304 + 38);
    launcherButton("BtnUG")->click();
    EXPECT_FALSE(a->GuideMenuOpen);
    EXPECT_TRUE(launcherButton("BtnUG_QIG")->isHidden());
    EXPECT_TRUE(launcherButton("BtnUG_UG")->isHidden());
    EXPECT_EQ(launcherButton("BtnProductReg")->geometry(), QRect(335, 259, 198, 33));
    EXPECT_EQ(launcherButton("BtnExit")->geometry(), QRect(335, 304, 198, 33));
}

TEST_F(AutorunTest, DocumentButtonsOpenWhatTheSettingsNameBesideTheProgram) {
    for (const char* f : {"qig.pdf", "docs/qig.pdf", "reg.html", "QIG/steps.pdf", "qig.xyz"}) {
        write(f, "doc");
        decoy(f);
    }
    decoy("missing.pdf");  // only in the folder the program was started from
    const QString absolute = elsewhere.filePath("reg.html");
    start();
    // The desktop has programs for documents and pages, none for ".xyz".
    shell().association = [](const QString& f) { return f.endsWith(".xyz") ? QString() : QString("viewer"); };
    const QString kNotOpened = "Unable to open the following document or web page:\n\n";
    struct Case {
        QByteArray ini;
        bool qig;        // the quick-guide sub-button, else Product Registration
        QString target;  // what the desktop gets; empty: nothing
        bool reported;   // a message names the target
    };
    const Case cases[] = {
        {"", true, path("QIG"), false},  // the default: a folder beside the program
        {"QIG=qig.pdf", true, path("qig.pdf"), false},
        {"QIG=docs\\qig.pdf", true, path("docs/qig.pdf"), false},  // written for the disc
        {"QIG=missing.pdf", true, "", true},
        {"QIG=qig.xyz", true, "", true},  // there, but nothing opens it
        {"", false, "", false},  // no registration page: nothing at all
        {"ProductReg=reg.html", false, path("reg.html"), false},
        {"ProductReg=" + absolute.toUtf8(), false, absolute, false},
        {"ProductReg=http://register.example/klv", false, "http://register.example/klv", false},
        {"ProductReg=www.example.com/reg", false, "www.example.com/reg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        write("Setup.ini", "[Product]\n" + c.ini + "\n");  // read anew on every click
        shell().opened.clear();
        shell().explored.clear();
        const QString tried = path(c.ini.mid(c.ini.indexOf('=') + 1));
        if (c.reported) dialogs().expectMessage(kNotOpened + tried);
        launcherButton(c.qig ? "BtnUG_QIG" : "BtnProductReg")->click();
        const QStringList& got = c.qig ? shell().explored : shell().opened;
        EXPECT_EQ(got, c.target.isEmpty() ? QStringList{} : QStringList{c.target});
        EXPECT_TRUE(dialogs().allMet()) << dialogs().report().toStdString();
    }

    // The desktop refuses: the user learns what it was asked to open.
    shell().openSucceeds = false;
    write("Setup.ini", "[Product]\nProductReg=reg.html\nQIG=qig.pdf\n");
    dialogs().expectMessage(kNotOpened + path("reg.html"));
    dialogs().expectMessage(kNotOpened + path("qig.pdf"));
    launcherButton("BtnProductReg")->click();
    launcherButton("BtnUG_QIG")->click();
}

TEST_F(AutorunTest, UserGuideMissingOrOpened) {
    ini = "[Message]\nER_FILE_UG=Guide not found\n";
    decoy("guide.pdf");  // only in the folder the program was started from
    start();
    dialogs().expectMessage("Guide not found\n\nNo user guide is named in " + path("Setup.ini") +
                            " ([Product] UserGuide).");
    launcherButton("BtnUG_UG")->click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].caption, "Setup");
    EXPECT_EQ(dialogs().shown[0].flags, unsigned(plat::MB_OK | plat::MB_ICONINFORMATION));

    write("Setup.ini", "[Product]\nUserGuide=guide.pdf\nMsgTitle=KLV Setup\n");
    pdfReader(true);
    dialogs().expectMessage(kNoGuide + "\n\n" + path("guide.pdf"));  // named, but not beside the program
    launcherButton("BtnUG_UG")->click();
    EXPECT_TRUE(shell().opened.isEmpty());

    write("guide.pdf", "%PDF-1.4");
    launcherButton("BtnUG_UG")->click();
    EXPECT_EQ(shell().opened, QStringList{path("guide.pdf")});
}

TEST_F(AutorunTest, InstallerStartedWatchedAndGuideOpenedAfterIt) {
    ini = "[Product]\nUserGuide=guide.pdf\nAcrobatReader=AdbeRdr.sh\n";
    write("guide.pdf", "%PDF-1.4");
    write("AdbeRdr.sh", "#!/bin/sh\n", true);
    start();
    pdfReader(false);
    shell().programRunMs = 15000;
    dialogs().expectMessage(kInstall, plat::IDYES);
    launcherButton("BtnUG_UG")->click();
    const uint64_t t0 = world().now();
    EXPECT_EQ(shell().started, QStringList{path("AdbeRdr.sh")});
    EXPECT_TRUE(FormAutorun->TimerInstAcrobat.enabled());

    // Asked again while the installation runs: no second offer.
    world().advance(5000);
    launcherButton("BtnUG_UG")->click();
    EXPECT_EQ(dialogs().shown.size(), 1u);

    // The reader gets installed; the guide opens on the fourth check that
    // finds the installer gone: checks at 10 s, then every second.
    world().runUntil([&] { return !shell().isRunning(1); }, 60000);
    pdfReader(true);
    world().runUntil([&] { return !shell().opened.isEmpty(); }, 60000);
    EXPECT_EQ(shell().opened, QStringList{path("guide.pdf")});
    EXPECT_EQ(world().now() - t0, 18000u);
    EXPECT_FALSE(FormAutorun->TimerInstAcrobat.enabled());
    EXPECT_EQ(FormAutorun->Guide.InstallerGoneTicks, 0);
}

TEST_F(AutorunTest, InstallerThatCannotBeWatchedOpensGuideAfterFourChecks) {
    // Not a program (no execute permission): handed to the desktop.
    ini = "[Product]\nUserGuide=guide.pdf\nAcrobatReader=AdbeRdr.deb\n";
    write("guide.pdf", "%PDF-1.4");
    write("AdbeRdr.deb", "package");
    start();
    pdfReader(false);
    dialogs().expectMessage(kInstall, plat::IDYES);
    launcherButton("BtnUG_UG")->click();
    const uint64_t t0 = world().now();
    EXPECT_EQ(shell().opened, QStringList{path("AdbeRdr.deb")});
    pdfReader(true);
    world().runUntil([&] { return shell().opened.size() == 2; }, 100000);
    EXPECT_EQ(shell().opened.value(1), path("guide.pdf"));
    EXPECT_EQ(world().now() - t0, 40000u);
}

TEST_F(AutorunTest, InstallerMissingOrDeclined) {
    ini = "[Product]\nUserGuide=guide.pdf\nAcrobatReader=missing.exe\n";
    write("guide.pdf", "%PDF-1.4");
    start();
    pdfReader(false);
    dialogs().expectMessage(kInstall, plat::IDNO);
    launcherButton("BtnUG_UG")->click();
    dialogs().expectMessage(kInstall, plat::IDYES);
    dialogs().expectMessage(kNoInstaller + "\n\n" + path("missing.exe"));
    launcherButton("BtnUG_UG")->click();
    EXPECT_TRUE(shell().started.isEmpty());
    EXPECT_TRUE(shell().opened.isEmpty());
    EXPECT_FALSE(FormAutorun->TimerInstAcrobat.enabled());
}

TEST_F(AutorunTest, WizardClosedByBackShowsLauncherAgainAndExitEndsProgram) {
    start();
    TFormAutorun* a = FormAutorun;
    // At start the wizard has passed over the licence (none configured).
    ASSERT_EQ(FormMain->CurPage, FormMain->Nav.Pages.Tutorial);
    EXPECT_FALSE(FormMain->isVisible());

    bool launcherHidden = false;
    world().schedule(100, [&] {
        launcherHidden = a->isHidden() && FormMain->isVisible();
        Ctl<QAbstractButton>(FormMain->Nav.Pages.Tutorial, "BtnBack")->click();
    });
    launcherButton("BtnSetupWizard")->click();
    EXPECT_TRUE(launcherHidden);
    EXPECT_FALSE(FormMain->isVisible());
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->Closed());

    // Opened again it continues on the same page; Exit asks first.
    bool onSamePage = false;
    world().schedule(100, [&] {
        onSamePage = FormMain->CurPage == FormMain->Nav.Pages.Tutorial;
        Ctl<QAbstractButton>(FormMain->Nav.Pages.Tutorial, "BtnNext")->click();
    });
    world().schedule(200, [&] { Ctl<QAbstractButton>(FormMain->Nav.Pages.Tutorial2, "BtnExit")->click(); });
    world().schedule(300, [&] {
        EXPECT_TRUE(FormMain->isVisible());  // answered No: nothing changed
        Ctl<QAbstractButton>(FormMain->Nav.Pages.Tutorial2, "BtnExit")->click();
    });
    dialogs().expectMessage(kExit, plat::IDNO);
    dialogs().expectMessage(kExit, plat::IDYES);
    launcherButton("BtnSetupWizard")->click();
    EXPECT_TRUE(onSamePage);
    EXPECT_EQ(FormMain->CurPage, FormMain->Nav.Pages.Tutorial2);
    EXPECT_TRUE(a->Closed());
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(dialogs().shown.at(0).flags & 0x0F, unsigned(plat::MB_YESNO));
}

TEST_F(AutorunTest, LauncherFirstThenTheWizardBuiltWholeBeforeItOpens) {
    // Start-up shows the launcher before the wizard exists; pressed before
    // the wizard was built in the background, the button builds it, every
    // page created and initialised, before the wizard opens.
    write("Setup.ini", ini);
    g_Var.Load(dir.filePath("Setup"));
    CreateLauncherWindow();
    FormAutorun->show();
    world().runUntilIdle();
    EXPECT_EQ(FormMain, nullptr);
    EXPECT_EQ(FormUDP, nullptr);
    EXPECT_FALSE(FormRes->ImgBGAutorun.isNull());
    EXPECT_TRUE(FormRes->ImgBGMain.isNull());

    bool builtBeforeShown = false;
    world().schedule(100, [&] {
        builtBeforeShown = FormMain->isVisible() && FormMain->Pages().size() == 20 && FormUDP && FormWPSSurvey &&
                           FormMain->CurPage == FormMain->Nav.Pages.Tutorial;
        Ctl<QAbstractButton>(FormMain->Nav.Pages.Tutorial, "BtnBack")->click();
    });
    launcherButton("BtnSetupWizard")->click();
    EXPECT_TRUE(builtBeforeShown);
    EXPECT_FALSE(FormRes->ImgBGMain.isNull());
    TFormMain* const built = FormMain;
    CreateWizardWindows();  // the background step, now late: nothing more
    EXPECT_EQ(FormMain, built);
}

TEST_F(AutorunTest, ClosingTheWizardWindowAsksLikeExit) {
    start();
    world().schedule(100, [&] {
        QCloseEvent e;
        QApplication::sendEvent(FormMain, &e);
        EXPECT_FALSE(e.isAccepted());
    });
    dialogs().expectMessage(kExit, plat::IDYES);
    launcherButton("BtnSetupWizard")->click();
    EXPECT_TRUE(FormAutorun->Closed());
}

// The program runs until the launcher closes. After the wizard ended with
// Exit confirmed the launcher is hidden, and a hidden window's closing is no
// "last window closed": the program's loop must end on the launcher's close
// itself, or the program stays behind invisibly holding its single-instance
// lock.
TEST_F(AutorunTest, ExitConfirmedInTheWizardOrInTheLauncherEndsTheProgram) {
    struct Case {
        const char* how;
        std::function<void()> exit;
        bool asks;
    };
    const Case cases[] = {
        {"wizard Exit, Yes", [] { Ctl<QAbstractButton>(FormMain->CurPage, "BtnExit")->click(); }, true},
        {"wizard closed by the window manager, Yes",
         [] {
             QCloseEvent e;
             QApplication::sendEvent(FormMain, &e);
         },
         true},
        {"launcher Exit", [] { launcherButton("BtnExit")->click(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        start();
        if (c.asks) {
            world().schedule(100, [] { launcherButton("BtnSetupWizard")->click(); });
            world().schedule(200, c.exit);
            dialogs().expectMessage(kExit, plat::IDYES);
        } else {
            world().schedule(100, c.exit);
        }
        EXPECT_EQ(RunApplication(), 0);
        EXPECT_FALSE(world().modalLimitHit) << "the program's loop never ended";
        EXPECT_TRUE(FormAutorun->Closed());
        EXPECT_FALSE(FormAutorun->isVisible());
        EXPECT_FALSE(FormMain->isVisible());
        DestroyApplicationWindows();
    }
}

TEST_F(AutorunTest, ExitButtonEndsWithoutQuestion) {
    start();
    launcherButton("BtnExit")->click();
    EXPECT_TRUE(FormAutorun->Closed());
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(AutorunTest, RelaysPageRequestsAndEngineNotificationsToTheWizard) {
    start();
    struct Recorder : TFrameBase {
        std::vector<std::tuple<uint32_t, plat::WPARAM, plat::LPARAM>> got;
        plat::LRESULT WndProc(plat::Message& m) override {
            got.emplace_back(m.id, m.wParam, m.lParam);
            return 0;
        }
    } page;
    // Page requests go the whole way: the launcher hands them to the wizard.
    plat::PostMessage(FormAutorun, UM_PAGE, PAGE_NEXT, 0);
    world().runUntilIdle();
    EXPECT_EQ(FormMain->CurPage, FormMain->Nav.Pages.Tutorial2);

    FormMain->CurPage = &page;
    plat::PostMessage(FormAutorun, UM_UDP_RESPONSE, REQ_LOGIN, 1);
    plat::PostMessage(FormAutorun, UM_UDP_TIMEOUT, REQ_GET_CONFIG, 0);
    plat::PostMessage(FormAutorun, UM_UDP_EVENT, UDP_EVENT_WPS_STATUS, 257);
    plat::PostMessage(FormAutorun, 32873, 1, 2);  // not the wizard's
    world().runUntilIdle();
    FormMain->CurPage = nullptr;
    using T = std::tuple<uint32_t, plat::WPARAM, plat::LPARAM>;
    EXPECT_EQ(page.got, (std::vector<T>{T{UM_UDP_RESPONSE, REQ_LOGIN, 1}, T{UM_UDP_TIMEOUT, REQ_GET_CONFIG, 0},
                                        T{UM_UDP_EVENT, UDP_EVENT_WPS_STATUS, 257}}));
}

TEST_F(AutorunTest, WindowsTakeCaptionsAndLayoutFromSettings) {
    ini =
        "[Product]\nAppTitle=KLV Wizard\n"
        "[FormAutorun_CtrlPos]\nBtnExit=335,350\n"
        "[FormMain_FrameSuccess1_Visible]\nBtnNext=1\n"
        "[TFrameTutorial]\nBtnNext=Continue\n";
    start();
    EXPECT_EQ(FormAutorun->windowTitle(), "KLV Wizard");
    EXPECT_EQ(FormMain->windowTitle(), "KLV Wizard");
    EXPECT_EQ(launcherButton("BtnExit")->pos(), QPoint(335, 350));
    EXPECT_EQ(Ctl<QAbstractButton>(FormMain->Nav.Pages.Tutorial, "BtnNext")->text(), "Continue");
    EXPECT_FALSE(Ctl<QAbstractButton>(FormMain->Nav.Pages.Success, "BtnNext")->isHidden());
    // Every page sits at the same place and only the current one shows.
    for (TFrameBase* p : FormMain->Pages()) {
        EXPECT_EQ(p->geometry(), QRect(7, 84, 585, 341)) << p->objectName().toStdString();
        EXPECT_EQ(p->isHidden(), p != FormMain->CurPage) << p->objectName().toStdString();
    }
    EXPECT_EQ(FormMain->Pages().size(), 20);
    EXPECT_EQ(FormMain->size(), QSize(600, 450));
}

// Every text a window shows: captions of labels, buttons and group boxes.
static QStringList ShownTexts(QWidget* root) {
    QStringList texts;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
    }
    return texts;
}

TEST_F(AutorunTest, ShippedSettingsNameNoOtherProduct) {
    // The built-in texts of two pages name other products; the settings
    // file that ships with the program gives them the KLV-520WX's own.
    QFile shipped(KLV_SOURCE_DIR "/dist/klv-setup.ini");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QRegularExpression product("KLV-[0-9A-Z]+|Quorvane");
    const struct {
        QByteArray ini;
        QStringList foreign;
    } cases[] = {{"", {"KLV-540WB", "Quorvane"}}, {shipped.readAll(), {}}};
    for (const auto& c : cases) {
        ini = c.ini;
        start();
        QStringList names;
        for (QWidget* root : {static_cast<QWidget*>(FormAutorun), static_cast<QWidget*>(FormMain)})
            for (const QString& t : ShownTexts(root))
                for (auto m = product.globalMatch(t); m.hasNext();) names << m.next().captured();
        names.removeAll("KLV-520WX");
        names.removeDuplicates();
        names.sort();
        EXPECT_EQ(names, c.foreign);
        if (c.foreign.isEmpty()) {
            EXPECT_EQ(Ctl<QLabel>(FormMain->Nav.Pages.Success, "LbSuccess2")->text(), "Your KLV-520WX is Now Configured");
            EXPECT_EQ(FormAutorun->windowTitle(), "KLV-520WX Setup Wizard");
        }
        DestroyApplicationWindows();
    }
}
