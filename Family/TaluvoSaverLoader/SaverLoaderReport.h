// What the last load or save of a saver/loader of TaluvoSaverLoader came to.
// The objects of both exports (CreateSaverLoader, KVCreateSaverLoader)
// answer it: ISaverLoader::Load has no result, and a project read from a
// .xml or .tlu file must not be overwritten in another format by a plain
// save, so the caller asks here which format a file was read in.
// Main thread only.
#pragma once

#include "Common/Base/Interfaces.h"

#include <QString>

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
};
