// The path provider: the settings folder, the program's folder and the
// temporary working folders (one for the program, one per project).
//
// The settings folder is the XDG data folder + "Brenvik/<product name>/",
// created with its parents. Every temporary folder is a new unique folder
// "Temp…" inside it, holding a lock file while this provider lives, so that
// several running instances share the settings folder without deleting each
// other's working folders. Destruction deletes this provider's folders and
// every "Temp…" entry no live instance holds (left by a program that was
// killed); deletions never report errors.
//
// Made by the application after the info provider (borrowed) and freed last
// of the framework services. Main thread only.
#pragma once

#include <QString>

#include <map>
#include <memory>

class QLockFile;
class TAppInfoProvider;

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; no
// trailing separator.
QString XdgDataHome();

class TPathProvider
{
public:
    explicit TPathProvider(const TAppInfoProvider* appInfoProvider);
    TPathProvider(const TPathProvider&) = delete;
    TPathProvider& operator=(const TPathProvider&) = delete;
    virtual ~TPathProvider();

    // With a trailing separator.
    const QString& FullPathSettingsDir() const { return FInternalWorkDirectory; }
    // The folder of the running program, without trailing separator.
    const QString& AppExeDirectory() const { return FAppExeDirectory; }
    // The program's temporary folder, made at construction.
    const QString& GetAppTempDirectory() const { return FAppTempDirectory; }

    // A new temporary folder with a trailing separator; empty when it cannot
    // be made, and failureText (when given) then says why.
    QString GetNewTempDir(QString* failureText = nullptr);
    // Deletes a temporary folder: only a real folder directly inside the
    // settings folder whose name begins with "Temp"; anything else is
    // refused silently. Links are removed, never followed.
    void DelTempDir(const QString& fullPathTempDir);

    // The name of the lock file inside each temporary folder.
    static QString LockFileName();

private:
    bool IsTempDirOfSettings(const QString& path) const;
    void SweepTempEntries();

    const TAppInfoProvider* FAppInfoProvider = nullptr;
    QString FInternalWorkDirectory;
    QString FAppTempDirectory;
    QString FAppExeDirectory;
    // The locks of the folders this provider made, by folder path without
    // trailing separator.
    std::map<QString, std::unique_ptr<QLockFile>> FTempDirLocks;
};
