/*
 * Reads an INI file on demand and caches what it parsed. IniReader stats the file on every lookup
 * and parses again only when the file's identity, size, times or bytes differ from the cached
 * ones. Parsing blanks over-long lines and then runs the ini library's string parser, which feeds
 * each key to onEntry. onEntry stores the unquoted value and indexes it under a case-folded
 * section and key. CThreadIni holds one reader behind a recursive mutex, and every read takes that
 * mutex.
 */
#include "app/threadini.h"

#include <ini.h>
#include <sys/stat.h>

#include <QFile>
#include <QHash>
#include <ctime>
#include <vector>

#include "host/debug.h"
#include "host/inilines.h"

// What one parse of the file found, and how to tell the file has changed.
struct IniContent {
    struct Entry {
        QByteArray section, key, value;
    };
    // Entries in file order, found by their case-folded "section\0key".
    std::vector<Entry> entries;
    QHash<QByteArray, std::vector<size_t>> index;

    bool exists = false;
    struct stat stamp {};
    QByteArray bytes;  // kept to tell a same-size rewrite within one clock tick
};

namespace {

// Latin-1 case folding: never keeps apart two names that the comparison
// below takes as equal, so it can pick the candidates.
QByteArray fold(const char* section, const char* key) {
    // The NUL separator keeps section "a" with key "bc" apart from section "ab" with key "c".
    QByteArray k = QByteArray(section) + '\0' + key;
    for (char& c : k) {
        const auto u = static_cast<unsigned char>(c);
        // ASCII capitals, and Latin-1 capitals 0xC0 to 0xDE except 0xD7, become lower case by
        // adding 32. For example, 'K' (0x4B) becomes 'k' (0x6B).
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) c = static_cast<char>(u + 32);
    }
    return k;
}

int onEntry(void* user, const char* section, const char* name, const char* value) {
    // A callback without a name carries no key and is skipped. Returning nonzero lets the parser
    // go on.
    if (!name) return 1;
    auto* c = static_cast<IniContent*>(user);
    QByteArray v = QByteArray(value ? value : "").trimmed();
    const qsizetype n = v.size();
    // One matching pair of outer quotes is removed after trimming, so a value written as  "abc"
    // gives abc. A value with mismatched quotes keeps them.
    if (n >= 2 && ((v[0] == '"' && v[n - 1] == '"') || (v[0] == '\'' && v[n - 1] == '\''))) v = v.mid(1, n - 2);
    // Duplicate keys are all kept. The index lists their positions in file order, and ReadString
    // takes the first one that matches exactly.
    c->index[fold(section, name)].push_back(c->entries.size());
    c->entries.push_back({section, name, v});
    return 1;
}

// Inode, device, size, and both modification and change times are compared to the nanosecond. Any
// difference makes content() read the file again.
bool sameStamp(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A file changed within the last seconds may change again within the same
// tick of the file system's clock without its stamp showing it.
bool recentlyChanged(const struct stat& s) { return std::time(nullptr) - s.st_ctim.tv_sec < 3; }

void parse(IniContent& c, const QString& fileName) {
    c.entries.clear();
    c.index.clear();
    // Parsing works on a copy, so c.bytes keeps the bytes exactly as read for the comparison in
    // content().
    std::string text = c.bytes.toStdString();
    for (int line : BlankLongIniLines(text))
        DebugPrint("CThreadIni: %s line %d is longer than %d bytes and is ignored",
                   QFile::encodeName(fileName).constData(), line, static_cast<int>(kIniLongestLine));
    // The parser's result is not checked, so whatever entries reached onEntry are kept.
    ini_parse_string_length(text.data(), text.size(), &onEntry, &c);
}

}  // namespace

IniReader::IniReader(QString fileName) : fileName_(std::move(fileName)), content_(std::make_unique<IniContent>()) {}

IniReader::~IniReader() = default;

// Declared const, but it refreshes the cache through content_. A missing path, a non-regular file
// or a failed open resets the cache to empty, and lookups then return their defaults. An unchanged
// stamp still triggers a reread while the change time is under 3 seconds old. Example: two
// same-size rewrites within one clock tick keep the stamp, and the reread's byte comparison
// catches the second.
const IniContent& IniReader::content() const {
    IniContent& c = *content_;
    struct stat now {};
    const QByteArray path = QFile::encodeName(fileName_);
    const bool exists = !fileName_.isEmpty() && ::stat(path.constData(), &now) == 0 && S_ISREG(now.st_mode);
    if (!exists) {
        c = IniContent{};
        return c;
    }
    if (c.exists && sameStamp(c.stamp, now) && !recentlyChanged(now)) return c;
    QFile f(fileName_);
    if (!f.open(QIODevice::ReadOnly)) {
        c = IniContent{};
        return c;
    }
    QByteArray bytes = f.readAll();
    // The stamp is stored before the byte comparison, so a file that was touched but not changed
    // is not read again once its stamp is older than the 3-second window.
    c.stamp = now;
    if (c.exists && bytes == c.bytes) return c;  // touched, not changed
    c.exists = true;
    c.bytes = std::move(bytes);
    parse(c, fileName_);
    return c;
}

QString IniReader::ReadString(const QString& section, const QString& key, const QString& def, bool* found) const {
    const QByteArray s = section.toLocal8Bit(), k = key.toLocal8Bit();
    const IniContent& c = content();
    const auto it = c.index.constFind(fold(s.constData(), k.constData()));
    if (it != c.index.constEnd()) {
        for (size_t i : *it) {
            const IniContent::Entry& e = c.entries[i];
            // The exact case-insensitive test chooses among entries that share a folded key.
            if (qstricmp(e.section.constData(), s.constData()) == 0 && qstricmp(e.key.constData(), k.constData()) == 0) {
                if (found) *found = true;
                return QString::fromLocal8Bit(e.value);
            }
        }
    }
    if (found) *found = false;
    return def;
}
// Any nonzero integer counts as true. Text such as "yes" is not a number and gives def.
bool IniReader::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Base 0 follows C conventions: "0x10" gives 16 and "010" gives 8. Unparsable text or a missing
// key yields def.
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

// An equal name keeps the current reader and its cache. A new reader starts empty, so the next
// read parses the new file.
void CThreadIni::SetFileName(const QString& name) {
    if (name == FileName) return;
    std::lock_guard<std::recursive_mutex> g(Mutex);
    FileName = name;
    File = std::make_unique<IniReader>(name);
}

// Returns with the mutex held, and each call needs a matching UnlockFile on the same thread. The
// mutex is recursive, so the Read methods can also be called while it is held.
IniReader* CThreadIni::LockFile() {
    Mutex.lock();
    return File.get();
}

void CThreadIni::UnlockFile() { Mutex.unlock(); }

QString CThreadIni::ReadString(const QString& section, const QString& key, const QString& def) {
    std::lock_guard<std::recursive_mutex> g(Mutex);
    return File->ReadString(section, key, def);
}

// The C string is converted through the local 8-bit encoding, and the lock is taken in the
// overload called.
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
