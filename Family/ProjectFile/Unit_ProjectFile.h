// Project files in their three formats:
//   .tlux  the native file: a zip archive holding the project text
//          "Project.xml" and the preview pictures of the working folder;
//   .xml   the same project text as a plain XML document;
//   .tlu   the older file: a plain project text of an earlier schema
//          version (read only).
// The text's schema and its versions: ProjectFileFormat.md.
//
// Loading reads and checks the whole file before the project is touched; a
// file that cannot be read leaves the project as it was, and one the core
// refuses half-way leaves the model empty. Saving replaces the file only
// when the whole new file is on the disk.
//
// Main thread (the project is read and changed). Failures raise
// EProjectFileError with a Russian text saying what is wrong.
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/ProjectFile/Unit_SafeFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

enum class TProjectFormat : uint8_t
{
    pfNative, // .tlux
    pfXml,    // .xml
    pfOld     // .tlu, read only
};

// The names inside the native file.
constexpr const char* ProjectEntryName = "Project.xml";
constexpr const char* PreviewBigName = "Preview1280x960.bmp";
constexpr const char* PreviewSmallName = "Preview320x240.png";

// The format an extension names (letter case aside), none for others.
std::optional<TProjectFormat> ProjectFormatByExtension(const QString& fileName);
// The format of a file's content: a zip archive is native, anything else is
// taken for project text (its version then decides).
TProjectFormat ProjectFormatByContent(const QByteArray& bytes);
// "tlux", "xml" or "tlu".
QString ProjectFormatExtension(TProjectFormat format);

// The file's bytes; the previews are taken from previewDir when present.
QByteArray EncodeProject(ITaluvoProject& project, TProjectFormat format, const QString& previewDir);
// Fills the project from a file's bytes (see the unit comment).
void DecodeProject(ITaluvoProject& project, const QByteArray& bytes, TProjectFormat format);

void SaveProjectFile(ITaluvoProject& project, const QString& fileName, TProjectFormat format, const QString& previewDir,
                     const TWriteObserver& observer = {});
void LoadProjectFile(ITaluvoProject& project, const QString& fileName, TProjectFormat format);
// The format by the extension, or by the content for another extension;
// returns the format read.
TProjectFormat LoadProjectFileOfAnyFormat(ITaluvoProject& project, const QString& fileName);

// The core's own save and load (IKorvaneProject::SaveToFile, LoadFromFile):
// the format by the extension (.xml: the XML document, .tlu: refused on
// saving, any other: native), the previews from the project's working
// folder. Never raise; on failure the message (naming the file) goes to
// *error when given.
bool SaveProjectToFile(ITaluvoProject& project, const QString& fileName, QString* error = nullptr);
// The format by the extension, or by the content for another extension.
bool LoadProjectFromFile(ITaluvoProject& project, const QString& fileName, QString* error = nullptr,
                         TProjectFormat* format = nullptr);
