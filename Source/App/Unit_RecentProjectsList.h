// The recent-projects list in "RecentFiles.ini" of the settings folder
// (section "RecentFiles": "Count", "Name0".."Name4", "LoadLast"): at most
// five full file names, most recent first. The file is read once at
// construction, dropping names of files that no longer exist, and written
// after every change; keys beyond Count keep what they held.
//
// Main thread only. The path provider is borrowed; the delegate is held.
#pragma once

#include "Source/Shell/Unit_AppInterfaces.h"

#include <QString>

#include <array>

class TPathProvider;

class TRecentProjectsList : public TInterfacedObject, public virtual IRecentProjectsList
{
    TALUVO_INTERFACES(TRecentProjectsList, IRecentProjectsList)
public:
    static constexpr int32_t MaxCount = 5;

    explicit TRecentProjectsList(const TPathProvider* pathProvider);

    QString GetRecentProjName(int32_t i) override;
    int32_t GetCount() override { return FCount; }
    bool GetLoadLast() override { return FLoadLast; }
    // Stores the flag and writes the file.
    void SetLoadLast(bool value) override;
    // Only an existing file, by its absolute path; compared exactly (case
    // matters). The name already first changes nothing and reports nothing;
    // a new name on a full list drops the last one.
    void PushNewProjName(const QString& projName) override;
    void SetDelegate(TRef<IGUIDelegate> delegate) override;

    const QString& IniFileName() const { return FIniFileName; }

private:
    void ReadFile();
    void WriteFile();

    const TPathProvider* FPathProvider = nullptr;
    int32_t FCount = 0;
    std::array<QString, MaxCount> FRecentProjNames;
    QString FIniFileName;
    bool FLoadLast = false;
    TRef<IGUIDelegate> FDelegate;
};
