#include "app/threadini.h"

#include <ini.h>

#include <QFile>

namespace {

struct Lookup {
    QByteArray section;
    QByteArray key;
    QByteArray value;
    bool found = false;
};

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto* l = static_cast<Lookup*>(user);
    if (l->found || !name) return 1;
    if (qstricmp(section, l->section.constData()) == 0 && qstricmp(name, l->key.constData()) == 0) {
        l->value = QByteArray(value ? value : "").trimmed();
        const qsizetype n = l->value.size();
        if (n >= 2 && ((l->value[0] == '"' && l->value[n - 1] == '"') || (l->value[0] == '\'' && l->value[n - 1] == '\'')))
            l->value = l->value.mid(1, n - 2);
        l->found = true;
    }
    return 1;
}

}  // namespace

QString IniReader::ReadString(const QString& section, const QString& key, const QString& def, bool* found) const {
    Lookup l;
    l.section = section.toLocal8Bit();
    l.key = key.toLocal8Bit();
    const QByteArray path = QFile::encodeName(fileName_);
    if (!fileName_.isEmpty()) ini_parse(path.constData(), &onEntry, &l);
    if (found) *found = l.found;
    return l.found ? QString::fromLocal8Bit(l.value) : def;
}

bool IniReader::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

int IniReader::ReadInteger(const QString& section, const QString& key, int def) const {
    bool found = false;
    const QString v = ReadString(section, key, QString(), &found);
    if (!found) return def;
    bool ok = false;
    const int n = v.toInt(&ok, 0);
    return ok ? n : def;
}

CThreadIni::CThreadIni(const QString& fileName, const QString& lockName)
    : FileName(fileName), LockName(lockName), HasLockName(lockName.isEmpty() ? 0 : 1),
      File(std::make_unique<IniReader>(fileName)) {}

CThreadIni::~CThreadIni() = default;

void CThreadIni::SetFileName(const QString& name) {
    if (name == FileName) return;
    std::lock_guard<std::recursive_mutex> g(Mutex);
    FileName = name;
    File = std::make_unique<IniReader>(name);
}

IniReader* CThreadIni::LockFile() {
    Mutex.lock();
    return File.get();
}

void CThreadIni::UnlockFile() { Mutex.unlock(); }

QString CThreadIni::ReadString(const QString& section, const QString& key, const QString& def) {
    std::lock_guard<std::recursive_mutex> g(Mutex);
    return File->ReadString(section, key, def);
}

QString CThreadIni::ReadString(const QString& section, const QString& key, const char* def) {
    return ReadString(section, key, QString::fromLocal8Bit(def));
}

bool CThreadIni::ReadBool(const QString& section, const QString& key, bool def) {
    std::lock_guard<std::recursive_mutex> g(Mutex);
    return File->ReadBool(section, key, def);
}

int CThreadIni::ReadInteger(const QString& section, const QString& key, int def) {
    std::lock_guard<std::recursive_mutex> g(Mutex);
    return File->ReadInteger(section, key, def);
}
