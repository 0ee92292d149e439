// The loader objects of the library: the native saver/loader that opens any
// project file and imports drawings (export CreateSaverLoader), and the
// format plug-in that offers the project formats to the open and save
// dialogs (export KVCreateSaverLoader).
//
// Neither raises: a failure is a False result (or, for Load, the project
// left as it was, or empty when the core refused the file half-way), with
// the reason in ISaverLoaderReport and on the debug output.
// Main thread only.
#pragma once

#include "Family/Interfaces/Loaders.h"

#include <QString>

#include <functional>

// The outcome of the last operation, shared by both loaders.
class TSaverLoaderReport : public TInterfacedObject, public virtual ISaverLoaderReport
{
public:
    bool GetLastSucceeded() override { return FSucceeded; }
    QString GetLastError() override { return FError; }
    QString GetLastFormat() override { return FFormat; }
    QString GetLastWarning() override { return FWarning; }

protected:
    // Runs operation (which returns the format's extension) and keeps what
    // came of it; false on failure, which the message describes.
    bool Report(const std::function<QString()>& operation, const std::function<QString(const QString&)>& message);
    // Kept with the outcome of the operation that Report runs next.
    void SetWarning(const QString& warning) { FWarning = warning; }

private:
    bool FSucceeded = false;
    QString FError;
    QString FFormat;
    QString FWarning;
};

class TSaverLoader final : public TSaverLoaderReport, public virtual ISaverLoader
{
    TALUVO_INTERFACES(TSaverLoader, ISaverLoader, ISaverLoaderReport)
public:
    void SetTempDir(const QString& dir) override { FTempDir = dir; }
    // A .dxf file (letter case aside) is added to the project's underlays;
    // any other file is read as a project: .tlux, .xml or .tlu by the
    // extension, another extension by the content.
    void Load(const QString& fileName, ITaluvoProject* project) override;

private:
    QString FTempDir;
};

// Formats 0..2 load .tlux, .xml and .tlu (open dialog, in that order),
// formats 3..4 save .tlux and .xml (save dialog); all are project formats.
class TFormatSaverLoader final : public TSaverLoaderReport, public virtual IFormatSaverLoader
{
    TALUVO_INTERFACES(TFormatSaverLoader, IFormatSaverLoader, ISaverLoaderReport)
public:
    int32_t GetFormatCount() override;
    QString GetFormatCaption(int32_t index) override;
    QString GetFormatExt(int32_t index) override;
    int32_t GetFormatPos(int32_t index) override;
    int32_t GetFormatFlag(int32_t index) override;
    void SetTempDir(const QString& dir) override { FTempDir = dir; }
    bool IsProjectFormat(int32_t formatIndex) override;
    bool LoadProject(ITaluvoProject* project, const QString& fileName, int32_t formatIndex) override;
    // The previews are taken from the folder of SetTempDir, else from the
    // project's working folder.
    bool SaveProject(ITaluvoProject* project, const QString& fileName, int32_t formatIndex) override;

private:
    QString FTempDir;
};
