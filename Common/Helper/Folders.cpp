#include "Common/Helper/Folders.h"

#include <QDir>
#include <QFileInfo>

QString RunningProgramFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString ResourceDataFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../ResourceData"));
}
