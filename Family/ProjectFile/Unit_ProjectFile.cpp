#include "Family/ProjectFile/Unit_ProjectFile.h"

#include "Family/ProjectFile/Unit_ProjectArchive.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/ProjectFile/Unit_ProjectModel.h"
#include "Family/ProjectFile/Unit_ProjectXml.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Limits against files made to exhaust the memory.
constexpr int64_t MaxFileSize = int64_t{512} << 20;
constexpr int64_t MaxProjectTextSize = int64_t{512} << 20;
constexpr int64_t MaxPreviewSize = int64_t{64} << 20;

// A preview of the working folder, empty when it is missing or unreadable:
// previews are a courtesy and never stop a save.
QByteArray Preview(const QString& previewDir, const char* name)
{
    if (previewDir.isEmpty())
        return {};
    try {
        return ReadWholeFile(QDir(previewDir).filePath(QString::fromLatin1(name)), MaxPreviewSize);
    } catch (const EProjectFileError&) {
        return {};
    }
}

QByteArray PackNative(const QByteArray& text, const QString& previewDir)
{
    std::vector<TArchiveEntry> entries{{ProjectEntryName, text, true}};
    if (QByteArray big = Preview(previewDir, PreviewBigName); !big.isEmpty())
        entries.push_back({PreviewBigName, big, true});
    if (QByteArray small = Preview(previewDir, PreviewSmallName); !small.isEmpty())
        entries.push_back({PreviewSmallName, small, false});
    return PackArchive(entries);
}

} // namespace

std::optional<TProjectFormat> ProjectFormatByExtension(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("tlux"))
        return TProjectFormat::pfNative;
    if (suffix == QLatin1String("xml"))
        return TProjectFormat::pfXml;
    if (suffix == QLatin1String("tlu"))
        return TProjectFormat::pfOld;
    return std::nullopt;
}

TProjectFormat ProjectFormatByContent(const QByteArray& bytes)
{
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06") ? TProjectFormat::pfNative
                                                                            : TProjectFormat::pfXml;
}

QString ProjectFormatExtension(TProjectFormat format)
{
    switch (format) {
    case TProjectFormat::pfNative:
        return QStringLiteral("tlux");
    case TProjectFormat::pfXml:
        return QStringLiteral("xml");
    case TProjectFormat::pfOld:
        return QStringLiteral("tlu");
    }
    return {};
}

QByteArray EncodeProject(ITaluvoProject& project, TProjectFormat format, const QString& previewDir)
{
    if (format == TProjectFormat::pfOld)
        throw EProjectFileError(QStringLiteral("формат .tlu служит только для чтения"));
    const QByteArray text = ProjectFile::WriteProjectXml(ProjectFile::CollectProject(project));
    return format == TProjectFormat::pfXml ? text : PackNative(text, previewDir);
}

void DecodeProject(ITaluvoProject& project, const QByteArray& bytes, TProjectFormat format)
{
    if (bytes.isEmpty())
        throw EProjectFileError(QStringLiteral("файл пуст"));
    const QByteArray text =
        format == TProjectFormat::pfNative ? UnpackArchiveEntry(bytes, ProjectEntryName, MaxProjectTextSize) : bytes;
    const ProjectFile::TProjectData data = ProjectFile::ReadProjectXml(text);
    ProjectFile::CheckProjectData(data);
    ProjectFile::BuildProject(project, data);
}

void SaveProjectFile(ITaluvoProject& project, const QString& fileName, TProjectFormat format, const QString& previewDir,
                     const TWriteObserver& observer)
{
    WriteFileReplacing(fileName, EncodeProject(project, format, previewDir), observer);
}

void LoadProjectFile(ITaluvoProject& project, const QString& fileName, TProjectFormat format)
{
    DecodeProject(project, ReadWholeFile(fileName, MaxFileSize), format);
}

TProjectFormat LoadProjectFileOfAnyFormat(ITaluvoProject& project, const QString& fileName)
{
    const QByteArray bytes = ReadWholeFile(fileName, MaxFileSize);
    const TProjectFormat format = ProjectFormatByExtension(fileName).value_or(ProjectFormatByContent(bytes));
    DecodeProject(project, bytes, format);
    return format;
}

bool SaveProjectToFile(ITaluvoProject& project, const QString& fileName, QString* error)
{
    const std::optional<QString> failure = FailureOf([&] {
        const TProjectFormat format = ProjectFormatByExtension(fileName).value_or(TProjectFormat::pfNative);
        SaveProjectFile(project, fileName, format, project.GetTempDir());
    });
    if (failure && error)
        *error = SaveFailureMessage(fileName, *failure);
    return !failure;
}

bool LoadProjectFromFile(ITaluvoProject& project, const QString& fileName, QString* error, TProjectFormat* format)
{
    const std::optional<QString> failure = FailureOf([&] {
        const TProjectFormat read = LoadProjectFileOfAnyFormat(project, fileName);
        if (format)
            *format = read;
    });
    if (failure && error)
        *error = ReadFailureMessage(fileName, *failure);
    return !failure;
}
