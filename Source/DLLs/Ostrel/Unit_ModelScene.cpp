/*
 * Draws the model plan scene layer by layer through a borrowed painter, fits the default view to
 * the model's objects, and finds objects under screen points or inside a screen rectangle. Each
 * layer goes through PaintSelf, which checks the project, model, painter and undo manager, points
 * FCurrentGraph at the painter for that layer and clears it afterwards. BeginModel is called at
 * the start of the bulk layer and EndModel at the end of the thin layer, so these two layers
 * bracket the model drawing. Line and point loads are collected into a shared buffer of point
 * pairs with one colour per point and drawn in a single call. Picking turns the screen point into
 * world coordinates and searches flat copies of each list, cached in FPickCopies and rebuilt when
 * the project or a list changes. TRealBox gathers the extent that DoFit shows, and
 * TBoxSelectnSearcher gathers the IDs of objects inside a dragged rectangle.
 */
#include "Source/DLLs/Ostrel/Unit_ModelScene.h"

#include "Source/DLLs/Ostrel/uGeomHelper.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Geometry/Classes.h"
#include "Common/Unit_CommonExceptions.h"
#include "Common/Unit_CommonTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ScreenCoef treats a pixels-per-unit ratio at or below this as unusable and returns 0, which
// turns off load drawing.
constexpr double ZeroTolerance = 1e-12;
// Where the nearest-point finders start: an object farther than this is
// found only when it is the first of its list.
constexpr double FarAway = 1e6;
// Radius in screen pixels within which IsObjectAtPoint counts a borehole or point load as hit.
constexpr int32_t PointHitPixels = 8;
// Starting size of the box searcher's ID vector; Append and SearchList grow it as needed.
constexpr int32_t InitialFoundCapacity = 100;

// The painter's section shape of a field's section shape.
int32_t GraphicsShapeOf(int32_t coreShape)
{
    // Round and square pass through unchanged. Any other value throws ECEInvalidValue, which ends
    // PaintFields and leaves PaintSelf, while TCurrentGraph still clears the borrowed painter.
    if (coreShape == SectionShapeRound || coreShape == SectionShapeSquare)
        return coreShape;
    throw ECEInvalidValue(QStringLiteral("TModelScene.GetGraphicsPSTByCorePST: PileShapeType"));
}

// Clears a borrowed painter when the layer ends, also by an exception.
class TCurrentGraph
{
public:
    // Holds a reference to the field, not a copy, so it must not outlive the scene member it
    // clears. FCurrentGraph is therefore non-null only while a layer is painting.
    TCurrentGraph(ITaluvoPainter*& field, ITaluvoPainter* painter) : FField(field) { FField = painter; }
    ~TCurrentGraph() { FField = nullptr; }
    TCurrentGraph(const TCurrentGraph&) = delete;
    TCurrentGraph& operator=(const TCurrentGraph&) = delete;

private:
    ITaluvoPainter*& FField;
};

// A null pointer counts as hidden, so missing lists and objects are skipped wherever visibility is
// tested.
bool IsShown(IModelObject* object) { return object && object->GetIsVisible(); }

// Iterates a ToArray snapshot and calls body only for shown items. The list itself must be
// non-null.
template <class TList, class TBody> void ForEachShown(const TRef<TList>& list, TBody&& body)
{
    for (const auto& item : list->ToArray())
        if (IsShown(item.get()))
            body(item);
}

// Runs one step of the default view; a failure ends that step only.
template <class TStep> void Guarded(TStep&& step)
{
    // Swallows every exception. In DoFit, a kind whose core call fails, such as a missing geology,
    // adds no points, while the points of the other kinds stay in the box.
    try {
        step();
    } catch (...) {
    }
}

// A null list adds nothing. Points with a NaN coordinate are dropped by AccountPoint itself.
void AccountPoints(TRealBox& box, IKVPointList* points)
{
    if (!points)
        return;
    for (const TRef<IKVPoint>& p : points->ToArray())
        box.AccountPoint(p->GetX(), p->GetY());
}

// The substrate's outline for picking: its frame.
bool IsInSubstrate(ISubstrate* substrate, double x, double y)
{
    // A frame with fewer than three points never contains a point, and a null frame contains
    // nothing.
    const TRef<IKVPointList> frame = substrate->GetFrame();
    return frame && frame->GetCount() >= 3 && PolygonHelper->IsPointInPolygon(frame.get(), x, y, true, 0);
}

bool IsInPolygon(IKVPolygon* polygon, double x, double y) { return polygon && polygon->IsContainPoint(x, y, true, 0); }

} // namespace

// ----------------------------------------------------------------- TRealBox

void TRealBox::Initialize()
{
    // NaN bounds and a zero count mark the box as empty. FMargin is not reset here, so a margin
    // set earlier survives Initialize.
    FMinX = FMinY = FMaxX = FMaxY = std::nan("");
    FPointsAccounted = 0;
    FExpandCoef = 0;
}

void TRealBox::AccountPoint(double x, double y)
{
    // A point with either coordinate NaN is ignored and is not counted.
    if (std::isnan(x) || std::isnan(y))
        return;
    // The first point seeds all four bounds. std::min and std::max with a NaN first argument
    // return the NaN, so they cannot start from the initial values.
    if (FPointsAccounted == 0) {
        FMinX = FMaxX = x;
        FMinY = FMaxY = y;
    } else {
        FMinX = std::min(FMinX, x);
        FMaxX = std::max(FMaxX, x);
        FMinY = std::min(FMinY, y);
        FMaxY = std::max(FMaxY, y);
    }
    ++FPointsAccounted;
}

void TRealBox::GetRealBox(double& minX, double& minY, double& maxX, double& maxY) const
{
    // With no points the box is the fixed square -1..21 on both axes, and neither the margin nor
    // the expansion is applied.
    if (FPointsAccounted == 0) {
        minX = minY = -1;
        maxX = maxY = 21;
        return;
    }
    minX = FMinX;
    minY = FMinY;
    maxX = FMaxX;
    maxY = FMaxY;
    // A zero-width axis is opened by FMargin on each side. For example, one borehole at (10, 4)
    // with margin 5 gives x 5..15 and y -1..9.
    if (minX == maxX) {
        minX -= FMargin;
        maxX += FMargin;
    }
    if (minY == maxY) {
        minY -= FMargin;
        maxY += FMargin;
    }
    // Every side grows by FExpandCoef times the larger span, so both axes widen by the same
    // amount. With the box above and coefficient 0.1, the larger span is 10, the widening is 1,
    // and the result is x 4..16, y -2..10.
    if (FExpandCoef != 0) {
        const double widening = FExpandCoef * std::max(maxX - minX, maxY - minY);
        minX -= widening;
        minY -= widening;
        maxX += widening;
        maxY += widening;
    }
}

