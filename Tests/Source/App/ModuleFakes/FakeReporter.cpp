// Fake report libraries: the report picture object (Ostrel) and the two
// report generators (TaluvoReporter), logging what the program hands them.
#include "Tests/Source/App/ModuleFakes/ModuleFakes.h"

#include "Source/DLLs/Ostrel/OstrelBase/Ostrina.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"

#include "Family/Interfaces/Executor.h"
#include "Family/Interfaces/Exports.h"

namespace {

QString Given(bool isSet) { return isSet ? QStringLiteral("object") : QStringLiteral("nil"); }

class TFakeSectionSettings : public TInterfacedObject, public virtual ISoilSectionSettings
{
    TALUVO_INTERFACES(TFakeSectionSettings, ISoilSectionSettings)

public:
    explicit TFakeSectionSettings(QStringList& log) : FLog(log) {}
    void SetImageSize(int32_t width, int32_t height) override { FWidth = width, FHeight = height; }
    void GetImageSize(int32_t& width, int32_t& height) override { width = FWidth, height = FHeight; }
    void SetSecLineCoords(double x1, double y1, double x2, double y2) override
    {
        FLog << QStringLiteral("SetSecLineCoords(%1, %2, %3, %4)").arg(x1).arg(y1).arg(x2).arg(y2);
    }
    void GetSecLineCoords(double& x1, double& y1, double& x2, double& y2) override { x1 = 0, y1 = 0, x2 = 20, y2 = 20; }

private:
    QStringList& FLog;
    int32_t FWidth = 200, FHeight = 200;
};

class TFakeOstrel : public TInterfacedObject, public virtual IOstrelExt, public virtual IFakeOstrel
{
    TALUVO_INTERFACES(TFakeOstrel, IOstrelExt, IOstrel, IFakeOstrel, IRecordedLog)

public:
    TFakeOstrel() : FSection(MakeCounted<TFakeSectionSettings>(FLog)) {}

    void SetTempDir(const QString& dir) override { FLog << QStringLiteral("SetTempDir(%1)").arg(dir); }
    void SetImageFileName(const QString& name) override { FLog << QStringLiteral("SetImageFileName(%1)").arg(name); }
    TRef<IModelFieldSettings> GetModelFieldSettings() override { return nullptr; }
    TRef<IResultsFieldSettings> GetResultsFieldSettings() override { return nullptr; }
    TRef<ISoilSectionSettings> GetSoilSectionSettings() override
    {
        FLog << QStringLiteral("GetSoilSectionSettings()");
        return FSection;
    }
    TRef<IDiagramsPointSettings> GetDiagramsPointSettings() override { return nullptr; }
    TRef<IBoreHoleSettings> GetBoreHoleSettings() override { return nullptr; }
    bool CreateImage(TImageType) override { return false; }

    TRef<ITaluvoPainter> GetPlatePainter() override { return FPlatePainter; }
    void SetPlatePainter(TRef<ITaluvoPainter> painter) override
    {
        FLog << QStringLiteral("SetPlatePainter(%1)").arg(Given(bool(painter)));
        FPlatePainter = std::move(painter);
    }
    TRef<ISedimarkPainter> GetSettlementPainter() override
    {
        FLog << QStringLiteral("GetSettlementPainter()");
        return FSettlementPainter;
    }
    void SetSettlementPainter(TRef<ISedimarkPainter> painter) override
    {
        FLog << QStringLiteral("SetSettlementPainter(%1)").arg(Given(bool(painter)));
        FSettlementPainter = std::move(painter);
    }
    void SetLithexLib(TRef<ILithexLib> lithex) override
    {
        FLog << QStringLiteral("SetLithexLib(%1)").arg(Given(bool(lithex)));
    }
    void SetProject(TRef<ITaluvoProject> project) override
    {
        FLog << QStringLiteral("SetProject(%1)").arg(Given(bool(project)));
    }

    QStringList RecordedCalls() override { return FLog; }
    void Note(const QString& text) override { FLog << text; }

private:
    QStringList FLog;
    TRef<ISoilSectionSettings> FSection;
    TRef<ITaluvoPainter> FPlatePainter;
    TRef<ISedimarkPainter> FSettlementPainter;
};

class TFakeGenerator : public TInterfacedObject,
                       public virtual ITaluvoReportGenerator,
                       public virtual IExecutorController,
                       public virtual IFakeReportGenerator
{
    TALUVO_INTERFACES(TFakeGenerator, ITaluvoReportGenerator, IExecutorController, IFakeReportGenerator, IRecordedLog)

public:
    explicit TFakeGenerator(QString kind) { FLog << kind; }

    TRef<ITaluvoProject> GetProject() override { return FProject; }
    void SetProject(TRef<ITaluvoProject> project) override
    {
        FLog << QStringLiteral("SetProject(%1)").arg(Given(bool(project)));
        FProject = std::move(project);
    }
    void SetGraphics(TRef<IOstrel> graphics) override
    {
        FLog << QStringLiteral("SetGraphics(%1)").arg(Given(bool(graphics)));
        if (TRef<IFakeOstrel> fake; Supports<IFakeOstrel>(graphics, fake))
            fake->Note(QStringLiteral("Generator.SetGraphics"));
        FGraphics = std::move(graphics);
    }
    bool Generate() override { return false; }
    bool IsValid() override { return bool(FProject); }

    QString GetName() override { return {}; }
    double GetProgressStage() override { return 0; }
    bool IsUnfinished() override { return false; }
    int32_t GetNameLineCount() override { return 1; }
    void Execute() override {}
    void Terminate() override {}

    QStringList RecordedCalls() override { return FLog; }
    TRef<IInterface> Graphics() override { return FGraphics; }

private:
    QStringList FLog;
    TRef<ITaluvoProject> FProject;
    TRef<IOstrel> FGraphics;
};

} // namespace

TALUVO_EXPORT void CreateOstrina(IOstrelExt** result) { *result = MakeCounted<TFakeOstrel>().Detach(); }

TALUVO_EXPORT void CreateTaluvoReportWordGenerator(ITaluvoReportGenerator** result)
{
    *result = MakeCounted<TFakeGenerator>(QStringLiteral("Word")).Detach();
}

TALUVO_EXPORT void CreateTaluvoReportExcelGenerator(ITaluvoReportGenerator** result)
{
    *result = MakeCounted<TFakeGenerator>(QStringLiteral("Excel")).Detach();
}
