#pragma once
// All state that outlives a page: the product settings, the password, the
// chosen device, the choices that steer the navigation, and the device
// configuration as read and as to be written. Pages and the engine read and
// write the fields directly.

#include <QString>
#include <cstdint>
#include <string>

#include "protocol/devicevars.h"
#include "protocol/records.h"

class CThreadIni;

// The engine's part (password, device, settings) lives in CDeviceVars.
class CGlobalVar : public CDeviceVars {
public:
    CGlobalVar();
    virtual ~CGlobalVar();

    // Reads the settings file beside the executable (exePath: the running
    // program when empty). Always true.
    bool Load(const QString& exePath = {});
    static void InitIPSetting(IPSetting& s);
    void InitWlSetting(WlSetting& s);
    // 0 opened, 2 cannot be opened, 3 no application opens PDF files.
    int OpenUserGuide();
    // A document or page the settings file names, as it is handed to the
    // desktop: a web address (scheme or "www.") unchanged, an absolute path
    // unchanged, any other name beside the program, where the disc's
    // autorun found it, whatever folder the program was started from.
    QString ProgramFile(const QString& name) const;
    // Text of [Message] key, with the built-in text as default.
    QString MessageText(const char* key, const QString& builtin) const;

    QString AppPath;             // folder of the executable, with trailing '/'
    CThreadIni* Ini = nullptr;   // owned
    QString ShortName;
    QString MutexName;
    QString AppTitle;
    QString MsgTitle;
    QString AcrobatReader;
    QString AcrobatReaderTitle;
    bool LicenseAccepted = false;
    bool NonWorking = false;
    int32_t SetupMethod = 0;
    int32_t WlSetupMethod = 0;
    int32_t WPSMethod = 0;
    SurveyEntry SurveyAP;

    // Option texts of the wireless pages; [String] can replace each.
    QString SecurityNone, SecurityWEP, SecurityWPAPSK, SecurityWPA;
    QString AuthenOpen, AuthenShared, AuthenAuto;
    QString WEP64, WEP128;
    QString WPA_WPA, WPA_WPA2, WPA_WPAAuto;
    QString CipherTKIP, CipherAES, CipherAuto;
    QString WirlessMode_BG, WirlessMode_B, WirlessMode_A, WirlessMode_ABG, WirlessMode_G, WirlessMode_ABGN,
        WirlessMode_N, WirlessMode_GN, WirlessMode_AN, WirlessMode_BGN;
};

extern CGlobalVar g_Var;