// ------------------------------------------------------ TBoxSelectnSearcher

TBoxSelectnSearcher::TBoxSelectnSearcher(TModelScene* scene) : FScene(scene), FFoundObjectsIDs(InitialFoundCapacity) {}

// Out-of-range indices give -1. The vector is usually larger than the found count, so the count,
// not the size, bounds valid reads.
int32_t TBoxSelectnSearcher::GetFoundObjectID(int32_t index)
{
    return index >= 0 && index < FFoundObjectsCount ? FFoundObjectsIDs[static_cast<size_t>(index)] : -1;
}

void TBoxSelectnSearcher::Append(int32_t id)
{
    // Doubles the size when it is full, and takes at least 1 so that an empty vector still grows.
    if (static_cast<size_t>(FFoundObjectsCount) >= FFoundObjectsIDs.size())
        FFoundObjectsIDs.resize(std::max<size_t>(1, FFoundObjectsIDs.size() * 2));
    FFoundObjectsIDs[static_cast<size_t>(FFoundObjectsCount++)] = id;
}

template <class TList>
void TBoxSelectnSearcher::SearchList(const TRef<TList>& list, double x1, double y1, double x2, double y2,
                                     bool isPartially)
{
    const auto items = list->ToArray();
    // Grown once ahead, to twice the number of objects.
    if (items.size() >= FFoundObjectsIDs.size())
        FFoundObjectsIDs.resize(items.size() * 2);
    // An object is appended only when it is shown and its IsContainedIn accepts the rectangle with
    // the flag passed from SearchInBox.
    for (const auto& item : items)
        if (IsShown(item.get()) && item->IsContainedIn(x1, y1, x2, y2, isPartially))
            Append(item->GetID());
}

void TBoxSelectnSearcher::SearchInBox(int32_t xe1, int32_t ye1, int32_t xe2, int32_t ye2, bool fullCatch,
                                      TModelObjType objType)
{
    // The count is reset first, so an early return or a failure leaves an empty result. The ID
    // vector keeps its size for reuse.
    FFoundObjectsCount = 0;
    if (!FScene || !FScene->Project() || !FScene->Model())
        return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Both screen corners are converted to world coordinates as given, so the rectangle reaches
    // IsContainedIn in whatever corner order the caller used.
    FScene->ScreenToReal(xe1, ye1, x1, y1);
    FScene->ScreenToReal(xe2, ye2, x2, y2);
    const TRef<IModel>& model = FScene->Model();
    try {
        // A list is searched only when it exists, its kind is switched on in the scene settings
        // and the list itself is shown.
        const auto search = [&](const auto& list) {
            if (list && FScene->IsKindShown(objType, list.get()))
                SearchList(list, x1, y1, x2, y2, fullCatch);
        };
        switch (objType) {
        case TModelObjType::moBoreHole:
            search(model->GetGeology()->GetBoreholes());
            break;
        case TModelObjType::moPlate:
            search(model->GetPlates());
            break;
        case TModelObjType::moPntLoad:
            // Loads have one more level: the load collection must be shown before any of its lists
            // is searched. The same holds for the two cases below.
            if (IsShown(model->GetLoads().get()))
                search(model->GetLoads()->GetPointLoads());
            break;
        case TModelObjType::moPlgnLoad:
            if (IsShown(model->GetLoads().get()))
                search(model->GetLoads()->GetAreaLoads());
            break;
        case TModelObjType::moLineLoad:
            if (IsShown(model->GetLoads().get()))
                search(model->GetLoads()->GetLinearLoads());
            break;
        case TModelObjType::moJetField:
            search(model->GetJetFields());
            break;
        case TModelObjType::moPileField:
            search(model->GetPileFields());
            break;
        case TModelObjType::moSubstrate:
            // Substrates come from the project's auxiliary geometry rather than from the model.
            search(FScene->Project()->GetAuxGeometry()->GetSubstrates());
            break;
        case TModelObjType::moUnknown:
            break;
        }
    } catch (...) {
        // A failing core call finds nothing.
        FFoundObjectsCount = 0;
    }
}

// -------------------------------------------------------------- TModelScene

TModelScene::TModelScene()
    : FPickCopies(std::make_unique<TPickCopies>()), FDivider(MakeCounted<TPrimitiveDivider>()),
      FBoxSelectnSearcher(MakeCounted<TBoxSelectnSearcher>(this)), FSettings(MakeCounted<TModelSceneSettings>())
{
}

// The searcher is reference-counted and may be held beyond the scene, so it is detached before the
// scene goes.
TModelScene::~TModelScene() { FBoxSelectnSearcher->DetachScene(); }

// The model is taken from the new project, or left null without one. All pick copies are discarded
// so that no cached list of the previous project is reused.
void TModelScene::SetProject(TRef<ITaluvoProject> project)
{
    FProject = std::move(project);
    FModel = FProject ? FProject->GetModel() : nullptr;
    FPickCopies = std::make_unique<TPickCopies>();
}

// Both the settings switch for the kind and the list's own visibility must hold. A null list
// counts as hidden.
bool TModelScene::IsKindShown(TModelObjType objType, IModelObject* list)
{
    return FSettings->GetObjectVisible(objType) && IsShown(list);
}

// ------------------------------------------------------------------ drawing

bool TModelScene::CanPaint(IBasePainter* graph)
{
    // Painting needs a project, a model, a painter and an active undo manager. If any is missing,
    // every layer is skipped.
    if (!FProject || !FModel || !graph)
        return false;
    const TRef<IUndoManager> undo = FProject->GetUndoManager();
    return undo && undo->GetIsActive();
}

void TModelScene::PaintSelf(TSceneLayerType layer)
{
    if (!CanPaint(Graph()))
        return;
    // Only painters that answer ITaluvoPainter are used. Any other IBasePainter paints nothing
    // here.
    const TRef<ITaluvoPainter> painter = QueryRef<ITaluvoPainter>(Graph());
    if (!painter)
        return;
    // Every Paint* helper below draws through FCurrentGraph and relies on it being set for the
    // length of this switch.
    const TCurrentGraph current(FCurrentGraph, painter.get());
    switch (layer) {
    case TSceneLayerType::sltBulks:
        PaintBulks();
        break;
    case TSceneLayerType::sltThins:
        PaintThins();
        break;
    case TSceneLayerType::sltLegends:
        PaintLegends();
        break;
    default:
        break;
    }
}

