/*
 * Holds the calculation results as an immutable TResultsData snapshot and hands them out through
 * counted interface wrappers. TResults keeps the current snapshot under a mutex: Publish swaps in
 * a new one, Invalidate replaces it with an empty one, and each getter takes one snapshot through
 * Data() and works only on that. Each wrapper keeps the snapshot's shared pointer next to its
 * references into it, so it stays usable after the results are republished. Drawing fields are
 * built lazily per iteration and kind, cached inside the snapshot, and the last one handed out is
 * kept alive by TResults for the raw pointers it returned.
 */
#include "Family/TaluvoCore/Unit_Results.h"

#include "Family/TaluvoCore/Unit_SoilModel.h"

#include "Common/Base/SysUtils.h"
#include "Common/Geometry/Geometry.h"
#include "Family/TaluvoCore/Calculation/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using TDataRef = std::shared_ptr<const TResultsData>;

// Inside the triangle or on its sides (a relative tolerance for the sides).
bool TriangleContains(const TLPoint& a, const TLPoint& b, const TLPoint& c, double x, double y)
{
    // d is twice the signed area of the triangle, and u and v are the barycentric weights of b and
    // c. Example: a=(0,0), b=(1,0), c=(0,1) and point (0.25,0.25) give d=1, u=0.25, v=0.25 and
    // u+v=0.5, so the point is inside. A degenerate triangle contains nothing.
    const double d = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
    if (d == 0)
        return false;
    const double u = ((x - a.X) * (c.Y - a.Y) - (c.X - a.X) * (y - a.Y)) / d;
    const double v = ((b.X - a.X) * (y - a.Y) - (x - a.X) * (b.Y - a.Y)) / d;
    constexpr double eps = 1e-9;
    return u >= -eps && v >= -eps && u + v <= 1 + eps;
}

// ------------------------------------------------------------ node layers

class THcData final : public TInterfacedObject, public IHcData
{
    TALUVO_INTERFACES(THcData, IHcData)
public:
    THcData(double hc, int32_t condition) : FHc(hc), FCondition(condition) {}
    double GetHc() override { return FHc; }
    int32_t GetHcCondition() override { return FCondition; }

private:
    double FHc;
    int32_t FCondition;
};

// One sublayer of a node's summation. Depths are below the mouth of the
// node's soil column; the unit weight is the effective one (the growth of
// sigma_zg over the layer).
class TSummationLayer final : public TInterfacedObject, public ILayerwiseSummationLayer
{
    TALUVO_INTERFACES(TSummationLayer, ILayerwiseSummationLayer, IResultsSettlementLayer)
public:
    TSummationLayer(TDataRef data, const TaluvoCalc::TSummationResult& node, const TaluvoCalc::TSummationLayer& layer)
        : FData(std::move(data)), FNode(node), FLayer(layer)
    {
    }
    double GetZTop() override { return FLayer.ZTop; }
    double GetZBottom() override { return FLayer.ZBottom; }
    double GetSzpTop() override { return FLayer.SzpTop; }
    double GetSzpBottom() override { return FLayer.SzpBottom; }
    double GetSzgTop() override { return FLayer.SzgTop; }
    double GetSzgBottom() override { return FLayer.SzgBottom; }
    double GetLayerSettlement() override { return FLayer.Settlement; }
    double GetSettlementSum() override { return FLayer.SettlementSum; }
    double GetSzgammaTop() override { return FLayer.SzgammaTop; }
    double GetSzgammaBottom() override { return FLayer.SzgammaBottom; }
    // The node's ConditionK scales sigma_zg at each bound of the layer; the bottom works the same
    // way.
    double GetKSzgTop() override { return FNode.ConditionK * FLayer.SzgTop; }
    double GetKSzgBottom() override { return FNode.ConditionK * FLayer.SzgBottom; }
    double GetThickness() override { return FLayer.Thickness(); }
    double GetGammaAvg() override { return FLayer.Gamma(); }
    double GetEAvg() override { return FLayer.E; }
    double GetSzpAvg() override { return FLayer.SzpMean(); }
    double GetSzgammaBase() override { return FNode.Szg0; }

private:
    TDataRef FData; // keeps the two references below alive
    const TaluvoCalc::TSummationResult& FNode;
    const TaluvoCalc::TSummationLayer& FLayer;
};

