/*
 * Fills the global CGlobalVar from the settings file beside the executable and answers the
 * questions that depend on it. Load must run first: it sets AppPath, replaces the owned
 * CThreadIni, then reads [Product], [Setting] and the [String] option texts, whose defaults are
 * the texts the constructor set. ProgramFile turns a name from the settings file into a path or
 * address for the desktop, resolving relative names against AppPath. InitWlSetting, OpenUserGuide
 * and MessageText fall back to built-in values while Ini is still null.
 */
#include "app/globalvar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>

#include "app/threadini.h"
#include "platform/ui.h"

CGlobalVar g_Var;

namespace {

// The program's own path through the Linux /proc link, with symbolic links resolved;
// canonicalFilePath gives an empty string when the path cannot be resolved.
QString runningExecutable() {
    QFileInfo fi(QStringLiteral("/proc/self/exe"));
    return fi.canonicalFilePath();
}

}  // namespace

// Built-in option texts; each is also the default Load uses for its [String] key.
CGlobalVar::CGlobalVar()
    : SecurityNone("None"), SecurityWEP("WEP"), SecurityWPAPSK("WPA-PSK"), SecurityWPA("WPA"),
      AuthenOpen("Open"), AuthenShared("Shared"), AuthenAuto("Auto"), WEP64("64 bit"), WEP128("128 bit"),
      WPA_WPA("WPA Only"), WPA_WPA2("WPA2 Only"), WPA_WPAAuto("WPA or WPA2"), CipherTKIP("TKIP"),
      CipherAES("AES"), CipherAuto("TKIP and AES"), WirlessMode_BG("2.4GHz 802.11 b/g mixed mode"),
      WirlessMode_B("2.4GHz 802.11 b only"), WirlessMode_A("2.4GHz 802.11 a only"),
      WirlessMode_ABG("2.4GHz 802.11 a/b/g mixed mode"), WirlessMode_G("2.4GHz 802.11 g only"),
      WirlessMode_ABGN("2.4GHz 802.11 a/b/g/n mixed mode"), WirlessMode_N("2.4GHz 802.11 n only"),
      WirlessMode_GN("2.4GHz 802.11 g/n mixed mode"), WirlessMode_AN("2.4GHz 802.11 a/n mixed mode"),
      WirlessMode_BGN("2.4GHz 802.11 b/g/n mixed mode") {}

CGlobalVar::~CGlobalVar() { delete Ini; }

bool CGlobalVar::Load(const QString& exePathIn) {
    const QString exe = exePathIn.isEmpty() ? runningExecutable() : exePathIn;
    const QFileInfo fi(exe);
    // Example: exe "/opt/wiz/setup.bin" gives AppPath "/opt/wiz/" and the settings file
    // "/opt/wiz/setup.ini"; completeBaseName drops only the last suffix.
    AppPath = fi.absolutePath() + '/';
    // Deleting the previous reader first lets Load run again without leaking it.
    delete Ini;
    Ini = new CThreadIni(AppPath + fi.completeBaseName() + QStringLiteral(".ini"));

    ShortName = Ini->ReadString("Product", "ShortName", "KLV-520WX");
    MutexName = ShortName + "_Mutex";
    AppTitle = Ini->ReadString("Product", "AppTitle", fi.completeBaseName());
    MsgTitle = Ini->ReadString("Product", "MsgTitle", AppTitle);
    const QString reader = Ini->ReadString("Product", "AcrobatReader", "");
    // ProgramFile resolves against AppPath, so this must come after AppPath is set; an empty entry
    // stays empty.
    AcrobatReader = reader.isEmpty() ? QString() : ProgramFile(reader);
    AcrobatReaderTitle = Ini->ReadString("Product", "AcrobatReaderTitle", "Adobe Reader 7.0.5 - Setup");
    // Each Load resets the license acceptance and the password.
    LicenseAccepted = false;
    Password.clear();
    NonWorking = Ini->ReadBool("Setting", "NonWorking", false);

    struct Option {
        const char* key;
        QString* field;
    };
    // Pairs each [String] key with its field; the default is the field's current value, so a
    // missing key keeps the constructor's text or what an earlier Load read.
    const Option options[] = {
        {"SecurityNone", &SecurityNone},         {"SecurityWEP", &SecurityWEP},
        {"SecurityWPAPSK", &SecurityWPAPSK},     {"SecurityWPA", &SecurityWPA},
        {"AuthenOpen", &AuthenOpen},             {"AuthenShared", &AuthenShared},
        {"AuthenAuto", &AuthenAuto},             {"WEP64", &WEP64},
        {"WEP128", &WEP128},                     {"WPA_WPA", &WPA_WPA},
        {"WPA_WPA2", &WPA_WPA2},                 {"WPA_WPAAuto", &WPA_WPAAuto},
        {"CipherTKIP", &CipherTKIP},             {"CipherAES", &CipherAES},
        {"CipherAuto", &CipherAuto},             {"WirlessMode_BG", &WirlessMode_BG},
        {"WirlessMode_B", &WirlessMode_B},       {"WirlessMode_A", &WirlessMode_A},
        {"WirlessMode_ABG", &WirlessMode_ABG},   {"WirlessMode_G", &WirlessMode_G},
        {"WirlessMode_ABGN", &WirlessMode_ABGN}, {"WirlessMode_N", &WirlessMode_N},
        {"WirlessMode_GN", &WirlessMode_GN},     {"WirlessMode_AN", &WirlessMode_AN},
        {"WirlessMode_BGN", &WirlessMode_BGN},
    };
    for (const Option& o : options) *o.field = Ini->ReadString("String", o.key, *o.field);
    return true;
}

