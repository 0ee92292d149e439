#include "Family/TaluvoSaverLoader/Unit_DxfImport.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/ProjectFile/Unit_ProjectModel.h"
#include "Family/ProjectFile/Unit_SafeFile.h"
#include "Family/TaluvoSaverLoader/Unit_DxfFilter.h"
#include "Family/TaluvoSaverLoader/Unit_DxfGeometry.h"
#include "Family/TaluvoSaverLoader/Unit_DxfText.h"

#include "Common/Classes/NotifiableObjects.h"

#include <QFileInfo>
#include <QStringList>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace {

using namespace DxfGeometry;
using ProjectFile::TSubstrateData;
using ProjectFile::TSubstrateGroupData;

constexpr int64_t MaxDxfSize = int64_t{512} << 20;
constexpr double Tau = 2 * std::numbers::pi;
constexpr double ToRadians = std::numbers::pi / 180;

[[noreturn]] void Refuse(const QString& what) { throw EProjectFileError(what); }

// ================================================================ spaces

// The primitives of the model space or of a block, one group per layer in
// the order the layers first appear.
class TLayerGroups
{
public:
    TSubstrateGroupData& GroupOf(const std::string& layer)
    {
        const auto [it, added] = FIndex.try_emplace(layer, FGroups.size());
        if (added) {
            FGroups.emplace_back();
            FLayers.push_back(layer);
        }
        return FGroups[it->second];
    }
    size_t Count() const { return FGroups.size(); }
    const std::string& Layer(size_t i) const { return FLayers[i]; }
    const TSubstrateGroupData& Group(size_t i) const { return FGroups[i]; }
    std::vector<TSubstrateGroupData> Take() { return std::move(FGroups); }

private:
    std::vector<TSubstrateGroupData> FGroups;
    std::vector<std::string> FLayers;
    std::map<std::string, size_t> FIndex;
};

// A block reference as read: the block is placed when the reference is.
struct TReference
{
    DL_InsertData Insert;
    TVector Direction;
    std::string Layer;
};

struct TBlock
{
    double BaseX = 0, BaseY = 0;
    TLayerGroups Primitives;
    std::vector<TReference> References;
};

void AddChain(TSubstrateGroupData& group, const std::vector<TPlanPoint>& points)
{
    for (size_t i = 0; i + 1 < points.size(); ++i)
        group.Lines.push_back({points[i][0], points[i][1], points[i + 1][0], points[i + 1][1]});
}

// The chords of an arc about (cx, cy) from angle a (rad) sweeping by sweep.
void AddArc(TSubstrateGroupData& group, const TOcs& ocs, double cx, double cy, double z, double radius, double a,
            double sweep)
{
    AddChain(group,
             SampleCurve([&](double t) { return ocs.Map(cx + radius * std::cos(t), cy + radius * std::sin(t), z); }, a,
                         a + sweep, ChordCount(sweep)));
}

struct TVertex
{
    double X, Y, Bulge;
};

// A polyline segment; with a bulge (tan of a quarter of the arc's angle,
// positive counter-clockwise) an arc.
void AddSegment(TSubstrateGroupData& group, const TOcs& ocs, const TVertex& a, const TVertex& b, double z)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double chord = std::hypot(dx, dy);
    if (std::abs(a.Bulge) < 1e-12 || chord == 0) {
        const auto p = ocs.Map(a.X, a.Y, z), q = ocs.Map(b.X, b.Y, z);
        group.Lines.push_back({p[0], p[1], q[0], q[1]});
        return;
    }
    const double bulge = a.Bulge;
    const double offset = chord * (1 - bulge * bulge) / (4 * bulge);
    const double cx = (a.X + b.X) / 2 - dy / chord * offset;
    const double cy = (a.Y + b.Y) / 2 + dx / chord * offset;
    const double radius = chord * (1 + bulge * bulge) / (4 * std::abs(bulge));
    AddArc(group, ocs, cx, cy, z, radius, std::atan2(a.Y - cy, a.X - cx), 4 * std::atan(bulge));
}