class TLayerwiseNode final : public TInterfacedObject, public ILayerwiseSummationNode
{
    TALUVO_INTERFACES(TLayerwiseNode, ILayerwiseSummationNode, IResultsSoilNode)
public:
    TLayerwiseNode(TDataRef data, const TaluvoCalc::TSummationResult& node) : FData(std::move(data)), FNode(node) {}
    double GetSettlement() override { return FNode.Settlement; }
    // Without piles the conditional foundation is the plate itself: its
    // settlement at the node is the node's layer-wise settlement (over a
    // pile field's block, the summation under the block's tips).
    double GetCondFoundationSettlement() override { return FNode.Settlement; }
    // Each call makes a new object, copying the height and the condition as an integer.
    TRef<IHcData> GetHcData() override { return MakeCounted<THcData>(FNode.Hc, static_cast<int32_t>(FNode.Condition)); }
    int32_t GetLayerCount() override { return static_cast<int32_t>(FNode.Layers.size()); }
    TRef<ILayerwiseSummationLayer> GetLayer(int32_t index) override
    {
        // Each layer object shares the snapshot, so it stays valid after the results change.
        return MakeCounted<TSummationLayer>(FData, FNode, CheckedAt(FNode.Layers, index));
    }
    int32_t GetHcLayerIndex() override { return FNode.HcLayerIndex(); }

private:
    TDataRef FData;
    const TaluvoCalc::TSummationResult& FNode;
};

// The node of a pile: the layer-wise node with the pile's settlement split
// into the punching of its tip and the compression of its shaft.
class TPileNode final : public TInterfacedObject, public ILayerwiseSummationNode, public IPileSettlementNode
{
    TALUVO_INTERFACES(TPileNode, ILayerwiseSummationNode, IPileSettlementNode, IResultsSoilNode)
public:
    // Every soil-node query is delegated to a layer-wise node built on the same summation, so
    // GetFoundationSettlement equals GetSettlement.
    TPileNode(TDataRef data, const TaluvoCalc::TSummationResult& node, double punching, double compression)
        : FNode(MakeCounted<TLayerwiseNode>(std::move(data), node)), FPunching(punching), FCompression(compression)
    {
    }
    double GetSettlement() override { return FNode->GetSettlement(); }
    double GetCondFoundationSettlement() override { return FNode->GetCondFoundationSettlement(); }
    TRef<IHcData> GetHcData() override { return FNode->GetHcData(); }
    int32_t GetLayerCount() override { return FNode->GetLayerCount(); }
    TRef<ILayerwiseSummationLayer> GetLayer(int32_t index) override { return FNode->GetLayer(index); }
    int32_t GetHcLayerIndex() override { return FNode->GetHcLayerIndex(); }
    // The layer-wise settlement of the soil at the node.
    double GetFoundationSettlement() override { return FNode->GetSettlement(); }
    double GetPunchingSettlement() override { return FPunching; }
    double GetPileCompressionSettlement() override { return FCompression; }

private:
    TRef<TLayerwiseNode> FNode;
    double FPunching, FCompression;
};

class TJetFieldResult final : public TInterfacedObject, public IJetFieldResult
{
    TALUVO_INTERFACES(TJetFieldResult, IJetFieldResult)
public:
    TJetFieldResult(TDataRef data, TRef<ITriangulation> triangulation)
        : FData(std::move(data)), FTriangulation(std::move(triangulation))
    {
    }
    TRef<ITriangulation> GetTriangulation() override { return FTriangulation; }

private:
    // Keeps the snapshot alive for as long as the triangulation is handed out through this object.
    TDataRef FData;
    TRef<ITriangulation> FTriangulation;
};

// ------------------------------------------------------------ area lists

class TSoilNodeList final : public TInterfacedObject, public IResultsSoilNodeList
{
    TALUVO_INTERFACES(TSoilNodeList, IResultsSoilNodeList)
public:
    TSoilNodeList(TDataRef data, const TAreaResult& area) : FData(std::move(data)), FArea(area) {}
    int32_t GetCount() override { return static_cast<int32_t>(FArea.Summations.size()); }
    TRef<IResultsSoilNode> GetItem(int32_t index) override
    {
        return MakeCounted<TLayerwiseNode>(FData, CheckedAt(FArea.Summations, index));
    }

private:
    TDataRef FData;
    const TAreaResult& FArea;
};

// The soil column at each node, as a borehole at the node's position whose
// mouth is the column's natural surface.
class TNodeList final : public TInterfacedObject, public IResultsNodeList
{
    TALUVO_INTERFACES(TNodeList, IResultsNodeList)
public:
    TNodeList(TDataRef data, const TAreaResult& area) : FData(std::move(data)), FArea(area) {}
    // The count comes from Columns; GetItem reads the same index from Nodes for the borehole's
    // position.
    int32_t GetCount() override { return static_cast<int32_t>(FArea.Columns.size()); }
    TRef<IBorehole> GetItem(int32_t index) override
    {
        const TLPoint& p = CheckedAt(FArea.Nodes, index);
        // Each call builds a new borehole from the column and the snapshot's soil model.
        return MakeCounted<TCalculatedBorehole>(p.X, p.Y, CheckedAt(FArea.Columns, index), *FData->SoilModel);
    }

private:
    TDataRef FData;
    const TAreaResult& FArea;
};

