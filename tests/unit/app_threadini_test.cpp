// The settings file reader: lines of any reasonable length read whole and
// never split, longer ones left out by their number, and every lookup seeing
// the file as it is now without parsing an unchanged file again.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/threadini.h"
#include "logcapture.h"

namespace {

class ThreadIniTest : public ::testing::Test {
protected:
    void write(const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QTemporaryDir dir;
    QString path = dir.filePath("Setup.ini");
    LogCapture log;
};

TEST_F(ThreadIniTest, LongValuesAreReadWholeAndNeverSplit) {
    // A translated title past 300 bytes, and a value that carries what looks
    // like a setting beyond the old 200-byte line.
    const QString translated = QString::fromUtf8("Assistant d’installation – réseau sans fil ").repeated(8);
    ASSERT_GT(translated.toUtf8().size(), 300);
    const QByteArray injection = QByteArray(190, 'x') + "ShortName=Injected";
    write("[Product]\nAppTitle=" + translated.toUtf8() + "\nTitle=" + injection + "\n");
    CThreadIni ini(path);
    EXPECT_EQ(ini.ReadString("Product", "AppTitle", "-"), translated.trimmed());
    EXPECT_EQ(ini.ReadString("Product", "Title", "-"), QString::fromLatin1(injection));
    EXPECT_EQ(ini.ReadString("Product", "ShortName", "KLV-520WX"), "KLV-520WX");
}

TEST_F(ThreadIniTest, ALineTooLongIsLeftOutByItsNumber) {
    write("[Product]\nShortName=Real\nAppTitle=" + QByteArray(70000, 'x') + "ShortName=Injected\nVendor=Us\n");
    CThreadIni ini(path);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ini.ReadString("Product", "AppTitle", "default"), "default");
        EXPECT_EQ(ini.ReadString("Product", "ShortName", "-"), "Real");
        EXPECT_EQ(ini.ReadString("Product", "Vendor", "-"), "Us");
    }
    const std::string line = "CThreadIni: " + QFile::encodeName(path).toStdString() +
                             " line 3 is longer than 65533 bytes and is ignored";
    EXPECT_EQ(log.count(line), 1) << "an unchanged file is parsed once";
}

TEST_F(ThreadIniTest, EveryLookupSeesTheFileAsItIsNow) {
    // Rewrites of the same size within one tick of the file clock, a new
    // file in its place, and the file gone.
    CThreadIni ini(path);
    EXPECT_EQ(ini.ReadInteger("Setting", "Mode", 7), 7);
    write("[Setting]\nMode=1\n");
    EXPECT_EQ(ini.ReadInteger("Setting", "Mode", 7), 1);
    write("[Setting]\nMode=2\n");
    EXPECT_EQ(ini.ReadInteger("Setting", "Mode", 7), 2);
    ASSERT_TRUE(QFile::remove(path));
    write("[Setting]\nMode=3\n");
    EXPECT_EQ(ini.ReadInteger("Setting", "Mode", 7), 3);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(ini.ReadInteger("Setting", "Mode", 7), 7);
}

}  // namespace
