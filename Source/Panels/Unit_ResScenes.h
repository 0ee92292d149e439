// The results display's drawing side: the holders that turn one result
// quantity of the calculation core into a colourable field (its triangles or
// piles, title, unit, scale and per-field settings), the result field scene
// that draws the holders' current fields with their legends over the plan,
// the depth diagrams scene of one plan point and the borehole column scene.
//
// No widgets and no mutable state shared between objects: the report picture
// library draws these scenes on a report job's worker thread, one thread per
// object at a time. Values the core did not compute are never filled in: a
// quantity without data gets an empty data set and nothing is drawn.
#pragma once

#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/Unit_LithexContainer.h"

#include "Family/Interfaces/Painters.h"

#include "Common/Graphics/Field2D/DataManager.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct IBorehole;
struct IJetField;
struct IKVPointList;
struct ILayerwiseSummationNode;
struct IProjectSoilList;
struct IResultsSoilNode;

// The plate and soil result fields; ordinals are kept (the editor's field
// kinds map to them by ordinal).
enum class TResFieldDataType : uint8_t
{
    fdtUnknown,
    fdtPressure,
    fdtSigZ,
    fdtSettlement,
    fdtPlateSettlement,
    fdtSef,
    fdtSp,
    fdtSc,
    fdtHc,
    fdtSzp,
    fdtCoSR,
    fdtQEps1,
    fdtQEps2,
    fdtQEps3,
    fdtMx,
    fdtMy,
    fdtMxy,
    fdtSigXt,
    fdtSigXb,
    fdtSigYt,
    fdtSigYb,
    fdtSigXYt,
    fdtSigXYb,
    fdtFiX,
    fdtFiY,
    fdtStressJetPile,
    fdtStressJetSoil,
    fdtDesignResistance,
    fdtDefMod0,
    fdtDefModEff,
    fdtSgGrad,
    fdtSpGrad
};
constexpr int32_t ResFieldDataTypeCount = 32;

// The pile result fields.
enum class TResPileFieldDataType : uint8_t
{
    rpfdtUnknown,
    rpfdtStiffness,
    rpfdtSettlement,
    rpfdtForce
};
constexpr int32_t ResPileFieldDataTypeCount = 4;

// The decimals with which a value of the type is shown; an empty function
// for the types without a rule (fdtUnknown, fdtHc). Each call makes a new
// function object.
TDigitCountFunc ResFieldDigitCountFunc(TResFieldDataType type);
TDigitCountFunc ResPileFieldDigitCountFunc(TResPileFieldDataType type);

// Where each data set's index in the manager is kept: -1 for a type not
// built since the last Clear.
template <class TType, int32_t Count> class TDataSetIndexes
{
public:
    TDataSetIndexes() { Clear(); }
    void Clear() { FIndexes.fill(-1); }
    int32_t Get(TType type) const { return FIndexes[Slot(type)]; }
    void Set(TType type, int32_t index) { FIndexes[Slot(type)] = index; }
    // The first type whose data set is index; the unknown type (0) when none.
    TType TypeOf(int32_t index) const
    {
        for (int32_t i = 0; i < Count; ++i)
            if (FIndexes[static_cast<size_t>(i)] == index)
                return static_cast<TType>(i);
        return TType{};
    }

private:
    static size_t Slot(TType type) { return static_cast<size_t>(type); }
    std::array<int32_t, Count> FIndexes{};
};

// The plate and soil result fields of one project as data sets of a field
// data manager. A type's data set is built from the project's results the
// first time the type is chosen after a Clear; choosing it again only makes
// it current. The project container is borrowed; the manager is owned.
class TResFieldSceneSettings
{
public:
    // The owner calls Clear before the first use.
    explicit TResFieldSceneSettings(TProjectContainer* projectContainer);
    TResFieldSceneSettings(const TResFieldSceneSettings&) = delete;
    TResFieldSceneSettings& operator=(const TResFieldSceneSettings&) = delete;

    // Its sources are the data sets, in the order they were built.
    TField2DDataManager* Field2DDataManager() const { return FField2DDataManager.get(); }
    TProjectContainer* ProjectContainer() const { return FProjectContainer; }

    // Drops every data set; the type then reads fdtUnknown.
    void Clear();
    // The first type whose data set is current; fdtUnknown for none.
    TResFieldDataType GetResFieldDataType() const;
    // Builds the type's data set when it has none, then makes it current (no
    // current data set when building added nothing).
    void SetResFieldDataType(TResFieldDataType value);
    // The project's per-field settings of the type with the type's digit
    // rule installed; the project's list grows to hold the entry. nil
    // without a project.
    TRef<IOneField2DSettings> GetFieldSettings(TResFieldDataType index);
    // The current type's per-field settings; nil while no type is current.
    TRef<IOneField2DSettings> GetCurrFieldSettings();
    TRef<IField2DDataSummary> GetCurrDataSummary();

