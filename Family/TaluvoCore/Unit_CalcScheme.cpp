/*
 * Turns the model and its settings into the calculation scheme and collects the errors and
 * warnings that stop or qualify it. PrepareCalcScheme reads the general settings and the soil
 * model, then drives one TSchemeBuilder through its stages in a fixed order: borehole soils,
 * plates, loads, meshes, nodes, and last the solver's own check. After the loads, the meshes and
 * the field scheme it returns at once if any error has been recorded. The builder keeps per-plate
 * rings and load summaries indexed like the scheme's plates, and load names parallel to the
 * scheme's load vectors, so the solver's error indices can be turned back into names. Meshes are
 * built and soil columns interpolated in parallel, each task writing only its own slot.
 */
#include "Family/TaluvoCore/Unit_CalcScheme.h"

#include "Family/TaluvoCore/Unit_SchemeCheck.h"

#include "Common/Parallel/Parallel.h"

#include "Common/Base/SysUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <span>
#include <utility>

namespace TC = TaluvoCalc;

namespace {

using TRing = std::vector<TC::TPoint2>;

// Marks a value that could not be found, as in LevelOf.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool Finite(double v) { return std::isfinite(v); }

// The vertices come in list order, and the ring is not closed by repeating the first one; the
// users wrap the index around instead.
TRing ReadRing(IKVPolygon* polygon)
{
    TRing ring;
    TRef<IKVPointList> points = polygon->GetPoints();
    for (int32_t i = 0; i < points->GetCount(); ++i)
        ring.push_back({points->GetItem(i)->GetX(), points->GetItem(i)->GetY()});
    return ring;
}

// Area (never negative) and centroid of a ring; coordinates are taken from
// its first vertex, so survey coordinates lose no digits.
struct TAreaCentroid
{
    double Area = 0, X = 0, Y = 0;
};

// Shoelace sums over each side, wrapping to the first vertex; a2 is twice the signed area. Its
// sign cancels in the centroid, so either winding gives the same result. The unit square (0,0),
// (1,0), (1,1), (0,1) gives a2 = 2, sx = sy = 3, area 1 and centroid (0.5, 0.5). Fewer than three
// vertices give all zeros; a zero area gives the first vertex as centroid.
TAreaCentroid AreaCentroid(const TRing& ring)
{
    if (ring.size() < 3)
        return {};
    const TC::TPoint2 o = ring[0];
    double a2 = 0, sx = 0, sy = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const double x1 = ring[i].X - o.X, y1 = ring[i].Y - o.Y;
        const double x2 = ring[(i + 1) % ring.size()].X - o.X, y2 = ring[(i + 1) % ring.size()].Y - o.Y;
        const double cross = x1 * y2 - x2 * y1;
        a2 += cross;
        sx += (x1 + x2) * cross;
        sy += (y1 + y2) * cross;
    }
    if (a2 == 0)
        return {0, o.X, o.Y};
    return {std::fabs(a2) / 2, o.X + sx / (3 * a2), o.Y + sy / (3 * a2)};
}

// The distance between segments ab and cd.
double SegmentDistance(TC::TPoint2 a, TC::TPoint2 b, TC::TPoint2 c, TC::TPoint2 d)
{
    // cross(o, p, q) is positive when q lies to the left of o→p.
    const auto cross = [](TC::TPoint2 o, TC::TPoint2 p, TC::TPoint2 q) {
        return (p.X - o.X) * (q.Y - o.Y) - (p.Y - o.Y) * (q.X - o.X);
    };
    const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    // Strictly opposite signs on both segments mean a proper crossing. Touching and collinear
    // cases fall through to the end distances below, where some end's distance to the other
    // segment is zero.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0;
    const auto toSegment = [](TC::TPoint2 p, TC::TPoint2 s, TC::TPoint2 e) {
        const double ex = e.X - s.X, ey = e.Y - s.Y, len2 = ex * ex + ey * ey;
        const double t = len2 > 0 ? std::clamp(((p.X - s.X) * ex + (p.Y - s.Y) * ey) / len2, 0.0, 1.0) : 0.0;
        return std::hypot(p.X - s.X - t * ex, p.Y - s.Y - t * ey);
    };
    // For segments that do not cross, the nearest pair of points always includes an end of one of
    // them.
    return std::min({toSegment(a, c, d), toSegment(b, c, d), toSegment(c, a, b), toSegment(d, a, b)});
}

// Whether a side of one ring comes within the tolerance of a side of the other.
bool RingsTouch(const TRing& a, const TRing& b, double tolerance)
{
    // Every pair of sides is tried, each ring's last vertex wrapping to its first; the first close
    // pair ends the search.
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t k = 0; k < b.size(); ++k)
            if (SegmentDistance(a[i], a[(i + 1) % a.size()], b[k], b[(k + 1) % b.size()]) <= tolerance)
                return true;
    return false;
}

// The width b of a plate: the width of the vertices of its largest part,
// a part being polygons that touch one another (the plate's polygons tile
// it without overlapping); several separate parts are apart.
double PlateWidth(const std::vector<TRing>& pieces)
{
    // part is a union–find forest: root climbs to the top, halving the path as it goes.
    const size_t n = pieces.size();
    std::vector<size_t> part(n);
    for (size_t i = 0; i < n; ++i)
        part[i] = i;
    const auto root = [&](size_t i) {
        while (part[i] != i)
            i = part[i] = part[part[i]];
        return i;
    };
    // The extent is measured from the first vertex of the first piece; ReadPlates keeps only
    // pieces with area, so that vertex exists. A plate reaching 40 from it joins pieces within
    // 4e-8, and a plate smaller than 1 uses 1e-9.
    double extent = 0;
    for (const TRing& ring : pieces)
        for (const TC::TPoint2& p : ring)
            extent = std::max({extent, std::fabs(p.X - pieces[0][0].X), std::fabs(p.Y - pieces[0][0].Y)});
    const double tolerance = 1e-9 * std::max(extent, 1.0);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = i + 1; k < n; ++k)
            if (root(i) != root(k) && RingsTouch(pieces[i], pieces[k], tolerance))
                part[root(i)] = root(k);
    std::vector<double> area(n, 0.0);
    // Area is totalled at each set's root and non-root entries stay zero, so max_element picks the
    // root of the largest part, the lowest index on a tie.
    for (size_t i = 0; i < n; ++i)
        area[root(i)] += AreaCentroid(pieces[i]).Area;
    const size_t largest = static_cast<size_t>(std::max_element(area.begin(), area.end()) - area.begin());
    TRing points;
    for (size_t i = 0; i < n; ++i)
        if (root(i) == largest)
            points.insert(points.end(), pieces[i].begin(), pieces[i].end());
    return TC::OutlineWidth(points);
}

