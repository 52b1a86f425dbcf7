// The skin holder: every built-in picture at its size, button faces that can
// be shaped, and pictures replaced from the settings file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "app/formres.h"
#include "app/globalvar.h"
#include "controls/trifacebtn.h"
#include "guiapp.h"

namespace {

// ASSERT_TRUE in a void helper returns only from this helper, so a file that cannot be opened
// fails the test without stopping it here; the QFile closes on return, so the data is on disk
// before anything reads it.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Points g_Var at a settings file in dir (as if the program lay there).
void LoadSettings(const QTemporaryDir& dir, const QByteArray& ini) {
    // Each call overwrites the file on disk and then loads it again, so a test can switch settings
    // partway through, as the replacement test does.
    WriteFile(dir.filePath("klv-setup.ini"), ini);
    g_Var.Load(dir.filePath("klv-setup"));
}

}  // namespace

// Empty settings: no replacements apply, so every picture checked here is a built-in one.
TEST(FormRes, BuiltInPicturesHaveTheirSizes) {
    QTemporaryDir dir;
    LoadSettings(dir, "");
    TFormRes res;
    EXPECT_EQ(res.objectName(), "FormRes");
    struct Size {
        const char* name;
        int w, h;
    };
    const Size sizes[] = {
        {"ImgBGMain", 600, 450},          {"ImgFrameBG", 585, 341},         {"ImgBtnN", 85, 21},
        {"ImgBtnH", 85, 21},              {"ImgBtnD", 85, 21},              {"ImgBGProgress", 190, 50},
        {"ImgBGProgress2", 250, 50},      {"ImgTutorial", 511, 264},        {"ImgTutorial2", 511, 264},
        {"ImgBGAutorun", 600, 450},       {"ImgBtnSetupWizardN", 198, 33},  {"ImgBtnSetupWizardD", 198, 33},
        {"ImgBtnUGN", 198, 33},           {"ImgBtnUGD", 198, 33},           {"ImgBtnProductRegN", 198, 33},
        {"ImgBtnProductRegD", 198, 33},   {"ImgBtnExitN", 198, 33},         {"ImgBtnExitD", 198, 33},
        {"ImgBtnUG_UGN", 198, 22},        {"ImgBtnUG_UGD", 198, 22},        {"ImgBtnUG_QIGN", 198, 24},
        {"ImgBtnUG_QIGD", 198, 24},       {"ImgPressingWPS", 575, 297},     {"ImgUnplugDevice", 532, 260},
    };
    // The table must hold one entry for each name ImageNames reports, so a picture added without a
    // size here fails the test.
    ASSERT_EQ(TFormRes::ImageNames().size(), int(std::size(sizes)));
    for (const Size& s : sizes) {
        const QImage* img = res.Image(s.name);
        ASSERT_NE(img, nullptr) << s.name;
        EXPECT_EQ(img->size(), QSize(s.w, s.h)) << s.name;
        // A real drawing, not the plain stand-in for a missing one.
        std::set<QRgb> colours;
        // Samples every third pixel across and down; more than three distinct colours rules out a
        // flat fill of a single colour.
        for (int y = 0; y < s.h; y += 3)
            for (int x = 0; x < s.w; x += 3) colours.insert(img->pixel(x, y));
        EXPECT_GT(colours.size(), 3u) << s.name;
    }
    ASSERT_EQ(res.ImgsType.size(), 9);
    // Nine 16x16 icons, each compared with every earlier one, so no two of them may be the same
    // picture.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(res.ImgsType[i].size(), QSize(16, 16)) << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(res.ImgsType[i].toImage(), res.ImgsType[j].toImage()) << i << " " << j;
    }
}

// Every face must give a non-empty opaque region; the corner checks show the rounding became
// transparent, and the centre and top-middle checks show the shape still covers the face.
TEST(FormRes, ButtonFacesCutToRoundedShapes) {
    QTemporaryDir dir;
    LoadSettings(dir, "");
    TFormRes res;
    for (const char* name : {"ImgBtnN", "ImgBtnH", "ImgBtnD", "ImgBtnSetupWizardN", "ImgBtnSetupWizardD",
                             "ImgBtnUGN", "ImgBtnUGD", "ImgBtnProductRegN", "ImgBtnProductRegD", "ImgBtnExitN",
                             "ImgBtnExitD"}) {
        const QImage& face = *res.Image(name);
        TTrifaceBtn btn;
        btn.SetFace(face);
        btn.SetAutoShape(true);  // throws when nothing is opaque
        const QRegion shape = btn.mask();
        EXPECT_FALSE(shape.contains(QPoint(0, 0))) << name;  // rounded corners
        EXPECT_FALSE(shape.contains(QPoint(face.width() - 1, face.height() - 1))) << name;
        EXPECT_TRUE(shape.contains(QPoint(face.width() / 2, face.height() / 2))) << name;
        EXPECT_TRUE(shape.contains(QPoint(face.width() / 2, 0))) << name;  // the edge is kept
        // No pinkish fringe: every kept pixel is clearly not fuchsia.
        for (const QRect& r : shape)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb p = face.pixel(x, y);
                    ASSERT_FALSE(qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) < 100) << name << " " << x << "," << y;
                }
    }
}

TEST(FormRes, ReplacementsComeFromResPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("skin/sub"));
    QImage mine(10, 8, QImage::Format_RGB32);
    mine.fill(0x00FF00);
    ASSERT_TRUE(mine.save(dir.filePath("skin/sub/next.png")));
    ASSERT_TRUE(mine.save(dir.filePath("skin/wizard.bmp")));
    WriteFile(dir.filePath("skin/broken.png"), "not a picture");
    // The replacement folder holds one readable PNG and one BMP, a file that is not a picture, and
    // a missing name, so each way of failing is tried next to a working one.
    LoadSettings(dir,
                 "[Product]\nRes_Path=skin\n"
                 "[FormRes_TImage]\n"
                 "ImgBtnN=sub/next.png\n"
                 "imgbgmain=wizard.bmp\n"     // keys as the settings file spells them
                 "ImgBtnH=missing.png\n"      // not there: the built-in one stays
                 "ImgBtnD=broken.png\n"       // unreadable: the built-in one stays
                 "ImgTutorial=\n");
    // A second object that reloads its built-in pictures gives the reference; QImage equality
    // compares pixels, so the failed and empty entries must match it exactly.
    TFormRes builtIn;
    builtIn.LoadBuiltIn();
    TFormRes res;
    EXPECT_EQ(res.ImgBtnN.size(), QSize(10, 8));
    EXPECT_EQ(res.ImgBtnN.pixel(3, 3) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(res.ImgBGMain.size(), QSize(10, 8));
    EXPECT_EQ(res.ImgBtnH, builtIn.ImgBtnH);
    EXPECT_EQ(res.ImgBtnD, builtIn.ImgBtnD);
    EXPECT_EQ(res.ImgTutorial, builtIn.ImgTutorial);

    // Without the folder nothing is replaced.
    LoadSettings(dir, "[Product]\nRes_Path=elsewhere\n[FormRes_TImage]\nImgBtnN=sub/next.png\n");
    TFormRes none;
    EXPECT_EQ(none.ImgBtnN, builtIn.ImgBtnN);
    // Folders written the Windows way.
    LoadSettings(dir, "[Product]\nRes_Path=skin\\\n[FormRes_TImage]\nImgBtnN=sub\\next.png\n");
    TFormRes windowsPaths;
    EXPECT_EQ(windowsPaths.ImgBtnN.size(), QSize(10, 8));
    // Res_Path empty: the program's own folder.
    LoadSettings(dir, "[FormRes_TImage]\nImgBtnN=skin/sub/next.png\n");
    TFormRes beside;
    EXPECT_EQ(beside.ImgBtnN.size(), QSize(10, 8));
}

TEST(FormRes, LauncherPicturesFirstTheRestWhenAskedFor) {
    // Start-up draws only what the launcher shows; the rest, replacements
    // included, comes with LoadRest, the same as when drawn at once.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("skin"));
    QImage mine(10, 8, QImage::Format_RGB32);
    mine.fill(0x00FF00);
    ASSERT_TRUE(mine.save(dir.filePath("skin/mine.png")));
    LoadSettings(dir, "[Product]\nRes_Path=skin\n[FormRes_TImage]\nImgBtnN=mine.png\nImgBtnExitN=mine.png\n");
    const std::set<QString> launcher = {
        "ImgBGAutorun", "ImgBtnSetupWizardN", "ImgBtnSetupWizardD", "ImgBtnUGN",    "ImgBtnUGD",
        "ImgBtnProductRegN", "ImgBtnProductRegD", "ImgBtnExitN",  "ImgBtnExitD",  "ImgBtnUG_UGN",
        "ImgBtnUG_UGD",      "ImgBtnUG_QIGN",     "ImgBtnUG_QIGD"};
    TFormRes all;
    // The staged object is built with the launcher set only, while all draws every picture at
    // once, giving the baseline the staged one must equal.
    TFormRes staged(nullptr, TFormRes::Pictures::Launcher);
    for (const QString& name : TFormRes::ImageNames()) {
        if (launcher.count(name))
            EXPECT_EQ(*staged.Image(name), *all.Image(name)) << name.toStdString();
        else
            EXPECT_TRUE(staged.Image(name)->isNull()) << name.toStdString();
    }
    EXPECT_TRUE(staged.ImgsType.isEmpty());
    // The replacement for the launcher's exit face is already applied at start-up, before
    // LoadRest.
    EXPECT_EQ(staged.ImgBtnExitN.size(), QSize(10, 8));

    staged.LoadRest();
    for (const QString& name : TFormRes::ImageNames())
        EXPECT_EQ(*staged.Image(name), *all.Image(name)) << name.toStdString();
    EXPECT_EQ(staged.ImgBtnN.size(), QSize(10, 8));
    ASSERT_EQ(staged.ImgsType.size(), all.ImgsType.size());
    // Clearing a picture and calling LoadRest again shows the second call reloads nothing: ImgBtnN
    // stays null.
    staged.ImgBtnN = QImage();
    staged.LoadRest();  // once only
    EXPECT_TRUE(staged.ImgBtnN.isNull());
}
