#include "Common/Helper/Folders.h"

#include <QDir>
#include <QFileInfo>

// The kernel's link gives the path with every link resolved, also when the
// file was replaced while the program runs.
QString RunningProgramPath() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

QString RunningProgramFolder() { return QFileInfo(RunningProgramPath()).absolutePath(); }

QString ResourceDataFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../ResourceData"));
}

QString ThemesFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/Themes"));
}