double LongestEdge(const TC::TMesh& mesh)
{
    // Shared edges are measured twice, which leaves the maximum unchanged.
    double longest = 0;
    for (const TC::TTriangle& t : mesh.Triangles)
        for (int k = 0; k < 3; ++k) {
            const TC::TPoint2 a = mesh.Nodes[t[k]], b = mesh.Nodes[t[(k + 1) % 3]];
            longest = std::max(longest, std::hypot(b.X - a.X, b.Y - a.Y));
        }
    return longest;
}

// Fixed notation with two decimals, for the coordinates in messages.
QString Number(double value) { return QString::number(value, 'f', 2); }

// The triangles of a mesh filed by the cells of a uniform grid that their
// bounding boxes (widened by a margin far above the rounding of the area
// coordinates' tolerance) overlap: a point is tested against the triangles
// of its cell only, in mesh order, so the first that holds it is the one a
// scan of all triangles would find.
class TTriangleLocator
{
public:
    // The area-coordinate tolerance of "holds".
    static constexpr double Tolerance = 1e-9;

    explicit TTriangleLocator(const TC::TMesh& mesh)
    {
        const size_t n = mesh.Triangles.size();
        std::vector<std::array<double, 4>> boxes(n); // x0, y0, x1, y1
        double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
        for (size_t k = 0; k < n; ++k) {
            const TC::TTriangle& t = mesh.Triangles[k];
            const TC::TPoint2 a = mesh.Nodes[t[0]], b = mesh.Nodes[t[1]], c = mesh.Nodes[t[2]];
            auto& box = boxes[k];
            box = {std::min({a.X, b.X, c.X}), std::min({a.Y, b.Y, c.Y}), std::max({a.X, b.X, c.X}),
                   std::max({a.Y, b.Y, c.Y})};
            // The margin is a millionth of the box's larger side plus 1e-9: a triangle 2 across
            // gets 2.000001e-6, so a point held within the tolerance still falls in a cell that
            // lists the triangle.
            const double margin = 1e3 * Tolerance * std::max(box[2] - box[0], box[3] - box[1]) + 1e-9;
            box = {box[0] - margin, box[1] - margin, box[2] + margin, box[3] + margin};
            x0 = std::min(x0, box[0]), y0 = std::min(y0, box[1]), x1 = std::max(x1, box[2]), y1 = std::max(y1, box[3]);
        }
        // No triangles, or an overall box that is flat, NaN or infinite, leave FStart empty, and
        // then every search finds no candidates.
        if (n == 0 || !(x1 > x0) || !(y1 > y0) || !Finite(x1 - x0) || !Finite(y1 - y0))
            return;
        FX0 = x0, FY0 = y0;
        // The cell side makes the cell count about the triangle count: a 10 × 10 box with 100
        // triangles gives cells of 1 and an 11 × 11 grid, the extra row and column holding the top
        // and right edges.
        FCell = std::sqrt((x1 - x0) * (y1 - y0) / static_cast<double>(n));
        FColumns = std::max<int64_t>(1, static_cast<int64_t>((x1 - x0) / FCell) + 1);
        FRows = std::max<int64_t>(1, static_cast<int64_t>((y1 - y0) / FCell) + 1);
        // Each cell is counted into slot c + 1 and the counts are then summed, so FStart[c] to
        // FStart[c + 1] bounds cell c's run in FTriangles.
        FStart.assign(static_cast<size_t>(FColumns * FRows) + 1, 0);
        const auto cells = [&](const std::array<double, 4>& box, auto&& visit) {
            // Box ends are clamped into the grid, so a margin beyond the overall bounds stays in
            // the edge cells.
            const int64_t i0 = Clamp((box[0] - FX0) / FCell, FColumns), i1 = Clamp((box[2] - FX0) / FCell, FColumns);
            const int64_t j0 = Clamp((box[1] - FY0) / FCell, FRows), j1 = Clamp((box[3] - FY0) / FCell, FRows);
            for (int64_t j = j0; j <= j1; ++j)
                for (int64_t i = i0; i <= i1; ++i)
                    visit(static_cast<size_t>(j * FColumns + i));
        };
        for (const auto& box : boxes)
            cells(box, [&](size_t cell) { ++FStart[cell + 1]; });
        for (size_t c = 1; c < FStart.size(); ++c)
            FStart[c] += FStart[c - 1];
        FTriangles.resize(FStart.back());
        // fill is each cell's next write position; triangles are written in index order, which
        // keeps each cell's run in mesh order.
        std::vector<uint32_t> fill(FStart.begin(), FStart.end() - 1);
        for (size_t k = 0; k < n; ++k)
            cells(boxes[k], [&](size_t cell) { FTriangles[fill[cell]++] = static_cast<int32_t>(k); });
    }

    // The triangles that may hold the point, in mesh order.
    std::span<const int32_t> Candidates(TC::TPoint2 at) const
    {
        if (FStart.empty())
            return {};
        // Points outside the grid get no candidates; so does NaN, since every comparison with it
        // fails.
        const double fx = (at.X - FX0) / FCell, fy = (at.Y - FY0) / FCell;
        if (!(fx >= 0 && fx < static_cast<double>(FColumns) && fy >= 0 && fy < static_cast<double>(FRows)))
            return {};
        const auto cell = static_cast<size_t>(static_cast<int64_t>(fy) * FColumns + static_cast<int64_t>(fx));
        return std::span(FTriangles).subspan(FStart[cell], FStart[cell + 1] - FStart[cell]);
    }

private:
    static int64_t Clamp(double f, int64_t count) { return std::clamp<int64_t>(static_cast<int64_t>(f), 0, count - 1); }

    double FX0 = 0, FY0 = 0, FCell = 1;
    int64_t FColumns = 0, FRows = 0;
    std::vector<uint32_t> FStart; // per cell, into FTriangles
    std::vector<int32_t> FTriangles;
};

// ---------------------------------------------------------------- methods

// What this calculation does not handle is an error that names it.
void CheckMethods(ISettings* settings, QStringList& errors)
{
    // Each unsupported choice adds its own error and the other checks still run, so all of them
    // are listed together.
    const TPlateType type = settings->GetPlate()->GetPlateType();
    if (type != TPlateType::ptRigid && type != TPlateType::ptFlexible && type != TPlateType::ptFiniteElement)
        errors << QStringLiteral("Тип плит задан некорректно.");
    if (!settings->GetPlate()->GetIsSoilEnabled())
        errors << QStringLiteral("Учет грунта отключен в настройках плит: расчет без грунта не выполняется.");
}

