#include "Family/ProjectFile/Unit_ProjectFileError.h"

#include <QFileInfo>

QString ReadFailureMessage(const QString& fileName, const QString& what)
{
    return QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(QFileInfo(fileName).fileName(), what);
}

QString SaveFailureMessage(const QString& fileName, const QString& what)
{
    return QStringLiteral("Не удалось сохранить файл «%1»: %2.").arg(QFileInfo(fileName).fileName(), what);
}