class TResultsMesh final : public TInterfacedObject, public IResultsMesh
{
    TALUVO_INTERFACES(TResultsMesh, IResultsMesh)
public:
    TResultsMesh(TDataRef data, const TAreaResult& area) : FData(std::move(data)), FArea(area) {}
    int32_t GetNodeCount() override { return static_cast<int32_t>(FArea.Nodes.size()); }
    TLPoint GetNode(int32_t index) override { return CheckedAt(FArea.Nodes, index); }
    int32_t GetElementCount() override { return static_cast<int32_t>(FArea.Elements.size()); }
    void GetElement(int32_t index, int32_t& node1, int32_t& node2, int32_t& node3) override
    {
        const auto& e = CheckedAt(FArea.Elements, index);
        // The three values are indices into the area's Nodes.
        node1 = e[0], node2 = e[1], node3 = e[2];
    }

private:
    TDataRef FData;
    const TAreaResult& FArea;
};

// The plate's polygons, for the debug drawing.
class TResultsGeometry final : public TInterfacedObject, public IResultsGeometry
{
    TALUVO_INTERFACES(TResultsGeometry, IResultsGeometry)
public:
    TResultsGeometry(TDataRef data, const TAreaResult& area) : FData(std::move(data)), FArea(area) {}
    int32_t GetPolygonCount() override { return static_cast<int32_t>(FArea.Pieces.size()); }
    // The snapshot's own polygon is returned, shared rather than copied.
    TRef<IKVPolygon> GetPolygon(int32_t index) override { return CheckedAt(FArea.Pieces, index); }

private:
    TDataRef FData;
    const TAreaResult& FArea;
};

class TResultsArea final : public TInterfacedObject, public IResultsArea
{
    TALUVO_INTERFACES(TResultsArea, IResultsArea)
public:
    TResultsArea(TDataRef data, const TAreaResult& area) : FData(std::move(data)), FArea(area) {}
    TRef<IResultsMesh> GetMesh() override { return MakeCounted<TResultsMesh>(FData, FArea); }
    TRef<IResultsSoilNodeList> GetSoilNodes() override { return MakeCounted<TSoilNodeList>(FData, FArea); }
    TRef<IResultsNodeList> GetNodes() override { return MakeCounted<TNodeList>(FData, FArea); }
    TRef<IResultsGeometry> GetGeometry() override { return MakeCounted<TResultsGeometry>(FData, FArea); }
    TResultsNodeValues GetNodeValues(int32_t nodeIndex) override
    {
        // The index is checked against Summations. The other per-node arrays are read at the same
        // index and hold the area's final values, not those of an iteration.
        const TaluvoCalc::TSummationResult& node = CheckedAt(FArea.Summations, nodeIndex);
        const auto j = static_cast<size_t>(nodeIndex);
        return {node.Settlement, FArea.PlateSettlement[j], FArea.Pressure[j], FArea.CoSR[j], node.Hc};
    }

private:
    TDataRef FData;
    const TAreaResult& FArea;
};

// ------------------------------------------------------------ plates

// The plate's design resistance and the values of the formula that gave it.
class TDesignResistanceData final : public TInterfacedObject, public IDesignResistance
{
    TALUVO_INTERFACES(TDesignResistanceData, IDesignResistance)
public:
    explicit TDesignResistanceData(const TaluvoCalc::TDesignResistance& values) : F(values) {}
    double GetGammaC1() override { return F.GammaC1; }
    double GetGammaC2() override { return F.GammaC2; }
    double GetK() override { return F.K; }
    double GetMGamma() override { return F.MGamma; }
    double GetMq() override { return F.Mq; }
    double GetMc() override { return F.Mc; }
    double GetKz() override { return F.Kz; }
    double GetB() override { return F.B; }
    double GetD1() override { return F.D1; }
    double GetDb() override { return F.Db; }
    double GetGammaII() override { return F.GammaII; }
    double GetGammaIIAbove() override { return F.GammaIIAbove; }
    double GetCII() override { return F.CII; }
    double GetR() override { return F.R; }

private:
    TaluvoCalc::TDesignResistance F;
};

// The plate's piles, in the order of the pile series; the design
// resistance is nil where it was not computed.
class TPlateResult final : public TInterfacedObject, public IPlateResult
{
    TALUVO_INTERFACES(TPlateResult, IPlateResult)
public:
    // FPiles is built from FData, which works because FData is declared, and so initialised,
    // before it. The pile pointers stay valid because FData holds the snapshot.
    TPlateResult(TDataRef data, int32_t plateIndex, const TaluvoCalc::TDesignResistance& resistance)
        : FData(std::move(data)), FPiles(FData->PlatePiles(plateIndex)), FResistance(resistance)
    {
    }
    int32_t GetPileCount() override { return static_cast<int32_t>(FPiles.size()); }
    TLPoint GetPile(int32_t index) override { return CheckedAt(FPiles, index)->Position; }
    TRef<IDesignResistance> GetDesignResistance() override
    {
        // A plate whose resistance was not computed gives nil, not zeros.
        if (!FResistance.IsComputed())
            return nullptr;
        return MakeCounted<TDesignResistanceData>(FResistance);
    }

private:
    TDataRef FData;
    std::vector<const TPileResult*> FPiles;
    TaluvoCalc::TDesignResistance FResistance;
};

