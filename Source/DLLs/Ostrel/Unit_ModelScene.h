// The model plan scene: draws a project's model in plan through the model
// painter (plates, jet-grouting and pile fields, area loads, the borehole
// and jet-field meshes, drawing underlays, boreholes, line and point loads
// with their arrows and diagrams, captions and the axis scales) and answers
// which model object lies under a pixel or inside a screen box.
//
// It is the root plan scene of the editor (through the plan-scene library)
// and the scene of the report plan pictures. Kinds switched off in its
// settings are neither drawn nor picked. Main thread, or the one worker
// thread of a report picture with an off-screen painter.
//
// Picking runs over flat copies of the picked lists (IDs, visibility, points
// and extents), made again when the project's change count, the list or its
// length moved; the exact test of the model object then decides among the
// objects whose extent holds the point. A list whose notifier keeps no
// count is copied at every pick.
//
// Ownership: the scene holds the project, its settings and its box searcher;
// the searcher's link back to the scene is weak and cleared when the scene
// goes, so a searcher kept by the editor then finds nothing.
#pragma once

#include "Source/DLLs/Ostrel/uModelSceneSettings.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Graphics/Primitive/Divider.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ITriangulation;

// The bounds of the points accounted, for the default view.
class TRealBox
{
public:
    TRealBox() { Initialize(); }

    // No point accounted, no widening.
    void Initialize();
    void SetMargin(double value) { FMargin = value; }
    void SetExpandCoef(double value) { FExpandCoef = value; }
    // Points with a NaN coordinate are ignored.
    void AccountPoint(double x, double y);
    int32_t GetPointsAccounted() const { return FPointsAccounted; }
    // (-1, -1)-(21, 21) with no point; otherwise the bounds, a zero extent
    // widened by the margin both ways, then every side moved out by the
    // expansion times the larger extent.
    void GetRealBox(double& minX, double& minY, double& maxX, double& maxY) const;

private:
    double FMargin = 5.0;
    double FMinX = 0;
    double FMinY = 0;
    double FMaxX = 0;
    double FMaxY = 0;
    int32_t FPointsAccounted = 0;
    double FExpandCoef = 0;
};

class TModelScene;

// The box selection of the model scene: the IDs, in list order, of the
// shown objects of one kind inside (or, with FullCatch, partly inside) a
// screen box.
class TBoxSelectnSearcher : public TInterfacedObject, public virtual IBoxSelectnSearcher
{
    TALUVO_INTERFACES(TBoxSelectnSearcher, IBoxSelectnSearcher)

public:
    explicit TBoxSelectnSearcher(TModelScene* scene);

    int32_t GetFoundObjectsCount() override { return FFoundObjectsCount; }
    int32_t GetFoundObjectID(int32_t index) override;
    void SearchInBox(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool fullCatch,
                     TModelObjType objType) override;

    // The scene lets the searcher go.
    void DetachScene() { FScene = nullptr; }
    // The length of the ID array (grown ahead of a search).
    int32_t GetCapacity() const { return static_cast<int32_t>(FFoundObjectsIDs.size()); }

private:
    template <class TList>
    void SearchList(const TRef<TList>& list, double x1, double y1, double x2, double y2, bool isPartially);
    void Append(int32_t id);

    TModelScene* FScene;
    int32_t FFoundObjectsCount = 0;
    std::vector<int32_t> FFoundObjectsIDs;
};

// The margins of the default view, in pixels: the level scale's labels at
// the left, the captions right of the objects, the distance scale below.
constexpr double FitMarginLeft = 40;
constexpr double FitMarginRight = 110;
constexpr double FitMarginTop = 24;
constexpr double FitMarginBottom = 24;

class TModelScene : public TBaseScene, public virtual IModelScene
{
    TALUVO_INTERFACES(TModelScene, IModelScene, IPlateScene)

public:
    TModelScene();
    ~TModelScene() override;

    void SetProject(TRef<ITaluvoProject> project) override;
    int32_t FindNearestObjID(int32_t xe, int32_t ye, TModelObjType objType) override;
    bool IsObjectAtPoint(int32_t xe, int32_t ye, TModelObjType objType, int32_t objID) override;
    void SetTolerance(int32_t value) override { FTolerance = value; }
    TRef<IBoxSelectnSearcher> GetBoxSelectnSearcher() override { return FBoxSelectnSearcher; }
    TRef<IModelSceneSettings> GetSettings() override { return FSettings; }
    bool IsPointInCircle(int32_t xe, int32_t ye, double xc, double yc, double rad) override;

    const TRef<ITaluvoProject>& Project() const { return FProject; }
    const TRef<IModel>& Model() const { return FModel; }
    // The settings' flag for the kind and the list's own flag.
    bool IsKindShown(TModelObjType objType, IModelObject* list);

protected:
    void PaintSelf(TSceneLayerType layer) override;
    void DoFit() override;

private:
    bool CanPaint(IBasePainter* graph);
    // Widens the fitted box by margins in pixels of the own painter, so the
    // captions beside objects at the box's edge (drawn right of them) and
    // the scales' labels stay in the picture.
    void WidenByCaptionMargins(double& minX, double& minY, double& maxX, double& maxY);
    void PaintBulks();
    void PaintThins();
    void PaintLegends();

    void PaintPlates();
    void PaintFields(TModelObjType objType, const TRef<IJetFieldList>& fields);
    void PaintAreaLoads();
    void PaintBoreholeMesh();
    void PaintJetFieldMeshes();
    void PaintTriangulation(ITriangulation* triangulation);
    void PaintSubstrates();
    void PaintBoreholes();
    void PaintLineLoads();
    void PaintPointLoads();
    void PaintLineBuffer();
    // Pixels per model unit along X; 0 for a view of no width.
    double ScreenCoef();
    bool IsInView(IGeometricObject* object);
    void ColourNewPoints(size_t from, uint32_t colour);

    // The finders of picking: an ID or -1, and the offset to the object.
    int32_t FindNearest(TModelObjType objType, double x, double y, double& dx, double& dy);
    bool IsOffsetWithinTolerance(double dx, double dy);
    // The model point under a pixel.
    void PointUnder(int32_t xe, int32_t ye, double& x, double& y) { ScreenToReal(xe, ye, x, y); }
    bool IsNearPixel(int32_t xe, int32_t ye, double x, double y, int32_t pixels);
    int32_t FindNearestLineLoad(double x, double y, double& dx, double& dy);

    // The flat copies of the picked lists, one per kind.
    struct TPickCopies;
    std::unique_ptr<TPickCopies> FPickCopies;

    TRef<TPrimitiveDivider> FDivider;
    uint32_t FPointLoadColor = 0x800080;
    uint32_t FLinearLoadColor = 0x800080;
    std::vector<TLPoint> FLineBufferPoints;
    std::vector<uint32_t> FLineBufferColors;
    TRef<ITaluvoProject> FProject;
    TRef<IModel> FModel;
    int32_t FTolerance = 10;
    // The painter of the layer being drawn; nullptr outside it.
    ITaluvoPainter* FCurrentGraph = nullptr;
    TRef<TBoxSelectnSearcher> FBoxSelectnSearcher;
    TRef<TModelSceneSettings> FSettings;
};