void CGlobalVar::InitIPSetting(IPSetting& s) {
    // Zeroes the whole record before setting the one non-zero field.
    std::memset(&s, 0, sizeof s);
    s.IP_MODE = 1;
}

void CGlobalVar::InitWlSetting(WlSetting& s) {
    // The wireless mode survives the reset; every other field starts from zero or the values
    // below.
    const uint32_t wirelessMode = s.WL_WIRELESS_MODE;
    std::memset(&s, 0, sizeof s);
    s.WL_WIRELESS_MODE = wirelessMode;
    // The SSID comes from [Setting] SSID, or "wireless" when the key is missing or Load has not
    // run yet.
    const QString ssid = Ini ? Ini->ReadString("Setting", "SSID", "wireless") : QStringLiteral("wireless");
    const QByteArray bytes = ssid.toLocal8Bit();
    CopyTextField(s.WL_SSID, sizeof s.WL_SSID, bytes.constData(), static_cast<size_t>(bytes.size()));
    s.WL_AUTH_MODE = 2;
    s.WL_WEPKEY_INDEX = 1;
    s.WL_WPA_MODE = 2;
    s.WL_WPA_CIPHER = 2;
}

int CGlobalVar::OpenUserGuide() {
    const QString guide = Ini ? Ini->ReadString("Product", "UserGuide", "") : QString();
    // Returns 2 for a missing entry or file, 3 when nothing is associated with the file, and 2
    // when opening fails.
    if (guide.isEmpty()) return 2;
    const QString path = ProgramFile(guide);
    if (!QFile::exists(path)) return 2;
    plat::Shell& shell = plat::ShellService();
    if (shell.associatedApplication(path).isEmpty()) return 3;
    return shell.open(path) ? 0 : 2;
}

QString CGlobalVar::ProgramFile(const QString& name) const {
    // Two letters at least before the colon, so "C:" is no scheme.
    static const QRegularExpression kWebAddress(QStringLiteral("^([a-z][a-z0-9+.-]+:|www\\.)"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (name.isEmpty() || kWebAddress.match(name).hasMatch() || QDir::isAbsolutePath(name)) return name;
    // Settings files written for the disc may separate folders Windows' way.
    return QDir::cleanPath(AppPath + QString(name).replace('\\', '/'));
}

// Before Load, Ini is null and the built-in text is returned.
QString CGlobalVar::MessageText(const char* key, const QString& builtin) const {
    return Ini ? Ini->ReadString("Message", key, builtin) : builtin;
}