// The order sets the stacking: plates first, then jet and pile fields, area loads, and the two
// meshes on top.
void TModelScene::PaintBulks()
{
    FCurrentGraph->BeginModel();
    PaintPlates();
    PaintFields(TModelObjType::moJetField, FModel->GetJetFields());
    PaintFields(TModelObjType::moPileField, FModel->GetPileFields());
    PaintAreaLoads();
    PaintBoreholeMesh();
    PaintJetFieldMeshes();
}

// Substrates and boreholes draw directly. Line and point loads only append to the buffer, which is
// cleared here and flushed in one DrawLines call before EndModel.
void TModelScene::PaintThins()
{
    PaintSubstrates();
    PaintBoreholes();
    FLineBufferPoints.clear();
    FLineBufferColors.clear();
    PaintLineLoads();
    PaintPointLoads();
    PaintLineBuffer();
    FCurrentGraph->EndModel();
}

void TModelScene::PaintLegends()
{
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    // When the painter cannot compute grid parameters, no scale is drawn.
    if (!FCurrentGraph->CalcGridParams(50, 50, x0, y0, dx, dy))
        return;
    // The smaller of the two grid steps is used for both scales, so the X and Y scales share one
    // step.
    const double step = std::min(dx, dy);
    FCurrentGraph->DrawScaleX(x0, step);
    FCurrentGraph->DrawScaleY(y0, step);
}

void TModelScene::PaintPlates()
{
    const TRef<IPlateList> plates = FModel->GetPlates();
    if (!IsKindShown(TModelObjType::moPlate, plates.get()))
        return;
    // For each plate, all fills are drawn before any contour, so one polygon's fill cannot cover
    // another polygon's contour on the same plate.
    ForEachShown(plates, [this](const TRef<IPlate>& plate) {
        const auto polygons = plate->GetPolygons()->ToArray();
        for (const TRef<IKVPolygon>& polygon : polygons)
            FCurrentGraph->DrawPlate(polygon.get());
        for (const TRef<IKVPolygon>& polygon : polygons)
            FCurrentGraph->DrawPlateContour(polygon.get());
    });
}

void TModelScene::PaintFields(TModelObjType objType, const TRef<IJetFieldList>& fields)
{
    if (!IsKindShown(objType, fields.get()))
        return;
    ForEachShown(fields, [this](const TRef<IJetField>& field) {
        // A NaN column size falls back to 1.0. A second size exists only for fields that answer
        // IJetFieldRegular and is NaN for the others.
        double size1 = field->GetColumnSize();
        if (std::isnan(size1))
            size1 = 1.0;
        const TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(field);
        const double size2 = regular ? regular->GetColumnSize2() : std::nan("");
        // Throws for any shape other than round or square; see GraphicsShapeOf.
        const int32_t shape = GraphicsShapeOf(field->GetSectionShape());
        FCurrentGraph->DrawPileGroup(field->GetContour().get(), field->GetPileGroupData().get(), size2, size1, shape);
    });
}

void TModelScene::PaintAreaLoads()
{
    const TRef<ILoadCollection> loads = FModel->GetLoads();
    if (!IsShown(loads.get()))
        return;
    const TRef<IAreaLoadList> areaLoads = loads->GetAreaLoads();
    if (!IsKindShown(TModelObjType::moPlgnLoad, areaLoads.get()))
        return;
    // The caption switch is read once. When it is off, an empty caption is passed, so contours are
    // still drawn.
    const bool captions = FSettings->GetObjectCaptionVisible(TModelObjType::moPlgnLoad);
    // All fills are drawn in one pass before any contour or caption, so a later load's fill cannot
    // hide an earlier load's outline.
    ForEachShown(areaLoads,
                 [this](const TRef<IAreaLoad>& load) { FCurrentGraph->DrawPlgnLoad(load->GetPolygon().get()); });
    ForEachShown(areaLoads, [this, captions](const TRef<IAreaLoad>& load) {
        FCurrentGraph->DrawPlgnLoadContour(load->GetPolygon().get(), captions ? load->GetShortCaption() : QString());
    });
}

void TModelScene::PaintTriangulation(ITriangulation* triangulation)
{
    if (!triangulation)
        return;
    // Each triangle gives three vertex indices, and each index is looked up as a point. A null
    // triangulation draws nothing.
    const int32_t count = triangulation->GetTriangleCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t a = 0, b = 0, c = 0;
        triangulation->GetTriangle(i, a, b, c);
        const TLPoint p1 = triangulation->GetPoint(a);
        const TLPoint p2 = triangulation->GetPoint(b);
        const TLPoint p3 = triangulation->GetPoint(c);
        FCurrentGraph->DrawModelMeshTriangle(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
    }
}

void TModelScene::PaintBoreholeMesh()
{
    // Whether meshes are shown follows the project's field settings, not the scene settings.
    if (!FProject->GetSettings()->GetFields()->GetIsShowBoreholeMesh())
        return;
    const TRef<IBoreholeInterpolator> interpolator = FProject->GetModelTools()->GetBoreholeInterpolator();
    if (interpolator)
        PaintTriangulation(interpolator->GetTriangulation().get());
}

void TModelScene::PaintJetFieldMeshes()
{
    if (!FProject->GetSettings()->GetFields()->GetIsShowJetMesh())
        return;
    const TRef<IResults> results = FProject->GetResults();
    // A null result at an index is skipped, but the results object itself must exist.
    for (int32_t i = 0; i < results->GetJetFieldResultCount(); ++i)
        if (const TRef<IJetFieldResult> result = results->GetJetFieldResult(i))
            PaintTriangulation(result->GetTriangulation().get());
}

