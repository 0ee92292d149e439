// The creators of the report pictures, one class per picture kind. The
// service object makes the creator of the asked kind, calls CreateImage once
// with the full file name and frees it. A creator builds the scene of its
// picture, sizes the painter's off-screen picture from its settings, chooses
// the part of the world to show, renders and lets the painter save.
//
// A picture that could not be made is never passed off as one: a missing
// collaborator, invalid results, nothing to show, a failed render or a
// failed save gives False and leaves no file under the name. No exception
// leaves CreateImage. The project's own settings are never written.
//
// The creators hold the caller's project in containers that only borrow it,
// so the program's delegate stays on the live project. One thread at a time.
#pragma once

#include "Source/DLLs/Ostrel/OstrelBase/Lib.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/Unit_LithexContainer.h"

#include "Family/Interfaces/Lithex.h"
#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TBaseScene;
class TResFieldSceneSettings;

class TImageCreator
{
public:
    TImageCreator() = default;
    TImageCreator(const TImageCreator&) = delete;
    TImageCreator& operator=(const TImageCreator&) = delete;
    virtual ~TImageCreator() = default;

    // True only after the picture was written to the file.
    virtual bool CreateImage(const QString& fullFileName) = 0;
};

// The model plan.
class TModelFieldImageCreator : public TImageCreator
{
public:
    TModelFieldImageCreator(TRef<ITaluvoProject> project, TRef<IModelFieldSettings> modelFieldSettings,
                            TRef<ITaluvoPainter> platePainter);
    ~TModelFieldImageCreator() override;

    bool CreateImage(const QString& fullFileName) override;

protected:
    // Whether the picture can be tried at all.
    virtual bool CanCreate() const;
    // Makes the root scene of the picture into FScene; false when there is
    // nothing to draw.
    virtual bool BuildScene();
    // Shows the whole picture (AutoFit).
    virtual bool FitScene();
    // The model plan scene on the project, made into FScene.
    void BuildModelScene();

    TRef<ITaluvoProject> FProject;
    TRef<ITaluvoPainter> FPlatePainter;
    TRef<IModelFieldSettings> FModelFieldSettings;
    TRef<IPlateScene> FScene;
    // FScene as the scene base, for the render's outcome.
    TBaseScene* FSceneBase = nullptr;

private:
    bool Draw(const QString& fullFileName);
};

// A result field over the plan, or alone. The field is drawn with isolines
// on the picture's own data sets; the project's colouring stays as it is.
class TResultsFieldImageCreator : public TModelFieldImageCreator
{
public:
    TResultsFieldImageCreator(TRef<ITaluvoProject> project, TRef<IResultsFieldSettings> resultsFieldSettings,
                              TRef<ITaluvoPainter> platePainter);
    ~TResultsFieldImageCreator() override;

protected:
    bool CanCreate() const override;
    bool BuildScene() override;
    bool FitScene() override;

private:
    // The plan's or the field's own extent.
    bool FitExtent();

    TRef<IResultsFieldSettings> FResultsFieldSettings;
    std::unique_ptr<TProjectContainer> FProjectContainer;
    std::unique_ptr<TResFieldSceneSettings> FResFieldSceneSettings;
};

// The soil section along the project's section line.
class TSectionImageCreator : public TImageCreator
{
public:
    TSectionImageCreator(TRef<ITaluvoProject> project, TRef<ISoilSectionSettings> soilSectionSettings,
                         TRef<ITaluvoPainter> platePainter);
    ~TSectionImageCreator() override;

    bool CreateImage(const QString& fullFileName) override;

private:
    bool Draw(const QString& fullFileName);

    std::unique_ptr<TProjectContainer> FProjectContainer;
    TRef<ITaluvoPainter> FPlatePainter;
    TRef<ISoilSectionSettings> FSoilSectionSettings;
};

// The depth diagrams at a plan point through the settlement painter.
class TDiagramsImageCreator : public TImageCreator
{
public:
    TDiagramsImageCreator(TRef<ITaluvoProject> project, TRef<IDiagramsPointSettings> diagramsPointSettings,
                          TRef<ILithexLib> lithex, TRef<ISedimarkPainter> settlementPainter);
    ~TDiagramsImageCreator() override;

    bool CreateImage(const QString& fullFileName) override;

private:
    // Whether the project's results hold a node at the point.
    bool HasResultNodeAt(double x, double y) const;
    bool Draw(const QString& fullFileName);

    std::unique_ptr<TProjectContainer> FProjectContainer;
    std::unique_ptr<TLithexContainer> FLithexContainer;
    TRef<ISedimarkPainter> FPainter;
    TRef<IDiagramsPointSettings> FDiagramsPointSettings;
};

// A borehole column, the column one metre wide filling the picture.
class TBoreHolesImageCreator : public TImageCreator
{
public:
    TBoreHolesImageCreator(TRef<ITaluvoProject> project, TRef<IBoreHoleSettings> boreHoleSettings,
                           TRef<ITaluvoPainter> platePainter);
    ~TBoreHolesImageCreator() override;

    bool CreateImage(const QString& fullFileName) override;

private:
    bool Draw(const QString& fullFileName);

    TRef<ITaluvoProject> FProject;
    TRef<ITaluvoPainter> FPainter;
    TRef<IBoreHoleSettings> FBoreHoleSettings;
};

// The picture of the design soil resistance's formula, kept in the library
// as the PNG resource "Formula_DesignR" and written unchanged as PNG data
// whatever the file's extension.
class TDesignRFormulaImageCreator : public TImageCreator
{
public:
    // An empty picture when the resource cannot be read.
    TDesignRFormulaImageCreator();

    bool CreateImage(const QString& fullFileName) override;

    // The resource's bytes; empty when it is missing.
    static QByteArray FormulaPng();

private:
    QByteArray FPNGImage;
};

// Renders the root into its painter and saves the picture; false, without
// a file, when the render failed or the picture could not be saved.
bool RenderAndSave(TBaseScene& scene, const QString& fullFileName);