// ================================================================ placing blocks

// Appends a block's primitives to a group, placed by a transform.
class TPlacer
{
public:
    explicit TPlacer(const TPlanTransform& transform) : FT(transform), FIsSimilar(transform.IsSimilarity(FScale)) {}

    void Add(const TSubstrateGroupData& from, TSubstrateGroupData& to) const
    {
        for (const auto& line : from.Lines) {
            const TPlanPoint p = FT.Apply(line[0], line[1]), q = FT.Apply(line[2], line[3]);
            to.Lines.push_back({p[0], p[1], q[0], q[1]});
        }
        for (const auto& point : from.Points)
            to.Points.push_back(FT.Apply(point[0], point[1]));
        for (const auto& circle : from.Circles)
            AddCircle(circle, to);
        for (const TSubstrateText& text : from.Texts)
            to.Texts.push_back(Text(text));
    }

private:
    // A circle stretched unevenly is an ellipse: chords.
    void AddCircle(const std::array<double, 3>& c, TSubstrateGroupData& to) const
    {
        if (FIsSimilar) {
            const TPlanPoint centre = FT.Apply(c[0], c[1]);
            to.Circles.push_back({centre[0], centre[1], c[2] * FScale});
            return;
        }
        AddChain(to,
                 SampleCurve([&](double t) { return FT.Apply(c[0] + c[2] * std::cos(t), c[1] + c[2] * std::sin(t)); },
                             0, Tau, ChordCount(Tau)));
    }

    // The baseline's direction is mapped; the height is the mapped text's
    // extent across it.
    TSubstrateText Text(const TSubstrateText& text) const
    {
        TSubstrateText placed = text;
        const TPlanPoint at = FT.Apply(text.X, text.Y);
        const TPlanPoint along = FT.ApplyToDirection(std::cos(text.Angle), std::sin(text.Angle));
        const double length = std::hypot(along[0], along[1]);
        const double across = length > 0 ? std::abs(FT.Determinant()) / length : 0;
        placed.X = at[0];
        placed.Y = at[1];
        placed.Angle = std::atan2(along[1], along[0]);
        placed.Height = text.Height * across;
        if (across > 0)
            placed.WidthFactor = text.WidthFactor * length / across;
        return placed;
    }

    TPlanTransform FT;
    double FScale = 1;
    bool FIsSimilar;
};

// ================================================================ dxflib's side

// Collects what dxflib reads into primitive groups: the model space's
// straight away, a block's into the block, placed where it is referenced.
class TDxfCollector final : public DL_CreationAdapter
{
public:
    explicit TDxfCollector(TDxfTextDecoder& decoder) : FDecoder(decoder) {}

    void addBlock(const DL_BlockData& d) override
    {
        Flush();
        FBlock = &FBlocks[BlockKey(d.name)];
        FBlock->BaseX = d.bpx;
        FBlock->BaseY = d.bpy;
    }
    void endBlock() override
    {
        Flush();
        FBlock = nullptr;
    }