// The settlement of a plate is the plate's own (that of the soil for a
// flexible plate).
class TPlateSummary final : public TInterfacedObject, public IPlateSummary
{
    TALUVO_INTERFACES(TPlateSummary, IPlateSummary)
public:
    explicit TPlateSummary(const TPlateSummaryValues& values) : F(values) {}
    double GetPMin() override { return F.PMin; }
    double GetPMax() override { return F.PMax; }
    double GetPAvg() override { return F.PAvg; }
    double GetSgMin() override { return F.SgMin; }
    double GetSgMax() override { return F.SgMax; }
    double GetSgAvg() override { return F.SgAvg; }
    double GetSgGrad() override { return F.SgGrad; }
    double GetSpMin() override { return F.SpMin; }
    double GetSpMax() override { return F.SpMax; }
    double GetSpAvg() override { return F.SpAvg; }
    double GetSpGrad() override { return F.SpGrad; }
    double GetHMin() override { return F.HMin; }
    double GetHMax() override { return F.HMax; }
    double GetHAvg() override { return F.HAvg; }
    // The settlement getters mirror SpMax, SpMin and SpGrad, the plate's own values.
    double GetSettlementMax() override { return F.SpMax; }
    double GetSettlementMin() override { return F.SpMin; }
    double GetRelativeSettlementDiff() override { return F.SpGrad; }
    double GetForce() override { return F.Force; }
    double GetMx() override { return F.Mx; }
    double GetMy() override { return F.My; }
    // The mean pressure: the total force over the plate's area.
    double GetP() override { return F.Area > 0 ? F.Force / F.Area : NaN; }

private:
    TPlateSummaryValues F;
};

} // namespace

// ---------------------------------------------------------------- data

bool TAreaResult::Contains(double x, double y) const
{
    // The point belongs to the area if any one of its pieces contains it.
    return std::any_of(Pieces.begin(), Pieces.end(),
                       [&](const TRef<IKVPolygon>& piece) { return piece->IsContainPoint(x, y, true, 0); });
}

TLPoint TTriangulation::GetPoint(int32_t index) { return CheckedAt(FPoints, index); }

void TTriangulation::GetTriangle(int32_t index, int32_t& point1, int32_t& point2, int32_t& point3)
{
    const auto& t = CheckedAt(FTriangles, index);
    point1 = t[0], point2 = t[1], point3 = t[2];
}

int32_t TResultsData::IterationAt(int32_t index) const
{
    // -1 selects the last iteration, and an index outside [0, count) gives -1. Example: with a
    // count of 3, -1 maps to 2, 1 to 1 and 5 to -1; with a count of 0, -1 maps to -1.
    const int32_t count = IterationCount();
    if (index == -1)
        return count - 1;
    return index >= 0 && index < count ? index : -1;
}

const TAreaValues& TResultsData::Values(int32_t iteration, size_t area) const
{
    const auto i = static_cast<size_t>(iteration);
    // An index at or past the stored iterations reads the final values in Areas; that is how the
    // last iteration, index Iterations.size(), is served.
    return i < Iterations.size() ? Iterations[i].Areas[area] : Areas[area];
}

const TPileValues& TResultsData::PileValues(int32_t iteration, size_t pile) const
{
    const auto i = static_cast<size_t>(iteration);
    return i < Iterations.size() ? Iterations[i].Piles[pile] : Piles[pile];
}

const TPlateSummaryValues* TResultsData::Summary(int32_t plateIndex, int32_t iteration) const
{
    // Out-of-range iterations or plates give nil; the final iteration reads Summaries.
    if (iteration < 0 || iteration >= IterationCount() || plateIndex < 0 ||
        plateIndex >= static_cast<int32_t>(Summaries.size()))
        return nullptr;
    const auto i = static_cast<size_t>(iteration), p = static_cast<size_t>(plateIndex);
    return i < Iterations.size() ? &Iterations[i].Summaries[p] : &Summaries[p];
}

void TResultsData::KeepFieldsOf(int32_t iteration) const
{
    // The cache keeps only the fields of the final iteration and of the requested one. Example:
    // with 4 stored iterations, asking for 2 keeps iterations 2 and 4 and drops 0, 1 and 3. Asking
    // for the final one drops nothing. Callers hold FMutex.
    const auto last = static_cast<int32_t>(Iterations.size());
    if (iteration == last)
        return;
    std::erase_if(FFields, [&](const auto& f) { return f.first.first != last && f.first.first != iteration; });
    std::erase_if(FPileFields, [&](const auto& f) { return f.first.first != last && f.first.first != iteration; });
}

