// Test doubles of the application shell's boundaries: a scripted message-box
// presenter that records what it was asked to show, the editor's snapping
// settings with plain state, a plan scene that keeps its display settings,
// a settings folder of its own for each test (XDG_DATA_HOME pointed at a
// temporary folder) with the recent list of a previous run, and a documents
// folder of its own.
#pragma once

#include "Family/Interfaces/Scenes.h"
#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_PathProvider.h"
#include "Source/App/Unit_RecentProjectsList.h"
#include "Source/Editor/Unit_EditorSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <vector>

// Answers from a script (OK when it runs out) and records every request.
class TScriptedPresenter : public IMessagePresenter
{
public:
    std::deque<int32_t> Answers;
    std::vector<TMessageBoxRequest> Requests;

    int32_t Present(const TMessageBoxRequest& request) override
    {
        Requests.push_back(request);
        if (Answers.empty())
            return TModalResult::mrOk;
        const int32_t answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

class TFakeBindSettings : public TInterfacedObject, public virtual IBindSettings
{
    TALUVO_INTERFACES(TFakeBindSettings, IBindSettings)
public:
    double X0 = 0, Y0 = 0, DX = 1, DY = 1;
    bool Adaptive = false;
    int32_t CursorTolerance = 10;
    double LineStep = 0.1;
    bool StepBindActive = false;
    double MeasureTolerance = 0.01;

    void GetGridParams(double& x0, double& y0, double& dx, double& dy) override
    {
        x0 = X0;
        y0 = Y0;
        dx = DX;
        dy = DY;
    }
    void SetGridParams(double x0, double y0, double dx, double dy) override
    {
        X0 = x0;
        Y0 = y0;
        DX = dx;
        DY = dy;
    }
    void SetIsGridAdaptive(bool value) override { Adaptive = value; }
    bool GetIsGridAdaptive() override { return Adaptive; }
    int32_t GetCursorScreenTolerance() override { return CursorTolerance; }
    void SetCursorScreenTolerance(int32_t value) override { CursorTolerance = value; }
    void SetLineStep(double value) override { LineStep = value; }
    double GetLineStep() override { return LineStep; }
    void SetIsStepBindActive(bool value) override { StepBindActive = value; }
    bool GetIsStepBindActive() override { return StepBindActive; }
    double GetMeasureTolerance() override { return MeasureTolerance; }
    void SetMeasureTolerance(double value) override { MeasureTolerance = value; }
};

class TFakeEditorSettings : public TInterfacedObject, public virtual IEditorSettings
{
    TALUVO_INTERFACES(TFakeEditorSettings, IEditorSettings)
public:
    TRef<TFakeBindSettings> Binder = MakeCounted<TFakeBindSettings>();
    TRef<IBindSettings> GetBinderSettings() override { return Binder; }
};

class TFakeModelSceneSettings : public TInterfacedObject, public virtual IModelSceneSettings
{
    TALUVO_INTERFACES(TFakeModelSceneSettings, IModelSceneSettings)
public:
    std::map<TModelObjType, bool> Visible;
    std::map<TModelObjType, bool> CaptionVisible;

    bool GetObjectVisible(TModelObjType objType) override { return Visible[objType]; }
    void SetObjectVisible(TModelObjType objType, bool value) override { Visible[objType] = value; }
    bool GetObjectCaptionVisible(TModelObjType objType) override { return CaptionVisible[objType]; }
    void SetObjectCaptionVisible(TModelObjType objType, bool value) override { CaptionVisible[objType] = value; }
    void ResetToDefaults() override
    {
        Visible.clear();
        CaptionVisible.clear();
    }
    TModelElemetSet GetVisibleModelElemetSet() override { return DefaultModelElemetSet; }
};

// A plan scene that only keeps its display settings and counts repaints.
class TFakeModelScene : public TInterfacedObject, public virtual IModelScene
{
    TALUVO_INTERFACES(TFakeModelScene, IModelScene, IPlateScene)
public:
    TRef<TFakeModelSceneSettings> Settings = MakeCounted<TFakeModelSceneSettings>();
    int RepaintCount = 0;

    TRef<IModelSceneSettings> GetSettings() override { return Settings; }
    void Repaint() override { ++RepaintCount; }

    void SetProject(TRef<ITaluvoProject>) override {}
    int32_t FindNearestObjID(int32_t, int32_t, TModelObjType) override { return -1; }
    bool IsObjectAtPoint(int32_t, int32_t, TModelObjType, int32_t) override { return false; }
    void SetTolerance(int32_t) override {}
    TRef<IBoxSelectnSearcher> GetBoxSelectnSearcher() override { return nullptr; }
    bool IsPointInCircle(int32_t, int32_t, double, double, double) override { return false; }
    void Activate() override {}
    void DeActivate() override {}
    void AddScene(TRef<IPlateScene>) override {}
    void RemoveScene(IPlateScene*) override {}
    void SetParentScene(IPlateScene*) override {}
    void DisConnectFromParent() override {}
    void SetViewPort(TWindowHandle, int32_t, int32_t, int32_t, int32_t) override {}
    void SetViewPortNoScaling(int32_t, int32_t, int32_t, int32_t) override {}
    void PaintTo(IBasePainter*, TSceneLayerType) override {}
    void Scale(int32_t, int32_t, double) override {}
    void Flush() override {}
    void SetGraph(TRef<IBasePainter>) override {}
    TRef<IBasePainter> GetGraph() override { return nullptr; }
    void ScreenToReal(int32_t, int32_t, double& xr, double& yr) override { xr = yr = std::nan(""); }
    void RealToScreen(double, double, int32_t& xe, int32_t& ye) override { xe = ye = 0; }
    void CopyToClipBoard() override {}
    void SaveToFile(const QString&) override {}
    int32_t RealDistToScreen(double) override { return 0; }
    void Fit() override {}
    void MoveSceneBy(int32_t, int32_t) override {}
    TRef<IBasePainter> GetActualGraph() override { return nullptr; }
    bool GetActive() override { return true; }
    void SetSizeLimits(double, double, double, double) override {}
    void ReBuildAndRender() override {}
};

// Sets an environment variable for the object's life and puts back what
// was there.
class TScopedEnvironmentVariable
{
public:
    TScopedEnvironmentVariable(const char* name, const QString& value)
        : FName(name), FOld(qgetenv(name)), FHadOld(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~TScopedEnvironmentVariable()
    {
        if (FHadOld)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TScopedEnvironmentVariable(const TScopedEnvironmentVariable&) = delete;
    TScopedEnvironmentVariable& operator=(const TScopedEnvironmentVariable&) = delete;

private:
    const char* FName;
    QByteArray FOld;
    bool FHadOld = false;
};

// Points XDG_DATA_HOME at a temporary folder for the test's life and puts
// it back afterwards.
class TXdgDataHome
{
public:
    QString Path() const { return FFolder.path(); }
    // The program's settings folder inside it, with a trailing separator.
    QString SettingsDir() const { return FFolder.path() + QStringLiteral("/Brenvik/Taluvo/"); }

private:
    QTemporaryDir FFolder;
    TScopedEnvironmentVariable FVariable{"XDG_DATA_HOME", FFolder.path()};
};

// The user's documents folder, "Документы" in a temporary folder, named by
// the user folders file of an XDG_CONFIG_HOME of its own for the object's
// life.
class TDocumentsFolder
{
public:
    TDocumentsFolder()
    {
        QDir(FConfig.path()).mkpath(Path());
        QFile dirs(FConfig.filePath(QStringLiteral("user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + Path().toUtf8() + "\"\n");
    }
    QString Path() const { return FConfig.filePath(QStringLiteral("Документы")); }

private:
    QTemporaryDir FConfig;
    TScopedEnvironmentVariable FVariable{"XDG_CONFIG_HOME", FConfig.path()};
};

// The recent list as the previous run left it, in the settings folder of
// XDG_DATA_HOME.
inline void WriteRecentList(const QStringList& names, bool loadLast)
{
    TTaluvoInfoProvider info;
    TPathProvider paths(&info);
    TRef<TRecentProjectsList> list = MakeCounted<TRecentProjectsList>(&paths);
    for (auto name = names.crbegin(); name != names.crend(); ++name)
        list->PushNewProjName(*name);
    list->SetLoadLast(loadLast);
}