    void addLine(const DL_LineData& d) override
    {
        Flush();
        Group().Lines.push_back({d.x1, d.y1, d.x2, d.y2});
    }
    void addPoint(const DL_PointData& d) override
    {
        Flush();
        Group().Points.push_back({d.x, d.y});
    }
    void addCircle(const DL_CircleData& d) override
    {
        Flush();
        if (!(d.radius > 0))
            return;
        const TOcs ocs(getExtrusion()->getDirection());
        if (!ocs.IsPlan()) {
            AddArc(Group(), ocs, d.cx, d.cy, d.cz, d.radius, 0, Tau);
            return;
        }
        const auto center = ocs.Map(d.cx, d.cy, d.cz);
        Group().Circles.push_back({center[0], center[1], d.radius});
    }
    // Arc angles come in degrees, counter-clockwise from the start.
    void addArc(const DL_ArcData& d) override
    {
        Flush();
        if (!(d.radius > 0))
            return;
        double sweep = std::fmod(d.angle2 - d.angle1, 360.0);
        if (sweep <= 0)
            sweep += 360;
        AddArc(Group(), TOcs(getExtrusion()->getDirection()), d.cx, d.cy, d.cz, d.radius, d.angle1 * ToRadians,
               sweep * ToRadians);
    }
    // Centre and major axis are in space; the parameters in radians.
    void addEllipse(const DL_EllipseData& d) override
    {
        Flush();
        const double* n = getExtrusion()->getDirection();
        if (!(d.ratio > 0) || (d.mx == 0 && d.my == 0 && d.mz == 0))
            return;
        AddChain(Group(), EllipsePoints({d.cx, d.cy, d.cz}, {d.mx, d.my, d.mz}, d.ratio, d.angle1, d.angle2,
                                        {n[0], n[1], n[2]}));
    }
    // Filled shapes (the arrows of dimensions): their outline.
    void addSolid(const DL_SolidData& d) override
    {
        Flush();
        AddOutline(d);
    }
    void addTrace(const DL_TraceData& d) override
    {
        Flush();
        AddOutline(d);
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        Flush();
        // Meshes (16) and polyface meshes (64) are surfaces, not outlines.
        FInPolyline = (d.flags & (16 | 64)) == 0;
        FIsClosed = (d.flags & 1) != 0;
        FElevation = d.elevation;
        FLayer = getAttributes().getLayer();
        FPolylineOcs = std::make_unique<TOcs>(getExtrusion()->getDirection());
        FVertices.clear();
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (FInPolyline)
            FVertices.push_back({d.x, d.y, std::isfinite(d.bulge) ? d.bulge : 0});
    }
    void endSequence() override { Flush(); }
    // The control points, knots and fit points follow the spline.
    void addSpline(const DL_SplineData& d) override
    {
        Flush();
        FInSpline = true;
        FDegree = static_cast<int>(d.degree);
        FLayer = getAttributes().getLayer();
        FControl.clear();
        FWeights.clear();
        FKnots.clear();
        FFit.clear();
    }
    void addControlPoint(const DL_ControlPointData& d) override
    {
        FControl.push_back({d.x, d.y, d.z});
        FWeights.push_back(d.w);
    }
    void addKnot(const DL_KnotData& d) override { FKnots.push_back(d.k); }
    void addFitPoint(const DL_FitPointData& d) override { FFit.push_back({d.x, d.y}); }
    void addText(const DL_TextData& d) override
    {
        Flush();
        AddText(d);
    }
    void addAttribute(const DL_AttributeData& d) override
    {
        Flush();
        AddText(d);
    }
    void addMTextChunk(const std::string& text) override { FChunks += text; }
    void addMText(const DL_MTextData& d) override
    {
        Flush();
        const QStringList lines = PlainMultiLineText(FDecoder.Decode(FChunks + d.text)).split(u'\n');
        FChunks.clear();
        const double angle = d.dirx != 0 || d.diry != 0 ? std::atan2(d.diry, d.dirx) : d.angle;
        const double spacing = 5.0 / 3 * d.height * (d.lineSpacingFactor > 0 ? d.lineSpacingFactor : 1);
        const auto count = static_cast<double>(lines.size());
        // The first baseline below the attachment point: rows of the
        // attachment are top (1-3), middle (4-6) and bottom (7-9).
        const int row = (std::clamp(d.attachmentPoint, 1, 9) - 1) / 3;
        const double first = row == 0   ? -d.height
                             : row == 1 ? (d.height + (count - 1) * spacing) / 2 - d.height
                                        : (count - 1) * spacing;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (lines[k].trimmed().isEmpty())
                continue;
            const double y = first - static_cast<double>(k) * spacing;
            Group().Texts.push_back(
                {lines[k], d.ipx - y * std::sin(angle), d.ipy + y * std::cos(angle), d.height, angle, 1});
        }
    }
    // The blocks are all read before the model space's entities.
    void addInsert(const DL_InsertData& d) override
    {
        Flush();
        const double* n = getExtrusion()->getDirection();
        TReference reference{d, {n[0], n[1], n[2]}, getAttributes().getLayer()};
        if (FBlock)
            FBlock->References.push_back(std::move(reference));
        else
            Place(reference, TPlanTransform(), std::string(), 0);
    }

    // The groups with something in them, layers in order of appearance.
    TSubstrateData Result(const QString& name)
    {
        Flush();
        TSubstrateData data;
        data.Identity.Name = name;
        for (TSubstrateGroupData& group : FModel.Take())
            if (!group.IsEmpty())
                data.Groups.push_back(std::move(group));
        return data;
    }