std::shared_ptr<const TFieldArrays> TResultsData::NodeField(int32_t iteration, int32_t kind) const
{
    using namespace ResultKind;
    // Any other kind gives nil. Settlement and Sef both read SoilSettlement, through the default
    // branch of NodeValue.
    const bool computed = kind == Pressure || kind == SoilPressure || kind == Settlement || kind == PlateSettlement ||
                          kind == Sef || kind == CoSR || kind == DesignResistance || kind == RotationX ||
                          kind == RotationY || kind == Sp || kind == Sc || kind == JetStress || kind == SoilBetweenJets;
    if (!computed || iteration < 0 || iteration >= IterationCount())
        return nullptr;
    // The lock covers both the pruning and the build, so concurrent callers build a key once and
    // never see it erased halfway.
    std::lock_guard lock(FMutex);
    KeepFieldsOf(iteration);
    auto it = FFields.find({iteration, kind});
    if (it == FFields.end())
        it = FFields.emplace(std::pair{iteration, kind}, BuildNodeField(iteration, kind)).first;
    return it->second;
}

namespace {

// A node's value of a node field kind.
double NodeValue(const TAreaResult& area, const TAreaValues& v, int32_t kind, size_t j)
{
    switch (kind) {
    case ResultKind::Pressure:
        return v.Pressure[j];
    case ResultKind::SoilPressure:
        return v.SoilPressure[j];
    case ResultKind::CoSR:
        return v.CoSR[j];
    case ResultKind::DesignResistance:
        // The design resistance comes from the area and is the same for every iteration.
        return area.Resistance[j].R;
    case ResultKind::PlateSettlement:
        return v.PlateSettlement[j];
    case ResultKind::RotationX:
        // An optional array shorter than the node list gives NaN, and the triangles on such nodes
        // are then left out of the field.
        return j < v.RotationX.size() ? v.RotationX[j] : NaN;
    case ResultKind::RotationY:
        return j < v.RotationY.size() ? v.RotationY[j] : NaN;
    case ResultKind::Sp:
        return j < v.Punching.size() ? v.Punching[j] : NaN;
    case ResultKind::Sc:
        return j < v.Compression.size() ? v.Compression[j] : NaN;
    case ResultKind::JetStress:
        return j < v.JetStress.size() ? v.JetStress[j] : NaN;
    case ResultKind::SoilBetweenJets:
        return j < v.SoilBetweenJets.size() ? v.SoilBetweenJets[j] : NaN;
    default:
        return v.SoilSettlement[j];
    }
}

} // namespace

// A triangle with a corner of no finite value (p / s of a fully
// compensated node, R where a soil lacks a value) is left out: the field
// covers where the value exists, and is absent when it exists nowhere.
std::shared_ptr<const TFieldArrays> TResultsData::BuildNodeField(int32_t iteration, int32_t kind) const
{
    // Each kept triangle adds three separate points and values, not shared indices, so the
    // triangle count is Values.size() / 3. Example: an element with corner values (1, NaN, 2) adds
    // nothing.
    auto field = std::make_shared<TFieldArrays>();
    for (size_t a = 0; a < Areas.size(); ++a) {
        const TAreaResult& area = Areas[a];
        const TAreaValues& v = Values(iteration, a);
        for (const auto& element : area.Elements) {
            std::array<double, 3> values{};
            for (size_t k = 0; k < 3; ++k)
                values[k] = NodeValue(area, v, kind, static_cast<size_t>(element[k]));
            if (!std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); }))
                continue;
            for (size_t k = 0; k < 3; ++k) {
                field->Points.push_back(area.Nodes[static_cast<size_t>(element[k])]);
                field->Values.push_back(values[k]);
            }
        }
    }
    if (field->Values.empty())
        return nullptr;
    return field;
}

namespace {

// An area's values of an element field kind; nil where it has none.
const std::vector<double>* ElementValues(const TAreaResult& area, const TAreaValues& v, int32_t kind)
{
    const std::vector<double>* values = nullptr;
    if (kind == ResultKind::SgGrad)
        values = &v.Gradient;
    else if (kind == ResultKind::SpGrad)
        values = &v.PlateGradient;
    else if (kind >= ResultKind::Mx && kind <= ResultKind::TauXYBottom)
        values = &v.PlateElementValues[static_cast<size_t>(kind - ResultKind::Mx)];
    // An empty array, or one whose length differs from the element count, counts as absent.
    return values && values->size() == area.Elements.size() && !values->empty() ? values : nullptr;
}

} // namespace

std::shared_ptr<const TFieldArrays> TResultsData::ElementField(int32_t iteration, int32_t kind, bool isFlat) const
{
    if (iteration < 0 || iteration >= IterationCount())
        return nullptr;
    std::lock_guard lock(FMutex);
    KeepFieldsOf(iteration);
    // Element fields are cached apart from the node fields, per style.
    const int32_t key = 1000 + 2 * kind + (isFlat ? 1 : 0);
    auto it = FFields.find({iteration, key});
    if (it == FFields.end())
        it = FFields.emplace(std::pair{iteration, key}, BuildElementField(iteration, kind, isFlat)).first;
    return it->second;
}

