// The process-wide library registry. A library is asked for by its bare
// name ("TaluvoCore") and loaded from <program folder>/lib<Name>.so with
// dlopen(RTLD_NOW | RTLD_LOCAL); loaded modules are cached by the exact
// name asked for, failures are not cached, and the registry unloads its
// libraries in reverse order of loading when it is freed. Every object a
// library made must be released before then.
//
// Main thread only; no lock.
#pragma once

#include <QString>

#include <vector>

class TDllLoader
{
public:
    // The single instance, created on first use.
    static TDllLoader& GetInstance();
    // Unloads every library (last loaded first) and drops the instance; a
    // later GetInstance makes a new, empty registry.
    static void FreeInstance();

    // The export FuncName of library DLLName, loading the library when it is
    // not loaded yet; nullptr when the library or the export is missing.
    // Raises nothing; says why in a debug line.
    void* GetFuncAddr(const QString& dllName, const char* funcName);

    // The folder libraries are loaded from: the folder of the running
    // program unless set (tests point it at the build's program folder).
    static QString ProgramFolder();
    static void SetProgramFolder(const QString& folder);

    int LoadedCount() const { return static_cast<int>(FNames.size()); }
    int Capacity() const { return FCapacity; }
    // The names of the loaded libraries, in loading order.
    const std::vector<QString>& LoadedNames() const { return FNames; }

    ~TDllLoader();

private:
    TDllLoader() = default;
    TDllLoader(const TDllLoader&) = delete;
    TDllLoader& operator=(const TDllLoader&) = delete;

    void* LoadLibrary(const QString& dllName);

    std::vector<void*> FHandles;
    std::vector<QString> FNames;
    int FCapacity = 0;
};

// Looks up a factory export and calls it with the caller's out parameter
// and further arguments; false when the library or export is missing.
// Usage: CallFactory<TCreateFunc>("TaluvoCore", "CreateProject", OutParam(project)).
template <class TFunc, class... Args> bool CallFactory(const QString& dllName, const char* funcName, Args&&... args)
{
    void* address = TDllLoader::GetInstance().GetFuncAddr(dllName, funcName);
    if (!address)
        return false;
    reinterpret_cast<TFunc>(address)(std::forward<Args>(args)...);
    return true;
}
