// The service object of the report picture library: it keeps what the
// caller hands it (the project, the two painters, the soil-types catalogue,
// the folder and file name of the pictures) and the five settings objects,
// and renders one picture at a time into a file through the creator of the
// picture's kind.
//
// One object per caller and thread: the program makes one on the main thread
// for each project preview, the Word report one for its job's worker thread.
// Nothing here touches a widget. No exception leaves the object: every
// failure is a False result.
#pragma once

#include "Source/DLLs/Ostrel/OstrelBase/Ostrina.h"
#include "Source/DLLs/Ostrel/Unit_Settings.h"

#include <memory>

class TImageCreator;

class TReportGraphics : public TInterfacedObject, public virtual IOstrelExt
{
    TALUVO_INTERFACES(TReportGraphics, IOstrelExt, IOstrel)

public:
    TReportGraphics();
    ~TReportGraphics() override;

    // IOstrel
    void SetTempDir(const QString& dir) override { FTempDir = dir; }
    void SetImageFileName(const QString& fileName) override { FImageFileName = fileName; }
    TRef<IModelFieldSettings> GetModelFieldSettings() override { return FModelFieldSettings; }
    TRef<IResultsFieldSettings> GetResultsFieldSettings() override { return FResultsFieldSettings; }
    TRef<ISoilSectionSettings> GetSoilSectionSettings() override { return FSoilSectionSettings; }
    TRef<IDiagramsPointSettings> GetDiagramsPointSettings() override { return FDiagramsPointSettings; }
    TRef<IBoreHoleSettings> GetBoreHoleSettings() override { return FBoreHoleSettings; }
    // The folder followed directly by the file name (no separator added).
    // False, and no file under that name, when the picture could not be made
    // or the type has no picture.
    bool CreateImage(TImageType imageType) override;

    // IOstrelExt
    TRef<ITaluvoPainter> GetPlatePainter() override { return FPlatePainter; }
    void SetPlatePainter(TRef<ITaluvoPainter> painter) override { FPlatePainter = std::move(painter); }
    TRef<ISedimarkPainter> GetSettlementPainter() override { return FSetPainter; }
    void SetSettlementPainter(TRef<ISedimarkPainter> painter) override { FSetPainter = std::move(painter); }
    void SetLithexLib(TRef<ILithexLib> lithex) override { FLithex = std::move(lithex); }
    void SetProject(TRef<ITaluvoProject> project) override { FProject = std::move(project); }

    const QString& GetTempDir() const { return FTempDir; }
    const QString& GetImageFileName() const { return FImageFileName; }

private:
    // The creator of the type; nullptr for a type without a picture.
    std::unique_ptr<TImageCreator> MakeCreator(TImageType imageType);

    TRef<ITaluvoProject> FProject;
    TRef<ITaluvoPainter> FPlatePainter;
    TRef<ISedimarkPainter> FSetPainter;
    TRef<ILithexLib> FLithex;
    QString FTempDir;
    QString FImageFileName = QStringLiteral("Image.bmp");
    TRef<IModelFieldSettings> FModelFieldSettings;
    TRef<IResultsFieldSettings> FResultsFieldSettings;
    TRef<ISoilSectionSettings> FSoilSectionSettings;
    TRef<IDiagramsPointSettings> FDiagramsPointSettings;
    TRef<IBoreHoleSettings> FBoreHoleSettings;
};