// Flat: the element's value at its three corners. Smoothed: at each corner
// the area-weighted mean of the elements around that node. Absent when no
// area has the kind.
std::shared_ptr<const TFieldArrays> TResultsData::BuildElementField(int32_t iteration, int32_t kind, bool isFlat) const
{
    auto field = std::make_shared<TFieldArrays>();
    for (size_t a = 0; a < Areas.size(); ++a) {
        const TAreaResult& area = Areas[a];
        const std::vector<double>* values = ElementValues(area, Values(iteration, a), kind);
        if (!values)
            continue;
        // Each node sums its elements' values weighted by triangle area. Example: a node shared by
        // an element of area 2 with value 10 and one of area 1 with value 4 gets (20 + 4) / 3 = 8.
        std::vector<double> sum(area.Nodes.size(), 0.0), weight(area.Nodes.size(), 0.0);
        for (size_t e = 0; e < area.Elements.size(); ++e) {
            const auto& t = area.Elements[e];
            const double w = TaluvoCalc::TriangleArea(area.Nodes[t[0]], area.Nodes[t[1]], area.Nodes[t[2]]);
            for (const int32_t node : t) {
                sum[node] += w * (*values)[e];
                weight[node] += w;
            }
        }
        for (size_t e = 0; e < area.Elements.size(); ++e)
            for (const int32_t node : area.Elements[e]) {
                field->Points.push_back(area.Nodes[node]);
                // A node whose elements all have zero area falls back to the element's own value.
                field->Values.push_back(isFlat || !(weight[node] > 0) ? (*values)[e] : sum[node] / weight[node]);
            }
    }
    if (field->Values.empty())
        return nullptr;
    return field;
}

namespace {

double PileValue(const TPileValues& pile, int32_t kind)
{
    switch (kind) {
    case PileResultKind::Stiffness:
        return pile.Stiffness;
    case PileResultKind::Settlement:
        return pile.Settlement;
    default:
        // Any kind other than Stiffness and Settlement reads Force; PileField limits kind to [0,
        // Count).
        return pile.Force;
    }
}

} // namespace

std::shared_ptr<const TResultsData::TPileArrays> TResultsData::PileField(int32_t iteration, int32_t kind) const
{
    // Without piles, or for an out-of-range kind or iteration, the result is nil and nothing is
    // cached.
    if (Piles.empty() || kind < 0 || kind >= PileResultKind::Count || iteration < 0 || iteration >= IterationCount())
        return nullptr;
    std::lock_guard lock(FMutex);
    KeepFieldsOf(iteration);
    auto it = FPileFields.find({iteration, kind});
    if (it == FPileFields.end()) {
        auto field = std::make_shared<TPileArrays>();
        for (size_t p = 0; p < Piles.size(); ++p) {
            const TPileResult& pile = Piles[p];
            field->Points.push_back(pile.Position);
            field->Diameters.push_back(pile.D);
            field->Sides.push_back(pile.Side);
            field->Values.push_back(PileValue(PileValues(iteration, p), kind));
        }
        // A value no pile has (the stiffness of a conditional foundation's
        // columns): no data.
        if (std::none_of(field->Values.begin(), field->Values.end(), [](double v) { return std::isfinite(v); }))
            field.reset();
        it = FPileFields.emplace(std::pair{iteration, kind}, std::move(field)).first;
    }
    return it->second;
}

std::vector<const TPileResult*> TResultsData::PlatePiles(int32_t plateIndex) const
{
    std::vector<const TPileResult*> piles;
    // A pile with a negative area belongs to no plate. The piles keep their order in Piles, which
    // is the row order of GetPileSeries.
    for (const TPileResult& pile : Piles)
        if (pile.Area >= 0 && Areas[static_cast<size_t>(pile.Area)].PlateIndex == plateIndex)
            piles.push_back(&pile);
    return piles;
}

// ---------------------------------------------------------------- results

TResults::TResults() : FData(std::make_shared<TResultsData>()), FSchemeCheck(MakeCounted<TSchemeCheck>(0, 0)) {}

void TResults::SetSchemeCheck(int32_t errorCount, int32_t warningCount, const QString& reportText,
                              const QString& warningsText)
{
    std::lock_guard lock(FMutex);
    // The scheme check and both texts are replaced together, so a reader never sees a new check
    // with old texts.
    FSchemeCheck = MakeCounted<TSchemeCheck>(errorCount, warningCount);
    FReportText = reportText;
    FWarningsText = warningsText;
}

void TResults::Publish(std::shared_ptr<const TResultsData> data, const QString& reportText)
{
    std::lock_guard lock(FMutex);
    // Publish replaces the data and the report text but keeps the scheme check and the warnings
    // text.
    FData = std::move(data);
    FReportText = reportText;
}

