#include "Source/App/Unit_RecentProjectsList.h"

#include "Source/App/Unit_PathProvider.h"

#include <QFileInfo>
#include <QSettings>

namespace {
const QString Section = QStringLiteral("RecentFiles/");

QString NameKey(int32_t i) { return Section + QStringLiteral("Name") + QString::number(i); }
} // namespace

TRecentProjectsList::TRecentProjectsList(const TPathProvider* pathProvider) : FPathProvider(pathProvider)
{
    FIniFileName =
        (FPathProvider ? FPathProvider->FullPathSettingsDir() : QString()) + QStringLiteral("RecentFiles.ini");
    ReadFile();
}

void TRecentProjectsList::ReadFile()
{
    const QSettings ini(FIniFileName, QSettings::IniFormat);
    FCount = 0;
    const int32_t count = std::min(ini.value(Section + QStringLiteral("Count"), 0).toInt(), MaxCount);
    for (int32_t i = 0; i < count; ++i) {
        const QString name = ini.value(NameKey(i)).toString();
        if (!name.isEmpty() && QFileInfo::exists(name))
            FRecentProjNames[FCount++] = name;
    }
    FLoadLast = ini.value(Section + QStringLiteral("LoadLast"), false).toBool();
}

void TRecentProjectsList::WriteFile()
{
    QSettings ini(FIniFileName, QSettings::IniFormat);
    ini.setValue(Section + QStringLiteral("Count"), FCount);
    for (int32_t i = 0; i < FCount; ++i)
        ini.setValue(NameKey(i), FRecentProjNames[i]);
    ini.setValue(Section + QStringLiteral("LoadLast"), FLoadLast);
    ini.sync();
}

QString TRecentProjectsList::GetRecentProjName(int32_t i)
{
    return i >= 0 && i < FCount ? FRecentProjNames[i] : QString();
}

void TRecentProjectsList::SetLoadLast(bool value)
{
    FLoadLast = value;
    WriteFile();
}

void TRecentProjectsList::PushNewProjName(const QString& projName)
{
    const QFileInfo file(projName);
    if (projName.isEmpty() || !file.exists())
        return;
    const QString name = file.absoluteFilePath();
    int32_t position = -1;
    for (int32_t i = 0; i < FCount; ++i)
        if (FRecentProjNames[i] == name)
            position = i;
    if (position == 0)
        return;
    if (position < 0) {
        if (FCount < MaxCount)
            ++FCount;
        position = FCount - 1;
    }
    for (int32_t i = position; i > 0; --i)
        FRecentProjNames[i] = FRecentProjNames[i - 1];
    FRecentProjNames[0] = name;
    WriteFile();
    if (FDelegate)
        FDelegate->RecentProjsListChanged();
}

void TRecentProjectsList::SetDelegate(TRef<IGUIDelegate> delegate)
{
    FDelegate = std::move(delegate);
    if (FDelegate)
        FDelegate->RecentProjsListChanged();
}