private:
    TLayerGroups& Space() { return FBlock ? FBlock->Primitives : FModel; }
    TSubstrateGroupData& Group() { return Space().GroupOf(getAttributes().getLayer()); }

    // The corners go round as 1, 2, 4, 3; a triangle repeats its third.
    void AddOutline(const DL_TraceData& d)
    {
        const TOcs ocs(getExtrusion()->getDirection());
        std::vector<TPlanPoint> corners;
        for (const int i : {0, 1, 3, 2}) {
            const TPlanPoint corner = ocs.Map(d.x[i], d.y[i], d.z[i]);
            if (corners.empty() || corner != corners.back())
                corners.push_back(corner);
        }
        if (corners.size() > 1 && corners.back() == corners.front())
            corners.pop_back();
        if (corners.size() > 2)
            corners.push_back(corners.front());
        AddChain(Group(), corners);
    }

    void AddText(const DL_TextData& d)
    {
        const QString text = PlainSingleLineText(FDecoder.Decode(d.text));
        if (text.trimmed().isEmpty())
            return;
        const TOcs ocs(getExtrusion()->getDirection());
        const auto position = ocs.Map(d.ipx, d.ipy, d.ipz);
        Group().Texts.push_back(
            {text, position[0], position[1], d.height, ocs.Angle(d.angle), d.xScaleFactor > 0 ? d.xScaleFactor : 1});
    }

    // A reference's copies into the model space: outer maps the space the
    // reference lies in to plan, layer is the layer that "0" stands for
    // there (none in the model space itself).
    void Place(const TReference& reference, const TPlanTransform& outer, const std::string& layer, int depth)
    {
        const auto block = FBlocks.find(BlockKey(reference.Insert.name));
        if (block == FBlocks.end() || depth > MaxBlockNesting)
            return;
        const DL_InsertData& d = reference.Insert;
        const std::string& own = reference.Layer == "0" && !layer.empty() ? layer : reference.Layer;
        const TOcs ocs(reference.Direction);
        for (int row = 0; row < std::max(1, d.rows); ++row)
            for (int column = 0; column < std::max(1, d.cols); ++column) {
                const TPlanTransform inner =
                    InsertTransform(ocs, d.ipx, d.ipy, d.ipz, d.sx, d.sy, d.angle * ToRadians, block->second.BaseX,
                                    block->second.BaseY, column * d.colSp, row * d.rowSp);
                PlaceBlock(block->second, outer.After(inner), own, depth);
            }
    }

    void PlaceBlock(const TBlock& block, const TPlanTransform& transform, const std::string& layer, int depth)
    {
        const TPlacer placer(transform);
        for (size_t i = 0; i < block.Primitives.Count(); ++i) {
            const std::string& own = block.Primitives.Layer(i);
            placer.Add(block.Primitives.Group(i), FModel.GroupOf(own == "0" ? layer : own));
        }
        for (const TReference& reference : block.References)
            Place(reference, transform, layer, depth + 1);
    }

    void Flush()
    {
        FlushPolyline();
        FlushSpline();
    }

    void FlushPolyline()
    {
        if (!FInPolyline)
            return;
        FInPolyline = false;
        TSubstrateGroupData& group = Space().GroupOf(FLayer);
        for (size_t i = 0; i + 1 < FVertices.size(); ++i)
            AddSegment(group, *FPolylineOcs, FVertices[i], FVertices[i + 1], FElevation);
        if (FIsClosed && FVertices.size() > 2)
            AddSegment(group, *FPolylineOcs, FVertices.back(), FVertices.front(), FElevation);
        if (FVertices.size() == 1) {
            const auto p = FPolylineOcs->Map(FVertices[0].X, FVertices[0].Y, FElevation);
            group.Points.push_back({p[0], p[1]});
        }
    }

    // By de Boor's algorithm from the control points and knots; a spline
    // whose knots do not fit is drawn through its fit points, else along
    // its control polygon.
    void FlushSpline()
    {
        if (!FInSpline)
            return;
        FInSpline = false;
        const bool weighted = std::any_of(FWeights.begin(), FWeights.end(), [](double w) { return w != 1; });
        std::vector<TPlanPoint> points =
            SplinePoints(FDegree, FControl, FKnots, weighted ? FWeights : std::vector<double>());
        if (points.empty())
            points = FFit;
        if (points.empty())
            for (const TVector& p : FControl)
                points.push_back({p.X, p.Y});
        AddChain(Space().GroupOf(FLayer), points);
    }

    TDxfTextDecoder& FDecoder;
    TLayerGroups FModel;
    std::map<std::string, TBlock> FBlocks;
    TBlock* FBlock = nullptr;
    std::string FLayer;
    // An old-style polyline being read.
    bool FInPolyline = false;
    bool FIsClosed = false;
    double FElevation = 0;
    std::unique_ptr<TOcs> FPolylineOcs;
    std::vector<TVertex> FVertices;
    // A spline being read.
    bool FInSpline = false;
    int FDegree = 0;
    std::vector<TVector> FControl;
    std::vector<double> FWeights, FKnots;
    std::vector<TPlanPoint> FFit;
    std::string FChunks;
};

} // namespace