void TResults::Invalidate()
{
    std::lock_guard lock(FMutex);
    // An empty snapshot rather than nil, so every getter can dereference Data() without a check.
    FData = std::make_shared<TResultsData>();
    FSchemeCheck = MakeCounted<TSchemeCheck>(0, 0);
    FReportText.clear();
    FWarningsText.clear();
}

std::shared_ptr<const TResultsData> TResults::Data() const
{
    // Callers keep their own copy, so a later Publish or Invalidate does not change what they are
    // reading.
    std::lock_guard lock(FMutex);
    return FData;
}

bool TResults::IsValid() { return Data()->IsValid(); }

int32_t TResults::GetStatus() { return Data()->Status; }

TRef<ISchemeCheck> TResults::GetSchemeCheck()
{
    std::lock_guard lock(FMutex);
    return FSchemeCheck;
}

int32_t TResults::GetAreaCount() { return static_cast<int32_t>(Data()->Areas.size()); }

TRef<IResultsArea> TResults::GetArea(int32_t index)
{
    TDataRef data = Data();
    // The wrapper holds the same snapshot the area reference points into.
    const TAreaResult& area = CheckedAt(data->Areas, index);
    return MakeCounted<TResultsArea>(data, area);
}

int32_t TResults::GetPlateResultCount() { return static_cast<int32_t>(Data()->Summaries.size()); }

TRef<IPlateResult> TResults::GetPlateResult(int32_t index)
{
    const TDataRef data = Data();
    // The index is checked against Summaries. PlateResistance may be shorter, and then an
    // uncomputed resistance yields a nil GetDesignResistance.
    CheckedAt(data->Summaries, index);
    const auto i = static_cast<size_t>(index);
    return MakeCounted<TPlateResult>(
        data, index, i < data->PlateResistance.size() ? data->PlateResistance[i] : TaluvoCalc::TDesignResistance{});
}

int32_t TResults::GetJetFieldResultCount() { return static_cast<int32_t>(Data()->JetFields.size()); }

TRef<IJetFieldResult> TResults::GetJetFieldResult(int32_t index)
{
    TDataRef data = Data();
    return MakeCounted<TJetFieldResult>(data, CheckedAt(data->JetFields, index));
}

int32_t TResults::GetPileCount()
{
    TDataRef data = Data();
    // Invalid results report no piles even if the snapshot holds some.
    return data->IsValid() ? static_cast<int32_t>(data->Piles.size()) : 0;
}

QString TResults::GetReportText()
{
    std::lock_guard lock(FMutex);
    return FReportText;
}

QString TResults::GetWarningsText()
{
    std::lock_guard lock(FMutex);
    return FWarningsText;
}

// The nearest node of the area (plate) under the point; nothing outside
// every area.
bool TResults::FindNodeAtPoint(int32_t& areaIndex, int32_t& plateIndex, double x, double y, int32_t& nodeIndex,
                               TRef<IResultsSoilNode>& soilNode, double& nodeX, double& nodeY, double& value)
{
    // The outputs are reset first, so a failed lookup leaves -1, nil and NaN.
    areaIndex = plateIndex = nodeIndex = -1;
    soilNode = nullptr;
    nodeX = nodeY = value = NaN;
    TDataRef data = Data();
    double best = std::numeric_limits<double>::infinity();
    for (size_t a = 0; a < data->Areas.size(); ++a) {
        const TAreaResult& area = data->Areas[a];
        // Only areas whose pieces contain the point are searched. The nearest node across all of
        // them wins, and on ties the first one found wins.
        if (!area.Contains(x, y))
            continue;
        for (size_t j = 0; j < area.Nodes.size(); ++j) {
            const double d = std::hypot(area.Nodes[j].X - x, area.Nodes[j].Y - y);
            if (d < best) {
                best = d;
                areaIndex = static_cast<int32_t>(a);
                nodeIndex = static_cast<int32_t>(j);
            }
        }
    }
    if (areaIndex < 0)
        return false;
    const TAreaResult& area = data->Areas[static_cast<size_t>(areaIndex)];
    const auto j = static_cast<size_t>(nodeIndex);
    plateIndex = area.PlateIndex;
    // A node with a finite compression value is a pile node and also gives the split of its
    // settlement.
    if (j < area.Compression.size() && std::isfinite(area.Compression[j]))
        soilNode = MakeCounted<TPileNode>(data, area.Summations[j], area.Punching[j], area.Compression[j]);
    else
        soilNode = MakeCounted<TLayerwiseNode>(data, area.Summations[j]);
    nodeX = area.Nodes[j].X;
    nodeY = area.Nodes[j].Y;
    value = area.Settlement(j);
    return true;
}

