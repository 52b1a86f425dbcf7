#pragma once
// TFormRes ("FormRes"): the skin pictures that every window and page takes.
// The built-in pictures are part of the program; each can be replaced by a
// file named in the settings file: folder = AppPath + [Product] Res_Path,
// file = [FormRes_TImage] <image name>, any picture format Qt reads.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

class IniReader;

class TFormRes : public QObject {
    Q_OBJECT
public:
    enum class Pictures { All, Launcher };
    // Loads the built-in skin, then the replacements named by g_Var's
    // settings file: every picture, or only those the launcher shows, so
    // that it appears sooner and the rest waits for LoadRest.
    explicit TFormRes(QObject* parent = nullptr, Pictures which = Pictures::All);
    ~TFormRes() override;
    // Draws the pictures the construction left out; nothing when none was.
    void LoadRest();

    QImage ImgBGMain;       // wizard window background, 600 x 450
    QImage ImgFrameBG;      // page background, 585 x 341
    QImage ImgBtnN;         // page button faces: normal,
    QImage ImgBtnH;         //   mouse over,
    QImage ImgBtnD;         //   pressed (85 x 21, fuchsia transparent)
    QImage ImgBGProgress;   // progress dialog, 190 x 50
    QImage ImgBGProgress2;  // progress dialog of the WPS run, 250 x 50
    QImage ImgTutorial;     // cabling the PC and the device, 511 x 264
    QImage ImgTutorial2;    // power on and wait for the LED, 511 x 264
    QImage ImgBGAutorun;    // launcher background, 600 x 450
    // Launcher buttons (198 x 33; the guide menu's 198 x 24 and 198 x 22,
    // see-through in their top rows, where they overlap the entry above):
    // N normal, D mouse over and pressed.
    QImage ImgBtnSetupWizardN;
    QImage ImgBtnSetupWizardD;
    QImage ImgBtnUGN;
    QImage ImgBtnUGD;
    QImage ImgBtnProductRegN;
    QImage ImgBtnProductRegD;
    QImage ImgBtnExitN;
    QImage ImgBtnExitD;
    QImage ImgBtnUG_UGN;
    QImage ImgBtnUG_UGD;
    QImage ImgBtnUG_QIGN;
    QImage ImgBtnUG_QIGD;
    QImage ImgPressingWPS;   // press the WPS button on the router, 575 x 297
    QImage ImgUnplugDevice;  // unplug the device, 532 x 260

    // The survey lists' icons (16 x 16): 0 open network, 1 open network with
    // the device's flag, 2 secured, 3 secured with the flag, 4..8 signal
    // 0-19 %, 20-39 %, 40-59 %, 60-79 %, 80 % and above.
    QList<QPixmap> ImgsType;

    // The names of the replaceable pictures, in declaration order.
    static QStringList ImageNames();
    // The picture of that name (case-sensitive), or null.
    QImage* Image(const QString& name);

    // Puts the built-in pictures in place.
    void LoadBuiltIn();
    // Replaces pictures by the files the settings name; folder ends with '/'.
    // Returns how many were replaced.
    int LoadReplacements(const QString& folder, const IniReader* reader);

private:
    enum class Part { All, Launcher, Rest };
    static bool InPart(bool launcher, Part part);
    void Load(Part part);
    void LoadBuiltIn(Part part);
    int LoadReplacements(const QString& folder, const IniReader* reader, Part part);
    bool rest_ = false;  // pictures still to draw
};

extern TFormRes* FormRes;