void TModelScene::PaintSubstrates()
{
    const TRef<ISubstrateList> substrates = FProject->GetAuxGeometry()->GetSubstrates();
    if (!IsKindShown(TModelObjType::moSubstrate, substrates.get()))
        return;
    // The groups of all shown substrates are gathered first. Each kind of primitive is then drawn
    // across all groups in turn: lines in the linear load colour, then points, circles and texts,
    // so texts end on top.
    std::vector<TRef<ISubstrateGroup>> groups;
    ForEachShown(substrates, [&groups](const TRef<ISubstrate>& substrate) {
        for (int32_t i = 0; i < substrate->GetGroupCount(); ++i)
            groups.push_back(substrate->GetGroup(i));
    });
    for (const TRef<ISubstrateGroup>& group : groups)
        for (int32_t i = 0; i < group->GetLineCount(); ++i) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            group->GetLine(i, x1, y1, x2, y2);
            FCurrentGraph->DrawColoredLine(FLinearLoadColor, x1, y1, x2, y2);
        }
    for (const TRef<ISubstrateGroup>& group : groups)
        for (int32_t i = 0; i < group->GetPointCount(); ++i) {
            double x = 0, y = 0;
            group->GetPoint(i, x, y);
            FCurrentGraph->DrawPoint(x, y);
        }
    for (const TRef<ISubstrateGroup>& group : groups)
        for (int32_t i = 0; i < group->GetCircleCount(); ++i) {
            double x = 0, y = 0, radius = 0;
            group->GetCircle(i, x, y, radius);
            FCurrentGraph->DrawCircle(x, y, radius);
        }
    for (const TRef<ISubstrateGroup>& group : groups)
        for (int32_t i = 0; i < group->GetTextCount(); ++i) {
            const TSubstrateText text = group->GetText(i);
            FCurrentGraph->DrawText(text.Text, text.X, text.Y, text.Height, text.Angle, text.WidthFactor);
        }
}

void TModelScene::PaintBoreholes()
{
    const TRef<IBoreholeList> boreholes = FModel->GetGeology()->GetBoreholes();
    if (!IsKindShown(TModelObjType::moBoreHole, boreholes.get()))
        return;
    const bool captions = FSettings->GetObjectCaptionVisible(TModelObjType::moBoreHole);
    ForEachShown(boreholes, [this, captions](const TRef<IBorehole>& borehole) {
        // The position is 3D, and only X and Y are used. The caption call is made even with
        // captions off, with an empty text.
        const TRef<IKVPoint3d> mouth = borehole->GetPosition();
        const double x = mouth->GetX(), y = mouth->GetY();
        FCurrentGraph->DrawBoreHole(x, y);
        FCurrentGraph->DrawBoreHoleCaption(captions ? borehole->GetShortCaption() : QString(), x, y);
    });
}

double TModelScene::ScreenCoef()
{
    // Gives pixels per world unit along X: viewport width over physical width. For example, 800
    // pixels over 40 m gives 20. A zero physical width makes infinity or NaN, and a zero pixel
    // width makes 0; all of these return 0.
    const double physWidth = std::abs(FCurrentGraph->GetPhysX2() - FCurrentGraph->GetPhysX1());
    const double pixelWidth = std::abs(FCurrentGraph->GetViewportX2() - FCurrentGraph->GetViewportX1());
    const double coef = pixelWidth / physWidth;
    return std::isfinite(coef) && coef > ZeroTolerance ? coef : 0;
}

bool TModelScene::IsInView(IGeometricObject* object)
{
    // Tests against the painter's visible world rectangle with the partial flag set, so loads only
    // partly in view still count.
    return object->IsContainedIn(FCurrentGraph->GetPhysX1(), FCurrentGraph->GetPhysY1(), FCurrentGraph->GetPhysX2(),
                                 FCurrentGraph->GetPhysY2(), true);
}

void TModelScene::ColourNewPoints(size_t from, uint32_t colour)
{
    // First truncates or pads the colour list to 'from' entries, then pads it with the colour up
    // to the number of points. Earlier colours stay, and only the new points get this colour. For
    // example, with 4 coloured points and 10 points now, entries 4 to 9 take the colour.
    FLineBufferColors.resize(from, colour);
    FLineBufferColors.resize(FLineBufferPoints.size(), colour);
}

void TModelScene::PaintLineLoads()
{
    const TRef<ILoadCollection> loads = FModel->GetLoads();
    if (!IsShown(loads.get()))
        return;
    const TRef<ILinearLoadList> lineLoads = loads->GetLinearLoads();
    // A zero coefficient, from a degenerate view, skips both the arrows and the captions.
    const double p2sCoef = ScreenCoef();
    if (!IsKindShown(TModelObjType::moLineLoad, lineLoads.get()) || p2sCoef == 0)
        return;
    const size_t from = FLineBufferPoints.size();
    const auto items = lineLoads->ToArray();
    for (const TRef<ILinearLoad>& load : items) {
        if (!IsShown(load.get()) || !IsInView(load.get()))
            continue;
        const TRef<ILinearLoadEnd> start = load->GetStartPoint(), end = load->GetEndPoint();
        const double x1 = start->GetPoint()->GetX(), y1 = start->GetPoint()->GetY();
        const double x2 = end->GetPoint()->GetX(), y2 = end->GetPoint()->GetY();
        FDivider->AddArrowLinearEpureToLines(FLineBufferPoints, p2sCoef, x1, y1, x2, y2, start->GetValue(),
                                             end->GetValue(), 10, 20, M_PI / 8, M_PI / 2, 8, 20, true);
        // After the divider's arrows, the load's own segment is added as one more point pair.
        // PaintLineBuffer reads the buffer as pairs, one line per pair.
        FLineBufferPoints.insert(FLineBufferPoints.end(), {{x1, y1}, {x2, y2}});
    }
    ColourNewPoints(from, FLinearLoadColor);
    if (!FSettings->GetObjectCaptionVisible(TModelObjType::moLineLoad))
        return;
    // Captions are drawn for every shown load, including loads outside the view that the arrow
    // loop skipped.
    for (const TRef<ILinearLoad>& load : items) {
        if (!IsShown(load.get()))
            continue;
        const TRef<IKVPoint> p1 = load->GetStartPoint()->GetPoint(), p2 = load->GetEndPoint()->GetPoint();
        FCurrentGraph->DrawLineLoadCaption(load->GetShortCaption(), p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY());
    }
}

