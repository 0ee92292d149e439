/*
 * Manages the per-user settings folder and the temporary working folders inside it, using lock
 * files so that several running instances can share that folder. Construction creates the settings
 * folder, then the program's own temporary folder through GetNewTempDir. GetNewTempDir makes each
 * folder with mkdtemp and keeps its QLockFile in FTempDirLocks. DelTempDir removes one such folder
 * after checking where it lies. The destructor sweeps this provider's folders, plus every "Temp"
 * entry whose lock no living process holds.
 */
#include "Source/App/Unit_PathProvider.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_DllLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstdlib>

namespace {

const QString TempPrefix = QStringLiteral("Temp");

QString WithoutTrailingSeparator(QString path)
{
    // The loop stops at length 1, so a lone "/" is kept intact.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Removes one entry of the settings folder: a link or file itself, a real
// folder with its content (links inside are removed, not followed).
void RemoveEntry(const QFileInfo& entry)
{
    // A link to a folder is removed as a link, and its target is left untouched.
    if (entry.isSymLink() || !entry.isDir())
        QFile::remove(entry.absoluteFilePath());
    else
        QDir(entry.absoluteFilePath()).removeRecursively();
}

// Whether another living process holds the folder's lock. A missing lock or
// one whose process is gone is not live; the age of a lock says nothing.
bool IsLockLive(const QString& folder)
{
    // A folder with no lock file counts as abandoned and is swept.
    const QString lockPath = folder + QLatin1Char('/') + TPathProvider::LockFileName();
    if (!QFileInfo::exists(lockPath))
        return false;
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);
    // Taking the lock and releasing it at once tests it without keeping it. tryLock(0) never
    // waits.
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return true;
}

} // namespace

QString XdgDataHome()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or relative value is ignored.
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return WithoutTrailingSeparator(QDir::cleanPath(fromEnvironment));
    return QDir::homePath() + QStringLiteral("/.local/share");
}

TPathProvider::TPathProvider(const TAppInfoProvider* appInfoProvider) : FAppInfoProvider(appInfoProvider)
{
    const QString product = FAppInfoProvider ? FAppInfoProvider->ProductName() : QString();
    // The trailing separator lets temporary folder names be appended directly.
    FInternalWorkDirectory = XdgDataHome() + QStringLiteral("/Brenvik/") + product + QLatin1Char('/');
    // A failure is not reported here. GetNewTempDir tries again and reports why.
    QDir().mkpath(FInternalWorkDirectory);
    // Empty if the folder could not be made.
    FAppTempDirectory = GetNewTempDir();
    FAppExeDirectory = WithoutTrailingSeparator(TDllLoader::ProgramFolder());
}

// Runs SweepTempEntries, so the temporary folders go even when DelTempDir was never called; errors
// are not reported.
TPathProvider::~TPathProvider() { SweepTempEntries(); }

QString TPathProvider::LockFileName() { return QStringLiteral(".taluvo.lock"); }

QString TPathProvider::GetNewTempDir(QString* failureText)
{
    // Every failure returns an empty string. The message reads "settings folder (reason)", with
    // native separators.
    const auto fail = [&](const QString& reason) {
        if (failureText)
            *failureText = QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(FInternalWorkDirectory), reason);
        return QString();
    };
    // The settings folder may have gone or been made unwritable since start.
    QDir().mkpath(FInternalWorkDirectory);
    // mkdtemp replaces the six X's in place with unique characters and creates the folder with
    // owner-only access. encodeName gives the file system's byte form of the path.
    QByteArray pattern = QFile::encodeName(FInternalWorkDirectory + TempPrefix + QStringLiteral("XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return fail(qt_error_string(errno));
    const QString folder = QFile::decodeName(pattern);
    // The lock is kept on the heap in the map, so it is held until DelTempDir or the sweep erases
    // it.
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + LockFileName());
    lock->setStaleLockTime(0);
    // A new folder that cannot be locked is removed again, and the failure is reported.
    if (!lock->tryLock(0)) {
        QDir(folder).removeRecursively();
        return fail(QStringLiteral("не удалось заблокировать папку"));
    }
    // The key has no trailing separator, matching the cleaned paths that DelTempDir and the sweep
    // look up.
    FTempDirLocks[folder] = std::move(lock);
    return folder + QLatin1Char('/');
}

bool TPathProvider::IsTempDirOfSettings(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const QFileInfo entry(WithoutTrailingSeparator(QDir::cleanPath(path)));
    // The checks look at the path itself, not at a link's target, so a link named "Temp…" is
    // refused.
    if (!entry.isAbsolute() || entry.isSymLink() || !entry.isDir() || !entry.fileName().startsWith(TempPrefix))
        return false;
    const QString settings = QFileInfo(FInternalWorkDirectory).canonicalFilePath();
    // Both paths are made canonical, so ".." segments or a linked settings path still compare
    // equal. If the settings folder no longer exists, every path is refused.
    return !settings.isEmpty() && QFileInfo(entry.absolutePath()).canonicalFilePath() == settings;
}

void TPathProvider::DelTempDir(const QString& fullPathTempDir)
{
    if (!IsTempDirOfSettings(fullPathTempDir))
        return;
    const QString folder = WithoutTrailingSeparator(QDir::cleanPath(fullPathTempDir));
    // The lock goes first: its file is inside the folder.
    FTempDirLocks.erase(folder);
    QDir(folder).removeRecursively();
}

void TPathProvider::SweepTempEntries()
{
    const QDir settings(FInternalWorkDirectory);
    // Hidden and system entries are listed too. The match is case sensitive, so only names
    // beginning with exactly "Temp" are swept.
    const QFileInfoList entries =
        settings.entryInfoList({TempPrefix + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                    QDir::NoDotAndDotDot | QDir::CaseSensitive);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        // absoluteFilePath() has no trailing separator, matching the keys of FTempDirLocks.
        const auto own = FTempDirLocks.find(path);
        // For this provider's own folder, the lock is released first, because its file lies inside
        // the folder.
        if (own != FTempDirLocks.end())
            FTempDirLocks.erase(own);
        else if (!entry.isSymLink() && entry.isDir() && IsLockLive(path))
            continue;
        RemoveEntry(entry);
    }
    // Releases the locks of any of this provider's folders that no longer appeared in the listing.
    FTempDirLocks.clear();
}