// For a same-position error the two boreholes are read from the error's Layer and Borehole fields,
// both as indices into the boreholes.
void AddBoreholeErrors(const TSoilModel& soils, QStringList& errors)
{
    // Errors of single boreholes are the model check's; these concern several.
    for (const TC::TBoreholeError& e : soils.Errors)
        if (e.Issue == TC::TBoreholeIssue::biSamePosition)
            errors << QStringLiteral("Скважины %1 и %2 находятся в одной точке плана.")
                          .arg(QuotedCaption(soils.Boreholes[e.Layer].get()),
                               QuotedCaption(soils.Boreholes[e.Borehole].get()));
        else if (e.Issue == TC::TBoreholeIssue::biNoCommonSequence)
            errors << QStringLiteral("Слои грунта залегают в скважинах в противоречащем друг другу порядке: общая "
                                     "последовательность слоев не строится.");
}

// ---------------------------------------------------------------- parameters

bool PositiveFinite(double v) { return v > 0 && Finite(v); }

TC::TSummationParams ReadParams(ISettingsSoil* soil, QStringList& errors)
{
    // Only the SP 22 method reads its extra parameters. Under SNiP, or when the layer parameters
    // lack that interface, only the depth step comes from the settings.
    const bool isSnip = soil->GetLayerwiseSummationMethod() == TLayerwiseSummationMethod::lsmSNiP_2_02_01_83;
    TC::TSummationParams p = TC::TSummationParams::Defaults(
        isSnip ? TC::TSummationMethod::smSNiP_2_02_01_83 : TC::TSummationMethod::smSP_22_13330_2011, NaN);
    TRef<ISoilLayerParams> layerParams = soil->GetLayerParams();
    p.DepthStep = layerParams->GetDh();
    TRef<ISoilLayerParamsSP22> sp22 = QueryRef<ISoilLayerParamsSP22>(layerParams);
    if (isSnip || !sp22)
        return p;
    p.MinDepth = sp22->GetHmin();
    p.EeToE = sp22->GetEeiToEi();
    p.K = sp22->GetK();
    p.SoftSoilK = sp22->GetSoftSoilK();
    p.UpperModulus = sp22->GetUpperModulus();
    p.WeakSoilModulus = sp22->GetWeakSoilModulus();
    const QString bad = QStringLiteral("Параметры послойного суммирования: %1 задан некорректно.");
    // k, its soft-soil variant and Eei/Ei must be positive and finite.
    if (!PositiveFinite(p.K))
        errors << bad.arg(QStringLiteral("коэффициент k условия σzp = k·σzg"));
    if (!PositiveFinite(p.SoftSoilK))
        errors << bad.arg(QStringLiteral("коэффициент k для слабого грунта"));
    if (!PositiveFinite(p.EeToE))
        errors << bad.arg(QStringLiteral("коэффициент Eei/Ei"));
    // The moduli and the minimum depth may be NaN, which passes these tests, but they may not be
    // infinite, and the depth may not be negative.
    if (std::isinf(p.UpperModulus) || std::isinf(p.WeakSoilModulus) || p.MinDepth < 0 || std::isinf(p.MinDepth))
        errors << bad.arg(QStringLiteral("модуль или минимальная глубина сжимаемой толщи"));
    return p;
}

// ---------------------------------------------------------------- builder

class TSchemeBuilder
{
public:
    // FErrors and FWarnings refer into the caller's messages, so every stage's reports land there
    // directly.
    TSchemeBuilder(IModel* model, ISettings* settings, TCalcScheme& scheme, TSchemeMessages& messages,
                   int32_t threadCount)
        : FModel(model), FSettings(settings), FScheme(scheme), FErrors(messages.Errors), FWarnings(messages.Warnings),
          FPlates(model->GetPlates()), FThreadCount(threadCount)
    {
    }

    void ValidateBoreholeSoils();
    void ReadPlates(const TC::TSummationParams& params);
    void ReadLoads();
    void Mesh();
    void BuildNodes();
    void Validate();

private:
    // What stands on one plate: its uniform pressure, the area loads with their polygons for the
    // node pressures, the mesh constraints from loads, and the centroid the moments are taken
    // about.
    struct TPlateLoads
    {
        double Pressure = 0;
        std::vector<std::pair<TRef<IKVPolygon>, double>> Areas; // area loads on the plate and their values
        std::vector<TC::TMeshConstraint> Constraints;
        double CentroidX = 0, CentroidY = 0;
        // The line and point loads on the plate, for its nodal loads.
        std::vector<TC::TLineLoad> Lines;
        std::vector<TC::TPointLoad> Points;
        std::vector<std::pair<double, double>> PointMoments; // Mx, My of each point load
    };

    void ReadPlatePressure(IPlate* plate, size_t index, const std::vector<TRing>& rings);
    int32_t PlateOf(const TRing& points);
    bool CoversAPlate(IKVPolygon* polygon);
    double LevelOf(int32_t plate, const TRing& points);
    void AddLoad(int32_t plate, double force, double x, double y);
    void ReadAreaLoads();
    void ReadLineLoads();
    void ReadPointLoads();
    void MeshPlates(double sideSize, int32_t count);
    void ReportMeshError(TC::TMeshStatus status, size_t plate);
    double NodePressure(size_t plate, const TC::TPoint2& node);
    TC::TPlateNodeLoads NodeLoads(size_t plate);
    static void AddNodeForce(const TC::TMesh& mesh, const TTriangleLocator& locator, TC::TPoint2 at, double force,
                             TC::TPlateNodeLoads& loads);
    static size_t NearestNode(const TC::TMesh& mesh, TC::TPoint2 at);
    void ReportSoilError(const TC::TSoilValueError& error);

    IModel* FModel;
    ISettings* FSettings;
    TCalcScheme& FScheme;
    QStringList& FErrors;
    QStringList& FWarnings;
    TRef<IPlateList> FPlates;
    int32_t FThreadCount;                   // of the parallel steps; 0: one per core
    // One entry per model plate, pushed by ReadPlates in list order, so a model plate index is
    // also the index here. It is the index into the scheme's plates too when the scheme starts
    // with none.
    std::vector<std::vector<TRing>> FRings; // per scheme plate
    std::vector<TPlateLoads> FLoads;        // per scheme plate
    // Each list runs parallel to the matching vector of the scheme's loads, so an index from the
    // solver's check names its load.
    std::vector<QString> FAreaLoadNames, FLineLoadNames, FPointLoadNames;
    std::vector<TC::TSoilValueError> FSoilErrors; // reported already
    std::vector<TC::TPoint2> FPilePoints;         // nodes the meshes must have ("Новые узлы для свай")
};

// ------------------------------------------------ plates