    // A colouring of the picture's own in place of the project's (the report
    // pictures draw isolines without writing the project); unset by default.
    void SetCalculationTypeOverride(std::optional<TF2DCalculationType> value) { FCalculationTypeOverride = value; }
    // Copies the project's colouring settings into the manager, then the
    // override when one is set.
    void AssignColouring();

private:
    // The index of the new data set; -1 when nothing was added.
    int32_t Build(TResFieldDataType type);
    int32_t BuildIterationField(TResFieldDataType type);
    int32_t BuildLevelZField(TResFieldDataType type);
    int32_t BuildHcField();
    int32_t AddEmpty(TResFieldDataType type);

    TRef<TField2DDataManager> FField2DDataManager;
    TDataSetIndexes<TResFieldDataType, ResFieldDataTypeCount> FFldDataSetsIndexes;
    TProjectContainer* FProjectContainer;
    std::optional<TF2DCalculationType> FCalculationTypeOverride;
};

// The same for the pile result fields; their per-field settings are the
// project's entries 31 + type.
class TResPileFieldSceneSettings
{
public:
    explicit TResPileFieldSceneSettings(TProjectContainer* projectContainer);
    TResPileFieldSceneSettings(const TResPileFieldSceneSettings&) = delete;
    TResPileFieldSceneSettings& operator=(const TResPileFieldSceneSettings&) = delete;

    TPileField2DDataManager* Field2DDataManager() const { return FField2DDataManager.get(); }
    TProjectContainer* ProjectContainer() const { return FProjectContainer; }

    void Clear();
    TResPileFieldDataType GetResFieldDataType() const;
    void SetResFieldDataType(TResPileFieldDataType value);
    TRef<IOneField2DSettings> GetFieldSettings(TResPileFieldDataType index);
    TRef<IOneField2DSettings> GetCurrFieldSettings();
    TRef<IField2DDataSummary> GetCurrDataSummary();
    void AssignColouring();

private:
    int32_t Build(TResPileFieldDataType type);

    TRef<TPileField2DDataManager> FField2DDataManager;
    TDataSetIndexes<TResPileFieldDataType, ResPileFieldDataTypeCount> FFldDataSetsIndexes;
    TProjectContainer* FProjectContainer;
};

// Draws the holders' current plate field (triangles and isolines) and pile
// field in the fields layer, their legends in the legends layer, and, while
// the project's mesh settings show it, the result mesh and the debug
// geometry in every layer. Draws only through a model painter. The holders
// are borrowed and must outlive the scene; the pile holder may be nil.
class TResFieldScene : public TBaseScene
{
    TALUVO_INTERFACES(TResFieldScene, IPlateScene)

public:
    TResFieldScene(TResFieldSceneSettings* resFieldSceneSettings,
                   TResPileFieldSceneSettings* resPileFieldSceneSettings);

protected:
    void PaintSelf(TSceneLayerType layer) override;

private:
    ITaluvoProject* Project() const;
    // Graph() as the model painter; nil for another painter.
    TRef<ITaluvoPainter> ModelPainter() const;
    bool IsMeshShown() const;
    void DrawField();
    void DrawPileField();
    void DrawLegends(bool plateOn, bool pileOn);
    void DrawMesh();
    void DrawDebugGeometry();

    // The model painter of the drawing step in progress.
    TRef<ITaluvoPainter> FCurrentGraph;
    TResFieldSceneSettings* FResFieldSceneSettings;
    TResPileFieldSceneSettings* FResPileFieldSceneSettings;
};

// ---------------------------------------------------------------- depth diagrams

constexpr int32_t EpureDataIDCount = 12;

// The plan point of the depth diagrams and which diagrams are shown. The
// containers are borrowed.
class TResPntEpuresSceneSettings
{
public:
    // Shows sigma_zp, k * sigma_zg and the settlement.
    TResPntEpuresSceneSettings(TProjectContainer* projectContainer, TLithexContainer* lithexContainer);
    TResPntEpuresSceneSettings(const TResPntEpuresSceneSettings&) = delete;
    TResPntEpuresSceneSettings& operator=(const TResPntEpuresSceneSettings&) = delete;

    TProjectContainer* ProjectContainer() const { return FProjectContainer; }
    TLithexContainer* LithexContainer() const { return FLithexContainer; }
    double X() const { return FX; }
    double Y() const { return FY; }
    void SetPoint(double x, double y);
    bool GetEpVis(TEpureDataID epureType) const;
    void SetEpVis(TEpureDataID epureType, bool value);

private:
    TProjectContainer* FProjectContainer;
    TLithexContainer* FLithexContainer;
    double FX = 0;
    double FY = 0;
    std::array<bool, EpureDataIDCount> FEpuresVisability{};
};

// The pieces of a pile or jet-grouting column beside a borehole.
struct TJetPieces
{
    std::vector<double> Thicknesses;
    std::vector<double> Diameters;
};

// Steps of a step diagram: from Depths1 to Depths2, one value each.
struct TEpureSteps
{
    std::vector<double> Depths1;
    std::vector<double> Depths2;
    std::vector<double> Values;
};

