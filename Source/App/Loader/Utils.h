// The project formats of the program folder's plug-in libraries and the
// dialog filters made from them.
//
// A plug-in is any library of the program folder with the export
// KVCreateSaverLoader. Libraries are loaded by full path, used and unloaded
// again at once (never through the library registry). Main thread only.
#pragma once

#include "Source/App/Loader/Types.h"

#include "Family/Interfaces/Loaders.h"

#include <QString>

#include <memory>
#include <vector>

using TFormatItems = std::vector<std::unique_ptr<TFormatItem>>;

// A library loaded by full path (RTLD_NOW | RTLD_LOCAL) for the life of the
// object. Everything made by the library must be released before the
// object goes.
class TLoadedLibrary
{
public:
    // Not loaded when the file cannot be loaded (says why in a debug line).
    explicit TLoadedLibrary(const QString& fullPath);
    ~TLoadedLibrary();
    TLoadedLibrary(const TLoadedLibrary&) = delete;
    TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;

    bool IsLoaded() const { return FHandle != nullptr; }
    // nullptr when not loaded or the export is missing.
    void* Symbol(const char* name) const;

private:
    void* FHandle = nullptr;
};

// A new format loader of the loaded plug-in (which the caller keeps longer
// than the loader); nil when the library, its export or the loader is
// missing.
TRef<IFormatSaverLoader> CreateFormatLoader(TLoadedLibrary& library, const TSaverLoaderParams& params);

// Appends the formats of every lib*.so of the program folder (the library
// registry's) to list and sorts the list by Pos. A library that does not
// load or has no export is skipped.
void EnumLoaders(const TSaverLoaderParams& params, TFormatItems& list);

// The filter of the open dialog (load == true: bit 0 set, bit 1 clear) or of
// the save dialog (bits 0 and 1 clear): "%s(*.%s)|*.%s" per item, joined by
// "|", in the list's order. Sets each taken item's FilterIndex to its
// 1-based position.
QString BuildFilter(TFormatItems& list, bool load);

// The extension, with its dot, of the file pattern of the filter's entry
// filterIndex (1-based); empty when there is none.
QString GetFilterExt(const QString& filter, int32_t filterIndex);

// The last item of the dialog (load or save) with that filter index; nil
// when none.
TFormatItem* FindFormatItem(const TFormatItems& list, int32_t filterIndex, bool load);