void TModelScene::PaintPointLoads()
{
    const TRef<ILoadCollection> loads = FModel->GetLoads();
    if (!IsShown(loads.get()))
        return;
    const TRef<IPointLoadList> pointLoads = loads->GetPointLoads();
    const double p2sCoef = ScreenCoef();
    if (!IsKindShown(TModelObjType::moPntLoad, pointLoads.get()) || p2sCoef == 0)
        return;
    // The arrow length is 20 pixels converted to world units. At 20 pixels per metre that is 1 m,
    // so the arrow runs from one metre above the load's position down to it.
    const double arrowLength = 20 / p2sCoef;
    const size_t from = FLineBufferPoints.size();
    const auto items = pointLoads->ToArray();
    for (const TRef<IPointLoad>& load : items) {
        if (!IsShown(load.get()) || !IsInView(load.get()))
            continue;
        const TRef<IKVPoint> p = load->GetPosition();
        const double x = p->GetX(), y = p->GetY();
        FDivider->AddArrowToLines(FLineBufferPoints, p2sCoef, x, y + arrowLength, x, y, M_PI / 6, 8);
    }
    ColourNewPoints(from, FPointLoadColor);
    if (!FSettings->GetObjectCaptionVisible(TModelObjType::moPntLoad))
        return;
    for (const TRef<IPointLoad>& load : items)
        if (IsShown(load.get())) {
            const TRef<IKVPoint> p = load->GetPosition();
            FCurrentGraph->DrawPntLoadCaption(load->GetShortCaption(), p->GetX(), p->GetY());
        }
}

void TModelScene::PaintLineBuffer()
{
    // The count passed is the number of point pairs, and colours run parallel to the points. An
    // odd trailing point would not be drawn.
    FCurrentGraph->DrawLines(FLineBufferPoints.data(), FLineBufferColors.data(),
                             static_cast<int32_t>(FLineBufferPoints.size() / 2));
}

// ------------------------------------------------------------- default view

void TModelScene::DoFit()
{
    // Fitting needs the scene's own painter. Without it the view is left as it is.
    if (!SelfGraph())
        return;
    TRealBox box;
    // A margin of 5 opens a zero-width axis by 5 units on each side. The expansion of 0.1 adds a
    // tenth of the larger span on every side.
    box.SetMargin(5.0);
    box.SetExpandCoef(0.1);
    if (FProject && FModel) {
        const TRef<IModel> model = FModel;
        // Each kind is guarded on its own, so a failure in one kind keeps the points already added
        // by the others.
        Guarded([&] {
            for (const TRef<IBorehole>& b : model->GetGeology()->GetBoreholes()->ToArray())
                box.AccountPoint(b->GetPosition()->GetX(), b->GetPosition()->GetY());
        });
        Guarded([&] {
            for (const TRef<IPlate>& plate : model->GetPlates()->ToArray())
                AccountPoints(box, plate->GetContour().get());
        });
        Guarded([&] {
            for (const TRef<IPointLoad>& load : model->GetLoads()->GetPointLoads()->ToArray())
                box.AccountPoint(load->GetPosition()->GetX(), load->GetPosition()->GetY());
        });
        Guarded([&] {
            for (const TRef<ILinearLoad>& load : model->GetLoads()->GetLinearLoads()->ToArray())
                for (const TRef<ILinearLoadEnd>& end : {load->GetStartPoint(), load->GetEndPoint()})
                    box.AccountPoint(end->GetPoint()->GetX(), end->GetPoint()->GetY());
        });
        Guarded([&] {
            for (const TRef<IAreaLoad>& load : model->GetLoads()->GetAreaLoads()->ToArray())
                AccountPoints(box, load->GetPolygon()->GetPoints().get());
        });
        Guarded([&] {
            for (const TRef<IJetField>& field : model->GetJetFields()->ToArray())
                AccountPoints(box, field->GetContour()->GetPoints().get());
        });
        Guarded([&] {
            for (const TRef<IJetField>& field : model->GetPileFields()->ToArray())
                AccountPoints(box, field->GetContour()->GetPoints().get());
        });
        Guarded([&] {
            for (const TRef<ISubstrate>& substrate : FProject->GetAuxGeometry()->GetSubstrates()->ToArray())
                AccountPoints(box, substrate->GetFrame().get());
        });
    }
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // If no point was accounted, this gives the fixed -1..21 box.
    box.GetRealBox(minX, minY, maxX, maxY);
    WidenByCaptionMargins(minX, minY, maxX, maxY);
    SelfGraph()->SetRealRect(minX, maxY, maxX, minY);
}

void TModelScene::WidenByCaptionMargins(double& minX, double& minY, double& maxX, double& maxY)
{
    IBasePainter* graph = SelfGraph();
    // The viewport bounds are converted to double before subtracting, so the width and height are
    // computed in floating point.
    const double width = std::abs(double(graph->GetViewportX2()) - graph->GetViewportX1());
    const double height = std::abs(double(graph->GetViewportY1()) - graph->GetViewportY2());
    const double inner = width - FitMarginLeft - FitMarginRight, innerHeight = height - FitMarginTop - FitMarginBottom;
    // Skips the widening when the fit margins leave no room in the viewport or the box has no
    // area; NaN bounds also fail these tests.
    if (!(inner > 0) || !(innerHeight > 0) || !(maxX > minX) || !(maxY > minY))
        return;
    // Metres per pixel once the box fills the room left inside the margins
    // (both axes keep one scale).
    const double scale = std::max((maxX - minX) / inner, (maxY - minY) / innerHeight);
    // Each margin is converted from pixels to world units at the common scale. For example, a
    // 0..100 by 0..50 box in 800 by 400 free pixels gives a scale of 0.125, so a 40-pixel left
    // margin adds 5 units on the left.
    minX -= FitMarginLeft * scale;
    maxX += FitMarginRight * scale;
    minY -= FitMarginBottom * scale;
    maxY += FitMarginTop * scale;
}

// ------------------------------------------------------------------ picking

bool TModelScene::IsOffsetWithinTolerance(double dx, double dy)
{
    // The world offset is turned into pixels on each axis and combined. The rounded distance must
    // not exceed FTolerance, and a non-finite distance always fails. Callers must have checked
    // that GetActualGraph is non-null.
    const TRef<IBasePainter> graph = GetActualGraph();
    const double pixels = std::hypot(graph->PhysToScreenDX(dx), graph->PhysToScreenDY(dy));
    return std::isfinite(pixels) && RoundHalfToEven(pixels) <= FTolerance;
}