QString OmittedReport(const std::vector<std::pair<std::string, int64_t>>& omitted)
{
    if (omitted.empty())
        return {};
    int64_t total = 0;
    QStringList kinds;
    for (const auto& [type, count] : omitted) {
        total += count;
        kinds << QStringLiteral("%1: %2").arg(QString::fromStdString(type)).arg(count);
    }
    return QStringLiteral("Не импортировано объектов: %1 (%2)").arg(total).arg(kinds.join(QStringLiteral(", ")));
}

TDxfDrawing ReadDxf(const QByteArray& bytes, const QString& name)
{
    if (bytes.isEmpty())
        Refuse(QStringLiteral("файл пуст"));
    TDxfFiltered filtered = FilterDxf(bytes);
    TDxfTextDecoder decoder(filtered.Version, filtered.CodePage);
    TDxfCollector collector(decoder);
    std::istringstream stream(std::move(filtered.Text));
    DL_Dxf dxf;
    if (filtered.TakenCount > 0 && !dxf.in(stream, &collector))
        Refuse(QStringLiteral("чертёж не удаётся прочитать"));
    TDxfDrawing drawing{collector.Result(name), filtered.Omitted};
    if (drawing.Substrate.Groups.empty()) {
        QString what = QStringLiteral("в чертеже нет отрезков, полилиний, окружностей, дуг, точек или текстов");
        if (!drawing.Omitted.empty())
            what += QStringLiteral("; ") + OmittedReport(drawing.Omitted).replace(0, 1, QChar(u'н'));
        Refuse(what);
    }
    return drawing;
}

QString ImportDxfFile(ITaluvoProject& project, const QString& fileName)
{
    const TDxfDrawing drawing = ReadDxf(ReadWholeFile(fileName, MaxDxfSize), QFileInfo(fileName).completeBaseName());
    TRef<IUndoManager> undo = project.GetUndoManager();
    undo->BeginGroup(QStringLiteral("Импорт DXF"));
    NotifiableDetail::TryFinally(
        [&] { ProjectFile::BuildSubstrate(*project.GetAuxGeometry()->GetSubstrates(), drawing.Substrate); },
        [&] { undo->EndGroup(); });
    return OmittedReport(drawing.Omitted);
}