void TSchemeBuilder::ReadPlates(const TC::TSummationParams& params)
{
    // Every model plate gets a scheme plate, a foundation, rings and loads, even one without a
    // level or an area, which keeps the indices aligned.
    for (int32_t i = 0; i < FPlates->GetCount(); ++i) {
        TRef<IPlate> plate = FPlates->GetItem(i);
        TCalcPlate cp;
        cp.PlateIndex = i;
        cp.Caption = QuotedCaption(plate.get());
        cp.Level = plate->GetDepth();
        // A missing level is reported, but the plate is still read.
        if (!Finite(cp.Level))
            FErrors << QStringLiteral("Плита %1: не задана отметка подошвы.").arg(cp.Caption);
        std::vector<TRing> rings;
        TAreaCentroid total;
        TRef<IKVPolygonList> polygons = plate->GetPolygons();
        for (int32_t k = 0; k < polygons->GetCount(); ++k) {
            TRef<IKVPolygon> polygon = polygons->GetItem(k);
            TRing ring = ReadRing(polygon.get());
            const TAreaCentroid ac = AreaCentroid(ring);
            // Polygons of zero or NaN area are dropped from both the rings and the pieces.
            if (!(ac.Area > 0))
                continue;
            // Area-weighted centroid of the kept pieces: pieces of area 2 at x = 0 and of area 1
            // at x = 3 give x = 1.
            total.X += ac.Area * ac.X, total.Y += ac.Area * ac.Y, total.Area += ac.Area;
            rings.push_back(std::move(ring));
            cp.Pieces.push_back(polygon->Clone(true));
        }
        cp.Area = total.Area;
        cp.E = plate->GetE(), cp.Nu = plate->GetNu(), cp.H = plate->GetH();
        // The stiffness is checked only for finite-element plates.
        if (FScheme.PlateType == TPlateType::ptFiniteElement && !TC::TPlateStiffness{cp.E, cp.Nu, cp.H}.IsUsable())
            FErrors << QStringLiteral("Плита %1: для плиты конечной жесткости толщина и модуль упругости должны быть "
                                      "больше нуля, коэффициент Пуассона — от 0 до 0,5.")
                           .arg(cp.Caption);
        TPlateLoads loads;
        loads.CentroidX = total.Area > 0 ? total.X / total.Area : 0;
        loads.CentroidY = total.Area > 0 ? total.Y / total.Area : 0;
        cp.Centroid = {loads.CentroidX, loads.CentroidY};
        TC::TFoundation foundation{params, {}, cp.Level};
        // The pieces tile the plate: their reliefs add up to that of its outline.
        for (const TRing& ring : rings)
            foundation.Outline.push_back({ring});
        // Without pieces the foundation keeps the width the summation parameters give it.
        if (!rings.empty())
            foundation.Params.Width = PlateWidth(rings);
        FScheme.Plates.push_back(std::move(cp));
        FScheme.Foundations.push_back(std::move(foundation));
        FRings.push_back(std::move(rings));
        FLoads.push_back(std::move(loads));
        // Called after the pushes, so the plate's scheme entry and FLoads entry exist.
        ReadPlatePressure(plate.get(), FScheme.Plates.size() - 1, FRings.back());
    }
}

void TSchemeBuilder::ReadPlatePressure(IPlate* plate, size_t index, const std::vector<TRing>& rings)
{
    // A plate without a pressure object gets no pressure load.
    TRef<IPlatePressure> pressure = FModel->GetLoads()->GetPlatePressures()->FindByPlate(plate);
    if (!pressure)
        return;
    const double value = pressure->GetValue();
    const TCalcPlate& cp = FScheme.Plates[index];
    if (!Finite(value)) {
        FErrors << QStringLiteral("Давление на плиту %1 не задано.").arg(cp.Caption);
        return;
    }
    FLoads[index].Pressure = value;
    for (const TRing& ring : rings) {
        // One area load per piece, at the plate's base level; the name is repeated to keep the
        // name list parallel.
        FScheme.Loads.Areas.push_back({{ring}, value, cp.Level});
        FAreaLoadNames.push_back(QStringLiteral("давление на плиту %1").arg(cp.Caption));
    }
    // A uniform pressure acts at the centroid of the same pieces, so it adds force but no moment
    // about it.
    FScheme.Plates[index].Force += value * cp.Area;
}

// ------------------------------------------------ loads

// The plate all the points stand on; -1 beside every plate; -2 partly on a
// plate or on several.
int32_t TSchemeBuilder::PlateOf(const TRing& points)
{
    int32_t found = -1;
    bool outside = false;
    for (const TC::TPoint2& p : points) {
        int32_t holder = -1;
        // The first plate in list order that holds the point is its holder.
        for (int32_t i = 0; i < FPlates->GetCount() && holder < 0; ++i)
            if (FPlates->GetItem(i)->IsPointInside(p.X, p.Y))
                holder = i;
        if (holder < 0)
            outside = true;
        else if (found >= 0 && found != holder)
            return -2;
        else
            found = holder;
    }
    // A ring with one point on plate 0 and another beside every plate gives -2. If all points
    // stand beside every plate the result is -1, as it is for an empty ring.
    return found >= 0 && outside ? -2 : found;
}

// Some vertex of a plate lies strictly inside the polygon.
bool TSchemeBuilder::CoversAPlate(IKVPolygon* polygon)
{
    // Catches a load polygon that encloses a plate while all of its own vertices stand beside the
    // plates, a case PlateOf reports as -1.
    for (const auto& plateRings : FRings)
        for (const TRing& ring : plateRings)
            for (const TC::TPoint2& p : ring)
                if (polygon->IsContainPoint(p.X, p.Y, false, 0))
                    return true;
    return false;
}

// A plate's base level, or the natural surface at the first point.
double TSchemeBuilder::LevelOf(int32_t plate, const TRing& points)
{
    if (plate >= 0)
        return FScheme.Plates[static_cast<size_t>(plate)].Level;
    // Off a plate the level is the ground surface from the soil model at the first point; it is
    // NaN without a usable interpolator or without points.
    if (!FScheme.SoilModel->Interpolator.IsValid() || points.empty())
        return NaN;
    TC::TSoilColumn column;
    FScheme.SoilModel->Interpolator.Interpolate(points[0].X, points[0].Y, column);
    return column.MouthZ;
}

void TSchemeBuilder::AddLoad(int32_t plate, double force, double x, double y)
{
    // Loads beside every plate add nothing to the plate sums.
    if (plate < 0)
        return;
    TCalcPlate& cp = FScheme.Plates[static_cast<size_t>(plate)];
    const TPlateLoads& loads = FLoads[static_cast<size_t>(plate)];
    cp.Force += force;
    // Moments are taken about the plate's centroid: a force of 10 placed 2 above it in y adds 20
    // to Mx, and its x offset goes to My.
    cp.Mx += force * (y - loads.CentroidY);
    cp.My += force * (x - loads.CentroidX);
}