bool TResults::FindElementAtPoint(double x, double y, int32_t& areaIndex, int32_t& elementIndex)
{
    areaIndex = elementIndex = -1;
    TDataRef data = Data();
    for (size_t a = 0; a < data->Areas.size(); ++a) {
        const TAreaResult& area = data->Areas[a];
        if (!area.Contains(x, y))
            continue;
        for (size_t e = 0; e < area.Elements.size(); ++e) {
            const auto& t = area.Elements[e];
            // The first containing element wins, so a point on a shared edge goes to the
            // lower-indexed element or area.
            if (TriangleContains(area.Nodes[t[0]], area.Nodes[t[1]], area.Nodes[t[2]], x, y)) {
                areaIndex = static_cast<int32_t>(a);
                elementIndex = static_cast<int32_t>(e);
                return true;
            }
        }
    }
    return false;
}

// The nearest pile whose centre lies within its size (diameter or side)
// of the point: its field (index1) and its column in the field (index2).
bool TResults::FindPileAtPoint(double x, double y, int32_t& index1, int32_t& index2, double& pileX, double& pileY,
                               double& settlement, double& force)
{
    index1 = index2 = -1;
    pileX = pileY = settlement = force = NaN;
    TDataRef data = Data();
    if (!data->IsValid())
        return false;
    const TPileResult* found = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const TPileResult& pile : data->Piles) {
        const double d = std::hypot(pile.Position.X - x, pile.Position.Y - y);
        // The distance is compared with the larger of D and Side. Example: with D = 0.5 and Side =
        // 0, a point 0.4 from the centre finds the pile. On ties the earlier pile wins.
        if (d <= std::max(pile.D, pile.Side) && d < best)
            best = d, found = &pile;
    }
    if (!found)
        return false;
    index1 = found->Field;
    index2 = found->Index;
    pileX = found->Position.X;
    pileY = found->Position.Y;
    settlement = found->Settlement;
    force = found->Force;
    return true;
}

TRef<IPlateSummary> TResults::GetPlateSummary(int32_t plateIndex, int32_t iterIndex)
{
    TDataRef data = Data();
    // -1 selects the last iteration, and an out-of-range index gives nil.
    const TPlateSummaryValues* summary = data->Summary(plateIndex, data->IterationAt(iterIndex));
    return summary ? MakeCounted<TPlateSummary>(*summary) : nullptr;
}

int32_t TResults::GetIterationCount() { return Data()->IterationCount(); }

bool TResults::HandOut(std::shared_ptr<const TFieldArrays> field, const TLPoint*& points, const double*& values,
                       int32_t& triangleCount)
{
    points = field ? field->Points.data() : nullptr;
    values = field ? field->Values.data() : nullptr;
    // The triangle count assumes three entries per triangle, as both field builders produce.
    triangleCount = field ? static_cast<int32_t>(field->Values.size() / 3) : 0;
    std::lock_guard lock(FMutex);
    // KeepFieldsOf may evict the field from the snapshot's cache. Keeping it here keeps the
    // returned pointers valid until the next field call on this object.
    FHandedOut = std::move(field);
    return FHandedOut != nullptr;
}

bool TResults::GetNodeField(int32_t iterIndex, int32_t kind, const TLPoint*& points, const double*& values,
                            int32_t& triangleCount)
{
    TDataRef data = Data();
    return HandOut(data->NodeField(data->IterationAt(iterIndex), kind), points, values, triangleCount);
}

bool TResults::GetElementField(int32_t iterIndex, int32_t kind, bool isFlat, const TLPoint*& points,
                               const double*& values, int32_t& triangleCount)
{
    TDataRef data = Data();
    return HandOut(data->ElementField(data->IterationAt(iterIndex), kind, isFlat), points, values, triangleCount);
}

bool TResults::GetPileField(int32_t iterIndex, int32_t kind, const TLPoint*& points, const double*& diameters,
                            const double*& quadSides, const double*& values, int32_t& pileCount)
{
    TDataRef data = Data();
    std::shared_ptr<const TResultsData::TPileArrays> field = data->PileField(data->IterationAt(iterIndex), kind);
    points = field ? field->Points.data() : nullptr;
    diameters = field ? field->Diameters.data() : nullptr;
    quadSides = field ? field->Sides.data() : nullptr;
    values = field ? field->Values.data() : nullptr;
    pileCount = field ? static_cast<int32_t>(field->Values.size()) : 0;
    std::lock_guard lock(FMutex);
    // As in HandOut, the stored field keeps the returned arrays alive past cache pruning.
    FHandedOut = std::move(field);
    return FHandedOut != nullptr;
}

// Row r of a plate's series is its r-th pile (the order of its pile list).
bool TResults::GetPileSeries(int32_t plateIndex, int32_t row, double& settlement, double& force)
{
    settlement = force = NaN;
    TDataRef data = Data();
    if (!data->IsValid())
        return false;
    const std::vector<const TPileResult*> piles = data->PlatePiles(plateIndex);
    // Rows outside the plate's pile list give false with NaN outputs.
    if (row < 0 || row >= static_cast<int32_t>(piles.size()))
        return false;
    settlement = piles[static_cast<size_t>(row)]->Settlement;
    force = piles[static_cast<size_t>(row)]->Force;
    return true;
}