// Draws, at the settings' point, the soil column of the borehole the core
// interpolates there, the plate base, the pile and jet-grouting fields
// crossing the point, the ground water, a depth scale and the diagrams of
// the layer-wise settlement summation of the results node at the point,
// through a settlement painter, in the whole-picture layer only. Depths go
// down from the top of the results node's column; values are the core's.
// The settings are borrowed and must outlive the scene.
class TResEpuresScene : public TBaseScene
{
    TALUVO_INTERFACES(TResEpuresScene, IPlateScene)

public:
    explicit TResEpuresScene(TResPntEpuresSceneSettings* resPntEpuresSceneSettings);

    // The deepest depth to show: the bottom of the node's last summation
    // layer or 1.6 * Hc + offset (offset: how far the plate base lies below
    // the node's level), whichever is deeper; 15 when that is 0 or unknown.
    static double MaxDepth(ILayerwiseSummationNode* node, double offset);
    // The pieces of the field's columns through the borehole's soil layers,
    // from the field top down to its end; layers of unset thickness are
    // skipped and the last layer's soil holds below the column. A pile field
    // takes its first per-soil record's diameter, a jet-grouting field the
    // record of the soil at each piece. Raises ECEInvalidValue when that
    // soil is none of the project's soils. False without any bound.
    static bool GetJetData(IBorehole* borehole, IJetField* field, bool isPile, IProjectSoilList* soils,
                           TJetPieces& pieces);
    // The modulus the calculation took at a depth below the mouth of the
    // results node's column (Pa; NaN where it has none).
    using TModulusAt = std::function<double(double depth)>;
    // The deformation moduli of the results node's soil column within the
    // summation zone, one step per soil layer, the last layer ending at the
    // zone's bottom. Each step has the modulus the calculation took in its
    // layer (read at the step's middle): the column names the project's
    // soils, also where a field reinforced them. False without a column or
    // summation layers.
    static bool GetDefModEffData(IBorehole* column, ILayerwiseSummationNode* node, const TModulusAt& modulusAt,
                                 TEpureSteps& steps);

protected:
    void PaintSelf(TSceneLayerType layer) override;

private:
    void Paint();
    void DrawSoilColumn();
    void DrawPlateBase();
    void DrawFieldProfiles();
    void DrawGroundWater();
    void DrawDepthScale();
    void DrawEpures();
    // Clears every diagram the scene manages.
    void ClearEpures();
    // Fills the working arrays; false when the diagram has no points.
    bool BuildPointEpure(TEpureDataID id, ILayerwiseSummationNode* node);
    bool BuildStepEpure(TEpureDataID id, ILayerwiseSummationNode* node);
    TRef<IBorehole> ResultsNodeColumn() const;
    double Hc(ILayerwiseSummationNode* node) const;

    TRef<ISedimarkPainter> FCurrentGraph;
    TResPntEpuresSceneSettings* FResPntEpuresSceneSettings;
    TRef<ITaluvoProject> FProject;
    TRef<IResultsSoilNode> FSoilNode;
    int32_t FPlateIndex = -1;
    int32_t FAreaIndex = -1;
    int32_t FNodeIndex = -1;
    double FZ0 = 0;
    TRef<IBorehole> FTempBoreHole;
    // Handed to the painter; kept between paints.
    std::vector<double> FDepths;
    std::vector<double> FDepths1;
    std::vector<double> FDepths2;
    std::vector<double> FValues;
};

// ---------------------------------------------------------------- borehole column

// The borehole a borehole column scene draws; its owner shares it between
// the scene and its other parts and switches the borehole in it.
class TBoreHoleContainer
{
public:
    TBoreHoleContainer() = default;
    TBoreHoleContainer(const TBoreHoleContainer&) = delete;
    TBoreHoleContainer& operator=(const TBoreHoleContainer&) = delete;

    const TRef<IBorehole>& BoreHole() const { return FBoreHole; }
    void SetBoreHole(TRef<IBorehole> value) { FBoreHole = std::move(value); }

private:
    TRef<IBorehole> FBoreHole;
};

// Draws the container's borehole as a column through a model painter: X
// from 0 to 1 across, Y the level (m); hatched, captioned soil layers, the
// water-bearing layers and a depth scale. Every layer pass draws the same.
// The container is borrowed and must outlive the scene.
class TBoreHoleScene : public TBaseScene
{
    TALUVO_INTERFACES(TBoreHoleScene, IPlateScene)

public:
    explicit TBoreHoleScene(TBoreHoleContainer* boreHoleContainer);

protected:
    void PaintSelf(TSceneLayerType layer) override;

private:
    // The four corners at the two levels, copied into a new list.
    TRef<IKVPointList> Rectangle(double top, double bottom);

    TBoreHoleContainer* FBoreHoleContainer;
    // The corners (0, 0), (1, 0), (1, 0), (0, 0); their levels are
    // rewritten for every rectangle.
    TRef<IKVPointList> FPoints;
};