void TSchemeBuilder::ReadLoads()
{
    ReadAreaLoads();
    ReadLineLoads();
    ReadPointLoads();
}

const QString PartlyOnPlate =
    QStringLiteral("Нагрузка %1 лежит на плите лишь частично или на нескольких плитах: разделите ее по контурам плит.");
const QString BadLoad = QStringLiteral("Нагрузка %1: не заданы величина или координаты.");

void TSchemeBuilder::ReadAreaLoads()
{
    // One setting decides whether area and line loads on a plate become mesh constraints.
    const bool changesMesh = FSettings->GetMesh()->GetIsLinearLoadsChangeMesh();
    TRef<IAreaLoadList> loads = FModel->GetLoads()->GetAreaLoads();
    for (int32_t i = 0; i < loads->GetCount(); ++i) {
        TRef<IAreaLoad> load = loads->GetItem(i);
        const QString name = QuotedCaption(load.get());
        TRef<IKVPolygon> polygon = load->GetPolygon();
        const TRing ring = ReadRing(polygon.get());
        const double value = load->GetValue();
        const bool finite = std::all_of(ring.begin(), ring.end(), [](auto p) { return Finite(p.X) && Finite(p.Y); });
        // A NaN or infinite value or vertex rejects the load with an error.
        if (!Finite(value) || !finite) {
            FErrors << BadLoad.arg(name);
            continue;
        }
        int32_t plate = PlateOf(ring);
        // An enclosed plate turns "beside" into "partly on".
        if (plate == -1 && CoversAPlate(polygon.get()))
            plate = -2;
        if (plate == -2) {
            FErrors << PartlyOnPlate.arg(name);
            continue;
        }
        // Every accepted load enters the scheme's loads, with its name at the same index.
        FScheme.Loads.Areas.push_back({{ring}, value, LevelOf(plate, ring)});
        FAreaLoadNames.push_back(name);
        if (plate < 0) {
            // Loads beside the plates are also kept apart as free loads.
            FScheme.FreeLoads.Areas.push_back(FScheme.Loads.Areas.back());
            continue;
        }
        const TAreaCentroid ac = AreaCentroid(ring);
        // On a plate the load acts as its resultant, placed at the polygon's centroid.
        AddLoad(plate, value * ac.Area, ac.X, ac.Y);
        // The polygon is kept so NodePressure can add the value at the nodes it covers.
        FLoads[static_cast<size_t>(plate)].Areas.emplace_back(polygon, value);
        if (changesMesh)
            FLoads[static_cast<size_t>(plate)].Constraints.push_back({ring, true});
    }
}

void TSchemeBuilder::ReadLineLoads()
{
    const bool changesMesh = FSettings->GetMesh()->GetIsLinearLoadsChangeMesh();
    TRef<ILinearLoadList> loads = FModel->GetLoads()->GetLinearLoads();
    for (int32_t i = 0; i < loads->GetCount(); ++i) {
        TRef<ILinearLoad> load = loads->GetItem(i);
        const QString name = QuotedCaption(load.get());
        TRef<ILinearLoadEnd> a = load->GetStartPoint(), b = load->GetEndPoint();
        const TRing ends{{a->GetPoint()->GetX(), a->GetPoint()->GetY()},
                         {b->GetPoint()->GetX(), b->GetPoint()->GetY()}};
        const double qa = a->GetValue(), qb = b->GetValue();
        if (!Finite(qa) || !Finite(qb) || !Finite(ends[0].X) || !Finite(ends[0].Y) || !Finite(ends[1].X) ||
            !Finite(ends[1].Y)) {
            FErrors << BadLoad.arg(name);
            continue;
        }
        // For line loads only the two ends decide; there is no test for enclosing a plate.
        const int32_t plate = PlateOf(ends);
        if (plate == -2) {
            FErrors << PartlyOnPlate.arg(name);
            continue;
        }
        FScheme.Loads.Lines.push_back({ends[0], ends[1], qa, qb, LevelOf(plate, ends)});
        FLineLoadNames.push_back(name);
        if (plate < 0) {
            FScheme.FreeLoads.Lines.push_back(FScheme.Loads.Lines.back());
            continue;
        }
        // The trapezoid's resultant and where it acts along the line.
        const double length = std::hypot(ends[1].X - ends[0].X, ends[1].Y - ends[0].Y);
        // The trapezoid's centroid as a fraction of the way from A: qa = 0 and qb = 6 give t = 2/3
        // and a resultant of 3 × length, while equal ends give 0.5. When qa + qb is zero the
        // resultant is zero and the midpoint is taken.
        const double t = qa + qb != 0 ? (qa + 2 * qb) / (3 * (qa + qb)) : 0.5;
        AddLoad(plate, (qa + qb) / 2 * length, ends[0].X + t * (ends[1].X - ends[0].X),
                ends[0].Y + t * (ends[1].Y - ends[0].Y));
        FLoads[static_cast<size_t>(plate)].Lines.push_back(FScheme.Loads.Lines.back());
        if (FScheme.PlateType == TPlateType::ptFlexible)
            FWarnings << QStringLiteral("Линейная нагрузка %1 стоит на гибкой плите: осадка под линией ее приложения "
                                        "зависит от шага по глубине.")
                             .arg(name);
        if (changesMesh)
            FLoads[static_cast<size_t>(plate)].Constraints.push_back({ends, false});
    }
}

void TSchemeBuilder::ReadPointLoads()
{
    TRef<IPointLoadList> loads = FModel->GetLoads()->GetPointLoads();
    for (int32_t i = 0; i < loads->GetCount(); ++i) {
        TRef<IPointLoad> load = loads->GetItem(i);
        const QString name = QuotedCaption(load.get());
        const TC::TPoint2 p{load->GetPosition()->GetX(), load->GetPosition()->GetY()};
        const double force = load->GetFz();
        const double mx = load->GetMx(), my = load->GetMy();
        if (!Finite(force) || !Finite(p.X) || !Finite(p.Y)) {
            FErrors << BadLoad.arg(name);
            continue;
        }
        // A single point is either on a plate or beside all of them, never -2, so no partly-on
        // check is needed.
        const int32_t plate = PlateOf({p});
        FScheme.Loads.Points.push_back({p, force, LevelOf(plate, {p})});
        FPointLoadNames.push_back(name);
        if (plate < 0) {
            FScheme.FreeLoads.Points.push_back(FScheme.Loads.Points.back());
            continue;
        }
        AddLoad(plate, force, p.X, p.Y);
        TCalcPlate& cp = FScheme.Plates[static_cast<size_t>(plate)];
        // The load's own moments add to those of its eccentricity; NaN or infinite moments count
        // as zero.
        cp.Mx += Finite(mx) ? mx : 0;
        cp.My += Finite(my) ? my : 0;
        FLoads[static_cast<size_t>(plate)].Points.push_back(FScheme.Loads.Points.back());
        FLoads[static_cast<size_t>(plate)].PointMoments.emplace_back(Finite(mx) ? mx : 0, Finite(my) ? my : 0);
        if (FScheme.PlateType == TPlateType::ptFlexible)
            FWarnings << QStringLiteral("Сосредоточенная нагрузка %1 стоит на гибкой плите: осадка под точкой ее "
                                        "приложения зависит от шага по глубине.")
                             .arg(name);
    }
}

