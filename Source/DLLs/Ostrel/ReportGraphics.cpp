#include "Source/DLLs/Ostrel/ReportGraphics.h"

#include "Source/DLLs/Ostrel/Unit_ImageCreators.h"

#include <QFile>

TReportGraphics::TReportGraphics()
    : FModelFieldSettings(MakeCounted<TModelFieldSettings>()),
      FResultsFieldSettings(MakeCounted<TResultsFieldSettings>()),
      FSoilSectionSettings(MakeCounted<TSoilSectionSettings>()),
      FDiagramsPointSettings(MakeCounted<TDiagramsPointSettings>()), FBoreHoleSettings(MakeCounted<TBoreHoleSettings>())
{
}

TReportGraphics::~TReportGraphics() = default;

std::unique_ptr<TImageCreator> TReportGraphics::MakeCreator(TImageType imageType)
{
    switch (imageType) {
    case TImageType::itModel:
        return std::make_unique<TModelFieldImageCreator>(FProject, FModelFieldSettings, FPlatePainter);
    case TImageType::itField:
        return std::make_unique<TResultsFieldImageCreator>(FProject, FResultsFieldSettings, FPlatePainter);
    case TImageType::itSection:
        return std::make_unique<TSectionImageCreator>(FProject, FSoilSectionSettings, FPlatePainter);
    case TImageType::itDiagrams:
        return std::make_unique<TDiagramsImageCreator>(FProject, FDiagramsPointSettings, FLithex, FSetPainter);
    case TImageType::itBoreHole:
        return std::make_unique<TBoreHolesImageCreator>(FProject, FBoreHoleSettings, FPlatePainter);
    case TImageType::itDesignRFormula:
        return std::make_unique<TDesignRFormulaImageCreator>();
    case TImageType::itUnknown:
        break;
    }
    return nullptr;
}

bool TReportGraphics::CreateImage(TImageType imageType)
{
    const QString fullFileName = FTempDir + FImageFileName;
    bool created = false;
    try {
        if (const std::unique_ptr<TImageCreator> creator = MakeCreator(imageType))
            created = creator->CreateImage(fullFileName);
    } catch (...) {
        created = false;
    }
    // The callers use one file name for picture after picture: a picture
    // that failed must not leave the one before it to be taken for it.
    if (!created && !fullFileName.isEmpty())
        QFile::remove(fullFileName);
    return created;
}
