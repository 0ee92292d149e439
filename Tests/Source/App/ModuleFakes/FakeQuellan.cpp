// A fake section library (Quellan): a section viewer and a soil-section
// system that log what the program asks of them, over real scene-tree
// scenes and a command handler that sits on a real pipe.
#include "Tests/Source/App/ModuleFakes/ModuleFakes.h"

#include "Source/Shell/Unit_BaseScene.h"

#include "Family/Interfaces/Exports.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Geometry.h"

#include <map>

namespace {

int32_t ViewersMade = 0;
int32_t ObjectsAlive = 0;
ISectionViewer* LastViewer = nullptr;

// Counts itself among the library's live objects.
struct TAliveCount
{
    TAliveCount() { ++ObjectsAlive; }
    ~TAliveCount() { --ObjectsAlive; }
    TAliveCount(const TAliveCount&) = delete;
    TAliveCount& operator=(const TAliveCount&) = delete;
};

QString Given(bool isSet) { return isSet ? QStringLiteral("object") : QStringLiteral("nil"); }

// A scene of the tree that draws nothing; inactive until activated.
class TFakeScene : public TBaseScene
{
    TALUVO_INTERFACES(TFakeScene, IPlateScene)

public:
    TFakeScene() { DeActivate(); }

protected:
    void PaintSelf(TSceneLayerType) override {}

private:
    TAliveCount FAlive;
};

// A command handler with the pipe contract: a weak link to the pipe it sits
// on, added to it by SetParent and removed by DisConnectFromParent.
class TFakeCommandHandler : public TInterfacedObject, public virtual ICommandHandler
{
    TALUVO_INTERFACES(TFakeCommandHandler, ICommandHandler, ICommandHandlerBase)

public:
    void Activate() override {}
    void DeActivate() override {}
    void AddCommandHandler(TRef<ICommandHandlerBase>) override {}
    void RemoveCommandHandler(ICommandHandlerBase*) override {}
    void SetParent(TRef<ICommandHandlerBase> parent) override
    {
        DisConnectFromParent();
        FParent = parent.get();
        if (FParent)
            FParent->AddCommandHandler(TRef<ICommandHandlerBase>(this));
    }
    void DisConnectFromParent() override
    {
        if (ICommandHandlerBase* parent = FParent) {
            FParent = nullptr;
            parent->RemoveCommandHandler(this);
        }
    }
    bool Transparent() override { return false; }
    void LeftMouseDwn(int32_t, int32_t, int32_t) override {}
    void RightMouseDwn(int32_t, int32_t, int32_t) override {}
    void LeftMouseUp(int32_t, int32_t, int32_t) override {}
    void RightMouseUp(int32_t, int32_t, int32_t) override {}
    void MouseMoveTo(int32_t, int32_t, int32_t) override {}
    void Escape(bool&) override {}
    void Delete() override {}
    void DoubleClick() override {}
    void Click() override {}
    void KeyPress(uint16_t) override {}
    void MouseLeave() override {}

private:
    ICommandHandlerBase* FParent = nullptr;
    TAliveCount FAlive;
};

class TFakeSectionViewer : public TInterfacedObject, public virtual ISectionViewer, public virtual IFakeSectionViewer
{
    TALUVO_INTERFACES(TFakeSectionViewer, ISectionViewer, IFakeSectionViewer, IRecordedLog)

public:
    explicit TFakeSectionViewer(TWindowHandle mainWindow)
    {
        FLog << QStringLiteral("CreateSecViewer(%1)").arg(mainWindow ? u"window" : u"nil");
        ++ViewersMade;
        LastViewer = this;
    }
    ~TFakeSectionViewer() override
    {
        if (LastViewer == this)
            LastViewer = nullptr;
    }