// ------------------------------------------------ mesh

// The pieces of a plate are meshed apart (in parallel, each piece and
// plate on its own) and joined at their shared nodes, piece by piece.
void TSchemeBuilder::MeshPlates(double sideSize, int32_t count)
{
    struct TJob
    {
        size_t Plate, Ring;
        TC::TMesh Mesh;
        TC::TMeshStatus Status = TC::TMeshStatus::msOk;
    };
    // One job per piece, plate by plate and piece by piece; the join below walks the jobs in the
    // same order.
    std::vector<TJob> jobs;
    for (size_t p = 0; p < FRings.size(); ++p)
        for (size_t r = 0; r < FRings[p].size(); ++r)
            jobs.push_back({p, r, {}});
    // Grain 1 makes each piece a task of its own, and each task writes only its own job.
    ParallelFor(
        jobs.size(), 1, FThreadCount, [] { return 0; },
        [&](int, size_t k) {
            TJob& job = jobs[k];
            TC::TMeshInput input;
            input.Rings = {FRings[job.Plate][job.Ring]};
            input.Constraints = FLoads[job.Plate].Constraints;
            input.SideSize = sideSize;
            input.ApproxCount = count;
            // Pile points are offered to every piece's mesh.
            input.Points = FPilePoints;
            job.Status = TC::MeshPlate(input, job.Mesh);
        });
    for (size_t p = 0, k = 0; p < FRings.size(); ++p) {
        TC::TMesh& mesh = FScheme.Plates[p].Mesh;
        // The plate's previous mesh is discarded.
        mesh = {};
        std::map<std::pair<int64_t, int64_t>, int32_t> index; // nodes by position (micrometres)
        for (const size_t end = k + FRings[p].size(); k < end; ++k) {
            const TJob& job = jobs[k];
            if (job.Status != TC::TMeshStatus::msOk) {
                ReportMeshError(job.Status, p);
                // k jumps to the plate's end so that the next plate starts at its own first job;
                // the failed plate keeps the pieces joined before the failure.
                k = end;
                break;
            }
            std::vector<int32_t> map(job.Mesh.Nodes.size());
            for (size_t j = 0; j < job.Mesh.Nodes.size(); ++j) {
                const TC::TPoint2 node = job.Mesh.Nodes[j];
                // Coordinates are scaled by 1e6 and rounded so that nodes shared by two pieces
                // merge: 1.0000004 and 0.9999996 both become 1000000.
                const std::pair key{std::llround(node.X * 1e6), std::llround(node.Y * 1e6)};
                const auto [it, added] = index.emplace(key, static_cast<int32_t>(mesh.Nodes.size()));
                if (added)
                    mesh.Nodes.push_back(node);
                // Each local node index maps to its index in the joined mesh, whether the node is
                // new or already there.
                map[j] = it->second;
            }
            for (const TC::TTriangle& t : job.Mesh.Triangles)
                mesh.Triangles.push_back({map[t[0]], map[t[1]], map[t[2]]});
        }
    }
}

void TSchemeBuilder::ReportMeshError(TC::TMeshStatus status, size_t plate)
{
    const QString& name = FScheme.Plates[plate].Caption;
    // Any status other than the two named ones is reported as an outline without area.
    if (status == TC::TMeshStatus::msBadSize)
        FErrors << QStringLiteral("Сетка плиты %1: не задан размер или количество элементов.").arg(name);
    else if (status == TC::TMeshStatus::msTooManyNodes)
        FErrors << QStringLiteral("Сетка плиты %1 слишком мелкая: больше %2 узлов.").arg(name).arg(TC::MaxMeshNodes);
    else
        FErrors << QStringLiteral("Плита %1: контур не имеет площади.").arg(name);
}

void TSchemeBuilder::Mesh()
{
    TRef<ISettingsMesh> settings = FSettings->GetMesh();
    // Pile positions are read only when the setting asks for new nodes at the piles.
    if (settings->GetIsNewNodesForPiles())
        FPilePoints = PilePositions(FModel, FSettings);
    const TMeshMethod method = settings->GetMethod();
    // In side-size mode the count is 0; in the count modes the side starts at 0 and the count is
    // passed on.
    double side = method == TMeshMethod::mmSideSize ? settings->GetSideSize() : 0;
    const int32_t count = method == TMeshMethod::mmSideSize ? 0 : settings->GetApproxCount();
    if (method == TMeshMethod::mmApproxCountByPlateMaximum) {
        // The largest polygon of the model sets the element size of all.
        size_t largest = 0;
        double largestArea = -1;
        // The largest ring over all plates; strict > keeps the first plate on a tie.
        for (size_t p = 0; p < FRings.size(); ++p)
            for (const TRing& ring : FRings[p])
                if (const double a = AreaCentroid(ring).Area; a > largestArea)
                    largestArea = a, largest = p;
        TC::TMeshInput input{{}, {}, 0, count};
        TC::TMesh mesh;
        // Within that plate, the last ring of exactly that area is meshed alone, with the count.
        for (const TRing& ring : FRings[largest])
            if (AreaCentroid(ring).Area == largestArea)
                input.Rings = {ring};
        // A failure here is named against the plate of the largest ring and stops the meshing.
        if (const TC::TMeshStatus status = TC::MeshPlate(input, mesh); status != TC::TMeshStatus::msOk)
            return ReportMeshError(status, largest);
        // Its longest edge becomes the side size for every plate, and the count is still passed
        // along.
        side = LongestEdge(mesh);
    }
    MeshPlates(side, count);
}

// ------------------------------------------------ nodes

double TSchemeBuilder::NodePressure(size_t plate, const TC::TPoint2& node)
{
    double p = FLoads[plate].Pressure;
    // The plate pressure plus every area load whose polygon holds the node: a pressure of 100
    // under an area load of 50 gives 150.
    for (const auto& [polygon, value] : FLoads[plate].Areas)
        if (polygon->IsContainPoint(node.X, node.Y, true, 0))
            p += value;
    return p;
}

