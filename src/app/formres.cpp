#include "app/formres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include "app/globalvar.h"
#include "app/threadini.h"
#include "host/debug.h"

TFormRes* FormRes = nullptr;

// The skin is compiled into a static library; its resources must be
// registered by hand before the first lookup.
static void InitSkinResources() { Q_INIT_RESOURCE(skin); }

namespace {

constexpr QRgb kFuchsia = 0xFF00FF;

// How a built-in picture is made from its drawing.
enum class Backdrop {
    Opaque,  // drawn over white
    Keyed,   // a button face: fuchsia where the drawing leaves nothing
    Alpha,   // kept see-through where the drawing leaves nothing
};

struct SkinImage {
    const char* name;
    QImage TFormRes::*member;
    int width, height;
    const char* file;  // in :/skin/
    Backdrop backdrop;
    QRgb matte;  // what a keyed face's soft edge is blended against
    // Shown by the launcher: drawn before it appears. The others are drawn
    // once it is up, before the wizard is built.
    bool launcher = false;
};

constexpr QRgb kPageGrey = 0xF4F6F9;     // the page background behind buttons
constexpr QRgb kLauncherPanel = 0xFFFFFF;  // the launcher's button column

const SkinImage kImages[] = {
    {"ImgBGMain", &TFormRes::ImgBGMain, 600, 450, "bg_main.svg", Backdrop::Opaque, 0},
    {"ImgFrameBG", &TFormRes::ImgFrameBG, 585, 341, "frame_bg.svg", Backdrop::Opaque, 0},
    {"ImgBtnN", &TFormRes::ImgBtnN, 85, 21, "btn_n.svg", Backdrop::Keyed, kPageGrey},
    {"ImgBtnH", &TFormRes::ImgBtnH, 85, 21, "btn_h.svg", Backdrop::Keyed, kPageGrey},
    {"ImgBtnD", &TFormRes::ImgBtnD, 85, 21, "btn_d.svg", Backdrop::Keyed, kPageGrey},
    {"ImgBGProgress", &TFormRes::ImgBGProgress, 190, 50, "bg_progress.svg", Backdrop::Opaque, 0},
    {"ImgBGProgress2", &TFormRes::ImgBGProgress2, 250, 50, "bg_progress2.svg", Backdrop::Opaque, 0},
    {"ImgTutorial", &TFormRes::ImgTutorial, 511, 264, "tutorial.svg", Backdrop::Opaque, 0},
    {"ImgTutorial2", &TFormRes::ImgTutorial2, 511, 264, "tutorial2.svg", Backdrop::Opaque, 0},
    {"ImgBGAutorun", &TFormRes::ImgBGAutorun, 600, 450, "bg_autorun.svg", Backdrop::Opaque, 0, true},
    {"ImgBtnSetupWizardN", &TFormRes::ImgBtnSetupWizardN, 198, 33, "ar_setup_n.svg", Backdrop::Keyed, kLauncherPanel, true},
    {"ImgBtnSetupWizardD", &TFormRes::ImgBtnSetupWizardD, 198, 33, "ar_setup_d.svg", Backdrop::Keyed, kLauncherPanel, true},
    {"ImgBtnUGN", &TFormRes::ImgBtnUGN, 198, 33, "ar_ug_n.svg", Backdrop::Keyed, kLauncherPanel, true},
    {"ImgBtnUGD", &TFormRes::ImgBtnUGD, 198, 33, "ar_ug_d.svg", Backdrop::Keyed, kLauncherPanel, true},
    {"ImgBtnProductRegN", &TFormRes::ImgBtnProductRegN, 198, 33, "ar_reg_n.svg", Backdrop::Keyed, kLauncherPanel, true},
    {"ImgBtnProductRegD", &TFormRes::ImgBtnProductRegD, 198, 33, "ar_reg_d.svg", Backdrop::Keyed, kLauncherPanel, true},
    {"ImgBtnExitN", &TFormRes::ImgBtnExitN, 198, 33, "ar_exit_n.svg", Backdrop::Keyed, kLauncherPanel, true},
    {"ImgBtnExitD", &TFormRes::ImgBtnExitD, 198, 33, "ar_exit_d.svg", Backdrop::Keyed, kLauncherPanel, true},
    {"ImgBtnUG_UGN", &TFormRes::ImgBtnUG_UGN, 198, 22, "ar_ugug_n.svg", Backdrop::Alpha, 0, true},
    {"ImgBtnUG_UGD", &TFormRes::ImgBtnUG_UGD, 198, 22, "ar_ugug_d.svg", Backdrop::Alpha, 0, true},
    {"ImgBtnUG_QIGN", &TFormRes::ImgBtnUG_QIGN, 198, 24, "ar_qig_n.svg", Backdrop::Alpha, 0, true},
    {"ImgBtnUG_QIGD", &TFormRes::ImgBtnUG_QIGD, 198, 24, "ar_qig_d.svg", Backdrop::Alpha, 0, true},
    {"ImgPressingWPS", &TFormRes::ImgPressingWPS, 575, 297, "pressing_wps.svg", Backdrop::Opaque, 0},
    {"ImgUnplugDevice", &TFormRes::ImgUnplugDevice, 532, 260, "unplug.svg", Backdrop::Opaque, 0},
};

const char* const kTypeIcons[] = {
    "type_open.svg", "type_open_flag.svg", "type_secure.svg", "type_secure_flag.svg", "signal_0.svg",
    "signal_1.svg",  "signal_2.svg",       "signal_3.svg",    "signal_4.svg",
};
constexpr int kTypeIconSize = 16;

// Draws the SVG at the given size over transparency; a plain light grey
// picture stands in when the drawing is missing, so no window lacks one.
QImage RenderSvg(const QString& file, int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/skin/") + file);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (svg.isValid()) {
        svg.render(&p, QRectF(0, 0, w, h));
    } else {
        DebugPrint("TFormRes: built-in picture %s missing", qPrintable(file));
        p.fillRect(0, 0, w, h, QColor(0xE0, 0xE4, 0xEA));
    }
    return img;
}

