/*
 * Finds the format plug-ins of the program folder and turns their formats into dialog filters.
 * EnumLoaders loads each lib*.so through TLoadedLibrary and asks its KVCreateSaverLoader export
 * for a loader. It copies every format into a TFormatItem and sorts all items by Pos. BuildFilter
 * then picks the items of one dialog and numbers them. After the user picks a filter entry,
 * GetFilterExt gives its extension and FindFormatItem maps the entry back to its item.
 */
#include "Source/App/Loader/Utils.h"

#include "Source/App/Unit_DllLoader.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>

#include <dlfcn.h>

TLoadedLibrary::TLoadedLibrary(const QString& fullPath)
{
    // RTLD_NOW resolves every symbol at once, so a library with unresolved symbols fails here
    // rather than on a later call.
    FHandle = dlopen(QFile::encodeName(fullPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle)
        qDebug().noquote() << "Library not loaded:" << fullPath << QString::fromLocal8Bit(dlerror());
}

TLoadedLibrary::~TLoadedLibrary()
{
    if (FHandle)
        dlclose(FHandle);
}

void* TLoadedLibrary::Symbol(const char* name) const { return FHandle ? dlsym(FHandle, name) : nullptr; }

TRef<IFormatSaverLoader> CreateFormatLoader(TLoadedLibrary& library, const TSaverLoaderParams& params)
{
    // The export's address is cast to the creator's signature; the creator fills loader through
    // OutParam, and loader stays empty when there is no export.
    const auto create = reinterpret_cast<TKVCreateSaverLoader>(library.Symbol("KVCreateSaverLoader"));
    TRef<IFormatSaverLoader> loader;
    if (create)
        create(OutParam(loader), params);
    return loader;
}

namespace {

void AppendFormats(IFormatSaverLoader& loader, const QString& libName, TFormatItems& list)
{
    const int32_t count = loader.GetFormatCount();
    for (int32_t i = 0; i < count; ++i) {
        // Read in the order the plug-ins expect: extension, position, flag, caption.
        const QString ext = loader.GetFormatExt(i);
        const int32_t pos = loader.GetFormatPos(i);
        const int32_t flag = loader.GetFormatFlag(i);
        const QString caption = loader.GetFormatCaption(i);
        auto item = std::make_unique<TFormatItem>(caption, ext, pos, flag);
        item->SetLibName(libName);
        item->SetFormatIndex(i);
        // Stays -1 until BuildFilter takes the item into a dialog.
        item->SetFilterIndex(-1);
        list.push_back(std::move(item));
    }
}

bool InDialog(const TFormatItem& item, bool load)
{
    if (item.Flag() & FormatFlagHidden)
        return false;
    return bool(item.Flag() & FormatFlagLoad) == load;
}

} // namespace

void EnumLoaders(const TSaverLoaderParams& params, TFormatItems& list)
{
    const QDir folder(TDllLoader::ProgramFolder());
    const QStringList names = folder.entryList({QStringLiteral("lib*.so")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString fullPath = folder.absoluteFilePath(name);
        TLoadedLibrary library(fullPath);
        if (!library.IsLoaded())
            continue;
        // The loader is released at the end of this if, before library unloads at the end of the
        // loop body, which keeps the order the header asks for.
        if (const TRef<IFormatSaverLoader> loader = CreateFormatLoader(library, params))
            AppendFormats(*loader, fullPath, list);
    }
    // stable_sort keeps the library order, and the order within a library, of formats with equal
    // Pos.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Pos() < b->Pos(); });
}

QString BuildFilter(TFormatItems& list, bool load)
{
    QString filter;
    int32_t index = 0;
    for (const auto& item : list) {
        if (!InDialog(*item, load))
            continue;
        if (index > 0)
            filter += QLatin1Char('|');
        filter += QStringLiteral("%1(*.%2)|*.%2").arg(item->Caption(), item->Ext());
        // Only taken items are numbered, so with two open formats the filter is
        // "A(*.a)|*.a|B(*.b)|*.b" with indices 1 and 2; items not taken keep the index they had.
        item->SetFilterIndex(++index);
    }
    return filter;
}

QString GetFilterExt(const QString& filter, int32_t filterIndex)
{
    if (filterIndex < 1)
        return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Each entry is two parts, caption and pattern, so entry 2 of the filter above has its pattern
    // at part 3, "*.b", which gives ".b".
    const qsizetype patternPart = 2 * qsizetype(filterIndex) - 1;
    if (patternPart >= parts.size())
        return {};
    const QString& pattern = parts[patternPart];
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : pattern.mid(dot);
}

TFormatItem* FindFormatItem(const TFormatItems& list, int32_t filterIndex, bool load)
{
    // Open and save items both count from 1, so the load bit tells them apart; searching from the
    // end returns the last match.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->FilterIndex() == filterIndex && bool((*it)->Flag() & FormatFlagLoad) == load)
            return it->get();
    return nullptr;
}