// The nodes of every plate, each with its own soil column (interpolated in
// parallel: the interpolator is read-only).
void TSchemeBuilder::BuildNodes()
{
    for (size_t p = 0; p < FScheme.Plates.size(); ++p) {
        TCalcPlate& plate = FScheme.Plates[p];
        // Nodes are appended plate by plate, and FirstNode marks where this plate's run starts.
        plate.FirstNode = FScheme.Nodes.size();
        for (const TC::TPoint2& node : plate.Mesh.Nodes) {
            // The column index is the node's own global index, so Columns[k] below belongs to node
            // k.
            const auto column = static_cast<int32_t>(FScheme.Nodes.size());
            FScheme.Nodes.push_back({node.X, node.Y, plate.Level, column, static_cast<int32_t>(p)});
            plate.Pressure.push_back(NodePressure(p, node));
        }
        // NodeLoads reads the Pressure values just filled in.
        plate.NodeLoads = NodeLoads(p);
    }
    const TC::TBoreholeInterpolator& interpolator = FScheme.SoilModel->Interpolator;
    // Columns is sized before the parallel step so that each task writes only its own slot; a task
    // takes 64 nodes.
    FScheme.Columns.resize(FScheme.Nodes.size());
    ParallelFor(
        FScheme.Nodes.size(), 64, FThreadCount, [] { return 0; },
        [&](int, size_t k) { interpolator.Interpolate(FScheme.Nodes[k].X, FScheme.Nodes[k].Y, FScheme.Columns[k]); });
}