// A button face with a hard edge: pixels the drawing covers at least half
// become opaque, blended against the colour the button will stand on; the
// rest become the transparent colour.
QImage KeyFace(const QImage& drawn, QRgb matte) {
    QImage out(drawn.size(), QImage::Format_RGB32);
    const QImage src = drawn.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a < 128) {
                o[x] = 0xFF000000u | kFuchsia;
                continue;
            }
            auto mix = [a](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
            int r = mix(qRed(in[x]), qRed(matte)), g = mix(qGreen(in[x]), qGreen(matte)),
                b = mix(qBlue(in[x]), qBlue(matte));
            // A drawn pixel may never turn out exactly transparent.
            if (qRgb(r, g, b) == qRgb(255, 0, 255)) g = 1;
            o[x] = qRgb(r, g, b);
        }
    }
    return out;
}

QImage Flatten(const QImage& drawn) {
    QImage out(drawn.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, drawn);
    return out;
}

// Settings files written for Windows separate folders with backslashes.
QString SlashPath(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

}  // namespace

TFormRes::TFormRes(QObject* parent, Pictures which) : QObject(parent) {
    setObjectName(QStringLiteral("FormRes"));
    InitSkinResources();
    Load(which == Pictures::Launcher ? Part::Launcher : Part::All);
}

void TFormRes::LoadRest() {
    if (rest_) Load(Part::Rest);
}

void TFormRes::Load(Part part) {
    LoadBuiltIn(part);
    rest_ = part == Part::Launcher;
    if (!g_Var.Ini) return;
    IniLock lock(g_Var.Ini);
    const QString resPath = lock.reader() ? lock.reader()->ReadString("Product", "Res_Path", QString()) : QString();
    QString folder = g_Var.AppPath + SlashPath(resPath);
    if (!folder.endsWith('/')) folder += '/';
    if (!QFileInfo(folder).isDir()) return;
    LoadReplacements(folder, lock.reader(), part);
}

TFormRes::~TFormRes() = default;

QStringList TFormRes::ImageNames() {
    QStringList names;
    for (const SkinImage& s : kImages) names << QString::fromLatin1(s.name);
    return names;
}

QImage* TFormRes::Image(const QString& name) {
    for (const SkinImage& s : kImages)
        if (name == QLatin1String(s.name)) return &(this->*s.member);
    return nullptr;
}

void TFormRes::LoadBuiltIn() { LoadBuiltIn(Part::All); }

bool TFormRes::InPart(bool launcher, Part part) {
    return part == Part::All || (part == Part::Launcher) == launcher;
}

void TFormRes::LoadBuiltIn(Part part) {
    InitSkinResources();
    for (const SkinImage& s : kImages) {
        if (!InPart(s.launcher, part)) continue;
        const QImage drawn = RenderSvg(QString::fromLatin1(s.file), s.width, s.height);
        switch (s.backdrop) {
        case Backdrop::Opaque: this->*s.member = Flatten(drawn); break;
        case Backdrop::Keyed: this->*s.member = KeyFace(drawn, s.matte); break;
        case Backdrop::Alpha: this->*s.member = drawn.convertToFormat(QImage::Format_ARGB32); break;
        }
    }
    if (part == Part::Launcher) return;  // the survey lists' icons
    ImgsType.clear();
    for (const char* file : kTypeIcons)
        ImgsType << QPixmap::fromImage(RenderSvg(QString::fromLatin1(file), kTypeIconSize, kTypeIconSize));
}

int TFormRes::LoadReplacements(const QString& folder, const IniReader* reader) {
    return LoadReplacements(folder, reader, Part::All);
}

int TFormRes::LoadReplacements(const QString& folder, const IniReader* reader, Part part) {
    if (!reader) return 0;
    int replaced = 0;
    for (const SkinImage& s : kImages) {
        if (!InPart(s.launcher, part)) continue;
        const QString value = reader->ReadString("FormRes_TImage", QString::fromLatin1(s.name), QString());
        if (value.isEmpty()) continue;
        const QString path = folder + SlashPath(value);
        if (!QFileInfo(path).isFile()) continue;
        QImageReader imageReader(path);
        imageReader.setAutoTransform(true);
        QImage img = imageReader.read();
        if (img.isNull()) {
            // A file that is there but unreadable leaves the built-in picture.
            DebugPrint("TFormRes: cannot read %s (%s)", qPrintable(path), qPrintable(imageReader.errorString()));
            continue;
        }
        this->*s.member = img;
        ++replaced;
    }
    return replaced;
}