int32_t TModelScene::FindNearestObjID(int32_t xe, int32_t ye, TModelObjType objType)
{
    // Without a project, a model or a painter the result is -1. Any exception during the search
    // also gives -1.
    if (!FProject || !FModel || !GetActualGraph())
        return -1;
    try {
        double x = 0, y = 0, dx = 0, dy = 0;
        PointUnder(xe, ye, x, y);
        const int32_t id = FindNearest(objType, x, y, dx, dy);
        // The object is chosen by world distance, then kept only if its offset is within the pixel
        // tolerance. Containment kinds leave the offset at 0 and so always pass.
        return id != -1 && IsOffsetWithinTolerance(dx, dy) ? id : -1;
    } catch (...) {
        return -1;
    }
}

namespace {

// One item of a flat copy for picking: its ID, whether it is shown, and two
// points: a point object's position (A), a line load's ends (A, B), or the
// lower (A) and upper (B) corners of an outline's extent.
struct TPickItem
{
    // Stays -1 for a null object in the list, because Refresh leaves that object's item at its
    // defaults.
    int32_t ID = -1;
    // False by default, so an item made for a null object is never picked.
    bool Shown = false;
    // False when the outline's extent is not known (no point, or a point
    // with a coordinate that is not finite): the exact test is then asked.
    bool Bounded = false;
    // NaN marks a point that was not stored. NearestPosition skips items whose position is NaN.
    double AX = std::nan("");
    double AY = std::nan("");
    double BX = std::nan("");
    double BY = std::nan("");
};

// The extent of an outline's points, stored widened by a hair so that a
// point on the outline, which the exact tests count as inside, lies in it.
class TExtent
{
public:
    // A null list adds nothing. A null point is treated as non-finite and makes the whole extent
    // unknown.
    void Account(IKVPointList* points)
    {
        if (!points)
            return;
        for (const TRef<IKVPoint>& p : points->ToArray())
            Account(p ? p->GetX() : std::nan(""), p ? p->GetY() : std::nan(""));
    }
    void StoreIn(TPickItem& item) const
    {
        // An outline with no points, or with any non-finite point, stays unbounded, and MayContain
        // then leaves the decision to the exact test.
        item.Bounded = FFinite && FCount > 0;
        if (!item.Bounded)
            return;
        // The hair grows with magnitude: 1e-9 times one plus the largest absolute coordinate.
        // Coordinates near 1000 give a widening of about 1e-6.
        const double margin =
            1e-9 * (1 + std::max({std::abs(FMinX), std::abs(FMinY), std::abs(FMaxX), std::abs(FMaxY)}));
        item.AX = FMinX - margin;
        item.AY = FMinY - margin;
        item.BX = FMaxX + margin;
        item.BY = FMaxY + margin;
    }

private:
    void Account(double x, double y)
    {
        // One bad point marks the extent unknown for good. Later finite points still update the
        // bounds, but StoreIn ignores them.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            FFinite = false;
            return;
        }
        // The first finite point seeds the bounds; later points widen them.
        FMinX = FCount ? std::min(FMinX, x) : x;
        FMinY = FCount ? std::min(FMinY, y) : y;
        FMaxX = FCount ? std::max(FMaxX, x) : x;
        FMaxY = FCount ? std::max(FMaxY, y) : y;
        ++FCount;
    }

    double FMinX = 0, FMinY = 0, FMaxX = 0, FMaxY = 0;
    int32_t FCount = 0;
    bool FFinite = true;
};

bool MayContain(const TPickItem& item, double x, double y)
{
    // Unbounded items always go on to the exact test. Bounded ones go only when the point lies in
    // the widened box.
    return !item.Bounded || (x >= item.AX && x <= item.BX && y >= item.AY && y <= item.BY);
}

void StorePoint(IKVPoint* p, double& x, double& y)
{
    // A null point leaves x and y unchanged, which for a fresh item means they stay NaN.
    if (p) {
        x = p->GetX();
        y = p->GetY();
    }
}

// A flat copy of one picked list, in list order, with the objects it was
// made from (for the exact tests).
template <class TList, class T> class TPickCopy
{
public:
    // Copies the list again when it is another list, its length or the
    // change count of its notifier moved, or its notifier keeps no count.
    // Fill stores an object's points into its item.
    template <class TFill> void Refresh(const TRef<TList>& list, TFill&& fill)
    {
        const std::optional<uint64_t> changes = ChangeCountOf(list->GetNotifier().get());
        // The copy is reused only when a change count exists, equals the stored one, the list is
        // the same object and the length still matches.
        if (changes && changes == FChanges && list.get() == FList.get() &&
            static_cast<int32_t>(Items.size()) == list->GetCount())
            return;
        // FList is cleared first, so if ToArray or a fill throws, the next call rebuilds instead
        // of trusting half-made items.
        FList = nullptr;
        Items.clear();
        Objects = list->ToArray();
        Items.resize(Objects.size());
        for (size_t i = 0; i < Objects.size(); ++i) {
            // A null object keeps its default item: ID -1 and hidden.
            if (!Objects[i])
                continue;
            Items[i].ID = Objects[i]->GetID();
            Items[i].Shown = IsShown(Objects[i].get());
            fill(*Objects[i], Items[i]);
        }
        // The list and its change count are stored only after every item is filled.
        FList = list;
        FChanges = changes;
    }

    // Items and Objects are parallel by index; the exact tests read Objects[i] for Items[i].
    std::vector<TPickItem> Items;
    std::vector<TRef<T>> Objects;

private:
    TRef<TList> FList;
    std::optional<uint64_t> FChanges;
};

void FillPosition(TPickItem& item, const TRef<IKVPoint>& position) { StorePoint(position.get(), item.AX, item.AY); }

void FillOutline(TPickItem& item, IKVPolygon* polygon)
{
    TExtent extent;
    if (polygon)
        extent.Account(polygon->GetPoints().get());
    extent.StoreIn(item);
}

// The nearest position of a copied list of point objects, first to last:
// the first item is taken whatever its distance when it is shown, a later
// one only when strictly nearer; positions with a NaN coordinate are
// skipped. An item farther along one axis than the best distance cannot be
// nearer, since the distance is never below either offset.
int32_t NearestPosition(const std::vector<TPickItem>& items, double x, double y, double& dx, double& dy)
{
    // The first-item rule looks at index 0, not at the first shown item. When item 0 is hidden or
    // has a NaN coordinate, later items must lie nearer than FarAway to be found.
    int32_t found = -1;
    double best = FarAway;
    for (size_t i = 0; i < items.size(); ++i) {
        const TPickItem& item = items[i];
        if (!item.Shown || std::isnan(item.AX) || std::isnan(item.AY))
            continue;
        // For example, with a best distance of 3, an item 4 away along X is skipped without
        // computing its distance.
        if (i != 0 && (std::abs(item.AX - x) >= best || std::abs(item.AY - y) >= best))
            continue;
        const double distance = std::hypot(item.AX - x, item.AY - y);
        // dx and dy are written only for the item kept, so they stay as the caller set them when
        // nothing is found.
        if (i == 0 || distance < best) {
            found = item.ID;
            best = distance;
            dx = item.AX - x;
            dy = item.AY - y;
        }
    }
    return found;
}