    void SetProject(TRef<ITaluvoProject> project) override
    {
        FLog << QStringLiteral("SetProject(%1)").arg(Given(bool(project)));
    }
    void SetPainter(TRef<ITaluvoPainter> painter) override
    {
        FLog << QStringLiteral("SetPainter(%1)").arg(Given(bool(painter)));
        FPainter = std::move(painter);
    }
    TRef<IPlateScene> GetScene() override { return FScene; }
    TRef<ICommandHandlerBase> GetCommandHandler() override { return FHandler; }
    void Activate(IPlateApplication* application) override
    {
        FLog << QStringLiteral("Activate(%1)").arg(application ? u"application" : u"nil");
    }
    void DeActivate() override { FLog << QStringLiteral("DeActivate()"); }

    QStringList RecordedCalls() override { return FLog; }
    TRef<ITaluvoPainter> Painter() override { return FPainter; }

private:
    QStringList FLog;
    TRef<ITaluvoPainter> FPainter;
    TRef<IPlateScene> FScene = MakeCounted<TFakeScene>();
    TRef<ICommandHandlerBase> FHandler = MakeCounted<TFakeCommandHandler>();
    TAliveCount FAlive;
};

class TFakeSoilSecSystem : public TInterfacedObject, public virtual ISoilSecSystem, public virtual IFakeSoilSecSystem
{
    TALUVO_INTERFACES(TFakeSoilSecSystem, ISoilSecSystem, ISoilSecMonitorSystem, IFakeSoilSecSystem, IRecordedLog)

public:
    TFakeSoilSecSystem() { FLog << QStringLiteral("CreateSoilSecSystem()"); }

    void ReCalcAndRefreshSoilSectn() override { FLog << QStringLiteral("ReCalcAndRefreshSoilSectn()"); }
    TRef<IKVPointList> GetSectionLineSource() override
    {
        FLog << QStringLiteral("GetSectionLineSource()");
        const auto line = FLines.find(FProject.get());
        return line == FLines.end() ? nullptr : line->second;
    }
    void SetProject(TRef<ITaluvoProject> project) override
    {
        FLog << QStringLiteral("SetProject(%1)").arg(Given(bool(project)));
        FProject = std::move(project);
    }
    TRef<IPlateScene> GetSectionLineScene() override { return FLineScene; }
    TRef<IPlateScene> GetSectionScene() override { return FSectionScene; }
    void Activate() override { FLog << QStringLiteral("Activate()"); }
    void DeActivate() override { FLog << QStringLiteral("DeActivate()"); }

    QStringList RecordedCalls() override { return FLog; }
    void SetLineOf(ITaluvoProject* project, TRef<IKVPointList> line) override { FLines[project] = std::move(line); }
    TRef<ITaluvoProject> CurrentProject() override { return FProject; }

private:
    QStringList FLog;
    TRef<ITaluvoProject> FProject;
    std::map<ITaluvoProject*, TRef<IKVPointList>> FLines;
    TRef<IPlateScene> FLineScene = MakeCounted<TFakeScene>();
    TRef<IPlateScene> FSectionScene = MakeCounted<TFakeScene>();
    TAliveCount FAlive;
};

} // namespace

TALUVO_EXPORT void CreateSecViewer(TWindowHandle mainWindow, ISectionViewer** result)
{
    *result = TRef<ISectionViewer>(MakeCounted<TFakeSectionViewer>(mainWindow)).Detach();
}

TALUVO_EXPORT void CreateSoilSecSystem(ISoilSecSystem** result)
{
    *result = TRef<ISoilSecSystem>(MakeCounted<TFakeSoilSecSystem>()).Detach();
}

TALUVO_EXPORT void FakeQuellanCounts(int32_t* viewersMade, int32_t* objectsAlive)
{
    *viewersMade = ViewersMade;
    *objectsAlive = ObjectsAlive;
}

TALUVO_EXPORT void FakeLastSecViewer(ISectionViewer** result) { *result = TRef<ISectionViewer>(LastViewer).Detach(); }
