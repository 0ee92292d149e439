// Project files and drawings: the native saver/loader (library
// TaluvoSaverLoader, export CreateSaverLoader) and the format plug-ins (any
// library of the program folder with the export KVCreateSaverLoader).
// Main thread only.
#pragma once

#include "Common/Base/Interfaces.h"

#include <QString>

#include <cstdint>

struct ITaluvoProject;

// Opens files without a dialog: a project file fills the given project, a
// drawing (.dxf) is added to it as an underlay. Never raises: a file that
// cannot be read leaves the project as it was.
struct ISaverLoader : virtual IInterface
{
    // The project's working folder, with a trailing separator.
    virtual void SetTempDir(const QString& dir) = 0;
    virtual void Load(const QString& fileName, ITaluvoProject* project) = 0;
};

// Bits of IFormatSaverLoader::GetFormatFlag.
constexpr int32_t FormatFlagLoad = 1;   // set: a load format (open dialog); clear: a save format
constexpr int32_t FormatFlagHidden = 2; // in neither dialog

// The project formats one plug-in offers; a format that loads and saves is
// two items.
struct IFormatSaverLoader : virtual IInterface
{
    virtual int32_t GetFormatCount() = 0;
    virtual QString GetFormatCaption(int32_t index) = 0;
    // Without the dot.
    virtual QString GetFormatExt(int32_t index) = 0;
    // The position in the dialogs' lists; distinct over all plug-ins.
    virtual int32_t GetFormatPos(int32_t index) = 0;
    virtual int32_t GetFormatFlag(int32_t index) = 0;
    virtual void SetTempDir(const QString& dir) = 0;
    // True when a file saved in the format is a project of the program (it
    // then enters the recent list).
    virtual bool IsProjectFormat(int32_t formatIndex) = 0;
    virtual bool LoadProject(ITaluvoProject* project, const QString& fileName, int32_t formatIndex) = 0;
    virtual bool SaveProject(ITaluvoProject* project, const QString& fileName, int32_t formatIndex) = 0;
};

// What the last load or save of a saver/loader came to. Both kinds of
// loader object answer it: ISaverLoader::Load has no result, and a project
// read from a .xml or .tlu file must not be overwritten in another format by
// a plain save, so the caller asks here which format a file was read in.
struct ISaverLoaderReport : virtual IInterface
{
    TALUVO_IID("{4826ABD4-3118-4FB9-8B25-29300CDBDFF2}");
    // False after a load or save that failed (or before any).
    virtual bool GetLastSucceeded() = 0;
    // The failure in Russian, naming the file; empty after a success.
    virtual QString GetLastError() = 0;
    // The extension of the format the last file was read or written in,
    // without the dot: "tlux", "xml", "tlu" or "dxf"; empty after a failure.
    virtual QString GetLastFormat() = 0;
    // What a load that succeeded could not keep, one line in Russian (the
    // kinds of a drawing's entities left out); empty when it kept all.
    virtual QString GetLastWarning() = 0;
};

// The 16-byte record of KVCreateSaverLoader; the program passes it zeroed.
struct TSaverLoaderParams
{
    int32_t Values[4] = {0, 0, 0, 0};
};
static_assert(sizeof(TSaverLoaderParams) == 16);

using TCreateSaverLoader = void (*)(ISaverLoader** result);
using TKVCreateSaverLoader = void (*)(IFormatSaverLoader** result, TSaverLoaderParams params);
