#pragma once
// The settings file reader. Lookups behave as the Windows profile functions
// do: sections and keys are case-insensitive, ';' and '#' start comment
// lines, values are trimmed and one pair of surrounding quotes is removed,
// the first of repeated keys wins, and every lookup reads the file as it is
// now (parsed again only when it has changed). Lines are read whole; a line
// too long to read is left out with a log line naming it, never split. A lock
// serialises lookups; a bulk pass takes it once around many.

#include <QString>
#include <memory>
#include <mutex>

struct IniContent;

class CThreadIni;

// The reader handed out by LockFile: direct lookups without the lock.
class IniReader {
public:
    explicit IniReader(QString fileName);
    ~IniReader();
    const QString& fileName() const { return fileName_; }
    // found is set when the key exists (even with an empty value).
    QString ReadString(const QString& section, const QString& key, const QString& def, bool* found = nullptr) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;

private:
    // The file's entries as of now: the last parse while the file is unchanged.
    const IniContent& content() const;

    QString fileName_;
    mutable std::unique_ptr<IniContent> content_;
};

class CThreadIni {
public:
    CThreadIni(const QString& fileName, const QString& lockName = {});
    virtual void SetFileName(const QString& name);
    virtual ~CThreadIni();
    virtual IniReader* LockFile();
    virtual void UnlockFile();
    virtual QString ReadString(const QString& section, const QString& key, const QString& def);
    virtual QString ReadString(const QString& section, const QString& key, const char* def);
    virtual bool ReadBool(const QString& section, const QString& key, bool def);
    virtual int ReadInteger(const QString& section, const QString& key, int def);

    QString FileName;
    QString LockName;
    int HasLockName = 0;

private:
    std::unique_ptr<IniReader> File;
    std::recursive_mutex Mutex;
};

// Holds the settings lock for a scope.
class IniLock {
public:
    explicit IniLock(CThreadIni* ini) : ini_(ini), reader_(ini ? ini->LockFile() : nullptr) {}
    ~IniLock() {
        if (ini_) ini_->UnlockFile();
    }
    IniReader* reader() const { return reader_; }

private:
    CThreadIni* ini_;
    IniReader* reader_;
};
