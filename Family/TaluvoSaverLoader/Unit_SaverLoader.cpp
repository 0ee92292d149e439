#include "Family/TaluvoSaverLoader/Unit_SaverLoader.h"

#include "Family/ProjectFile/Unit_ProjectFile.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/ProjectFile/Unit_SafeFile.h"
#include "Family/TaluvoSaverLoader/Unit_DxfImport.h"

#include <QDebug>
#include <QFileInfo>

#include <array>

namespace {

struct TFormatItem
{
    const char* Caption;
    const char* Ext;
    int32_t Pos;
    int32_t Flag;
    TProjectFormat Format;
};

// Captions end with a blank: the dialogs append "(*.ext)" to them.
const std::array<TFormatItem, 5> Formats = {{
    {"Проект Taluvo ", "tlux", 1, FormatFlagLoad, TProjectFormat::pfNative},
    {"Проект Taluvo в формате XML ", "xml", 2, FormatFlagLoad, TProjectFormat::pfXml},
    {"Проект Taluvo прежней версии ", "tlu", 3, FormatFlagLoad, TProjectFormat::pfOld},
    {"Проект Taluvo ", "tlux", 4, 0, TProjectFormat::pfNative},
    {"Проект Taluvo в формате XML ", "xml", 5, 0, TProjectFormat::pfXml},
}};

const TFormatItem* FormatAt(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(Formats.size()) ? &Formats[static_cast<size_t>(index)] : nullptr;
}

void RequireProject(ITaluvoProject* project)
{
    if (!project)
        throw EProjectFileError(QStringLiteral("нет проекта"));
}

} // namespace

bool TSaverLoaderReport::Report(const std::function<QString()>& operation,
                                const std::function<QString(const QString&)>& message)
{
    QString format;
    FWarning.clear();
    const std::optional<QString> failure = FailureOf([&] { format = operation(); });
    FSucceeded = !failure;
    FFormat = failure ? QString() : format;
    FError = failure ? message(*failure) : QString();
    if (failure) {
        FWarning.clear();
        qWarning().noquote() << FError;
    }
    return FSucceeded;
}

void TSaverLoader::Load(const QString& fileName, ITaluvoProject* project)
{
    Report(
        [&] {
            RequireProject(project);
            if (QFileInfo(fileName).suffix().compare(QLatin1String("dxf"), Qt::CaseInsensitive) == 0) {
                SetWarning(ImportDxfFile(*project, fileName));
                return QStringLiteral("dxf");
            }
            return ProjectFormatExtension(LoadProjectFileOfAnyFormat(*project, fileName));
        },
        [&](const QString& what) { return ReadFailureMessage(fileName, what); });
}

int32_t TFormatSaverLoader::GetFormatCount() { return static_cast<int32_t>(Formats.size()); }

QString TFormatSaverLoader::GetFormatCaption(int32_t index)
{
    const TFormatItem* item = FormatAt(index);
    return item ? QString::fromUtf8(item->Caption) : QString();
}

QString TFormatSaverLoader::GetFormatExt(int32_t index)
{
    const TFormatItem* item = FormatAt(index);
    return item ? QString::fromLatin1(item->Ext) : QString();
}

int32_t TFormatSaverLoader::GetFormatPos(int32_t index)
{
    const TFormatItem* item = FormatAt(index);
    return item ? item->Pos : 0;
}

// An index of no format is in neither dialog.
int32_t TFormatSaverLoader::GetFormatFlag(int32_t index)
{
    const TFormatItem* item = FormatAt(index);
    return item ? item->Flag : FormatFlagHidden;
}

bool TFormatSaverLoader::IsProjectFormat(int32_t formatIndex) { return FormatAt(formatIndex) != nullptr; }

bool TFormatSaverLoader::LoadProject(ITaluvoProject* project, const QString& fileName, int32_t formatIndex)
{
    return Report(
        [&] {
            RequireProject(project);
            const TFormatItem* item = FormatAt(formatIndex);
            if (!item || !(item->Flag & FormatFlagLoad))
                throw EProjectFileError(QStringLiteral("формат %1 не служит для чтения").arg(formatIndex));
            LoadProjectFile(*project, fileName, item->Format);
            return ProjectFormatExtension(item->Format);
        },
        [&](const QString& what) { return ReadFailureMessage(fileName, what); });
}

bool TFormatSaverLoader::SaveProject(ITaluvoProject* project, const QString& fileName, int32_t formatIndex)
{
    return Report(
        [&] {
            RequireProject(project);
            const TFormatItem* item = FormatAt(formatIndex);
            if (!item || (item->Flag & FormatFlagLoad))
                throw EProjectFileError(QStringLiteral("формат %1 не служит для сохранения").arg(formatIndex));
            SaveProjectFile(*project, fileName, item->Format, FTempDir.isEmpty() ? project->GetTempDir() : FTempDir);
            return ProjectFormatExtension(item->Format);
        },
        [&](const QString& what) { return SaveFailureMessage(fileName, what); });
}
