/*
 * Builds the paths the report generators use: the template beside the program's resource data, and
 * a reports folder under the XDG data folder, where NewReportFile picks an unused, time-stamped
 * name. Each call works only from its arguments, the environment and the file system.
 */
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/ReportFiles.h"

#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Helper/Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace ReportFiles {

QString TemplateFileOf(const QString& programFolder)
{
    return ResourceDataFolder(programFolder) + QStringLiteral("/TaluvoPro.dotx");
}

QString TemplateFile() { return TemplateFileOf(RunningProgramFolder()); }

QString ReportsFolder()
{
    // An unset or relative XDG_DATA_HOME is replaced by ~/.local/share, as the XDG base directory
    // rule gives.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = QDir::cleanPath(dataHome + QStringLiteral("/Brenvik/Taluvo/Reports"));
    // mkpath also succeeds for a folder that already exists, so only a failure to make it gives
    // the empty result.
    return QDir().mkpath(folder) ? folder : QString();
}

QString ProjectBaseName(ITaluvoProject* project)
{
    const QString fileName = project ? project->GetFileName() : QString();
    const QString base = QFileInfo(fileName).completeBaseName();
    return base.isEmpty() ? QStringLiteral("Без имени") : base;
}

QString NewReportFile(const QString& stem, const QString& extension)
{
    const QString folder = ReportsFolder();
    if (folder.isEmpty())
        return {};
    QString name =
        stem + QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    // With every '/' replaced, the stem cannot point into a subfolder.
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    const QDir dir(folder);
    QString path = dir.filePath(name + QLatin1Char('.') + extension);
    // If "<name>.docx" exists, "<name> (2).docx" is tried, then " (3)", and so on until no file
    // has the name.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).%3").arg(name).arg(n).arg(extension));
    return path;
}

} // namespace ReportFiles