// The last shown object of a copied list that contains the point; the exact
// test is asked only where the extent holds the point.
template <class TCopy, class TContains>
int32_t LastContaining(const TCopy& copy, double x, double y, TContains&& contains)
{
    // Walks from last to first, so where outlines overlap, the one later in the list wins.
    for (size_t i = copy.Items.size(); i-- > 0;) {
        const TPickItem& item = copy.Items[i];
        if (item.Shown && MayContain(item, x, y) && contains(copy.Objects[i]))
            return copy.Objects[i]->GetID();
    }
    return -1;
}

// The first shown object of a copied list that contains the point.
template <class TCopy, class TContains>
int32_t FirstContaining(const TCopy& copy, double x, double y, TContains&& contains)
{
    // Substrates are searched first to last, so among overlapping frames the earliest wins.
    for (size_t i = 0; i < copy.Items.size(); ++i) {
        const TPickItem& item = copy.Items[i];
        if (item.Shown && MayContain(item, x, y) && contains(copy.Objects[i]))
            return copy.Objects[i]->GetID();
    }
    return -1;
}

double LineLoadDistance(ILinearLoad* load, double x, double y)
{
    const TRef<IKVPoint> p1 = load->GetStartPoint()->GetPoint(), p2 = load->GetEndPoint()->GetPoint();
    // Callers treat a NaN distance from DistFromLine as not near.
    return TGeomHelper::DistFromLine(p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY(), x, y);
}

bool IsInField(IJetField* field, double x, double y)
{
    // The contour must itself be shown as well as contain the point.
    const TRef<IKVPolygon> contour = field->GetContour();
    return IsShown(contour.get()) && IsInPolygon(contour.get(), x, y);
}

} // namespace

// One cached copy per pickable kind. Jet and pile fields share a list type but have separate
// copies, so picking one kind never rebuilds the other's copy.
struct TModelScene::TPickCopies
{
    TPickCopy<IBoreholeList, IBorehole> Boreholes;
    TPickCopy<IPointLoadList, IPointLoad> PointLoads;
    TPickCopy<IPlateList, IPlate> Plates;
    TPickCopy<IAreaLoadList, IAreaLoad> AreaLoads;
    TPickCopy<ILinearLoadList, ILinearLoad> LineLoads;
    TPickCopy<IJetFieldList, IJetField> JetFields;
    TPickCopy<IJetFieldList, IJetField> PileFields;
    TPickCopy<ISubstrateList, ISubstrate> Substrates;
};

int32_t TModelScene::FindNearest(TModelObjType objType, double x, double y, double& dx, double& dy)
{
    // The offsets start at 0. Containment searches never change them, so any object they find
    // passes the tolerance check.
    dx = dy = 0;
    // The load collection is fetched once for all three load cases. Each case checks its
    // visibility before using it.
    const TRef<ILoadCollection> loads = FModel->GetLoads();
    TPickCopies& copies = *FPickCopies;
    switch (objType) {
    case TModelObjType::moBoreHole: {
        const TRef<IBoreholeList> list = FModel->GetGeology()->GetBoreholes();
        if (!IsKindShown(objType, list.get()))
            return -1;
        copies.Boreholes.Refresh(list, [](IBorehole& b, TPickItem& item) { FillPosition(item, b.GetPosition()); });
        return NearestPosition(copies.Boreholes.Items, x, y, dx, dy);
    }
    case TModelObjType::moPntLoad: {
        const TRef<IPointLoadList> list = loads->GetPointLoads();
        if (!IsShown(loads.get()) || !IsKindShown(objType, list.get()))
            return -1;
        copies.PointLoads.Refresh(list, [](IPointLoad& l, TPickItem& item) { FillPosition(item, l.GetPosition()); });
        return NearestPosition(copies.PointLoads.Items, x, y, dx, dy);
    }
    case TModelObjType::moPlate: {
        const TRef<IPlateList> list = FModel->GetPlates();
        if (!IsKindShown(objType, list.get()))
            return -1;
        // A plate's extent spans the points of all its polygons. Null polygons are skipped.
        copies.Plates.Refresh(list, [](IPlate& p, TPickItem& item) {
            TExtent extent;
            if (const TRef<IKVPolygonList> polygons = p.GetPolygons())
                for (const TRef<IKVPolygon>& polygon : polygons->ToArray())
                    if (polygon)
                        extent.Account(polygon->GetPoints().get());
            extent.StoreIn(item);
        });
        return LastContaining(copies.Plates, x, y, [x, y](const TRef<IPlate>& p) { return p->IsPointInside(x, y); });
    }
    case TModelObjType::moPlgnLoad: {
        const TRef<IAreaLoadList> list = loads->GetAreaLoads();
        if (!IsShown(loads.get()) || !IsKindShown(objType, list.get()))
            return -1;
        copies.AreaLoads.Refresh(list, [](IAreaLoad& l, TPickItem& item) { FillOutline(item, l.GetPolygon().get()); });
        return LastContaining(copies.AreaLoads, x, y,
                              [x, y](const TRef<IAreaLoad>& l) { return IsInPolygon(l->GetPolygon().get(), x, y); });
    }
    case TModelObjType::moLineLoad: {
        const TRef<ILinearLoadList> list = loads->GetLinearLoads();
        if (!IsShown(loads.get()) || !IsKindShown(objType, list.get()))
            return -1;
        // The start end goes to A and the end end to B. A missing point leaves its pair NaN.
        copies.LineLoads.Refresh(list, [](ILinearLoad& l, TPickItem& item) {
            StorePoint(l.GetStartPoint()->GetPoint().get(), item.AX, item.AY);
            StorePoint(l.GetEndPoint()->GetPoint().get(), item.BX, item.BY);
        });
        // Works on the copy refreshed just above rather than on the list.
        return FindNearestLineLoad(x, y, dx, dy);
    }
    case TModelObjType::moJetField:
    case TModelObjType::moPileField: {
        const bool jet = objType == TModelObjType::moJetField;
        const TRef<IJetFieldList> list = jet ? FModel->GetJetFields() : FModel->GetPileFields();
        if (!IsKindShown(objType, list.get()))
            return -1;
        // A reference to the copy of the kind asked for, so Refresh updates the stored copy.
        auto& copy = jet ? copies.JetFields : copies.PileFields;
        copy.Refresh(list, [](IJetField& f, TPickItem& item) { FillOutline(item, f.GetContour().get()); });
        return LastContaining(copy, x, y, [x, y](const TRef<IJetField>& f) { return IsInField(f.get(), x, y); });
    }
    case TModelObjType::moSubstrate: {
        const TRef<ISubstrateList> list = FProject->GetAuxGeometry()->GetSubstrates();
        if (!IsKindShown(objType, list.get()))
            return -1;
        copies.Substrates.Refresh(list, [](ISubstrate& substrate, TPickItem& item) {
            TExtent extent;
            extent.Account(substrate.GetFrame().get());
            extent.StoreIn(item);
        });
        return FirstContaining(copies.Substrates, x, y, [x, y](const TRef<ISubstrate>& substrate) {
            return IsInSubstrate(substrate.get(), x, y);
        });
    }
    case TModelObjType::moUnknown:
        break;
    }
    return -1;
}