// A force at a point of the plate, shared by the corners of the triangle
// that holds it in proportion to its area coordinates (the first such
// triangle in mesh order; the nearest node when no triangle holds it, on
// the plate's edge within rounding).
void TSchemeBuilder::AddNodeForce(const TC::TMesh& mesh, const TTriangleLocator& locator, TC::TPoint2 at, double force,
                                  TC::TPlateNodeLoads& loads)
{
    for (const int32_t k : locator.Candidates(at)) {
        const TC::TTriangle& t = mesh.Triangles[static_cast<size_t>(k)];
        const TC::TPoint2 a = mesh.Nodes[t[0]], b = mesh.Nodes[t[1]], c = mesh.Nodes[t[2]];
        const double d = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
        // u and v are the area coordinates of at with respect to b and c: at the midpoint of bc
        // both are 0.5, and a gets nothing.
        const double u = ((at.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (at.Y - a.Y)) / d;
        const double v = ((b.X - a.X) * (at.Y - a.Y) - (at.X - a.X) * (b.Y - a.Y)) / d;
        // The small tolerance admits points on a shared side; the first triangle in mesh order
        // that passes takes the force.
        if (u >= -TTriangleLocator::Tolerance && v >= -TTriangleLocator::Tolerance &&
            u + v <= 1 + TTriangleLocator::Tolerance) {
            loads.Force[t[0]] += force * (1 - u - v);
            loads.Force[t[1]] += force * u;
            loads.Force[t[2]] += force * v;
            return;
        }
    }
    // When no triangle holds the point, its whole force goes to the nearest node.
    loads.Force[NearestNode(mesh, at)] += force;
}

size_t TSchemeBuilder::NearestNode(const TC::TMesh& mesh, TC::TPoint2 at)
{
    // A linear scan in which strict < keeps the first of equally near nodes; the mesh must have at
    // least one node.
    size_t best = 0;
    for (size_t j = 1; j < mesh.Nodes.size(); ++j)
        if (std::hypot(mesh.Nodes[j].X - at.X, mesh.Nodes[j].Y - at.Y) <
            std::hypot(mesh.Nodes[best].X - at.X, mesh.Nodes[best].Y - at.Y))
            best = j;
    return best;
}

// The loads of a finite-element plate at its nodes: the pressure at each
// node over its share of the area (a third of the triangles around it),
// the point loads shared by the corners of their triangles with their own
// moments at the nearest node, the line loads as point loads at the
// midpoints of a hundred equal pieces.
TC::TPlateNodeLoads TSchemeBuilder::NodeLoads(size_t p)
{
    const TCalcPlate& plate = FScheme.Plates[p];
    const TC::TMesh& mesh = plate.Mesh;
    const size_t n = mesh.Nodes.size();
    TC::TPlateNodeLoads loads{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    if (n == 0)
        return loads;
    // Pressure times each node's area gives the distributed force at that node.
    const std::vector<double> areas = TC::NodeAreas(mesh);
    for (size_t j = 0; j < n; ++j)
        loads.Force[j] = plate.Pressure[j] * areas[j];
    const TPlateLoads& on = FLoads[p];
    // Without point or line loads the locator is not built.
    if (on.Points.empty() && on.Lines.empty())
        return loads;
    const TTriangleLocator locator(mesh);
    for (size_t i = 0; i < on.Points.size(); ++i) {
        AddNodeForce(mesh, locator, on.Points[i].Position, on.Points[i].Force, loads);
        // A point load's own moments go whole to the nearest node, while its force is shared out
        // by area coordinates.
        const size_t nearest = NearestNode(mesh, on.Points[i].Position);
        loads.MomentX[nearest] += on.PointMoments[i].first;
        loads.MomentY[nearest] += on.PointMoments[i].second;
    }
    constexpr int32_t pieces = 100;
    for (const TC::TLineLoad& line : on.Lines) {
        const double length = std::hypot(line.B.X - line.A.X, line.B.Y - line.A.Y);
        for (int32_t k = 0; k < pieces; ++k) {
            const double t = (k + 0.5) / pieces;
            const TC::TPoint2 at{line.A.X + t * (line.B.X - line.A.X), line.A.Y + t * (line.B.Y - line.A.Y)};
            AddNodeForce(mesh, locator, at, (line.QA + t * (line.QB - line.QA)) * length / pieces, loads);
        }
    }
    return loads;
}

QString SoilValueText(TC::TSoilValue value)
{
    switch (value) {
    case TC::TSoilValue::svE:
        return QStringLiteral("не задан или не положителен модуль деформации E");
    case TC::TSoilValue::svGamma:
        return QStringLiteral("не задан удельный вес γ (нужен выше уровня грунтовых вод)");
    case TC::TSoilValue::svGammaSatBelowWater:
        return QStringLiteral("удельный вес насыщенного грунта γsat меньше удельного веса воды (задан удельный вес "
                              "во взвешенном состоянии?)");
    // Every other value is the saturated unit weight.
    default:
        return QStringLiteral("не задан удельный вес насыщенного грунта γsat (нужен ниже уровня грунтовых вод)");
    }
}

void TSchemeBuilder::ReportSoilError(const TC::TSoilValueError& error)
{
    // Each distinct error is reported once, whether it was found at a borehole or by the solver.
    if (std::find(FSoilErrors.begin(), FSoilErrors.end(), error) != FSoilErrors.end())
        return;
    FSoilErrors.push_back(error);
    FErrors << QStringLiteral("Грунт %1: %2.")
                   .arg(QuotedCaption(FScheme.SoilModel->SoilRefs[static_cast<size_t>(error.Soil)].get()),
                        SoilValueText(error.Value));
}

// The soil values the columns at the boreholes need, named before anything
// is meshed (so they are told together with the model's other faults); the
// columns at the mesh nodes are checked again once they are built.
void TSchemeBuilder::ValidateBoreholeSoils()
{
    const TSoilModel& soils = *FScheme.SoilModel;
    // Without a usable interpolator there is nothing to check here.
    if (!soils.Interpolator.IsValid())
        return;
    TC::TSoilColumn column;
    std::vector<TC::TSoilValueError> errors;
    for (const TC::TBorehole& b : soils.Interpolator.Boreholes()) {
        // The column is taken at each borehole's own position; errors from all boreholes collect
        // in one list, and ReportSoilError drops the repeats.
        soils.Interpolator.Interpolate(b.X, b.Y, column);
        TC::TOverburden::Validate(column, soils.Soils, errors);
    }
    for (const TC::TSoilValueError& e : errors)
        ReportSoilError(e);
}

// Everything the kernels would refuse, named; the checks above catch most
// of it first.
void TSchemeBuilder::Validate()
{
    // The solver is built on the scheme's loads and foundations and kept in the scheme.
    FScheme.Solver = std::make_shared<TC::TNodeSolver>(FScheme.Loads, FScheme.Foundations);
    const TC::TNodeSolverInput input{FScheme.SoilModel->Soils, FScheme.Columns, FScheme.Nodes, false};
    // One node message per plate, however many of its nodes fail.
    std::vector<char> nodeReported(FScheme.Plates.size(), 0);
    for (const TC::TInputError& e : FScheme.Solver->Validate(input)) {
        // The index stands for a soil, a load, a node or a foundation, depending on the issue.
        const auto i = static_cast<size_t>(e.Index);
        switch (e.Issue) {
        case TC::TInputIssue::iiSoilValue:
            ReportSoilError({e.Index, e.Value});
            break;
        case TC::TInputIssue::iiAreaLoad:
            FErrors << BadLoad.arg(FAreaLoadNames[i]);
            break;
        case TC::TInputIssue::iiLineLoad:
            FErrors << BadLoad.arg(FLineLoadNames[i]);
            break;
        case TC::TInputIssue::iiPointLoad:
            FErrors << BadLoad.arg(FPointLoadNames[i]);
            break;
        case TC::TInputIssue::iiNode: {
            const TC::TCalcNode& node = FScheme.Nodes[i];
            size_t plate = 0; // the node's (its foundation may be a pile field's block)
            // The last plate whose FirstNode is not above i: with first nodes 0, 120 and 300, node
            // 150 belongs to plate 1.
            while (plate + 1 < FScheme.Plates.size() && FScheme.Plates[plate + 1].FirstNode <= i)
                ++plate;
            // exchange returns the former flag, so only the first failing node of a plate is
            // named.
            if (!std::exchange(nodeReported[plate], 1))
                FErrors << QStringLiteral("Плита %1: в узле сетки (X = %2, Y = %3) грунтовая колонка не строится.")
                               .arg(FScheme.Plates[plate].Caption, Number(node.X), Number(node.Y));
            break;
        }
        // A foundation index past the plates is not named here.
        case TC::TInputIssue::iiFoundation:
            // A pile field's block takes its plate's parameters: named with the plate.
            if (i < FScheme.Plates.size())
                FErrors
                    << QStringLiteral("Плита %1: параметры расчета заданы некорректно.").arg(FScheme.Plates[i].Caption);
            break;
        case TC::TInputIssue::iiMeshLoad:
        case TC::TInputIssue::iiCellLoad:
            break; // the scheme's loads are the model's: no contact pressures yet
        }
    }
}

} // namespace

TSchemeMessages PrepareCalcScheme(IModel* model, ISettings* settings, TCalcScheme& scheme, int32_t threadCount)
{
    // The model check runs first; its errors and warnings seed the messages.
    const TSchemeCheckResult check = CheckScheme(model);
    TSchemeMessages messages{check.Errors, check.Warnings};
    // Without a model or settings only the check's messages are returned.
    if (!model || !settings)
        return messages;
    CheckMethods(settings, messages.Errors);
    CheckFieldMethods(model, settings, messages.Errors);
    scheme.SoilModel = ReadSoilModel(model->GetGeology().get());
    AddBoreholeErrors(*scheme.SoilModel, messages.Errors);
    const TC::TSummationParams params = ReadParams(settings->GetSoil().get(), messages.Errors);
    scheme.IsOneHcForPlate = settings->GetCalc()->GetIsOneHcForPlate();
    scheme.IsSetCoSRToMin = settings->GetSoil()->GetIsSetCoSRToMin();
    scheme.IsSaveIterations = settings->GetDebug()->GetIsSaveIterations();
    scheme.PlateType = settings->GetPlate()->GetPlateType();
    scheme.IsForbiddenSgSpGap = settings->GetCalc()->GetIsForbiddenSgSpGap();
    // The tolerance is replaced only by a positive, finite setting.
    if (const double eps = settings->GetCalc()->GetNormEps(); eps > 0 && Finite(eps))
        scheme.Tolerance = eps;
    // One enumeration is cast into the other below, so the values that match must agree.
    static_assert(static_cast<int>(TDesignRBottomType::drbtMinInLayer) ==
                      static_cast<int>(TC::TResistanceZone::rzMinimum) &&
                  static_cast<int>(TDesignRBottomType::drbtPoint) == static_cast<int>(TC::TResistanceZone::rzAtBase));
    scheme.ResistanceZone = static_cast<TC::TResistanceZone>(settings->GetSoil()->GetDesignRBottomType());
    TSchemeBuilder builder(model, settings, scheme, messages, threadCount);
    builder.ValidateBoreholeSoils();
    // Plates come before loads because loads are placed by the plates' rings and added to their
    // sums.
    builder.ReadPlates(params);
    builder.ReadLoads();
    // Any error so far, from the check or from the reading, stops the work before meshing.
    if (!messages.Errors.isEmpty())
        return messages;
    builder.Mesh();
    if (!messages.Errors.isEmpty())
        return messages;
    builder.BuildNodes();
    // The field scheme is read once the plate nodes exist, and its errors stop the solver check.
    ReadFieldScheme(model, settings, scheme, messages);
    if (!messages.Errors.isEmpty())
        return messages;
    builder.Validate();
    return messages;
}
