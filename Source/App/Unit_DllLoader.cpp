#include "Source/App/Unit_DllLoader.h"

#include "Common/Helper/Folders.h"

#include <QDebug>
#include <QFile>

#include <dlfcn.h>

#include <memory>

namespace {
std::unique_ptr<TDllLoader> GInstance;
QString GProgramFolder;

constexpr int CapacityStep = 10;
} // namespace

TDllLoader& TDllLoader::GetInstance()
{
    if (!GInstance)
        GInstance.reset(new TDllLoader());
    return *GInstance;
}

void TDllLoader::FreeInstance() { GInstance.reset(); }

QString TDllLoader::ProgramFolder()
{
    QString folder = GProgramFolder.isEmpty() ? RunningProgramFolder() : GProgramFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void TDllLoader::SetProgramFolder(const QString& folder) { GProgramFolder = folder; }

TDllLoader::~TDllLoader()
{
    for (auto it = FHandles.rbegin(); it != FHandles.rend(); ++it)
        dlclose(*it);
    FHandles.clear();
    FNames.clear();
}

void* TDllLoader::LoadLibrary(const QString& dllName)
{
    // A later equal entry would win, as in a scan that keeps the last match.
    for (size_t i = FNames.size(); i-- > 0;)
        if (FNames[i] == dllName)
            return FHandles[i];

    if (dllName.isEmpty() || dllName.contains(QLatin1Char('/'))) {
        qDebug() << "TDllLoader: refused library name" << dllName;
        return nullptr;
    }
    const QString path = ProgramFolder() + QStringLiteral("lib") + dllName + QStringLiteral(".so");
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qDebug() << "TDllLoader: cannot load" << path << ":" << dlerror();
        return nullptr;
    }
    if (static_cast<int>(FNames.size()) == FCapacity) {
        FCapacity += CapacityStep;
        FHandles.reserve(FCapacity);
        FNames.reserve(FCapacity);
    }
    FHandles.push_back(handle);
    FNames.push_back(dllName);
    return handle;
}

void* TDllLoader::GetFuncAddr(const QString& dllName, const char* funcName)
{
    void* handle = LoadLibrary(dllName);
    if (!handle)
        return nullptr;
    dlerror();
    void* address = dlsym(handle, funcName);
    if (!address)
        qDebug() << "TDllLoader: library" << dllName << "has no export" << funcName;
    return address;
}
