// The settings file reader: any bytes as the file, looked up through the
// lookups the program makes (text, number, flag), with sections and keys
// taken from the input too.
#include <QTemporaryDir>
#include <QFile>

#include "app/threadini.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath("Setup.ini");
    FuzzInput in(data, size);
    const std::string section = in.text(16);
    const std::string key = in.text(16);
    const std::vector<uint8_t> body = in.rest();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(body.data()), static_cast<qint64>(body.size()));
    }
    CThreadIni ini(path);
    ini.ReadString(QString::fromLocal8Bit(section), QString::fromLocal8Bit(key), "default");
    ini.ReadString("Product", "ShortName", "KLV-520WX");
    ini.ReadInteger("Setting", "ShowLicense", 1);
    ini.ReadBool("Setting", "DemoMode", false);
    return 0;
}