// The line load nearest to the point among those whose foot of the
// perpendicular falls on the load; the offset is the distance split evenly
// between the axes (infinite when none is found).
int32_t TModelScene::FindNearestLineLoad(double x, double y, double& dx, double& dy)
{
    int32_t found = -1;
    // The search starts at infinity, so any finite distance wins. When nothing is found, the
    // offset stays infinite and IsOffsetWithinTolerance rejects it.
    double best = std::numeric_limits<double>::infinity();
    for (const TPickItem& load : FPickCopies->LineLoads.Items) {
        const double distance =
            load.Shown ? TGeomHelper::DistFromLine(load.AX, load.AY, load.BX, load.BY, x, y) : std::nan("");
        if (!std::isnan(distance) && distance < best) {
            best = distance;
            found = load.ID;
        }
    }
    // The distance is split so that hypot of the two offsets gives it back. For example, a
    // distance of 2 gives about 1.414 on each axis, which the tolerance check turns back into 2
    // when both axes share one scale.
    dx = dy = best / std::sqrt(2.0);
    return found;
}

bool TModelScene::IsNearPixel(int32_t xe, int32_t ye, double x, double y, int32_t pixels)
{
    const TRef<IBasePainter> graph = GetActualGraph();
    if (!graph)
        return false;
    // Compares in screen pixels: the world point is converted to the screen and measured against
    // the given screen point.
    const double distance = std::hypot(graph->PhysToScreenX(x) - xe, graph->PhysToScreenY(y) - ye);
    return distance <= pixels;
}

bool TModelScene::IsObjectAtPoint(int32_t xe, int32_t ye, TModelObjType objType, int32_t objID)
{
    // Without a project or a model nothing is hit. Any exception below also gives false.
    if (!FProject || !FModel)
        return false;
    try {
        double x = 0, y = 0;
        PointUnder(xe, ye, x, y);
        const TRef<ILoadCollection> loads = FModel->GetLoads();
        // Gives null when the kind is switched off, the list is hidden, or the ID names no shown
        // item. The GetItemByID(0) inside decltype is never evaluated and only supplies the type.
        const auto shownItem = [&](const auto& list) {
            using TItem = typename std::decay_t<decltype(list->GetItemByID(0))>;
            if (!IsKindShown(objType, list.get()))
                return TItem();
            TItem item = list->GetItemByID(objID);
            return IsShown(item.get()) ? item : TItem();
        };
        switch (objType) {
        case TModelObjType::moBoreHole: {
            const TRef<IBorehole> b = shownItem(FModel->GetGeology()->GetBoreholes());
            // Boreholes and point loads are hit within PointHitPixels pixels of their position on
            // the screen.
            return b && IsNearPixel(xe, ye, b->GetPosition()->GetX(), b->GetPosition()->GetY(), PointHitPixels);
        }
        case TModelObjType::moPntLoad: {
            const TRef<IPointLoad> l = IsShown(loads.get()) ? shownItem(loads->GetPointLoads()) : nullptr;
            return l && IsNearPixel(xe, ye, l->GetPosition()->GetX(), l->GetPosition()->GetY(), PointHitPixels);
        }
        case TModelObjType::moPlate: {
            const TRef<IPlate> p = shownItem(FModel->GetPlates());
            return p && p->IsPointInside(x, y);
        }
        case TModelObjType::moPlgnLoad: {
            const TRef<IAreaLoad> l = IsShown(loads.get()) ? shownItem(loads->GetAreaLoads()) : nullptr;
            return l && IsInPolygon(l->GetPolygon().get(), x, y);
        }
        case TModelObjType::moLineLoad: {
            const TRef<ILinearLoad> l = IsShown(loads.get()) ? shownItem(loads->GetLinearLoads()) : nullptr;
            if (!l || !GetActualGraph())
                return false;
            const double distance = LineLoadDistance(l.get(), x, y);
            // Only the X scale converts the distance to pixels, and the test is strictly below
            // FTolerance. FindNearestObjID accepts a rounded distance equal to it.
            return !std::isnan(distance) && std::abs(GetActualGraph()->PhysToScreenDX(distance)) < FTolerance;
        }
        case TModelObjType::moJetField:
        case TModelObjType::moPileField: {
            const TRef<IJetField> f =
                shownItem(objType == TModelObjType::moJetField ? FModel->GetJetFields() : FModel->GetPileFields());
            return f && IsInField(f.get(), x, y);
        }
        case TModelObjType::moSubstrate: {
            const TRef<ISubstrate> s = shownItem(FProject->GetAuxGeometry()->GetSubstrates());
            return s && IsInSubstrate(s.get(), x, y);
        }
        case TModelObjType::moUnknown:
            break;
        }
    } catch (...) {
    }
    return false;
}

bool TModelScene::IsPointInCircle(int32_t xe, int32_t ye, double xc, double yc, double rad)
{
    double x = 0, y = 0;
    PointUnder(xe, ye, x, y);
    // The radius is in world units, and a point exactly on the circle counts as outside.
    return std::hypot(x - xc, y - yc) < rad;
}
